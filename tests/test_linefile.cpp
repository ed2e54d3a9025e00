// Line files on either system: the line rule, channels, Windows paths under the drive-C directory, output that
// replaces the old file in one step. What only one system does: test_linefile_posix.cpp, test_linefile_win32.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/line_file_test.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

using linefiletest::ErrorNumber;
using linefiletest::LineFile;

// Splits a whole text by calling ReadLineAt until pos reaches the end; each call moves pos past
// one line and its line end. As the loop stops at the last byte, "a\r\n" gives one line and no
// empty one after it, and an empty text gives none.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < bytes.size();) lines.push_back(platform::ReadLineAt(bytes, pos));
    return lines;
}

// The bytes are a std::string and not a char pointer, so that a case can hold a zero byte; such a
// case gives its length explicitly.
struct LineCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ReadLineAt, LineRule) {
    const LineCase cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},  // CR LF ends a line, also the last one
        {"a\r\nb", {"a", "b"}},      // the last line needs no end
        {"a\nb\r\n", {"a\nb"}},      // a lone LF is text
        {"\n", {"\n"}},
        {"a\rb\r", {"a", "b"}},        // a lone CR ends a line
        {"a\r\r\nb", {"a", "", "b"}},  // CR, then CR LF: an empty line between
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a\n", "b"}},    // LF before CR belongs to the text
        {"a\r\n\nb", {"a", "\nb"}},  // only the one LF right after the CR is the line end
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(ReadLineAt, AtTheEndGivesNothingAndStays) {
    std::size_t pos = 3;
    EXPECT_EQ(platform::ReadLineAt("abc", pos), "");
    EXPECT_EQ(pos, 3u);
}

TEST(ResolveWindowsPath, DriveCMapsUnderItsDirectory) {
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"), scratch::InDriveC({"user.dll"}));
    EXPECT_EQ(platform::ResolveWindowsPath("c:/user.dll"), scratch::InDriveC({"user.dll"}));
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\a\\..\\b\\.\\c.txt"), scratch::InDriveC({"b", "c.txt"}));
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\账户.txt"), scratch::InDriveC({"账户.txt"}));
}

TEST(ResolveWindowsPath, OtherDrivesRelativePathsAndEscapesAreRefused) {
    // Refused are other drives, paths without a drive or without a separator after it, network
    // shares, a bare root and the empty path. So is a ".." that climbs above the root, even where
    // the rest of the path leads down again.
    for (const char* path : {"D:\\user.dll", "user.dll", "\\user.dll", "C:user.dll", "C:\\..\\user.dll",
                             "C:\\a\\..\\..\\user.dll", "C:/../drive_c/user.dll", "C:\\", "\\\\server\\share\\x", ""})
        EXPECT_NE(ErrorNumber([&] { platform::ResolveWindowsPath(path); }), 0) << path;
    // The length of 6 is given because a string made from the bare literal would end at the zero
    // byte, and the path would look like a plain C:\a.
    EXPECT_NE(ErrorNumber([] { platform::ResolveWindowsPath(std::string("C:\\a\0b", 6)); }), 0);
}

TEST_F(LineFile, WritesCrLfLinesCreatingTheDriveDirectory) {
    ASSERT_FALSE(fs::exists(dir_));
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "name");
    platform::PrintLine(1, std::string("a\0\n", 3));
    platform::PrintLine(1, "");
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), std::string("name\r\na\0\n\r\n\r\n", 13));
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
}

TEST_F(LineFile, ReadsLinesUntilEndOfFile) {
    Write("user.dll", "one\r\ntwo\nstill two\rthree");
    platform::OpenFile("C:\\user.dll", platform::FileMode::Input, 2);
    std::vector<std::string> lines;
    while (!platform::Eof(2)) lines.push_back(platform::LineInput(2));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two\nstill two", "three"}));
    // Reading on at the end raises an error and gives no empty line, which could not be told from
    // a real one. After the close the number stands for no file, and even Eof raises.
    EXPECT_EQ(ErrorNumber([] { platform::LineInput(2); }), platform::err::InputPastEnd);
    platform::CloseFile(2);
    EXPECT_EQ(ErrorNumber([] { platform::Eof(2); }), platform::err::BadFileNameOrNumber);
}

TEST_F(LineFile, AnEmptyFileIsAtItsEndAtOnce) {
    Write("user.dll", "");
    platform::OpenFile("C:\\user.dll", platform::FileMode::Input, 2);
    EXPECT_TRUE(platform::Eof(2));
    EXPECT_EQ(ErrorNumber([] { platform::LineInput(2); }), platform::err::InputPastEnd);
    platform::CloseFile(2);
}

TEST_F(LineFile, OpenFailuresAndMisuseRaiseTheirNumbers) {
    using platform::FileMode;
    namespace err = platform::err;
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\user.dll", FileMode::Input, 2); }), err::FileNotFound);
    // Output creates the drive directory itself, as the first test shows, but no directory below
    // it.
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\no\\user.dll", FileMode::Output, 1); }), err::PathNotFound);
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("D:\\user.dll", FileMode::Output, 1); }), err::PathNotFound);
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\user.dll", FileMode::Output, 0); }), err::BadFileNameOrNumber);
    EXPECT_EQ(ErrorNumber([] { platform::PrintLine(1, "x"); }), err::BadFileNameOrNumber);  // failed opens hold nothing

    platform::OpenFile("C:\\user.dll", FileMode::Output, 1);
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\other.txt", FileMode::Output, 1); }), err::FileAlreadyOpen);
    // A call of the wrong kind leaves the channel as it was: the line printed next still reaches
    // the file.
    EXPECT_EQ(ErrorNumber([] { platform::LineInput(1); }), err::BadFileMode);
    platform::PrintLine(1, "kept");
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "kept\r\n");

    platform::OpenFile("C:\\user.dll", FileMode::Input, 2);
    EXPECT_EQ(ErrorNumber([] { platform::PrintLine(2, "x"); }), err::BadFileMode);
    platform::CloseFile(2);
    platform::CloseFile(2);  // a free channel: nothing happens
}

TEST_F(LineFile, AbandonedOutputLeavesTheOldFileAndNoLeftovers) {
    Write("user.dll", "old\r\n");
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "new");
    EXPECT_EQ(Read("user.dll"), "old\r\n");  // nothing visible until the close
    platform::AbandonFile(1);
    EXPECT_EQ(Read("user.dll"), "old\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
}

}  // namespace
