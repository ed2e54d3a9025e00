#include "owner_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "form_hold_p.h"
#include "form_p.h"
#include "frame_extents_p.h"
#include "layer_access_p.h"
#include "platform/forms.h"

namespace platform {

namespace {

QWidget* WindowOfForm(Form* form) { return form ? LayerAccess::Host(*form).widget.data() : nullptr; }

QWidget* ActiveForm() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    for (Form* form : Forms())
        if (WindowOfForm(form) == active) return active;
    return nullptr;
}

}  // namespace

bool OnScreen(const QWidget* window) { return window && window->isVisible() && !window->isMinimized(); }

QWidget* PickOwner(const QWidget* shown) {
    auto fits = [shown](QWidget* window) { return window != shown && OnScreen(window); };
    if (QWidget* running = WindowOfForm(InnermostHeldForm()); fits(running)) return running;
    if (QWidget* active = ActiveForm(); fits(active)) return active;
    // Nothing of the program is active (the user is in another program): the first form loaded, the main window.
    for (Form* form : Forms())
        if (QWidget* window = WindowOfForm(form); fits(window)) return window;
    return nullptr;
}

void SetOwner(QWidget& window, QWidget* owner) {
    if (window.isVisible()) return;  // the window manager reads the hint when the window is mapped
    QWindow* ownerWindow = OnScreen(owner) && owner != &window ? owner->windowHandle() : nullptr;
    window.winId();  // the native window, which carries the hint
    if (QWindow* native = window.windowHandle()) native->setTransientParent(ownerWindow);
    // Learnt while the window is hidden: CentreOn needs it once the window is being shown.
    ExpectedFrame(window);
}

void CentreOn(QWidget& window, const QWidget* owner) {
    QRect around;
    if (OnScreen(owner))
        around = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // The outer size the window will have once framed: the window manager frames it only when it is shown.
    const QMargins frame = ExpectedFrame(window);
    const QSize outer = window.size().grownBy(frame);
    QPoint topLeft = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // Not framed yet, the window is placed by its client area, and the frame then goes around it.
    if (window.frameGeometry() == window.geometry()) topLeft += QPoint(frame.left(), frame.top());
    window.move(topLeft);
}

}  // namespace platform
