// Line files, what only the Windows build does: the drive directory under the user's local application data,
// output for the user alone whatever the folder would pass on, device names, read-only and locked files.
#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/line_file_test.h"
#include "tests/support/scratch.h"

namespace {

namespace err = platform::err;
using linefiletest::ErrorNumber;
using platform::FileMode;
using scratch::EnvVar;

TEST(ResolveWindowsPath, DefaultsToTheUsersLocalApplicationData) {
    EnvVar drive("ZANTORO_DRIVE_C", nullptr);
    EnvVar data("LOCALAPPDATA", "C:\\somewhere\\local\\");
    EXPECT_EQ(platform::ResolveWindowsPath("C:\\user.dll"), "C:\\somewhere\\local\\Zantoro\\drive_c\\user.dll");
}

class WindowsLineFile : public linefiletest::LineFile {
protected:
    std::wstring Path(const std::string& name) const { return (dir_ / name).wstring(); }

    // The file's access list: protected from what its folder passes on, and one entry, the user's.
    void ExpectForTheUserAlone(const std::string& name) const {
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetNamedSecurityInfoW(Path(name).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &dacl, nullptr, &descriptor),
                  static_cast<DWORD>(ERROR_SUCCESS));
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        GetSecurityDescriptorControl(descriptor, &control, &revision);
        EXPECT_TRUE(control & SE_DACL_PROTECTED);
        ASSERT_NE(dacl, nullptr);
        ASSERT_EQ(dacl->AceCount, 1);
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, 0, &ace));
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_TRUE(EqualSid(&allowed->SidStart, UserSid()));
        LocalFree(descriptor);
    }

    PSID UserSid() const {
        static std::string user = [] {
            HANDLE token = nullptr;
            OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
            DWORD size = 0;
            GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            std::string bytes(size, '\0');
            GetTokenInformation(token, TokenUser, bytes.data(), size, &size);
            CloseHandle(token);
            return bytes;
        }();
        return reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    }
};

// Wine keeps no access list of its own: it shows one made from the Unix mode bits, whatever was set.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

TEST_F(WindowsLineFile, NewAndReplacedFilesAreForTheUserAlone) {
    if (UnderWine()) GTEST_SKIP() << "access lists: on Windows only";
    platform::OpenFile("C:\\user.dll", FileMode::Output, 1);
    platform::PrintLine(1, "name");
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "name\r\n");
    ExpectForTheUserAlone("user.dll");

    // A file that anyone may read, replaced: the new one is the user's alone.
    Write("other.txt", "old\r\n");
    ASSERT_EQ(SetNamedSecurityInfoW(Path("other.txt").data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, nullptr, nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));  // a null access list: everyone, everything
    platform::OpenFile("C:\\other.txt", FileMode::Output, 1);
    platform::PrintLine(1, "new");
    platform::CloseFile(1);
    EXPECT_EQ(Read("other.txt"), "new\r\n");
    ExpectForTheUserAlone("other.txt");
}

TEST_F(WindowsLineFile, DeviceNamesAreNeitherReadNorReplaced) {
    Write("user.dll", "");
    for (const char* name : {"C:\\NUL", "C:\\con", "C:\\COM1"}) {
        EXPECT_NE(ErrorNumber([&] { platform::OpenFile(name, FileMode::Input, 2); }), 0) << name;
        EXPECT_NE(ErrorNumber([&] { platform::OpenFile(name, FileMode::Output, 1); }), 0) << name;
        platform::AbandonFile(1);
        platform::AbandonFile(2);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
}

TEST_F(WindowsLineFile, AReadOnlyFileOrADirectoryIsNotReplaced) {
    Write("user.dll", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(Path("user.dll").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\user.dll", FileMode::Output, 1); }), err::PermissionDenied);
    SetFileAttributesW(Path("user.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Read("user.dll"), "old\r\n");

    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\folder", FileMode::Output, 1); }), err::PermissionDenied);
    EXPECT_EQ(ErrorNumber([] { platform::OpenFile("C:\\folder", FileMode::Input, 2); }), err::PermissionDenied);
}

TEST_F(WindowsLineFile, AFileHeldOpenElsewhereKeepsItsBytesAndNoLeftovers) {
    Write("user.dll", "old\r\n");
    platform::OpenFile("C:\\user.dll", FileMode::Output, 1);
    platform::PrintLine(1, "new");
    // Another program holds the file open and shares nothing: it cannot be replaced now.
    const HANDLE held = CreateFileW(Path("user.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorNumber([] { platform::CloseFile(1); }), err::PermissionDenied);
    CloseHandle(held);
    EXPECT_EQ(Read("user.dll"), "old\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"user.dll"});
    // The channel is free again.
    platform::OpenFile("C:\\user.dll", FileMode::Output, 1);
    platform::CloseFile(1);
    EXPECT_EQ(Read("user.dll"), "");
}

}  // namespace
