// The system's side of line files: where the directory standing for drive C: lies, how a path under it is
// joined, reading a whole file and writing one that replaces the old in one step. linefile_posix.cpp and
// linefile_win32.cpp each give it; linefile.cpp keeps the channels and the rules that are the same on both.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform::linefile_system {

// The directory that stands for drive C:, cleaned, as UTF-8.
std::string DriveDirectory();
// The path of parts (no "", "." or "..") under the drive directory, with the system's separator.
std::string Under(const std::string& drive, const std::vector<std::string>& parts);

// A new file beside its target that takes the target's place on Commit. Write and Commit raise Error; after a
// failed Write the file can no longer replace the old one.
class Output {
public:
    virtual ~Output() = default;
    virtual void Write(const std::string& bytes) = 0;
    virtual void Commit() = 0;
    virtual void Cancel() noexcept = 0;
};

// Each raises Error with the program's number for why it failed.
std::unique_ptr<Output> OpenOutput(const std::string& path);
// A regular file of at most 1 MiB, read whole.
std::string ReadAll(const std::string& path);

}  // namespace platform::linefile_system
