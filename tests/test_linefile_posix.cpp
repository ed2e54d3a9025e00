// Line files, what only the Linux build does: owner-only mode bits, the drive directory under the user's data
// directory, and a write that the system refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/line_file_test.h"
#include "tests/support/scratch.h"

namespace {

using linefiletest::ErrorNumber;
using scratch::EnvVar;

TEST(ResolveWindowsPath, DefaultsToTheUsersDataDirectory) {
    EnvVar drive("ZANTORO_DRIVE_C", nullptr);
    EnvVar data("XDG_DATA_HOME", "/tmp/somewhere/data");
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"), "/tmp/somewhere/data/zantoro/drive_c/user.dll");
    EnvVar noData("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"),
              std::string(std::getenv("HOME")) + "/.local/share/zantoro/drive_c/user.dll");
}

class PosixLineFile : public linefiletest::LineFile {
protected:
    mode_t Mode(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(stat((dir_ / name).c_str(), &st), 0);
        return st.st_mode & 0777;
    }
};

TEST_F(PosixLineFile, ANewFileIsOwnerOnlyUnderAnyUmask) {
    const mode_t old = umask(0);  // even a permissive umask gives the user alone the file
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "name");
    platform::CloseFile(1);
    umask(old);
    EXPECT_EQ(Read("user.dll"), "name\r\n");
    EXPECT_EQ(Mode("user.dll"), 0600u);
}

TEST_F(PosixLineFile, ReplacingAnOpenFileMakesItOwnerOnly) {
    Write("user.dll", "old\r\n");
    std::filesystem::permissions(dir_ / "user.dll", std::filesystem::perms(0644));
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "new");
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "new\r\n");
    EXPECT_EQ(Mode("user.dll"), 0600u);
}

using scratch::FileSizeLimit;

TEST_F(PosixLineFile, AFailedWriteKeepsTheOldFileEvenWhenClosed) {
    Write("user.dll", "old\r\n");
    {
        FileSizeLimit limit(64);
        platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
        platform::PrintLine(1, "short");
        EXPECT_EQ(ErrorNumber([] { platform::PrintLine(1, std::string(1000, 'x')); }), platform::err::DeviceIo);
        EXPECT_NE(ErrorNumber([] { platform::CloseFile(1); }), 0);
    }
    EXPECT_EQ(Read("user.dll"), "old\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
    // The channel is free again.
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "");
}

}  // namespace
