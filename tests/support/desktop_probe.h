// The desktop a test runs on: offscreen, or the X server, window manager and notification area that
// tests/under_x.sh started for it. Waits for what the window manager does on its own time.
#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace deskprobe {

// A window manager frames and places the windows (the run under tests/under_x.sh).
bool UnderWindowManager();
// A notification area hosts the icons there too.
bool HasTrayHost();

// The frame around a top-level window as it is now.
QMargins Frame(const QWidget& window);
// Until the window manager has mapped and framed the window (offscreen: until it is shown); false on timeout.
bool WaitUntilFramed(const QWidget& window, int timeoutMs = 5000);
// Until the window's outer geometry has stayed the same for a while, since the window manager answers a
// request in its own time; returns that geometry.
QRect SettledFrameGeometry(const QWidget& window, int timeoutMs = 5000);

// What a top-level window asks of the window manager, read from its properties as the window manager reads them.
struct WindowHints {
    QStringList types;     // _NET_WM_WINDOW_TYPE, most wanted first, without the _NET_WM_WINDOW_TYPE_ prefix
    QString transientFor;  // WM_TRANSIENT_FOR as a decimal window id (WindowId's form); empty when unset
    bool motif = false;    // _MOTIF_WM_HINTS is set; without it the window manager offers everything
    // The functions and title-bar buttons asked for (_MOTIF_WM_HINTS).
    bool minimizeFunction = true, maximizeFunction = true, closeFunction = true, resizeFunction = true;
    bool minimizeButton = true, maximizeButton = true;
    QSize minimumSize, maximumSize;  // WM_NORMAL_HINTS, in the screen's pixels; empty when not given
};
WindowHints HintsOf(const QString& windowId);
WindowHints HintsOf(const QWidget& window);

// Runs xdotool on the test's display and returns its output; a failure fails the test.
QString Xdotool(const QStringList& arguments);
// The native window id as the X tools want it.
QString WindowId(const QWidget& window);

}  // namespace deskprobe
