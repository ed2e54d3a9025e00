// Code page 936: a character's ANSI code at the bounds of the initial-letter table, the character for a code,
// and whole-text conversion with its replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

char16_t Unit(const std::string& utf8) {
    const std::u16string units = platform::ToUtf16(utf8);
    EXPECT_EQ(units.size(), 1u) << utf8;
    return units.empty() ? u'\0' : units[0];
}

struct CodeCase {
    const char* character;
    int bytes;  // the GBK bytes as lead × 256 + trail, or the one byte
};

TEST(AnsiCode, CodesAtTheTableBoundsAndOutsideIt) {
    const CodeCase cases[] = {
        {"啊", 0xB0A1}, {"澳", 0xB0C4}, {"芭", 0xB0C5}, {"迅", 0xD1B8}, {"压", 0xD1B9}, {"座", 0xD7F9},
        {"盃", 0xB0A0}, {"亍", 0xD8A1}, {"褕", 0xD188}, {"。", 0xA1A3}, {"（", 0xA3A8}, {"圳", 0xDBDA},
        {"A", 0x41},    {"z", 0x7A},    {" ", 0x20},    {"€", 0x80},
    };
    for (const CodeCase& c : cases) {
        const auto expected = static_cast<std::int16_t>(c.bytes);
        EXPECT_EQ(platform::AnsiCode(Unit(c.character)), expected) << c.character;
    }
    EXPECT_EQ(platform::AnsiCode(Unit("啊")), -20319);
    EXPECT_EQ(platform::AnsiCode(u'\0'), 0);
    EXPECT_EQ(platform::AnsiCode(u'\r'), 13);
}

TEST(AnsiCode, CharactersGbkCannotWriteGiveTheQuestionMark) {
    EXPECT_EQ(platform::AnsiCode(Unit("한")), 63);
    EXPECT_EQ(platform::AnsiCode(Unit("Ā")), 63);
    EXPECT_EQ(platform::AnsiCode(u'\xFFFD'), 63);
    // Private use, which Windows' own table gives the user-defined areas: no character of the code page here.
    for (char16_t unit : {u'\xE000', u'\xE4C6', u'\xE765', u'\xF8F5'}) EXPECT_EQ(platform::AnsiCode(unit), 63);
    EXPECT_EQ(platform::ToAnsi("a\uE000b"), "a?b");
    // Each half of a surrogate pair, as the program's UTF-16 walk meets them.
    for (char16_t half : platform::ToUtf16("😀")) EXPECT_EQ(platform::AnsiCode(half), 63);
}

TEST(AnsiChar, CodeToCharacter) {
    EXPECT_EQ(platform::AnsiChar(-20319), "啊");
    EXPECT_EQ(platform::AnsiChar(static_cast<std::int16_t>(0xD7F9)), "座");
    EXPECT_EQ(platform::AnsiChar(65), "A");
    EXPECT_EQ(platform::AnsiChar(0), std::string(1, '\0'));
    EXPECT_EQ(platform::AnsiChar(10), "\n");
    EXPECT_EQ(platform::AnsiChar(128), "€");
}

TEST(AnsiChar, CodesThatNameNoCharacterGiveTheReplacement) {
    // 0x81..0xFE are lead bytes, nothing alone; 0xFF is unassigned.
    for (int code : {0x81, 0xA1, 0xFE, 0xFF})
        EXPECT_EQ(platform::AnsiChar(static_cast<std::int16_t>(code)), kReplacement) << code;
    // A lead byte with a byte that is no trail, an unassigned pair, and a "pair" whose first byte is ASCII.
    for (int code : {0xB030, 0xB07F, 0xA2A0, 0x4142, 0xFFFF})
        EXPECT_EQ(platform::AnsiChar(static_cast<std::int16_t>(code)), kReplacement) << std::hex << code;
}

TEST(AnsiChar, EveryCodeThatNamesACharacterComesBackAsThatCode) {
    int characters = 0;
    for (int value = 0; value <= 0xFFFF; ++value) {
        const auto code = static_cast<std::int16_t>(value);
        const std::string character = platform::AnsiChar(code);
        if (character == kReplacement) continue;
        const std::u16string units = platform::ToUtf16(character);
        ASSERT_EQ(units.size(), 1u) << std::hex << value;
        ASSERT_EQ(platform::AnsiCode(units[0]), code) << std::hex << value;
        ++characters;
    }
    // 128 ASCII, the euro sign and 21,791 double-byte characters; the user-defined areas name none.
    EXPECT_EQ(characters, 21920);
}

TEST(Conversion, TextToAndFromCodePage936) {
    EXPECT_EQ(platform::ToAnsi("北京 ab"), "\xB1\xB1\xBE\xA9 ab");
    EXPECT_EQ(platform::FromAnsi("\xB1\xB1\xBE\xA9 ab"), "北京 ab");
    EXPECT_EQ(platform::ToAnsi(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(platform::ToAnsi("x한😀y"), "x??y");  // one "?" per character, a surrogate pair included
    EXPECT_EQ(platform::ToAnsi(""), "");
}

TEST(Conversion, InvalidBytesBecomeTheReplacementAndTheNextCharacterSurvives) {
    EXPECT_EQ(platform::FromAnsi("\x81"
                                 "0"),
              kReplacement + "0");  // 0x30 is no trail byte
    EXPECT_EQ(platform::FromAnsi("A\xFF"
                                 "B"),
              "A" + kReplacement + "B");
    EXPECT_EQ(platform::FromAnsi("AB\xB1"), "AB" + kReplacement);  // a lead byte cut off at the end
    EXPECT_EQ(platform::ToAnsi("a\xC3(b"), "a?(b");                // invalid UTF-8 in
}

TEST(Conversion, ALeadingFeffOrFffeIsACharacterLikeAnyOther) {
    const struct {
        const char* utf8;
        std::u16string utf16;
        const char* ansi;  // neither can be written in GBK
    } cases[] = {
        {"\uFEFFab", u"\uFEFFab", "?ab"},
        {"\uFFFEab", u"\uFFFEab", "?ab"},
        {"\uFEFF", u"\uFEFF", "?"},
        {"\uFFFE", u"\uFFFE", "?"},
        {"\uFEFF\uFEFF北", u"\uFEFF\uFEFF北", "??\xB1\xB1"},
        {"a\uFEFF", u"a\uFEFF", "a?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(platform::ToUtf8(c.utf16), c.utf8) << c.utf8;
        EXPECT_EQ(platform::ToAnsi(c.utf8), c.ansi) << c.utf8;
    }
    EXPECT_EQ(platform::AnsiCode(u'\xFEFF'), 63);
}

TEST(Conversion, Utf16CountsUnitsAndKeepsPairs) {
    EXPECT_EQ(platform::ToUtf16("北京a"), u"北京a");
    EXPECT_EQ(platform::ToUtf16("😀").size(), 2u);
    EXPECT_EQ(platform::ToUtf8(u"上海😀"), "上海😀");
}

}  // namespace
