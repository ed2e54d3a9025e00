#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/codepage.h"
#include "platform/keys.h"

namespace platform {

namespace {

// The largest repeat count: the longest value a 16-bit count can clear. A longer count is no group.
constexpr unsigned kMaxCount = 32767;

struct KeyName {
    const char* name;
    NamedKey key;
};
constexpr KeyName kKeyNames[] = {
    {"TAB", NamedKey::Tab},     {"ENTER", NamedKey::Enter}, {"DOWN", NamedKey::Down},          {"UP", NamedKey::Up},
    {"RIGHT", NamedKey::Right}, {"END", NamedKey::End},     {"BACKSPACE", NamedKey::Backspace}};

std::optional<NamedKey> KeyNamed(std::u32string_view name) {
    for (const KeyName& known : kKeyNames) {
        const std::string_view wanted = known.name;
        if (wanted.size() == name.size() &&
            std::equal(wanted.begin(), wanted.end(), name.begin(),
                       [](char a, char32_t b) { return b < 128 && std::toupper(static_cast<unsigned char>(b)) == a; }))
            return known.key;
    }
    return std::nullopt;
}

struct Group {
    NamedKey key;
    unsigned count;
};

// A group is "{NAME}" or "{NAME n}" with a decimal n; body is what stands between the braces.
std::optional<Group> ParseGroup(std::u32string_view body) {
    const std::size_t space = body.find(U' ');
    // Without a space, find gives npos and substr takes the whole body as the name.
    const auto key = KeyNamed(body.substr(0, space));
    if (!key) return std::nullopt;
    if (space == std::u32string_view::npos) return Group{*key, 1};
    const std::u32string_view digits = body.substr(space + 1);
    // Five digits hold at most 99999, so count cannot overflow before the check against kMaxCount.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned count = 0;
    for (char32_t c : digits) {
        if (c < U'0' || c > U'9') return std::nullopt;
        count = count * 10 + static_cast<unsigned>(c - U'0');
    }
    if (count > kMaxCount) return std::nullopt;
    return Group{*key, count};
}

// Code points of UTF-8 text: a surrogate pair is one character, an invalid sequence U+FFFD.
std::u32string CodePoints(std::string_view utf8) {
    const std::u16string units = ToUtf16(utf8);
    std::u32string points;
    points.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            points.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

// The key field is unused for characters but holds a fixed value, since operator== compares it as
// well.
KeyAction Character(char32_t c) { return KeyAction{KeyAction::Kind::Character, c, NamedKey::Tab}; }

}  // namespace

std::vector<KeyAction> ParseKeys(std::string_view notation) {
    const std::u32string text = CodePoints(notation);
    std::vector<KeyAction> actions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'{') {
            const std::size_t close = text.find(U'}', i + 1);
            if (close != std::u32string::npos) {
                // For "{{Tab}" the first body is "{Tab", which names no key, so that brace is
                // typed and the next one starts a valid group.
                if (const auto group = ParseGroup(std::u32string_view(text).substr(i + 1, close - i - 1))) {
                    // "{RIGHT 3}" adds three actions; a count of 0 adds none, yet the group is
                    // still consumed.
                    actions.insert(actions.end(), group->count, KeyAction{KeyAction::Kind::Key, 0, group->key});
                    // The loop's own increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        actions.push_back(Character(text[i]));
    }
    return actions;
}

std::vector<KeyAction> LiteralKeys(std::string_view text) {
    std::vector<KeyAction> actions;
    for (char32_t c : CodePoints(text)) actions.push_back(Character(c));
    return actions;
}

}  // namespace platform
