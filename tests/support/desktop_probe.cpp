/*
 * Lets tests see a window as the desktop does: its frame through Qt, its hints through xprop, and
 * input through xdotool. The waits process Qt's events until the window is framed or its geometry
 * has come to rest. A tool that fails or takes over ten seconds is recorded as a test failure, and
 * the caller still gets a result, perhaps an empty one.
 */
#include "tests/support/desktop_probe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include "tests/support/wait_until.h"

namespace deskprobe {

bool UnderWindowManager() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !qEnvironmentVariableIsEmpty("ZANTORO_TEST_DESKTOP");
}

bool HasTrayHost() { return UnderWindowManager() && !qEnvironmentVariableIsEmpty("ZANTORO_TEST_TRAY_HOST"); }

// The differences are taken so that a frame around the window gives positive widths: outer left
// 100 and inner left 104 give 4, outer right 507 and inner right 503 give 4.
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
            // The window manager adds its frame some time after the window is shown, so margins of
            // 0 on all sides mean not yet. A window that never gets a frame waits out the timeout.
            return !UnderWindowManager() || !Frame(window).isNull();
        },
        timeoutMs);
}

// Returns once the geometry has stayed the same for kQuietMs; each change starts that time again.
// At the timeout it returns the last geometry seen, which may still be changing.
QRect SettledFrameGeometry(const QWidget& window, int timeoutMs) {
    constexpr int kQuietMs = 250;
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    QRect last = window.frameGeometry();
    while (total.elapsed() < timeoutMs) {
        probe::ProcessEventsOnce();
        const QRect now = window.frameGeometry();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= kQuietMs) {
            break;
        }
    }
    return last;
}

// Blocks without running this program's events, so the window's reaction to the input is processed
// only after the return.
QString Xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ended = tool.waitForFinished(10000);
    EXPECT_TRUE(ended && tool.exitCode() == 0)
        << "xdotool " << arguments.join(' ').toStdString() << ": " << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Asking for winId() makes the native window when there is none yet.
QString WindowId(const QWidget& window) { return QString::number(window.winId()); }

WindowHints HintsOf(const QString& windowId) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {"-id", windowId, "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR", "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS"});
    const bool ended = xprop.waitForFinished(10000);
    EXPECT_TRUE(ended && xprop.exitCode() == 0) << "xprop: " << xprop.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput());
    WindowHints hints;
    const QRegularExpression type(QStringLiteral("^_NET_WM_WINDOW_TYPE\\(ATOM\\) = (.*)$"),
                                  QRegularExpression::MultilineOption);
    // The prefix is cut off: _NET_WM_WINDOW_TYPE_DIALOG is kept as DIALOG.
    if (const auto m = type.match(text); m.hasMatch())
        for (QString atom : m.captured(1).split(QStringLiteral(", ")))
            hints.types << atom.remove(QStringLiteral("_NET_WM_WINDOW_TYPE_")).trimmed();
    const QRegularExpression transient(QStringLiteral("^WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"),
                                       QRegularExpression::MultilineOption);
    // xprop prints hexadecimal, WindowId decimal; converted, the two can be compared: 0x1400007
    // becomes 20971527.
    if (const auto m = transient.match(text); m.hasMatch())
        hints.transientFor = QString::number(m.captured(1).toULongLong(nullptr, 16));
    // flags, functions, decorations, input mode, status
    const QRegularExpression motif(QStringLiteral("^_MOTIF_WM_HINTS\\(_MOTIF_WM_HINTS\\) = (.*)$"),
                                   QRegularExpression::MultilineOption);
    if (const auto m = motif.match(text); m.hasMatch()) {
        const QStringList values = m.captured(1).split(QStringLiteral(", "));
        // A field missing from the output reads as 0.
        auto value = [&](int i) { return i < values.size() ? values[i].trimmed().toUInt(nullptr, 16) : 0u; };
        hints.motif = true;
        const unsigned flags = value(0), functions = value(1), decorations = value(2);
        // With the "all" bit set, the bits named are the ones taken away.
        auto has = [](unsigned set, unsigned bit) { return (set & 1u) ? !(set & bit) : bool(set & bit); };
        // flags tells which fields count; without its bit, the hints keep their initial values.
        // Functions 0x28 allow minimize and close only, while 0x21, with the "all" bit, allows
        // everything but close.
        if (flags & 1u) {
            hints.resizeFunction = has(functions, 2);
            hints.minimizeFunction = has(functions, 8);
            hints.maximizeFunction = has(functions, 16);
            hints.closeFunction = has(functions, 32);
        }
        if (flags & 2u) {
            hints.minimizeButton = has(decorations, 32);
            hints.maximizeButton = has(decorations, 64);
        }
    }
    // Without such a line in the output the size is a default QSize, which is invalid, so a
    // missing limit differs from a limit of 0 by 0.
    auto size = [&](const char* what) {
        const QRegularExpression re(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(what));
        const auto m = re.match(text);
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    };
    hints.minimumSize = size("minimum");
    hints.maximumSize = size("maximum");
    return hints;
}

WindowHints HintsOf(const QWidget& window) { return HintsOf(WindowId(window)); }

}  // namespace deskprobe
