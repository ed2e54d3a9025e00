// The account file: the reading rule, saving, and what a failed save leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "account/account_file.h"
#include "account/account_text.h"
#include "account/account_values.h"
#include "account/scramble_password.h"
#include "platform/codepage.h"
#include "platform/linefile.h"
#include "tests/support/account_probe.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using account::AccountValues;
using account::Values;

namespace {

using accountprobe::FileBytes;
using accountprobe::FilePath;
using accountprobe::WriteFile;

// Line 2 as it stands on a file for a password.
std::string Scrambled(const std::string& password) { return platform::ToAnsi(account::ScramblePassword(password)); }

// The route's date and press are set, so that a file that does not reach them shows it leaves them.
const AccountValues kPrevious{
    {"old user", "old pw"}, {"old from", "old to", {account::TravelDate::Kind::DaysAhead, 5, {}}, true}, {9}};

class AccountFile : public ::testing::Test {
protected:
    // The account values are shared by the whole process, so each test starts from the same ones.
    // remove_all is needed because a test may leave a non-empty directory at this path, and it
    // deletes a link without touching its target.
    void SetUp() override {
        fs::remove_all(FilePath());
        Values() = kPrevious;
    }
    void TearDown() override { fs::remove_all(FilePath()); }
};

}  // namespace

// The values a file of lines 1 to 5 gives: the route keeps the date and the press it held.
AccountValues Five(const std::string& user, const std::string& pw, const std::string& from, const std::string& to,
                   std::int16_t mode) {
    AccountValues v = kPrevious;
    v.credentials = {user, pw};
    v.route.FromStation = from;
    v.route.ToStation = to;
    v.queryMode = {mode};
    return v;
}

TEST_F(AccountFile, ReadingRule) {
    const std::string pw = Scrambled("secret");
    const std::string four = "u\r\n" + pw + "\r\nfrom\r\nto\r\n";
    const struct {
        const char* what;
        std::optional<std::string> file;  // none: no file
        AccountValues expected;
    } cases[] = {
        {"missing file", std::nullopt, kPrevious},
        {"empty file", "", kPrevious},
        {"three lines", "u\r\n" + pw + "\r\nfrom\r\n", Five("u", "secret", "from", "old to", 9)},
        {"fifth line empty", four + "\r\n", Five("u", "secret", "from", "to", 9)},
        {"fifth line text", four + "text\r\n", Five("u", "secret", "from", "to", 9)},
        {"fifth line 7", four + "7\r\n", Five("u", "secret", "from", "to", 7)},
        {"fifth line ' 2 '", four + " 2 \r\n", Five("u", "secret", "from", "to", 2)},
        {"fifth line negative", four + "-5 \r\n", Five("u", "secret", "from", "to", -5)},
        {"out of 16 bits", four + "32768\r\n", Five("u", "secret", "from", "to", 9)},
        {"lowest 16-bit", four + "-32768", Five("u", "secret", "from", "to", -32768)},
        {"half to even, down", four + "2.5\r\n", Five("u", "secret", "from", "to", 2)},
        {"half to even, up", four + "3.5\r\n", Five("u", "secret", "from", "to", 4)},
        {"fraction", four + "1.6\r\n", Five("u", "secret", "from", "to", 2)},
        {"32767.5 overflows", four + "32767.5\r\n", Five("u", "secret", "from", "to", 9)},
        {"hex is no number", four + "0x1\r\n", Five("u", "secret", "from", "to", 9)},
        {"last line without end", "u\r\n" + pw + "\r\nfrom\r\nto\r\n 0 ", Five("u", "secret", "from", "to", 0)},
        {"lone LF is text", "a\nb\r\n" + pw + "\r\nc\nd", Five("a\nb", "secret", "c\nd", "old to", 9)},
        {"spaces trimmed, tabs kept", "  u v  \r\n  " + pw + "  \r\n\tfrom \r\n",
         Five("u v", "secret", "\tfrom", "old to", 9)},
        {"code page 936", platform::ToAnsi("张三\r\n") + pw + platform::ToAnsi("\r\n北京\r\n株洲西。\r\n 1 \r\n"),
         Five("张三", "secret", "北京", "株洲西。", 1)},
        {"empty lines", "\r\n\r\n\r\n\r\n 2 \r\n", Five("", "", "", "", 2)},
    };
    for (const auto& c : cases) {
        fs::remove_all(FilePath());
        if (c.file) WriteFile(*c.file);
        Values() = kPrevious;
        account::LoadAccount();
        EXPECT_EQ(Values(), c.expected) << c.what;
    }
}

// Lines 6 and 7: the travel date and the press of 查询. Any text of line 6 that is no date of the three forms
// reads as none; line 7 presses only for "1"; a bad fifth line ends the reading before them.
TEST_F(AccountFile, TheDateAndThePressOnLinesSixAndSeven) {
    using Kind = account::TravelDate::Kind;
    const std::string five = "u\r\n" + Scrambled("secret") + "\r\nfrom\r\nto\r\n 1 \r\n";
    const struct {
        const char* lines;  // lines 6 and on
        account::TravelDate date;
        bool press;
    } cases[] = {
        {"+1\r\n1\r\n", {Kind::DaysAhead, 1, {}}, true},
        {" +0 \r\n 1 ", {Kind::DaysAhead, 0, {}}, true},
        {"+14\r\n0\r\n", {Kind::DaysAhead, 14, {}}, false},
        {"2027-02-28\r\n2\r\n", {Kind::Fixed, 0, {2027, 2, 28}}, false},
        {"\r\n1\r\n", {}, true},
        {"+15\r\n1\r\n", {}, true},  // beyond the days on sale: no date, the press stays
        {"+-1\r\n1\r\n", {}, true},
        {"1\r\n1\r\n", {}, true},
        {"2027-02-29\r\n1\r\n", {}, true},  // no such day
        {"2027-2-28\r\n1\r\n", {}, true},
        {"27-02-28\r\n1\r\n", {}, true},
        {"2027/02/28\r\n1\r\n", {}, true},
        {"明天\r\n1\r\n", {}, true},
        {"+1\r\nyes\r\n", {Kind::DaysAhead, 1, {}}, false},
        {"+1\r\n1\r\nmore\r\nlines", {Kind::DaysAhead, 1, {}}, true},  // later lines read and ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteFile(five + c.lines);
        Values() = kPrevious;
        account::LoadAccount();
        EXPECT_EQ(Values().route.Date, c.date);
        EXPECT_EQ(Values().route.QueryAfterFill, c.press);
        EXPECT_EQ(Values().route.ToStation, "to");
    }
    // Five lines: as before, the date and the press keep what they held; a bad fifth line ends the reading there.
    Values() = kPrevious;
    Values().route.Date = {Kind::DaysAhead, 3, {}};
    Values().route.QueryAfterFill = true;
    const AccountValues held = Values();
    for (const std::string& file : {five, std::string("u\r\n\r\nfrom\r\nto\r\ntext\r\n+1\r\n0\r\n")}) {
        WriteFile(file);
        Values() = held;
        account::LoadAccount();
        EXPECT_EQ(Values().route.Date, held.route.Date);
        EXPECT_EQ(Values().route.QueryAfterFill, true);
    }
}

// The whole text must be a decimal number, exponent allowed, and the range is checked after
// rounding half to even. So -32768.5 is accepted, as it rounds to the even -32768, while 1e999 is
// refused because it overflows a double.
TEST(ModeConversion, DecimalNumbersOnly) {
    EXPECT_EQ(account::ConvertMode("7"), 7);
    EXPECT_EQ(account::ConvertMode("+7"), 7);
    EXPECT_EQ(account::ConvertMode("-0.5"), 0);
    EXPECT_EQ(account::ConvertMode("1e1"), 10);
    EXPECT_EQ(account::ConvertMode(".5"), 0);
    EXPECT_EQ(account::ConvertMode("1.5"), 2);
    EXPECT_EQ(account::ConvertMode("-32768.5"), -32768);
    for (const char* bad : {"", "text", "1x", "inf", "nan", "0x10", "1e", "+", "-", ".", "1 2", "1e999"})
        EXPECT_EQ(account::ConvertMode(bad), std::nullopt) << bad;
}

TEST_F(AccountFile, ReaderWithOtherTargetsStopsWhereTheTargetRefuses) {
    WriteFile("a\r\n" + Scrambled("p") + "\r\nb\r\nc\r\n5\r\n+1\r\n1\r\n");
    std::vector<std::string> seen;
    std::int16_t holder = 1;
    const auto put = [&](const std::string& line) { seen.push_back(line); };
    bool datesRead = false;
    account::ReadAccountFile(
        {put, [&](const std::optional<std::string>& password) { seen.push_back(password.value()); }, put, put,
         [&](account::QueryMode mode) {
             if (mode.value < 0 || mode.value > 2) return false;
             holder = mode.value;
             return true;
         },
         [&](const account::TravelDate&) { datesRead = true; }, [&](bool) { datesRead = true; }});
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "p", "b", "c"}));
    EXPECT_EQ(holder, 1);
    EXPECT_FALSE(datesRead);
    EXPECT_EQ(Values(), kPrevious);  // this reader never touches the account values
}

TEST_F(AccountFile, SaveWritesSevenTrimmedLinesOwnerOnlyAndLoadsBack) {
    const account::TravelDate tomorrow{account::TravelDate::Kind::DaysAhead, 1, {}};
    const account::SaveResult result =
        account::SaveAccount({" user ", "  pass word "}, {" 北京 ", "龙家营（秦皇岛） ", tomorrow, true}, {1});
    ASSERT_TRUE(result.ok) << result.error;
    const AccountValues saved{{"user", "pass word"}, {"北京", "龙家营（秦皇岛）", tomorrow, true}, {1}};
    EXPECT_EQ(Values(), saved);
    EXPECT_EQ(FileBytes(), "user\r\n" + Scrambled("pass word") + "\r\n" + platform::ToAnsi("北京") + "\r\n" +
                               platform::ToAnsi("龙家营（秦皇岛）") + "\r\n 1 \r\n+1\r\n1\r\n");
    struct stat info {};
    ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    Values() = kPrevious;
    account::LoadAccount();
    EXPECT_EQ(Values(), saved);
}

TEST_F(AccountFile, EmptyPasswordNegativeModeAndAFixedDate) {
    const account::TravelDate day{account::TravelDate::Kind::Fixed, 0, {2027, 3, 1}};
    ASSERT_TRUE(account::SaveAccount({"", "   "}, {"", "", day, false}, {-5}).ok);
    EXPECT_EQ(FileBytes(), "\r\n\r\n\r\n\r\n-5 \r\n2027-03-01\r\n0\r\n");
    Values() = kPrevious;
    account::LoadAccount();
    EXPECT_EQ(Values(), (AccountValues{{"", ""}, {"", "", day, false}, {-5}}));
}

// Root ignores permissions but not the file-size limit: a write past it fails with EFBIG.
TEST_F(AccountFile, FailedWriteKeepsTheOldFileAndTheValues) {
    ASSERT_TRUE(account::SaveAccount({"first", "pw"}, {"a", "b"}, {1}).ok);
    const std::string before = FileBytes();
    const AccountValues valuesBefore = Values();

    const account::SaveResult result = [] {
        const scratch::FileSizeLimit limit(64);
        return account::SaveAccount({std::string(4096, 'x'), "new"}, {"c", "d"}, {2});
    }();

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Values(), valuesBefore);
    // Nothing half-written is left beside the file.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(scratch::DriveC())) entries += entry.path() != FilePath();
    EXPECT_EQ(entries, 0);
    // The channel is free again: the next save works.
    EXPECT_TRUE(account::SaveAccount({"again", "pw"}, {"a", "b"}, {0}).ok);
    EXPECT_EQ(Values().credentials.UserName, "again");
}

// A directory where the file should be cannot be replaced, for root either.
TEST_F(AccountFile, DirectoryInPlaceOfTheFileFailsAndChangesNothing) {
    fs::create_directories(FilePath() + "/inside");
    const account::SaveResult result = account::SaveAccount({"u", "p"}, {"a", "b"}, {1});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(fs::is_directory(FilePath() + "/inside"));
    EXPECT_EQ(Values(), kPrevious);
}

TEST_F(AccountFile, OpenFailureIsReportedAndChangesNothing) {
    const std::string driveC = scratch::DriveC();
    const std::string blocker = driveC + "/blocker";
    std::ofstream(blocker) << "a regular file";
    setenv("ZANTORO_DRIVE_C", (blocker + "/drive_c").c_str(), 1);
    const account::SaveResult result = account::SaveAccount({"u", "p"}, {"a", "b"}, {1});
    account::LoadAccount();  // a missing path reads like a missing file
    setenv("ZANTORO_DRIVE_C", driveC.c_str(), 1);
    fs::remove(blocker);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Values(), kPrevious);
}

// What stands in the file's place is not always a file: none of these is read, none hangs the reader or fills
// the memory, and the values stay as they were.
TEST_F(AccountFile, OnlyARegularFileOfSensibleSizeIsRead) {
    const std::string fiveLines = "u\r\n\r\nfrom\r\nto\r\n 1 \r\n";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"fifo", [] { ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0); }},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", FilePath()); }},
        {"over 1 MiB", [&] { WriteFile(fiveLines + std::string((1 << 20) + 1 - fiveLines.size(), 'x')); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(FilePath());
        c.make();
        Values() = kPrevious;
        alarm(20);  // a reader that blocks ends the test instead of hanging it
        account::LoadAccount();
        alarm(0);
        EXPECT_EQ(Values(), kPrevious) << c.what;
    }
    // Right at the limit it is still the account file.
    fs::remove_all(FilePath());
    WriteFile(fiveLines + std::string((1 << 20) - fiveLines.size(), 'x'));
    account::LoadAccount();
    AccountValues expected = Five("u", "", "from", "to", 1);
    expected.route.Date = {};  // line 6 is the filler: no date of any form
    EXPECT_EQ(Values(), expected);
}

// Saving replaces a regular file, through a link too, and nothing else: a device stays a device, also for root.
TEST_F(AccountFile, SavingReplacesOnlyARegularFile) {
    const std::string elsewhere = scratch::DriveC() + "/../elsewhere.dll";
    std::ofstream(elsewhere) << "old";
    fs::create_symlink(elsewhere, FilePath());
    ASSERT_TRUE(account::SaveAccount({"u", "p"}, {"a", "b"}, {1}).ok);
    EXPECT_TRUE(fs::is_symlink(FilePath()));
    EXPECT_EQ(FileBytes(), "u\r\n" + Scrambled("p") + "\r\na\r\nb\r\n 1 \r\n\r\n0\r\n");
    fs::remove(elsewhere);

    // A device node of the test's own, where it may make one (root): a faulty save then spoils no real device.
    std::string device = scratch::DriveC() + "/../null-device";
    fs::remove(device);
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    for (const std::string& kind : {std::string("device"), std::string("fifo")}) {
        fs::remove_all(FilePath());
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0);
        else
            fs::create_symlink(device, FilePath());
        Values() = kPrevious;
        alarm(20);
        const account::SaveResult result = account::SaveAccount({"u", "p"}, {"a", "b"}, {1});
        alarm(0);
        EXPECT_FALSE(result.ok) << kind;
        EXPECT_FALSE(result.error.empty()) << kind;
        EXPECT_EQ(Values(), kPrevious) << kind;
        EXPECT_TRUE(fs::is_fifo(FilePath()) || fs::is_character_file(FilePath())) << kind;
    }
    EXPECT_TRUE(fs::is_character_file(device));
    if (device != "/dev/null") fs::remove(device);
}
