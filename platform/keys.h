// Keystroke synthesis: the keystroke notation, parsed into key actions and delivered to the focused widget.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32.h"

namespace platform {

enum class NamedKey { Tab, Enter, Down, Up, Right, End, Backspace };

struct KeyAction {
    enum class Kind { Character, Key } kind;
    char32_t character = 0;  // Kind::Character
    NamedKey key = NamedKey::Tab;  // Kind::Key
    bool operator==(const KeyAction&) const = default;
};

// Pure: "{Tab}", "{Enter}", "{DOWN}", "{UP}", "{END}" name a key; "{RIGHT n}" and "{BACKSPACE n}" repeat one n times;
// every other character is typed as it is. Names are matched without regard to case.
// A brace that starts no valid group is typed as itself.
std::vector<KeyAction> ParseKeys(std::string_view notation);
// Pure: every character typed as it is, braces included.
std::vector<KeyAction> LiteralKeys(std::string_view text);

// Secret: typed as Literal, while a trace records only its length ("secret 8"), never the text.
enum class KeyText { Notation, Literal, Secret };
// Posts the keys to this program's focused widget and returns at once; they take effect, in the order
// sent and after anything posted before them, when events are next processed.
void SendKeys(std::string_view text, KeyText how = KeyText::Notation);

// Keys meant for one window only. At its turn each key goes to that window's widget when it holds the focus
// then; when anything else does, the key is dropped, and so is every later key sent through the same channel.
class KeyChannel {
public:
    explicit KeyChannel(HWND window);
    void Send(std::string_view text, KeyText how = KeyText::Notation);
    // A key found the focus elsewhere at its turn.
    bool Broken() const;
    // Key presses (each with its release) sent through the channel so far; characters beyond the BMP, which go
    // as an input method's commit, are not among them.
    long Keys() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
