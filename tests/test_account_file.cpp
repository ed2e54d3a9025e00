// The account file: the reading rule, saving, and what a failed save leaves behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "account/account_file.h"
#include "account/account_text.h"
#include "account/account_values.h"
#include "account/scramble_password.h"
#include "platform/codepage.h"
#include "platform/linefile.h"
#include "tests/support/account_probe.h"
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

const AccountValues kPrevious{"old user", "old pw", "old from", "old to", 9};

class AccountFile : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(FilePath());
        Values() = kPrevious;
    }
    void TearDown() override { fs::remove_all(FilePath()); }
};

}  // namespace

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
        {"three lines", "u\r\n" + pw + "\r\nfrom\r\n", {"u", "secret", "from", "old to", 9}},
        {"fifth line empty", four + "\r\n", {"u", "secret", "from", "to", 9}},
        {"fifth line text", four + "text\r\n", {"u", "secret", "from", "to", 9}},
        {"fifth line 7", four + "7\r\n", {"u", "secret", "from", "to", 7}},
        {"fifth line ' 2 '", four + " 2 \r\n", {"u", "secret", "from", "to", 2}},
        {"fifth line negative", four + "-5 \r\n", {"u", "secret", "from", "to", -5}},
        {"out of 16 bits", four + "32768\r\n", {"u", "secret", "from", "to", 9}},
        {"lowest 16-bit", four + "-32768", {"u", "secret", "from", "to", -32768}},
        {"half to even, down", four + "2.5\r\n", {"u", "secret", "from", "to", 2}},
        {"half to even, up", four + "3.5\r\n", {"u", "secret", "from", "to", 4}},
        {"fraction", four + "1.6\r\n", {"u", "secret", "from", "to", 2}},
        {"32767.5 overflows", four + "32767.5\r\n", {"u", "secret", "from", "to", 9}},
        {"hex is no number", four + "0x1\r\n", {"u", "secret", "from", "to", 9}},
        {"extra lines ignored", four + " 1 \r\nsix\r\nseven", {"u", "secret", "from", "to", 1}},
        {"last line without end", "u\r\n" + pw + "\r\nfrom\r\nto\r\n 0 ", {"u", "secret", "from", "to", 0}},
        {"lone LF is text", "a\nb\r\n" + pw + "\r\nc\nd", {"a\nb", "secret", "c\nd", "old to", 9}},
        {"spaces trimmed, tabs kept", "  u v  \r\n  " + pw + "  \r\n\tfrom \r\n", {"u v", "secret", "\tfrom", "old to", 9}},
        {"code page 936", platform::ToAnsi("张三\r\n") + pw + platform::ToAnsi("\r\n北京\r\n株洲西。\r\n 1 \r\n"),
         {"张三", "secret", "北京", "株洲西。", 1}},
        {"empty lines", "\r\n\r\n\r\n\r\n 2 \r\n", {"", "", "", "", 2}},
    };
    for (const auto& c : cases) {
        fs::remove_all(FilePath());
        if (c.file) WriteFile(*c.file);
        Values() = kPrevious;
        account::LoadAccount();
        EXPECT_EQ(Values(), c.expected) << c.what;
    }
}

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
    WriteFile("a\r\n" + Scrambled("p") + "\r\nb\r\nc\r\n5\r\n");
    std::vector<std::string> seen;
    std::int16_t holder = 1;
    const auto put = [&](const std::string& line) { seen.push_back(line); };
    account::ReadAccountFile({put, [&](const std::optional<std::string>& password) { seen.push_back(password.value()); },
                              put, put, [&](std::int16_t mode) {
                                  if (mode < 0 || mode > 2) return false;
                                  holder = mode;
                                  return true;
                              }});
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "p", "b", "c"}));
    EXPECT_EQ(holder, 1);
    EXPECT_EQ(Values(), kPrevious);  // this reader never touches the account values
}

TEST_F(AccountFile, SaveWritesFiveTrimmedLinesOwnerOnlyAndLoadsBack) {
    const account::SaveResult result = account::SaveAccount(" user ", "  pass word ", " 北京 ", "龙家营（秦皇岛） ", 1);
    ASSERT_TRUE(result.ok) << result.error;
    const AccountValues saved{"user", "pass word", "北京", "龙家营（秦皇岛）", 1};
    EXPECT_EQ(Values(), saved);
    EXPECT_EQ(FileBytes(), "user\r\n" + Scrambled("pass word") + "\r\n" + platform::ToAnsi("北京") + "\r\n" +
                               platform::ToAnsi("龙家营（秦皇岛）") + "\r\n 1 \r\n");
    struct stat info {};
    ASSERT_EQ(stat(FilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);

    Values() = kPrevious;
    account::LoadAccount();
    EXPECT_EQ(Values(), saved);
}

TEST_F(AccountFile, EmptyPasswordAndNegativeMode) {
    ASSERT_TRUE(account::SaveAccount("", "   ", "", "", -5).ok);
    EXPECT_EQ(FileBytes(), "\r\n\r\n\r\n\r\n-5 \r\n");
    Values() = kPrevious;
    account::LoadAccount();
    EXPECT_EQ(Values(), (AccountValues{"", "", "", "", -5}));
}

// Root ignores permissions but not the file-size limit: a write past it fails with EFBIG.
TEST_F(AccountFile, FailedWriteKeepsTheOldFileAndTheValues) {
    ASSERT_TRUE(account::SaveAccount("first", "pw", "a", "b", 1).ok);
    const std::string before = FileBytes();
    const AccountValues valuesBefore = Values();

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const account::SaveResult result = account::SaveAccount(std::string(4096, 'x'), "new", "c", "d", 2);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Values(), valuesBefore);
    // Nothing half-written is left beside the file.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(scratch::DriveC())) entries += entry.path() != FilePath();
    EXPECT_EQ(entries, 0);
    // The channel is free again: the next save works.
    EXPECT_TRUE(account::SaveAccount("again", "pw", "a", "b", 0).ok);
    EXPECT_EQ(Values().UserName, "again");
}

// A directory where the file should be cannot be replaced, for root either.
TEST_F(AccountFile, DirectoryInPlaceOfTheFileFailsAndChangesNothing) {
    fs::create_directories(FilePath() + "/inside");
    const account::SaveResult result = account::SaveAccount("u", "p", "a", "b", 1);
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
    const account::SaveResult result = account::SaveAccount("u", "p", "a", "b", 1);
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
    EXPECT_EQ(Values(), (AccountValues{"u", "", "from", "to", 1}));
}

// Saving replaces a regular file, through a link too, and nothing else: a device stays a device, also for root.
TEST_F(AccountFile, SavingReplacesOnlyARegularFile) {
    const std::string elsewhere = scratch::DriveC() + "/../elsewhere.dll";
    std::ofstream(elsewhere) << "old";
    fs::create_symlink(elsewhere, FilePath());
    ASSERT_TRUE(account::SaveAccount("u", "p", "a", "b", 1).ok);
    EXPECT_TRUE(fs::is_symlink(FilePath()));
    EXPECT_EQ(FileBytes(), "u\r\n" + Scrambled("p") + "\r\na\r\nb\r\n 1 \r\n");
    fs::remove(elsewhere);

    // A device node of the test's own, where it may make one (root): a faulty save then spoils no real device.
    std::string device = scratch::DriveC() + "/../null-device";
    fs::remove(device);
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
    for (const std::string& kind : {std::string("device"), std::string("fifo")}) {
        fs::remove_all(FilePath());
        if (kind == "fifo") ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0);
        else fs::create_symlink(device, FilePath());
        Values() = kPrevious;
        alarm(20);
        const account::SaveResult result = account::SaveAccount("u", "p", "a", "b", 1);
        alarm(0);
        EXPECT_FALSE(result.ok) << kind;
        EXPECT_FALSE(result.error.empty()) << kind;
        EXPECT_EQ(Values(), kPrevious) << kind;
        EXPECT_TRUE(fs::is_fifo(FilePath()) || fs::is_character_file(FilePath())) << kind;
    }
    EXPECT_TRUE(fs::is_character_file(device));
    if (device != "/dev/null") fs::remove(device);
}
