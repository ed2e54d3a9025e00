// Line files on Windows: the drive directory under the user's local application data, Win32 reads, and a new
// file beside the old one, for the user alone, that MoveFileEx puts in its place.
#include <windows.h>

#include <atomic>
#include <memory>

#include "linefile_system_p.h"
#include "platform/error.h"
#include "utf_p.h"

namespace platform::linefile_system {

namespace {

// Far beyond any file the program writes; a bigger "file" is a mistake or a device, and is not read.
constexpr LONGLONG kMaxInputBytes = 1 << 20;

[[noreturn]] void Raise(long number, const char* description) { throw Error(number, description); }

std::wstring Wide(const std::string& utf8) {
    const std::u16string units = utf::Decode(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string Narrow(const std::wstring& wide) { return utf::Encode(std::u16string(wide.begin(), wide.end())); }

// The system's words for an error, as the Linux build gives strerror's.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\r' || words.back() == L'\n' || words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    return Narrow(words);
}

[[noreturn]] void RaiseWithOs(long number, const char* description, DWORD error) {
    throw Error(number, std::string(description) + " (" + SystemText(error) + ")");
}

std::wstring Environment(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// An absolute path without "." and ".." and without a trailing separator, but for a drive's root.
std::wstring Cleaned(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

std::wstring DriveDir() {
    const std::wstring configured = Environment(L"ZANTORO_DRIVE_C");
    if (!configured.empty()) return Cleaned(configured);
    std::wstring data = Environment(L"LOCALAPPDATA");
    if (data.empty()) data = Environment(L"USERPROFILE") + L"\\AppData\\Local";
    return Cleaned(data + L"\\Zantoro\\drive_c");
}

std::wstring Parent(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Why opening failed, in the words the program shows.
[[noreturn]] void RaiseOpenFailure(const std::wstring& path, DWORD error) {
    // The drive's own directory counts as there even before the first file is written to it.
    const std::wstring parent = Parent(path);
    if (!SamePath(parent, DriveDir()) && !IsDirectory(parent)) Raise(err::PathNotFound, "Path not found");
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) Raise(err::FileNotFound, "File not found");
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_WRITE_PROTECT ||
        error == ERROR_LOCK_VIOLATION)
        Raise(err::PermissionDenied, "Permission denied");
    RaiseWithOs(err::DeviceIo, "Device I/O error", error);
}

void MakeDirectories(const std::wstring& path) {
    for (std::size_t at = path.find_first_of(L"\\/", 3);; at = path.find_first_of(L"\\/", at + 1)) {
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);  // an existing one is fine; a failure shows at the open
        if (at == std::wstring::npos) break;
    }
}

struct Handle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Handle() { Close(); }
    void Close() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
};

// Saving puts a new file in the place of the old one: only a file on a disk may be replaced so, never a
// directory or a device that a name such as NUL or COM1 opens.
void RefuseAllButARegularFile(const std::wstring& path) {
    Handle existing{CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (existing.handle == INVALID_HANDLE_VALUE) return;  // nothing there yet, or nothing to open: the open says which
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(existing.handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(existing.handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        Raise(err::PermissionDenied, "Permission denied");
    // A read-only file is not replaced behind the user's back, as a read-only file cannot be opened for writing.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) Raise(err::PermissionDenied, "Permission denied");
}

// A security descriptor that gives the current user alone access, and no inherited entry: the account file
// holds a password.
class OwnerOnly {
public:
    OwnerOnly() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            RaiseWithOs(err::PermissionDenied, "Permission denied", GetLastError());
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.resize(size);
        const BOOL got = GetTokenInformation(token, TokenUser, user_.data(), size, &size);
        const DWORD error = GetLastError();
        CloseHandle(token);
        if (!got) RaiseWithOs(err::PermissionDenied, "Permission denied", error);
        PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<PACL>(acl_.data());
        if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            RaiseWithOs(err::PermissionDenied, "Permission denied", GetLastError());
        attributes_ = {sizeof attributes_, &descriptor_, FALSE};
    }
    SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

private:
    std::string user_;
    std::string acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};

class ReplacingOutput : public Output {
public:
    ReplacingOutput(std::wstring target, std::wstring temporary, HANDLE handle)
        : target_(std::move(target)), temporary_(std::move(temporary)) {
        file_.handle = handle;
    }
    ~ReplacingOutput() override { Cancel(); }

    void Write(const std::string& bytes) override {
        if (file_.handle == INVALID_HANDLE_VALUE) Raise(err::DeviceIo, "Device I/O error");
        DWORD written = 0;
        if (!WriteFile(file_.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size()) {
            const DWORD error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            // A short write leaves a cut line: this file must never replace the old one, whatever the caller does next.
            Cancel();
            RaiseWithOs(err::DeviceIo, "Device I/O error", error);
        }
    }

    void Commit() override {
        if (file_.handle == INVALID_HANDLE_VALUE) Raise(err::DeviceIo, "Device I/O error");
        const bool flushed = FlushFileBuffers(file_.handle);
        DWORD error = flushed ? ERROR_SUCCESS : GetLastError();
        file_.Close();
        if (flushed &&
            MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            temporary_.clear();
            return;
        }
        if (flushed) error = GetLastError();
        Cancel();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            RaiseWithOs(err::PermissionDenied, "Permission denied", error);
        RaiseWithOs(err::DeviceIo, "Device I/O error", error);
    }

    void Cancel() noexcept override {
        file_.Close();
        if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
        temporary_.clear();
    }

private:
    std::wstring target_;
    std::wstring temporary_;  // empty once it took the target's place or was removed
    Handle file_;
};

}  // namespace

std::string DriveDirectory() { return Narrow(DriveDir()); }

std::string Under(const std::string& drive, const std::vector<std::string>& parts) {
    std::string path = drive;
    for (const std::string& p : parts) path += "\\" + p;
    return path;
}

std::unique_ptr<Output> OpenOutput(const std::string& utf8Path) {
    const std::wstring path = Wide(utf8Path);
    // The drive's own directory stands for a drive that always exists; folders below it are the user's.
    if (SamePath(Parent(path), DriveDir())) MakeDirectories(DriveDir());
    if (IsDirectory(path)) Raise(err::PermissionDenied, "Permission denied");
    RefuseAllButARegularFile(path);
    OwnerOnly security;
    static std::atomic<unsigned> made{0};
    for (;;) {
        // Beside the target, so that the move stays on one volume and is one step.
        const std::wstring temporary =
            path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++) + L".new";
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return std::make_unique<ReplacingOutput>(path, temporary, handle);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) RaiseOpenFailure(path, error);
    }
}

std::string ReadAll(const std::string& utf8Path) {
    const std::wstring path = Wide(utf8Path);
    Handle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) RaiseOpenFailure(path, GetLastError());
    // Only a file on a disk is read: a device such as CON would wait for input that never comes.
    if (GetFileType(file.handle) != FILE_TYPE_DISK) Raise(err::PermissionDenied, "Permission denied");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.handle, &size)) RaiseWithOs(err::DeviceIo, "Device I/O error", GetLastError());
    if (size.QuadPart > kMaxInputBytes) Raise(err::DeviceIo, "Device I/O error (file too large)");
    // The size can change while it is read: never take more than the limit, whatever the file does.
    std::string all;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr))
            RaiseWithOs(err::DeviceIo, "Device I/O error", GetLastError());
        if (got == 0) break;
        if (all.size() + got > static_cast<std::size_t>(kMaxInputBytes))
            Raise(err::DeviceIo, "Device I/O error (file too large)");
        all.append(buffer, got);
    }
    return all;
}

}  // namespace platform::linefile_system
