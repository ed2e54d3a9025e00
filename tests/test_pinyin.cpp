// Pinyin initials and station codes over code-page-936 codes.
#include <gtest/gtest.h>

#include <algorithm>

#include "account/station_list.h"
#include "automation/module11.h"
#include "platform/codepage.h"

using automation::Module11::GetFirstLetter;
using automation::Module11::GetStationCode;

namespace {

// The character whose code-page-936 bytes are lead, trail.
std::string Gbk(unsigned lead, unsigned trail) { return platform::FromAnsi(std::string{char(lead), char(trail)}); }

}  // namespace

TEST(StationCode, WorkedExamples) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"宋", "S"},
        {"北京", "BJ"},
        {"上海南", "SHN"},
        {"上海虹桥", "SHQ"},
        {"乌拉特前旗", "WLQ"},
        {"扎赉诺尔西", "Z赉X"},
        {"龙家营（秦皇岛）", "LJ）"},
        {"深圳", "S圳"},
        {"亳州", "亳Z"},
        {"株洲西。", "ZZ。"},
        {"旬阳", "XY"},
        {"武穴", "WX"},
        {"岢岚", "岢岚"},
        {"", ""},
        {"abcd", "abd"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetStationCode(c.name), c.code) << c.name;
}

TEST(FirstLetter, RangeEndsAreInclusiveAndOutsideCodesPassThrough) {
    const struct {
        unsigned lead, trail;
        const char* letter;  // null: the character comes back unchanged
    } cases[] = {
        {0xB0, 0xA1, "A"},     {0xB0, 0xC4, "A"},     {0xB0, 0xC5, "B"},     {0xD1, 0xB8, "X"},     {0xD1, 0xB9, "Y"},
        {0xD7, 0xF9, "Z"},     {0xD1, 0x88, "X"},     {0xC5, 0xB6, "O"},     {0xC5, 0xBD, "O"},     {0xC5, 0xBE, "P"},
        {0xB0, 0xA0, nullptr}, {0xD8, 0xA1, nullptr}, {0xA1, 0xA3, nullptr}, {0xA3, 0xA8, nullptr},
    };
    for (const auto& c : cases) {
        const std::string character = Gbk(c.lead, c.trail);
        ASSERT_EQ(platform::ToAnsi(character), (std::string{char(c.lead), char(c.trail)}))
            << std::hex << c.lead << c.trail;
        EXPECT_EQ(GetFirstLetter(character), c.letter ? c.letter : character) << std::hex << c.lead << " " << c.trail;
    }
}

// Two rows for each of the 23 letters; I, U and V have no range. Each range starts at the code
// right after the previous one ends, as with B0 C4 for A and B0 C5 for B, so there are no gaps to
// fall into.
TEST(FirstLetter, FirstAndLastCodeOfEveryLettersRange) {
    // Written from the published ranges and their bound characters, not from the program's table: a bound
    // moved by one code turns one of these rows into the neighbouring letter.
    const struct {
        unsigned lead, trail;
        const char* character;
        const char* letter;
    } cases[] = {
        {0xB0, 0xA1, "啊", "A"}, {0xB0, 0xC4, "澳", "A"}, {0xB0, 0xC5, "芭", "B"}, {0xB2, 0xC0, "怖", "B"},
        {0xB2, 0xC1, "擦", "C"}, {0xB4, 0xED, "错", "C"}, {0xB4, 0xEE, "搭", "D"}, {0xB6, 0xE9, "堕", "D"},
        {0xB6, 0xEA, "蛾", "E"}, {0xB7, 0xA1, "贰", "E"}, {0xB7, 0xA2, "发", "F"}, {0xB8, 0xC0, "咐", "F"},
        {0xB8, 0xC1, "噶", "G"}, {0xB9, 0xFD, "过", "G"}, {0xB9, 0xFE, "哈", "H"}, {0xBB, 0xF6, "祸", "H"},
        {0xBB, 0xF7, "击", "J"}, {0xBF, 0xA5, "骏", "J"}, {0xBF, 0xA6, "喀", "K"}, {0xC0, 0xAB, "阔", "K"},
        {0xC0, 0xAC, "垃", "L"}, {0xC2, 0xE7, "络", "L"}, {0xC2, 0xE8, "妈", "M"}, {0xC4, 0xC2, "穆", "M"},
        {0xC4, 0xC3, "拿", "N"}, {0xC5, 0xB5, "诺", "N"}, {0xC5, 0xB6, "哦", "O"}, {0xC5, 0xBD, "沤", "O"},
        {0xC5, 0xBE, "啪", "P"}, {0xC6, 0xD9, "瀑", "P"}, {0xC6, 0xDA, "期", "Q"}, {0xC8, 0xBA, "群", "Q"},
        {0xC8, 0xBB, "然", "R"}, {0xC8, 0xF5, "弱", "R"}, {0xC8, 0xF6, "撒", "S"}, {0xCB, 0xF9, "所", "S"},
        {0xCB, 0xFA, "塌", "T"}, {0xCD, 0xD9, "唾", "T"}, {0xCD, 0xDA, "挖", "W"}, {0xCE, 0xF3, "误", "W"},
        {0xCE, 0xF4, "昔", "X"}, {0xD1, 0xB8, "迅", "X"}, {0xD1, 0xB9, "压", "Y"}, {0xD4, 0xD0, "孕", "Y"},
        {0xD4, 0xD1, "匝", "Z"}, {0xD7, 0xF9, "座", "Z"},
    };
    for (const auto& c : cases) {
        // Ties the written character to its code, so a slip in either column fails here and not as
        // a wrong letter.
        ASSERT_EQ(Gbk(c.lead, c.trail), c.character) << std::hex << c.lead << " " << c.trail;
        EXPECT_EQ(GetFirstLetter(c.character), c.letter) << c.character << " " << std::hex << c.lead << " " << c.trail;
    }
}

TEST(FirstLetter, OneByteCharactersAndUnwritableOnesPassThrough) {
    // The euro sign is a single byte in code page 936, and the last three have no code there at
    // all. None of them can fall into a two-byte range.
    for (const char* text : {"a", "Z", "7", " ", "-", "€", "😀", "\uFEFF", "\uFFFE"})
        EXPECT_EQ(GetFirstLetter(text), text) << text;
}

TEST(StationCode, CutsByCharactersAndKeepsThoseOutsideTheTable) {
    // Characters beyond U+FFFF are two UTF-16 units; a leading U+FEFF or U+FFFE is no byte-order mark here.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"a😀", "a😀"},
        {"abc😀", "ab😀"},
        {"😀北京", "😀BJ"},
        {"😀😀😀😀", "😀😀😀"},
        {"北😀京南", "B😀N"},
        {"上海虹桥😀", "SH😀"},
        {"𠀀京", "𠀀J"},
        {"北京𠀀", "BJ𠀀"},
        {"\uFEFF北京", "\uFEFFBJ"},
        {"\uFFFE北京", "\uFFFEBJ"},
        {"\uFEFF", "\uFEFF"},
        {"\uFFFE", "\uFFFE"},
        {"\uFEFF上海虹桥", "\uFEFFSQ"},
        {"北京\uFEFF", "BJ\uFEFF"},
        {"\uFFFEa\uFEFF", "\uFFFEa\uFEFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetStationCode(c.name), c.code) << c.name;
}

TEST(FirstLetter, EveryLevelOneCharacterGivesAnUppercaseLetterInPinyinOrder) {
    char previous = 'A';
    for (unsigned lead = 0xB0; lead <= 0xD7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) break;  // D7 FA..FE are unassigned in GB2312
            const std::string letter = GetFirstLetter(Gbk(lead, trail));
            ASSERT_EQ(letter.size(), 1u) << std::hex << lead << " " << trail;
            ASSERT_TRUE(letter[0] >= 'A' && letter[0] <= 'Z' && letter[0] != 'I' && letter[0] != 'U' &&
                        letter[0] != 'V');
            ASSERT_GE(letter[0], previous);
            previous = letter[0];
        }
    }
    EXPECT_EQ(previous, 'Z');
}

TEST(StationCode, OverTheStationListExactly91NamesKeepACharacterOfTheirOwn) {
    int keeping = 0;
    for (const std::string& name : account::StationList()) {
        const std::u16string units = platform::ToUtf16(name);
        // The whole name is looked at, not just the characters that end up in its code. Each
        // UTF-16 unit is taken as one character, which suits names without surrogate pairs.
        const bool keeps = std::any_of(units.begin(), units.end(), [](char16_t unit) {
            const std::string letter = GetFirstLetter(platform::ToUtf8(std::u16string(1, unit)));
            // A character without a letter comes back as itself, for a Chinese one as three UTF-8
            // bytes, so the size check already rules it out.
            return !(letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z');
        });
        keeping += keeps;
        const std::u16string code = platform::ToUtf16(GetStationCode(name));
        // The code has one character for each in the name, up to three: two for "北京", three for
        // "上海虹桥".
        EXPECT_EQ(code.size(), std::min<std::size_t>(units.size(), 3)) << name;
    }
    // The count depends on both the station list and the letter ranges, so a change to either can
    // move it.
    EXPECT_EQ(keeping, 91);
}
