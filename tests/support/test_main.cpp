// The main of every test executable: throw-away data, cache, runtime and drive-C directories, then a real
// application object, headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/main_procedure.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    QTemporaryDir scratch;
    const QByteArray root = scratch.path().toUtf8();
    for (const char* sub : {"data", "cache", "config", "runtime", "drive_c"}) QDir(scratch.path()).mkpath(sub);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QFile::setPermissions(scratch.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("ZANTORO_DRIVE_C", root + "/drive_c");
    // No test reaches the desktop's own keyring: a test gets a session bus of its own (keyring_session.sh),
    // none at all, or by default an address where no bus answers.
    const QByteArray bus = qgetenv("ZANTORO_TEST_BUS");
    if (bus == "none") {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DISPLAY");  // else the bus library would look for a session through the X server
    } else if (bus != "own") {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/runtime/no-bus");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application application(argc, argv, app::kProgramName);
    return RUN_ALL_TESTS();
}
