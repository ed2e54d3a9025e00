// The frame a window manager will put around a top-level window that it has not framed yet.
#pragma once
#include <QMargins>

#include <optional>

class QWidget;

namespace platform {

// The window's outer size is its size plus this frame. Once the window is framed, the frame it has; before,
// where the window manager can tell (X11 with _NET_REQUEST_FRAME_EXTENTS), the frame it is going to give.
QMargins ExpectedFrame(QWidget& window);

// The frame of the window in the normal state: the one predicted before its first show where there was one,
// else ExpectedFrame's.
QMargins ExpectedNormalFrame(QWidget& window);

// The frame the window manager will give the window maximized, asked before the window is first mapped (X11
// with _NET_REQUEST_FRAME_EXTENTS); nothing where it cannot tell.
std::optional<QMargins> ExpectedMaximizedFrame(QWidget& window);

}  // namespace platform
