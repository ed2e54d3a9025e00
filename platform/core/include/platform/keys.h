// The keystroke notation, parsed into key actions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class NamedKey { Tab, Enter, Down, Up, Right, End, Backspace };

struct KeyAction {
    enum class Kind { Character, Key } kind;
    char32_t character = 0;        // Kind::Character
    NamedKey key = NamedKey::Tab;  // Kind::Key
    bool operator==(const KeyAction&) const = default;
};

// Pure: "{Tab}", "{Enter}", "{DOWN}", "{UP}", "{END}" name a key; "{RIGHT n}" and "{BACKSPACE n}" repeat one n times;
// every other character is typed as it is. Names are matched without regard to case.
// A brace that starts no valid group is typed as itself.
std::vector<KeyAction> ParseKeys(std::string_view notation);
// Pure: every character typed as it is, braces included.
std::vector<KeyAction> LiteralKeys(std::string_view text);

}  // namespace platform
