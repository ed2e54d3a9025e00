#include "tests/support/scratch_dirs.h"

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace scratch {

void UseScratchDirectories(const QTemporaryDir& scratch) {
    const QByteArray root = scratch.path().toUtf8();
    for (const char* sub : {"data", "cache", "config", "runtime", "drive_c"}) QDir(scratch.path()).mkpath(sub);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QFile::setPermissions(scratch.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("ZANTORO_DRIVE_C", root + "/drive_c");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QProcessEnvironment ChildEnvironment(const QTemporaryDir& scratch) {
    for (const char* sub : {"data", "runtime", "drive_c"}) QDir(scratch.path()).mkpath(sub);
    QFile::setPermissions(scratch.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
    env.insert("ZANTORO_DRIVE_C", scratch.filePath("drive_c"));
    env.insert("ZANTORO_TEST_MESSAGE_BOXES", scratch.filePath("boxes.txt"));
    return env;
}

}  // namespace scratch
