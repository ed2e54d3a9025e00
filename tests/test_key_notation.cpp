// The keystroke notation parsed into key actions: a pure function, tested without a window system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/keys.h"

using namespace platform;

namespace {

// A compact picture of actions: characters as themselves, keys as <Tab> <Enter> <Down> <Up> <Right> <End> <Back>.
std::string Show(const std::vector<KeyAction>& actions) {
    std::u32string shown;
    for (const KeyAction& a : actions) {
        if (a.kind == KeyAction::Kind::Character) {
            shown += a.character;
            continue;
        }
        switch (a.key) {
        case NamedKey::Tab: shown += U"<Tab>"; break;
        case NamedKey::Enter: shown += U"<Enter>"; break;
        case NamedKey::Down: shown += U"<Down>"; break;
        case NamedKey::Up: shown += U"<Up>"; break;
        case NamedKey::Right: shown += U"<Right>"; break;
        case NamedKey::End: shown += U"<End>"; break;
        case NamedKey::Backspace: shown += U"<Back>"; break;
        }
    }
    std::u16string units;
    for (char32_t c : shown) {
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    return ToUtf8(units);
}

struct ParseCase {
    const char* notation;
    const char* actions;
};

TEST(ParseKeys, NotationTable) {
    const ParseCase cases[] = {
        {"", ""},
        {"bj", "bj"},
        {"{Tab}", "<Tab>"},
        {"{TAB}{tab}{Enter}{ENTER}{DOWN}{Down}", "<Tab><Tab><Enter><Enter><Down><Down>"},
        {"{UP}{up 2}{End}{END}", "<Up><Up><Up><End><End>"},
        {"{RIGHT 3}", "<Right><Right><Right>"},
        {"{BACKSPACE 2}", "<Back><Back>"},
        {"{backspace 1}{Right 1}", "<Back><Right>"},
        {"{RIGHT 0}{BACKSPACE 0}", ""},
        {"{RIGHT 010}", "<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>"},
        {"{RIGHT}", "<Right>"},
        {"a{Tab}b", "a<Tab>b"},
        // A brace that starts no valid group is typed as itself.
        {"{", "{"},
        {"}", "}"},
        {"{}", "{}"},
        {"{x}", "{x}"},
        {"{Tab", "{Tab"},
        {"{{Tab}", "{<Tab>"},
        {"{Tab}}", "<Tab>}"},
        {"{ Tab}", "{ Tab}"},
        {"{Tab }", "{Tab }"},
        {"{RIGHT x}", "{RIGHT x}"},
        {"{RIGHT  2}", "{RIGHT  2}"},
        {"{RIGHT -1}", "{RIGHT -1}"},
        {"{RIGHT 2 }", "{RIGHT 2 }"},
        {"{RIGHT 40000}", "{RIGHT 40000}"},  // beyond any count the program sends
        {"{RIGHT ３}", "{RIGHT ３}"},        // full-width digits are no count
        {"+^%~()", "+^%~()"},                // no modifier characters in this notation
        // Characters are code points: Chinese one each, a pair outside the BMP one character.
        {"S圳", "S圳"},
        {"龙家营（秦皇岛）", "龙家营（秦皇岛）"},
        {"a😀{Enter}", "a😀<Enter>"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(Show(ParseKeys(c.notation)), c.actions) << c.notation;
    EXPECT_EQ(ParseKeys("a😀").size(), 2u);
    EXPECT_EQ(ParseKeys("{RIGHT 32767}").size(), 32767u);
}

TEST(LiteralKeys, EveryCharacterAsItIs) {
    EXPECT_EQ(Show(LiteralKeys("{Tab}p{w}")), "{Tab}p{w}");
    EXPECT_EQ(Show(LiteralKeys("北京😀")), "北京😀");
    EXPECT_EQ(LiteralKeys("北京😀").size(), 3u);
    EXPECT_EQ(LiteralKeys(std::string("a\0b", 3)).size(), 3u);
    EXPECT_TRUE(LiteralKeys("").empty());
}

}  // namespace
