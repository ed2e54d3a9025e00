// Account files saved by an earlier build, kept as bytes: a change to the scrambler's key or generator, the
// padding or the code page would leave every saved password unreadable, and these files would show it. They
// have five lines, as every version before the travel date wrote; a save now adds lines 6 and 7 after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "account/account_file.h"
#include "account/account_values.h"
#include "account/keyring_password.h"
#include "tests/support/account_probe.h"
#include "tests/support/stored_files.h"

namespace {

using account::AccountValues;

using storedfiles::Printable;

struct StoredCase {
    const char* file;
    AccountValues values;
};

// What each file was saved from. ";x7." scrambles to a text that begins with a space, so its line is padded.
const StoredCase kStored[] = {
    {"account-ascii.dll", {{"zhang_san01", "Tr41n!Pass#2026"}, {"北京", "上海虹桥"}, {1}}},
    {"account-gbk.dll", {{"张三丰", "密码abc"}, {"深圳", "龙家营（秦皇岛）"}, {2}}},
    {"account-padded.dll", {{"li si", ";x7."}, {"", ""}, {0}}},
    {"account-printable.dll", {{"x", Printable()}, {"乌拉特前旗", "亳州"}, {0}}},
};

class StoredAccounts : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(accountprobe::FilePath()); }
    void TearDown() override { std::filesystem::remove_all(accountprobe::FilePath()); }
};

}  // namespace

TEST_F(StoredAccounts, LoadBackToTheValuesTheyWereSavedFrom) {
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE(c.file);
        const std::string bytes = storedfiles::Bytes(c.file);
        ASSERT_FALSE(bytes.empty());
        accountprobe::WriteFile(bytes);
        account::Values() = {{"before", "before"}, {"before", "before"}, {9}};
        account::LoadAccount();
        EXPECT_EQ(account::Values(), c.values);
    }
}

TEST_F(StoredAccounts, SavingTheSameValuesWritesTheSameBytes) {
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE(c.file);
        const AccountValues& v = c.values;
        ASSERT_TRUE(account::SaveAccount(v.credentials, v.route, v.queryMode).ok);
        // The first five lines byte for byte as they were; no date, no press.
        EXPECT_EQ(accountprobe::FileBytes(), storedfiles::Bytes(c.file) + "\r\n0\r\n");
    }
}

// Line 2 empty: the password is the keyring's entry for line 1's name. Loading asks the keyring nothing, and a save
// from a dialog that could not read the keyring writes the same bytes back, the entry left to the keyring.
TEST_F(StoredAccounts, AFileThatLeavesThePasswordToTheKeyringKeepsItsBytesAndItsMeaning) {
    const std::string bytes = storedfiles::Bytes("account-keyring.dll");
    ASSERT_FALSE(bytes.empty());
    accountprobe::WriteFile(bytes);
    account::Values() = {{"before", "before"}, {"before", "before"}, {9}};
    account::LoadAccount();
    EXPECT_EQ(account::Values(), (AccountValues{{"张三丰", ""}, {"深圳", "上海虹桥"}, {1}}));
    EXPECT_EQ(account::PasswordLeftToKeyring(), "张三丰");
    ASSERT_TRUE(
        account::SaveAccount({"张三丰", ""}, {"深圳", "上海虹桥"}, {1}, account::PasswordSource::KeyringUnread).ok);
    EXPECT_EQ(accountprobe::FileBytes(), bytes + "\r\n0\r\n");  // lines 6 and 7: no date, no press
    EXPECT_EQ(account::PasswordLeftToKeyring(), "张三丰");
}
