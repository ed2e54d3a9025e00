// Line files: the line rule, channels, Windows paths under the drive-C directory, owner-only and atomic output.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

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
        {"a\r\nb\r\n", {"a", "b"}},                 // CR LF ends a line, also the last one
        {"a\r\nb", {"a", "b"}},                     // the last line needs no end
        {"a\nb\r\n", {"a\nb"}},                     // a lone LF is text
        {"\n", {"\n"}},
        {"a\rb\r", {"a", "b"}},                     // a lone CR ends a line
        {"a\r\r\nb", {"a", "", "b"}},               // CR, then CR LF: an empty line between
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a\n", "b"}},                   // LF before CR belongs to the text
        {"a\r\n\nb", {"a", "\nb"}},                 // only the one LF right after the CR is the line end
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    // PrintToString writes control characters as escapes, so a failing case can be told by its CR
    // and LF.
    for (const LineCase& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

TEST(ReadLineAt, AtTheEndGivesNothingAndStays) {
    std::size_t pos = 3;
    EXPECT_EQ(platform::ReadLineAt("abc", pos), "");
    EXPECT_EQ(pos, 3u);
}

// Turns a call's outcome into a number to compare: 0 when nothing is thrown, otherwise the number
// of the platform error, which must also carry a description. Exceptions of another type pass
// through and fail the test.
long ErrorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Error& error) {
        EXPECT_FALSE(error.Description().empty());
        return error.Number();
    }
    return 0;
}

TEST(ResolveWindowsPath, DriveCMapsUnderItsDirectory) {
    const std::string drive = scratch::DriveC();
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"), drive + "/user.dll");
    EXPECT_EQ(platform::ResolveWindowsPath("c:/user.dll"), drive + "/user.dll");
    // Dots are resolved within the drive: a is dropped again by the "..", the single dot counts
    // for nothing, and b/c.txt is left.
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\a\\..\\b\\.\\c.txt"), drive + "/b/c.txt");
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\账户.txt"), drive + "/账户.txt");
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

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // A null value removes the variable for the scope. The old value is copied first, as the
    // pointer from getenv need not stay valid once the environment changes.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that was not set before is removed again, not left behind empty.
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ResolveWindowsPath, DefaultsToTheUsersDataDirectory) {
    // ZANTORO_DRIVE_C goes before the defaults, so it has to be out of the way here.
    EnvVar drive("ZANTORO_DRIVE_C", nullptr);
    EnvVar data("XDG_DATA_HOME", "/tmp/somewhere/data");
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"), "/tmp/somewhere/data/zantoro/drive_c/user.dll");
    // This object remembers the value set by data above. Objects are destroyed in reverse order,
    // so that value comes back first and data then restores the one from before the test.
    EnvVar noData("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"),
              std::string(std::getenv("HOME")) + "/.local/share/zantoro/drive_c/user.dll");
}

// Each test gets its own drive-C directory, not yet created.
class LineFile : public testing::Test {
protected:
    void SetUp() override {
        // The directory bears the test's name, so files of one test cannot show up in another's
        // Entries().
        dir_ = fs::path(scratch::DriveC()) / testing::UnitTest::GetInstance()->current_test_info()->name();
        env_.emplace("ZANTORO_DRIVE_C", dir_.c_str());
    }
    // Channels belong to the process and not to the fixture. A test that stops half-way could
    // leave one open, and the next test to open that number would get FileAlreadyOpen.
    void TearDown() override {
        for (int channel : {1, 2, 3}) platform::AbandonFile(channel);
    }
    // A file that does not exist reads as empty here, so a test that expects "" does not prove
    // that the file is there.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Makes the drive directory first, as SetUp leaves that out. The stream is a temporary, closed
    // at the end of the statement, so the bytes are in the file on return.
    void Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(dir_);
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Lists whatever is in the drive directory, so a temporary file left over from an output shows
    // up beside the expected name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        return names;
    }
    mode_t Mode(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(stat((dir_ / name).c_str(), &st), 0);
        return st.st_mode & 0777;
    }

    fs::path dir_;
    // An optional, since the variable can be set only once SetUp knows the directory. It is
    // destroyed with the fixture, after TearDown, so the old value comes back when the channels
    // are already given up.
    std::optional<EnvVar> env_;
};

TEST_F(LineFile, WritesCrLfLinesCreatingTheDriveDirectoryOwnerOnly) {
    ASSERT_FALSE(fs::exists(dir_));
    const mode_t old = umask(0);  // even a permissive umask gives the user alone the file
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "name");
    platform::PrintLine(1, std::string("a\0\n", 3));
    platform::PrintLine(1, "");
    platform::CloseFile(1);
    umask(old);
    // 13 bytes: 6 for "name" and its line end, 5 for the line with the zero byte and the LF, 2 for
    // the empty line. The length is needed because of the zero byte.
    EXPECT_EQ(Read("user.dll"), std::string("name\r\na\0\n\r\n\r\n", 13));
    EXPECT_EQ(Mode("user.dll"), 0600u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
}

TEST_F(LineFile, ReplacingAnOpenFileMakesItOwnerOnly) {
    Write("user.dll", "old\r\n");
    // The old file is readable by everyone; the mode expected below shows that its permissions are
    // not carried over to the new one.
    fs::permissions(dir_ / "user.dll", fs::perms(0644));
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    platform::PrintLine(1, "new");
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "new\r\n");
    EXPECT_EQ(Mode("user.dll"), 0600u);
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

// Writes beyond a few bytes fail, as on a full disk; the limit is lifted again at the end of the scope.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    // The signal stays ignored after the scope. Only the soft limit is lowered, so the destructor
    // may raise it again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

TEST_F(LineFile, AFailedWriteKeepsTheOldFileEvenWhenClosed) {
    Write("user.dll", "old\r\n");
    {
        // The first line takes 7 bytes and fits within the 64; the 1000 characters after it do
        // not.
        FileSizeLimit limit(64);
        platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
        platform::PrintLine(1, "short");
        EXPECT_EQ(ErrorNumber([] { platform::PrintLine(1, std::string(1000, 'x')); }), platform::err::DeviceIo);
        // The close must report the failure too and must not put the incomplete text in the old
        // file's place.
        EXPECT_NE(ErrorNumber([] { platform::CloseFile(1); }), 0);
    }
    EXPECT_EQ(Read("user.dll"), "old\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
    // The channel is free again.
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    // Opened and closed without a line printed, an output still replaces the old file, with an
    // empty one.
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "");
}

}  // namespace
