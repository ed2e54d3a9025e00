// Scrambled passwords through the account file: line 2 kept readable through the reader's trimming.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "account/account_file.h"
#include "account/account_text.h"
#include "account/account_values.h"
#include "account/scramble_password.h"
#include "platform/codepage.h"
#include "platform/linefile.h"

using account::ScramblePassword;

namespace {

// The key number of every position: a NUL scrambles to its key.
std::vector<int> Keys() {
    // Scrambling XORs each position with a key of its own, and 0 ^ key is the key. The length is
    // passed explicitly by the constructor, since a literal of NULs would be empty.
    const std::string scrambled = ScramblePassword(std::string(64, '\0'));
    return std::vector<int>(scrambled.begin(), scrambled.end());
}

std::string FileBytes() {
    // Binary mode keeps the CR LF pairs that mark the lines.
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
    const account::SaveResult saved = account::SaveAccount({"user", password}, {"北京", "上海"}, {1});
    EXPECT_TRUE(saved.ok) << saved.error;
    account::Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::Values().credentials.UserName, "user");
    EXPECT_EQ(account::Values().route.ToStation, "上海");
    return account::Values().credentials.UserPassword;
}

class ScrambledOnFile : public ::testing::Test {
protected:
    // Each test starts without an account file. A file that is not there is fine, as the result of
    // remove is ignored.
    void SetUp() override { std::remove(platform::ResolveWindowsPath(account::kAccountFilePath).c_str()); }
};

TEST_F(ScrambledOnFile, ManyPrintablePasswordsSurviveSaveAndLoad) {
    // The fixed seed draws the same passwords on every run, so a failure can be repeated.
    std::mt19937 draw(20240611);
    for (int round = 0; round < 400; ++round) {
        const int length = 1 + int(draw() % 40);
        std::string password;
        // 95 values from 0x20 give the printable ASCII characters, space to tilde.
        for (int i = 0; i < length; ++i) password += char(0x20 + draw() % 95);
        // Outer spaces of the password itself do not survive. One made only of spaces comes back
        // empty, hence the check for an empty line below.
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
    // The hazards are built from the real keys: (0x20 ^ key) ^ key is 0x20, a space. In a
    // three-character password, positions 0 and 2 are the outer ones.
    const std::vector<int> keys = Keys();
    // Characters that scramble to a space at their position.
    const std::string leading = std::string(1, char(0x20 ^ keys[0])) + "bc";
    const std::string trailing = std::string("ab") + char(0x20 ^ keys[2]);
    const std::string both = std::string(1, char(0x20 ^ keys[0])) + "b" + char(0x20 ^ keys[2]);
    for (const std::string& password : {leading, trailing, both}) {
        const std::string unpadded = ScramblePassword(password);
        // Makes sure the case really has the hazard before the padding is judged.
        ASSERT_TRUE(unpadded.front() == ' ' || unpadded.back() == ' ');
        EXPECT_EQ(SaveAndLoad(password), password);
        const std::string onFile = PasswordLineOnFile();
        // The padding goes on before scrambling, so each character moves up one position and meets
        // the next key. Loading trims the two pads off again.
        EXPECT_EQ(onFile, ScramblePassword(" " + password + " "));
        EXPECT_NE(onFile.front(), ' ');
        EXPECT_NE(onFile.back(), ' ');
    }
}

TEST_F(ScrambledOnFile, PasswordWithoutHazardIsStoredExactlyAsScrambled) {
    for (const std::string password : {"a{b}c d", "{Tab}{Enter}", "  lead and trail  ", "x"}) {
        EXPECT_EQ(SaveAndLoad(password), account::TrimSpaces(password));
        const std::string scrambled = ScramblePassword(account::TrimSpaces(password));
        // A form with an outer space would be stored padded, so the exact comparison holds only
        // without one.
        if (scrambled.front() != ' ' && scrambled.back() != ' ') {
            EXPECT_EQ(PasswordLineOnFile(), scrambled) << password;
        }
    }
}

TEST_F(ScrambledOnFile, ChinesePasswordSurvivesWhereItsScrambledFormIsGbk) {
    int tried = 0;
    for (const std::string password : {"密码abc", "火车票12306", "北京", "上海虹桥", "龙家营（秦皇岛）"}) {
        // U+FFFD replaces bytes that form no character, so such a scrambled form could not be
        // turned back into the password.
        if (ScramblePassword(password).find("\uFFFD") != std::string::npos) continue;
        EXPECT_EQ(SaveAndLoad(password), password);
        ++tried;
    }
    // Without this the test would pass even if every password had been skipped.
    EXPECT_GT(tried, 0);
}

}  // namespace
