#include "platform/linefile.h"

#include <map>
#include <memory>
#include <vector>

#include "linefile_system_p.h"
#include "platform/error.h"

namespace platform {

namespace {

namespace sys = linefile_system;

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 511;

[[noreturn]] void Raise(long number, const char* description) { throw Error(number, description); }

struct Channel {
    FileMode mode;
    std::unique_ptr<sys::Output> output;  // Output
    std::string bytes;                    // Input: the whole file
    std::size_t pos = 0;
};

// The program's file channels, open from OpenFile to CloseFile, for the whole process.
std::map<int, Channel>& Channels() {
    static std::map<int, Channel> channels;
    return channels;
}

Channel& Open(int channel) {
    auto it = Channels().find(channel);
    if (it == Channels().end()) Raise(err::BadFileNameOrNumber, "Bad file name or number");
    return it->second;
}

void CheckChannelNumber(int channel) {
    if (channel < kFirstChannel || channel > kLastChannel) Raise(err::BadFileNameOrNumber, "Bad file name or number");
}

}  // namespace

std::string ResolveWindowsPath(const std::string& windowsPath) {
    if (windowsPath.find('\0') != std::string::npos) Raise(err::BadFileNameOrNumber, "Bad file name or number");
    const bool driveC = windowsPath.size() >= 3 && (windowsPath[0] == 'C' || windowsPath[0] == 'c') &&
                        windowsPath[1] == ':' && (windowsPath[2] == '\\' || windowsPath[2] == '/');
    if (!driveC) {
        // Only the absolute form on drive C: has a place here; a relative path would depend on a current folder.
        if (windowsPath.size() >= 2 && windowsPath[1] == ':' && windowsPath[0] != 'C' && windowsPath[0] != 'c')
            Raise(err::PathNotFound, "Path not found");
        Raise(err::BadFileNameOrNumber, "Bad file name or number");
    }
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (parts.empty()) Raise(err::PathNotFound, "Path not found");
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (std::size_t i = 3; i < windowsPath.size(); ++i) {
        const char c = windowsPath[i];
        if (c == '\\' || c == '/')
            flush();
        else
            part.push_back(c);
    }
    flush();
    if (parts.empty()) Raise(err::BadFileNameOrNumber, "Bad file name or number");
    return sys::Under(sys::DriveDirectory(), parts);
}

void OpenFile(const std::string& windowsPath, FileMode mode, int channel) {
    CheckChannelNumber(channel);
    if (Channels().count(channel)) Raise(err::FileAlreadyOpen, "File already open");
    const std::string path = ResolveWindowsPath(windowsPath);
    Channels().emplace(channel, mode == FileMode::Output ? Channel{mode, sys::OpenOutput(path), {}, 0}
                                                         : Channel{mode, nullptr, sys::ReadAll(path), 0});
}

void PrintLine(int channel, const std::string& bytes) {
    Channel& open = Open(channel);
    if (open.mode != FileMode::Output) Raise(err::BadFileMode, "Bad file mode");
    open.output->Write(bytes + "\r\n");
}

std::string LineInput(int channel) {
    Channel& open = Open(channel);
    if (open.mode != FileMode::Input) Raise(err::BadFileMode, "Bad file mode");
    if (open.pos >= open.bytes.size()) Raise(err::InputPastEnd, "Input past end of file");
    return ReadLineAt(open.bytes, open.pos);
}

bool Eof(int channel) {
    Channel& open = Open(channel);
    if (open.mode != FileMode::Input) Raise(err::BadFileMode, "Bad file mode");
    return open.pos >= open.bytes.size();
}

void CloseFile(int channel) {
    auto it = Channels().find(channel);
    if (it == Channels().end()) return;
    Channel closing = std::move(it->second);
    Channels().erase(it);
    if (closing.mode != FileMode::Output) return;
    closing.output->Commit();
}

void AbandonFile(int channel) {
    auto it = Channels().find(channel);
    if (it == Channels().end()) return;
    if (it->second.output) it->second.output->Cancel();
    Channels().erase(it);  // an output file not committed is removed with it
}

std::string ReadLineAt(const std::string& bytes, std::size_t& pos) {
    if (pos >= bytes.size()) {
        pos = bytes.size();
        return {};
    }
    const std::size_t end = bytes.find('\r', pos);
    if (end == std::string::npos) {
        std::string line = bytes.substr(pos);
        pos = bytes.size();
        return line;
    }
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    return line;
}

}  // namespace platform
