#include "platform/linefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/error.h"

namespace platform {

namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 511;
// Far beyond any file the program writes; a bigger "file" is a mistake or a device, and is not read.
constexpr off_t kMaxInputBytes = 1 << 20;

[[noreturn]] void Raise(long number, const char* description) { throw Error(number, description); }

[[noreturn]] void RaiseWithOs(long number, const char* description, int osError) {
    throw Error(number, std::string(description) + " (" + std::strerror(osError) + ")");
}

QString DriveDirectory() {
    const QByteArray configured = qgetenv("ZANTORO_DRIVE_C");
    if (!configured.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(configured));
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath().toLocal8Bit() + "/.local/share";
    return QDir::cleanPath(QString::fromLocal8Bit(data) + "/zantoro/drive_c");
}

struct Channel {
    FileMode mode;
    std::unique_ptr<QSaveFile> output;  // Output
    std::string bytes;                  // Input: the whole file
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

// Why opening failed, in the words the program shows.
[[noreturn]] void RaiseOpenFailure(const QString& path, int osError) {
    // The drive's own directory counts as there even before the first file is written to it.
    const QDir parent = QFileInfo(path).dir();
    if (parent != QDir(DriveDirectory()) && !parent.exists()) Raise(err::PathNotFound, "Path not found");
    if (osError == ENOENT) Raise(err::FileNotFound, "File not found");
    if (osError == EACCES || osError == EPERM || osError == EROFS || osError == EISDIR || osError == 0)
        Raise(err::PermissionDenied, "Permission denied");
    RaiseWithOs(err::DeviceIo, "Device I/O error", osError);
}

// Saving puts a new file in the place of the old one, or of a link's target: only a regular file may be
// replaced so, never a device or a FIFO (as root a link to /dev/null would make the device a plain file).
void RefuseAllButARegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat own {};
    if (::lstat(native.constData(), &own) != 0) return;  // nothing there yet: a new file
    if (S_ISREG(own.st_mode)) return;
    struct stat target {};
    if (S_ISLNK(own.st_mode) && ::stat(native.constData(), &target) == 0 && S_ISREG(target.st_mode)) return;
    Raise(err::PermissionDenied, "Permission denied");
}

Channel OpenOutput(const QString& path) {
    // The drive's own directory stands for a drive that always exists; folders below it are the user's.
    if (QFileInfo(path).dir() == QDir(DriveDirectory())) QDir().mkpath(DriveDirectory());
    const QFileInfo target(path);
    if (target.isDir()) Raise(err::PermissionDenied, "Permission denied");
    RefuseAllButARegularFile(path);
    // A read-only file is not replaced behind the user's back, as a read-only file cannot be opened for writing.
    if (target.exists() && !target.isWritable()) Raise(err::PermissionDenied, "Permission denied");
    auto file = std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(false);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) RaiseOpenFailure(path, errno);
    // The account file holds a password: owner only, set before anything is written or the file is in place.
    if (!file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const int osError = errno;
        file->cancelWriting();
        RaiseWithOs(err::PermissionDenied, "Permission denied", osError);
    }
    Channel channel{FileMode::Output, std::move(file), {}, 0};
    return channel;
}

Channel OpenInput(const QString& path) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the open; only a regular file is read.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseOpenFailure(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) RaiseWithOs(err::DeviceIo, "Device I/O error", errno);
    if (!S_ISREG(info.st_mode)) Raise(err::PermissionDenied, "Permission denied");
    if (info.st_size > kMaxInputBytes) Raise(err::DeviceIo, "Device I/O error (file too large)");
    // The size can change while it is read: never take more than the limit, whatever the file does.
    std::string all;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RaiseWithOs(err::DeviceIo, "Device I/O error", errno);
        if (got == 0) break;
        if (all.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(kMaxInputBytes))
            Raise(err::DeviceIo, "Device I/O error (file too large)");
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return Channel{FileMode::Input, nullptr, std::move(all), 0};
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
        if (c == '\\' || c == '/') flush();
        else part.push_back(c);
    }
    flush();
    if (parts.empty()) Raise(err::BadFileNameOrNumber, "Bad file name or number");
    std::string path = DriveDirectory().toStdString();
    for (const std::string& p : parts) path += "/" + p;
    return path;
}

void OpenFile(const std::string& windowsPath, FileMode mode, int channel) {
    CheckChannelNumber(channel);
    if (Channels().count(channel)) Raise(err::FileAlreadyOpen, "File already open");
    const QString path = QString::fromStdString(ResolveWindowsPath(windowsPath));
    Channels().emplace(channel, mode == FileMode::Output ? OpenOutput(path) : OpenInput(path));
}

void PrintLine(int channel, const std::string& bytes) {
    Channel& open = Open(channel);
    if (open.mode != FileMode::Output) Raise(err::BadFileMode, "Bad file mode");
    const std::string line = bytes + "\r\n";
    errno = 0;
    if (open.output->write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size())) {
        const int osError = errno ? errno : EIO;
        // A short write leaves a cut line: this file must never replace the old one, whatever the caller does next.
        open.output->cancelWriting();
        RaiseWithOs(err::DeviceIo, "Device I/O error", osError);
    }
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
    errno = 0;
    if (!closing.output->commit()) {
        const int osError = errno ? errno : EIO;
        RaiseWithOs(osError == EACCES || osError == EPERM ? err::PermissionDenied : err::DeviceIo,
                    osError == EACCES || osError == EPERM ? "Permission denied" : "Device I/O error", osError);
    }
}

void AbandonFile(int channel) {
    auto it = Channels().find(channel);
    if (it == Channels().end()) return;
    if (it->second.output) it->second.output->cancelWriting();
    Channels().erase(it);  // QSaveFile removes its new file unless committed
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
