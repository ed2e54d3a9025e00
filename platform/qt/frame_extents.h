// The frame a window manager will put around a top-level window that it has not framed yet.
#pragma once
#include <QMargins>

class QByteArray;
class QWidget;

namespace platform {

// The window's outer size is its size plus this frame. Once the window is framed, the frame it has; before,
// where the window manager can tell (X11 with _NET_REQUEST_FRAME_EXTENTS), the frame it is going to give.
QMargins ExpectedFrame(QWidget& window);

// The native event tells that the window manager has changed the frame it gives the window (maximized and normal
// windows get different frames), which Qt's widget learns only with the window's next move or resize.
bool IsFrameChange(const QWidget& window, const QByteArray& eventType, void* message);

}  // namespace platform
