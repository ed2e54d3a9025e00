#include "form_maximized_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "compositor_p.h"
#include "form_p.h"
#include "frame_extents_p.h"
#include "screen_p.h"

namespace platform {

bool SizeAsMaximized(FormHost& host) {
    QWidget* w = host.widget;
    // Only the OpenGL path draws its first frame at a stale size; the software one keeps its start as it was.
    if (!w || ActiveCompositor() != Compositor::OpenGL || !(w->windowState() & Qt::WindowMaximized) ||
        host.options.border == BorderStyle::FixedSingle)
        return false;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen) return false;
    const std::optional<QMargins> frame = ExpectedMaximizedFrame(*w);
    if (!frame) return false;
    const QSize size = screen->availableGeometry().marginsRemoved(*frame).size();
    if (size.isEmpty() || size == w->size()) return false;
    // A resize takes a window out of the maximized state, in Qt's books: it is given again.
    w->resize(size);
    if (QWindow* window = w->windowHandle()) window->resize(size);
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    return true;
}

QSize ReportedSize(const FormHost& host) {
    const QWidget* w = host.widget;
    if (!w) return {};
    if (host.sizedAsMaximized && !host.shownOnce)
        return {PixelsX(host.options.clientWidth), PixelsY(host.options.clientHeight)};
    return w->size();
}

void RestoreNormalSize(FormHost& host) {
    QWidget* w = host.widget;
    if (!w || !host.normalSizeOwed) return;
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    host.normalSizeOwed = false;
    w->resize(PixelsX(host.options.clientWidth), PixelsY(host.options.clientHeight));
}

}  // namespace platform
