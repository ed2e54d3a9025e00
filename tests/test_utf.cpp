// The Windows build's own UTF-8 rule against the one the Linux build takes from Qt: every short sequence of
// the bytes where UTF-8's rules change, and every UTF-16 unit alone and beside the units that pair.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "utf_p.h"

namespace {

// Bytes at each edge of UTF-8's ranges: ASCII, continuation bytes, overlong, surrogate and beyond-U+10FFFF leads.
const unsigned char kEdges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
                                0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFE, 0xFF};

void CompareAll(std::string& bytes, int length) {
    if (length == 0) {
        ASSERT_EQ(platform::utf::Decode(bytes), platform::ToUtf16(bytes)) << testing::PrintToString(bytes);
        return;
    }
    for (unsigned char b : kEdges) {
        bytes.push_back(static_cast<char>(b));
        CompareAll(bytes, length - 1);
        bytes.pop_back();
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(Utf8Rule, DecodesEveryEdgeSequenceAsTheLinuxBuild) {
    for (int length = 1; length <= 4; ++length) {
        std::string bytes;
        CompareAll(bytes, length);
        if (testing::Test::HasFatalFailure()) return;
    }
    for (const char* text : {"北京 ab",
                             "\xEF\xBB\xBF"
                             "a",
                             "a\xF0\x9F\x98\x80"
                             "b\xF0\x9F\x98",
                             "\xE4\xB8x\xED\xBF\xBF"})
        EXPECT_EQ(platform::utf::Decode(text), platform::ToUtf16(text)) << text;
}

TEST(Utf8Rule, EncodesEveryUnitAndPairAsTheLinuxBuild) {
    const char16_t neighbours[] = {u'a', 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string alone(1, static_cast<char16_t>(unit));
        ASSERT_EQ(platform::utf::Encode(alone), platform::ToUtf8(alone)) << std::hex << unit;
        for (char16_t other : neighbours) {
            const std::u16string before{static_cast<char16_t>(unit), other}, after{other, static_cast<char16_t>(unit)};
            ASSERT_EQ(platform::utf::Encode(before), platform::ToUtf8(before))
                << std::hex << unit << " " << unsigned{other};
            ASSERT_EQ(platform::utf::Encode(after), platform::ToUtf8(after))
                << std::hex << unsigned{other} << " " << unit;
        }
    }
}

}  // namespace
