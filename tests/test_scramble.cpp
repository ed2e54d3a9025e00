// The password scrambler's arithmetic.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "account/scramble_key.h"
#include "account/scrambled_text.h"
#include "account/station_list.h"
#include "platform/codepage.h"

using account::ScrambledText;

namespace {

// Length of the test strings, so each loop below checks positions 0 to 63.
constexpr int kPositions = 64;

// The key number of every position: a NUL scrambles to its key.
std::vector<int> Keys() {
    // The count-and-character constructor keeps all 64 NULs, where a string built from a literal
    // would stop at the first one.
    const std::string scrambled = ScrambledText(std::string(kPositions, '\0'));
    EXPECT_EQ(scrambled.size(), std::size_t(kPositions));
    return std::vector<int>(scrambled.begin(), scrambled.end());
}

}  // namespace

TEST(ScrambledText, KeysLieInTheRangeVaryByPositionAndNeverAreZero) {
    const std::vector<int> keys = Keys();
    for (int key : keys) {
        EXPECT_GE(key, account::kScrambleKey.low);
        EXPECT_LE(key, account::kScrambleKey.high);
        EXPECT_NE(key, 0);
    }
    // The set drops repeated keys, so at least 10 different values must occur among the 64; one
    // constant key would leave a set of size 1.
    EXPECT_GE(std::set<int>(keys.begin(), keys.end()).size(), 10u);
}

TEST(ScrambledText, OwnInverseDeterministicAndPositionKeyed) {
    EXPECT_EQ(ScrambledText(""), "");
    const std::string text = "Pa55 w{o}rd~!";
    const std::string once = ScrambledText(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(ScrambledText(text), once);
    EXPECT_EQ(ScrambledText(once), text);
    // Character i depends on character i and i only.
    const std::string other = ScrambledText("Pz");
    // "Pz" shares its first character with text and differs in its second ('z' against 'a'), so
    // exactly the second result must change.
    EXPECT_EQ(other[0], once[0]);
    EXPECT_NE(other[1], once[1]);
    // Here the first character changes from 'P' to 'x' while the rest stays, so a scrambler that
    // chained characters would alter the tail from index 2 on.
    EXPECT_EQ(ScrambledText("xa" + text.substr(2)).substr(2), once.substr(2));
}

// Every printable character at every position scrambles to a printable character or DEL, never a control code,
// and comes back.
TEST(ScrambledText, PrintableCharactersNeverBecomeControlCodes) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::string text(kPositions, char(c));
        const std::string scrambled = ScrambledText(text);
        ASSERT_EQ(scrambled.size(), text.size());
        for (int i = 0; i < kPositions; ++i) {
            // Where char is signed, a byte from 0x80 up would be negative; the cast makes the
            // range test and the printed number show the real byte.
            const auto byte = static_cast<unsigned char>(scrambled[i]);
            EXPECT_TRUE(byte >= 0x20 && byte <= 0x7F) << "char " << c << " at " << i + 1 << " gives " << int(byte);
            EXPECT_NE(byte, c) << "unchanged at " << i + 1;
        }
        EXPECT_EQ(ScrambledText(scrambled), text);
    }
}

// Decodes names before and after scrambling and compares them character by character. The equal
// lengths asserted first are what let index i mean the same character in both strings.
TEST(ScrambledText, DoubleByteCharactersKeepLeadByteAndTopBitOfTrail) {
    int survived = 0, total = 0;
    for (const std::string& name : account::StationList()) {
        const std::string scrambled = ScrambledText(name);
        const std::u16string in = platform::ToUtf16(name), out = platform::ToUtf16(scrambled);
        ASSERT_EQ(out.size(), in.size()) << name;
        bool whole = true;
        for (std::size_t i = 0; i < in.size(); ++i) {
            ++total;
            if (out[i] == u'\uFFFD') {
                whole = false;  // the changed code names no character: it need not survive
                continue;
            }
            // Turns one character back into its code page bytes: byte 0 is the lead byte, byte 1
            // the trail byte. The size check on the changed character guards the indexing below.
            const std::string before = platform::ToAnsi(platform::ToUtf8(in.substr(i, 1)));
            const std::string after = platform::ToAnsi(platform::ToUtf8(out.substr(i, 1)));
            ASSERT_EQ(after.size(), 2u) << name;
            EXPECT_EQ(after[0], before[0]) << name;
            EXPECT_EQ(after[1] & 0x80, before[1] & 0x80) << name;
            ++survived;
        }
        // A replacement character has lost the original bytes, so the way back is checked just for
        // names without one.
        if (whole) {
            EXPECT_EQ(ScrambledText(scrambled), name);
        }
    }
    // Keeps the test from passing by skipping: more than half of the characters must have reached
    // the byte checks.
    EXPECT_GT(survived, total / 2);
}
