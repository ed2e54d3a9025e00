/*
 * Tells tests which desktop they run on, measures window frames and waits for the window manager.
 * HasTrayHost builds on UnderWindowManager, which needs both Qt's xcb platform and a non-empty
 * variable. Both waits run the event loop, since the X server's answers reach the widgets only
 * through it.
 */
#include "tests/support/desktop_probe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include "tests/support/wait_until.h"

namespace deskprobe {

bool UnderWindowManager() {
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("ZANTORO_TEST_DESKTOP");
}

bool HasTrayHost() { return UnderWindowManager() && !qEnvironmentVariableIsEmpty("ZANTORO_TEST_TRAY_HOST"); }

QMargins Frame(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool WaitUntilFramed(const QWidget& window, int timeoutMs) {
    return probe::WaitUntil(
        [&] {
            if (!window.isVisible() || !window.windowHandle() || !window.windowHandle()->isExposed()) return false;
            // A null frame means the window manager has not added its border yet; offscreen no
            // frame ever comes, so exposure is enough.
            return !UnderWindowManager() || !Frame(window).isNull();
        },
        timeoutMs);
}

QRect SettledFrameGeometry(const QWidget& window, int timeoutMs) {
    constexpr int kQuietMs = 250;
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    QRect last = window.frameGeometry();
    while (total.elapsed() < timeoutMs) {
        probe::ProcessEventsOnce();
        const QRect now = window.frameGeometry();
        // Each change restarts the 250 ms of quiet, so a resize 200 ms after a move is still
        // waited for; on timeout the latest geometry is returned, settled or not.
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= kQuietMs) {
            break;
        }
    }
    return last;
}

QString Xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // Also false when the program could not be started.
    const bool ended = tool.waitForFinished(10000);
    EXPECT_TRUE(ended && tool.exitCode() == 0)
        << "xdotool " << arguments.join(' ').toStdString() << ": " << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString WindowId(const QWidget& window) { return QString::number(window.winId()); }

}  // namespace deskprobe
