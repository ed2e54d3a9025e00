// On Linux "emptying the working set" means giving freed heap pages back to the kernel: glibc keeps freed
// memory in its arenas, and malloc_trim(0) returns every whole free page of every arena (bench/trim_bench.cpp
// measures it). Pages still in use stay resident: nothing here pages out live data, unlike Windows' trim.
// Measured: of ~220 MB freed in 200-byte blocks with 1 in 64 still alive, ~152 MB went back; with everything
// freed glibc had already shrunk the heap itself and the call gave back almost nothing more.
#include "platform/process.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "process_p.h"
#include "profile_location_p.h"
#include "trace_p.h"

namespace platform {

namespace {
// Held from the first successful check until the process ends.
std::unique_ptr<QLockFile>& InstanceLock() {
    static auto* lock = new std::unique_ptr<QLockFile>;
    return *lock;
}

// Where the lock may live, in order: beside the browser profiles, which two instances must never share (the
// same data directory, whatever the runtime directory), else a private directory of the user's cache. Every
// instance of one user goes down the same list, so they meet at the same lock.
QStringList LockDirectories() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
    return {BrowserProfilesDirectory(), cache + QStringLiteral("/zantoro")};
}

// Creates a missing directory for the user alone; false when there is no directory there to hold a lock.
bool MakePrivateDirectory(const QString& path) {
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) return false;
    return QFileInfo(path).isDir();
}

}  // namespace

HANDLE GetCurrentProcess() { return -1; }

BOOL SetProcessWorkingSetSize(HANDLE process, std::intptr_t minimum, std::intptr_t maximum) {
    if (process != GetCurrentProcess()) return 0;
    if (minimum == -1 && maximum == -1) {
        TraceLine("trim");
        ::malloc_trim(0);
    }
    return 1;
}

void TrimWorkingSet() { SetProcessWorkingSetSize(GetCurrentProcess(), -1, -1); }

LockResult TakeInstanceLock(const std::string& name, std::string* why) {
    auto& held = InstanceLock();
    if (held && held->isLocked()) return LockResult::Taken;
    QStringList failures;
    for (const QString& directory : LockDirectories()) {
        const QString path = directory + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".lock");
        if (!MakePrivateDirectory(directory)) {
            failures << QStringLiteral("%1: not a usable directory").arg(directory);
            continue;
        }
        auto lock = std::make_unique<QLockFile>(path);
        // A running owner's lock never goes stale by age; QLockFile takes over the lock of an owner that is no
        // longer running on this machine (its process gone, or another program's under the same number).
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            held = std::move(lock);
            return LockResult::Taken;
        }
        if (lock->error() == QLockFile::LockFailedError) return LockResult::HeldByAnother;
        failures << QStringLiteral("%1: %2").arg(path, lock->error() == QLockFile::PermissionError
                                                           ? QStringLiteral("permission denied")
                                                           : QStringLiteral("cannot be created"));
    }
    if (why) *why = failures.join(QLatin1Char('\n')).toStdString();
    return LockResult::Unavailable;
}

void ReleaseInstanceLock() {
    if (auto& held = InstanceLock()) held->unlock();
}

void EndProgram(int exitCode) {
    ReleaseInstanceLock();
    std::_Exit(exitCode);
}

}  // namespace platform
