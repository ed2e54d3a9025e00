// Where a test may write: the drive-C directory the test main set up; and the environment, set and put back.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace scratch {
inline std::string DriveC() { return std::getenv("ZANTORO_DRIVE_C"); }

// The path of parts under the drive-C directory, with the system's separator, as the layer maps "C:\a\b".
inline std::string InDriveC(std::initializer_list<const char*> parts) {
    std::string path = DriveC();
    for (const char* part : parts)
        path += static_cast<char>(std::filesystem::path::preferred_separator) + std::string(part);
    return path;
}

// The system's own calls, in scratch_posix.cpp and scratch_win32.cpp: value nullptr removes the variable.
void SetEnv(const char* name, const char* value);
// A new directory of its own under the system's temporary directory.
std::string NewTemporaryDirectory();

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        SetEnv(name, value);
    }
    ~EnvVar() { SetEnv(name_, old_ ? old_->c_str() : nullptr); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};
}  // namespace scratch
