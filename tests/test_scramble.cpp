// The password scrambler, and scrambled passwords through the account file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "account/account_file.h"
#include "account/account_text.h"
#include "account/account_values.h"
#include "account/scramble_key.h"
#include "account/scramble_password.h"
#include "account/station_list.h"
#include "platform/codepage.h"
#include "platform/linefile.h"

using account::ScramblePassword;

namespace {

constexpr int kPositions = 64;

// The key number of every position: a NUL scrambles to its key.
std::vector<int> Keys() {
    const std::string scrambled = ScramblePassword(std::string(kPositions, '\0'));
    EXPECT_EQ(scrambled.size(), std::size_t(kPositions));
    return std::vector<int>(scrambled.begin(), scrambled.end());
}

std::string FileBytes() {
    std::ifstream in(platform::ResolveWindowsPath(account::kAccountFilePath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Line 2 of the account file as written.
std::string PasswordLineOnFile() {
    const std::string bytes = FileBytes();
    const auto start = bytes.find("\r\n") + 2;
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

// Saves password and reads the file back into cleared values.
std::string SaveAndLoad(const std::string& password) {
    const account::SaveResult saved = account::SaveAccount("user", password, "北京", "上海", 1);
    EXPECT_TRUE(saved.ok) << saved.error;
    account::Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::Values().UserName, "user");
    EXPECT_EQ(account::Values().ToStation, "上海");
    return account::Values().UserPassword;
}

}  // namespace

TEST(ScramblePassword, KeysLieInTheRangeVaryByPositionAndNeverAreZero) {
    const std::vector<int> keys = Keys();
    for (int key : keys) {
        EXPECT_GE(key, account::kScrambleKey.low);
        EXPECT_LE(key, account::kScrambleKey.high);
        EXPECT_NE(key, 0);
    }
    EXPECT_GE(std::set<int>(keys.begin(), keys.end()).size(), 10u);
}

TEST(ScramblePassword, OwnInverseDeterministicAndPositionKeyed) {
    EXPECT_EQ(ScramblePassword(""), "");
    const std::string text = "Pa55 w{o}rd~!";
    const std::string once = ScramblePassword(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(ScramblePassword(text), once);
    EXPECT_EQ(ScramblePassword(once), text);
    // Character i depends on character i and i only.
    const std::string other = ScramblePassword("Pz");
    EXPECT_EQ(other[0], once[0]);
    EXPECT_NE(other[1], once[1]);
    EXPECT_EQ(ScramblePassword("xa" + text.substr(2)).substr(2), once.substr(2));
}

// Every printable character at every position scrambles to a printable character or DEL, never a control code,
// and comes back.
TEST(ScramblePassword, PrintableCharactersNeverBecomeControlCodes) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::string text(kPositions, char(c));
        const std::string scrambled = ScramblePassword(text);
        ASSERT_EQ(scrambled.size(), text.size());
        for (int i = 0; i < kPositions; ++i) {
            const auto byte = static_cast<unsigned char>(scrambled[i]);
            EXPECT_TRUE(byte >= 0x20 && byte <= 0x7F) << "char " << c << " at " << i + 1 << " gives " << int(byte);
            EXPECT_NE(byte, c) << "unchanged at " << i + 1;
        }
        EXPECT_EQ(ScramblePassword(scrambled), text);
    }
}

TEST(ScramblePassword, DoubleByteCharactersKeepLeadByteAndTopBitOfTrail) {
    int survived = 0, total = 0;
    for (const std::string& name : account::StationList()) {
        const std::string scrambled = ScramblePassword(name);
        const std::u16string in = platform::ToUtf16(name), out = platform::ToUtf16(scrambled);
        ASSERT_EQ(out.size(), in.size()) << name;
        bool whole = true;
        for (std::size_t i = 0; i < in.size(); ++i) {
            ++total;
            if (out[i] == u'\uFFFD') {
                whole = false;  // the changed code names no character: it need not survive
                continue;
            }
            const std::string before = platform::ToAnsi(platform::ToUtf8(in.substr(i, 1)));
            const std::string after = platform::ToAnsi(platform::ToUtf8(out.substr(i, 1)));
            ASSERT_EQ(after.size(), 2u) << name;
            EXPECT_EQ(after[0], before[0]) << name;
            EXPECT_EQ(after[1] & 0x80, before[1] & 0x80) << name;
            ++survived;
        }
        if (whole) {
            EXPECT_EQ(ScramblePassword(scrambled), name);
        }
    }
    EXPECT_GT(survived, total / 2);
}

class ScrambledOnFile : public ::testing::Test {
protected:
    void SetUp() override { std::remove(platform::ResolveWindowsPath(account::kAccountFilePath).c_str()); }
};

TEST_F(ScrambledOnFile, ManyPrintablePasswordsSurviveSaveAndLoad) {
    std::mt19937 draw(20240611);
    for (int round = 0; round < 400; ++round) {
        const int length = 1 + int(draw() % 40);
        std::string password;
        for (int i = 0; i < length; ++i) password += char(0x20 + draw() % 95);
        const std::string expected = account::TrimSpaces(password);
        ASSERT_EQ(SaveAndLoad(password), expected) << "[" << password << "]";
        const std::string onFile = PasswordLineOnFile();
        EXPECT_EQ(onFile.find('\r'), std::string::npos);
        if (!onFile.empty()) {
            EXPECT_NE(onFile.front(), ' ');
            EXPECT_NE(onFile.back(), ' ');
        }
    }
}

TEST_F(ScrambledOnFile, PasswordsWhoseScrambledFormHasAnOuterSpaceArePaddedAndSurvive) {
    const std::vector<int> keys = Keys();
    // Characters that scramble to a space at their position.
    const std::string leading = std::string(1, char(0x20 ^ keys[0])) + "bc";
    const std::string trailing = std::string("ab") + char(0x20 ^ keys[2]);
    const std::string both = std::string(1, char(0x20 ^ keys[0])) + "b" + char(0x20 ^ keys[2]);
    for (const std::string& password : {leading, trailing, both}) {
        const std::string unpadded = ScramblePassword(password);
        ASSERT_TRUE(unpadded.front() == ' ' || unpadded.back() == ' ');
        EXPECT_EQ(SaveAndLoad(password), password);
        const std::string onFile = PasswordLineOnFile();
        EXPECT_EQ(onFile, ScramblePassword(" " + password + " "));
        EXPECT_NE(onFile.front(), ' ');
        EXPECT_NE(onFile.back(), ' ');
    }
}

TEST_F(ScrambledOnFile, PasswordWithoutHazardIsStoredExactlyAsScrambled) {
    for (const std::string password : {"a{b}c d", "{Tab}{Enter}", "  lead and trail  ", "x"}) {
        EXPECT_EQ(SaveAndLoad(password), account::TrimSpaces(password));
        const std::string scrambled = ScramblePassword(account::TrimSpaces(password));
        if (scrambled.front() != ' ' && scrambled.back() != ' ') {
            EXPECT_EQ(PasswordLineOnFile(), scrambled) << password;
        }
    }
}

TEST_F(ScrambledOnFile, ChinesePasswordSurvivesWhereItsScrambledFormIsGbk) {
    int tried = 0;
    for (const std::string password : {"密码abc", "火车票12306", "北京", "上海虹桥", "龙家营（秦皇岛）"}) {
        if (ScramblePassword(password).find("\uFFFD") != std::string::npos) continue;
        EXPECT_EQ(SaveAndLoad(password), password);
        ++tried;
    }
    EXPECT_GT(tried, 0);
}
