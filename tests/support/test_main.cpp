// The main of every test executable: throw-away data, cache, runtime and drive-C directories, then a real
// application object, headless.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "app/main_procedure.h"
#include "platform/application.h"
#include "tests/support/scratch_dirs.h"

int main(int argc, char** argv) {
    QTemporaryDir scratch;
    scratch::UseScratchDirectories(scratch);
    const QByteArray root = scratch.path().toUtf8();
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
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application application(argc, argv, app::kProgramName);
    return RUN_ALL_TESTS();
}
