// Line files on Linux: the drive directory under the user's data directory, POSIX reads, Qt's QSaveFile for
// the file that replaces the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "linefile_system_p.h"
#include "platform/error.h"

namespace platform::linefile_system {

namespace {

// Far beyond any file the program writes; a bigger "file" is a mistake or a device, and is not read.
constexpr off_t kMaxInputBytes = 1 << 20;

[[noreturn]] void Raise(long number, const char* description) { throw Error(number, description); }

[[noreturn]] void RaiseWithOs(long number, const char* description, int osError) {
    throw Error(number, std::string(description) + " (" + std::strerror(osError) + ")");
}

QString DriveDir() {
    const QByteArray configured = qgetenv("ZANTORO_DRIVE_C");
    if (!configured.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(configured));
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath().toLocal8Bit() + "/.local/share";
    return QDir::cleanPath(QString::fromLocal8Bit(data) + "/zantoro/drive_c");
}

// Why opening failed, in the words the program shows.
[[noreturn]] void RaiseOpenFailure(const QString& path, int osError) {
    // The drive's own directory counts as there even before the first file is written to it.
    const QDir parent = QFileInfo(path).dir();
    if (parent != QDir(DriveDir()) && !parent.exists()) Raise(err::PathNotFound, "Path not found");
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

class SaveFileOutput : public Output {
public:
    explicit SaveFileOutput(std::unique_ptr<QSaveFile> file) : file_(std::move(file)) {}

    void Write(const std::string& bytes) override {
        errno = 0;
        if (file_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
            const int osError = errno ? errno : EIO;
            // A short write leaves a cut line: this file must never replace the old one, whatever the caller does next.
            file_->cancelWriting();
            RaiseWithOs(err::DeviceIo, "Device I/O error", osError);
        }
    }

    void Commit() override {
        errno = 0;
        if (!file_->commit()) {
            const int osError = errno ? errno : EIO;
            RaiseWithOs(osError == EACCES || osError == EPERM ? err::PermissionDenied : err::DeviceIo,
                        osError == EACCES || osError == EPERM ? "Permission denied" : "Device I/O error", osError);
        }
    }

    void Cancel() noexcept override { file_->cancelWriting(); }

private:
    std::unique_ptr<QSaveFile> file_;  // removes its new file unless committed
};

}  // namespace

std::string DriveDirectory() { return DriveDir().toStdString(); }

std::string Under(const std::string& drive, const std::vector<std::string>& parts) {
    std::string path = drive;
    for (const std::string& p : parts) path += "/" + p;
    return path;
}

std::unique_ptr<Output> OpenOutput(const std::string& utf8Path) {
    const QString path = QString::fromStdString(utf8Path);
    // The drive's own directory stands for a drive that always exists; folders below it are the user's.
    if (QFileInfo(path).dir() == QDir(DriveDir())) QDir().mkpath(DriveDir());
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
    return std::make_unique<SaveFileOutput>(std::move(file));
}

std::string ReadAll(const std::string& utf8Path) {
    const QString path = QString::fromStdString(utf8Path);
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
    return all;
}

}  // namespace platform::linefile_system
