// Qt leaves its X windows without a background, so that nothing is drawn twice; an OpenGL window then shows
// black from its mapping to its first frame, which takes a while where the window's OpenGL is made first.
#include "window_background_p.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace platform {

void FillUndrawnWith(QWidget& window, const QColor& colour) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    // A 24-bit true-colour window takes the colour as it is; a 32-bit one also wants it opaque.
    const uint32_t opaque =
        window.windowHandle() && window.windowHandle()->format().alphaBufferSize() > 0 ? 0xff000000u : 0u;
    const uint32_t pixel =
        opaque | (uint32_t(colour.red()) << 16) | (uint32_t(colour.green()) << 8) | uint32_t(colour.blue());
    xcb_change_window_attributes(c, static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(c);
}

}  // namespace platform
