#include "platform/form.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "compositor_p.h"
#include "first_show_hold_p.h"
#include "form_hold_p.h"
#include "form_maximized_p.h"
#include "form_p.h"
#include "forms_p.h"
#include "frame_extents_p.h"
#include "handle_table_p.h"
#include "icon_p.h"
#include "layer_access_p.h"
#include "menu_p.h"
#include "owner_p.h"
#include "platform/forms.h"
#include "platform/menu.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "screen_p.h"
#include "window_background_p.h"
#include "window_p.h"

namespace platform {

namespace {

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

Qt::WindowFlags FlagsFor(const FormOptions& o) {
    Qt::WindowFlags flags = o.ownedDialog ? Qt::Dialog : o.showInTaskbar ? Qt::Window : Qt::Tool;
    if (o.border == BorderStyle::None) return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (o.controlBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (o.minButton) flags |= Qt::WindowMinimizeButtonHint;
        if (o.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

QMargins FrameMargins(const QWidget& widget) {
    const QRect outer = widget.frameGeometry();
    const QRect inner = widget.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

MINMAXINFO DefaultMinMaxInfo(const QWidget& widget) {
    MINMAXINFO info{};
    const QMargins m = FrameMargins(widget);
    QScreen* screen = widget.screen() ? widget.screen() : PrimaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    info.ptMaxSize = {area.width() + m.left() + m.right(), area.height() + m.top() + m.bottom()};
    info.ptMaxPosition = {area.left() - m.left(), area.top() - m.top()};
    info.ptMinTrackSize = {0, 0};
    info.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return info;
}

int ClientLimit(std::int32_t outer, int margins) {
    if (outer >= QWIDGETSIZE_MAX) return QWIDGETSIZE_MAX;
    return std::clamp(outer - margins, 0, QWIDGETSIZE_MAX);
}

}  // namespace

// --- the form's widget

FormWidget::FormWidget(FormHost& host, Qt::WindowFlags flags) : QWidget(nullptr, flags), host_(host) {
    setAttribute(Qt::WA_QuitOnClose, false);
}

void FormWidget::closeEvent(QCloseEvent* event) {
    // Qt never closes a form by itself: the close attempt becomes WM_CLOSE, and the form's procedures decide.
    event->ignore();
    if (host_.loaded) SendMessageA(host_.hwnd, WM_CLOSE, 0, 0);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!host_.loaded) return;
    UpdateSizeLimits(host_);
    LayerAccess::Resize(host_.form);
}

void FormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!windowHandle() || watchedWindow_ == windowHandle()) return;
    // A new screen or resolution: the procedures are asked for the limits again. The native window can be
    // made anew (ReleaseNativeWindow), the screen stays.
    FormHost* host = &host_;
    watchedWindow_ = windowHandle();
    connect(windowHandle(), &QWindow::screenChanged, this, [host](QScreen*) { UpdateSizeLimits(*host); });
    if (screenWatched_) return;
    screenWatched_ = true;
    if (QScreen* screen = PrimaryScreen()) {
        connect(screen, &QScreen::geometryChanged, this, [host](const QRect&) { UpdateSizeLimits(*host); });
        // A panel or notification area that comes or goes changes the work area the limits are fitted to.
        connect(screen, &QScreen::availableGeometryChanged, this, [host](const QRect&) { UpdateSizeLimits(*host); });
    }
}

void FormWidget::ReleaseNativeWindow() {
    // Later, not inside the event of the window that goes (a close request comes as one).
    QPointer<FormWidget> self = this;
    QTimer::singleShot(0, this, [self] {
        if (self && !self->isVisible() && self->testAttribute(Qt::WA_WState_Created)) self->destroy(true, true);
    });
}

void FormWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    for (QEventLoop* loop : host_.modalLoops) loop->quit();
}

namespace {

void RunOnScreenWork(FormHost& host) {
    if (host.onScreen) return;
    host.onScreen = true;
    std::vector<std::function<void()>> work = std::move(host.whenOnScreen);
    std::shared_ptr<bool> alive = host.alive;
    for (std::function<void()>& step : work) {
        if (!*alive) return;
        step();
    }
}

// After the frame has been drawn and handed to the window system, not inside its painting.
void RunOnScreenWorkSoon(FormHost& host) {
    std::shared_ptr<bool> alive = host.alive;
    FormHost* h = &host;
    QTimer::singleShot(0, host.widget, [h, alive] {
        if (*alive) RunOnScreenWork(*h);
    });
}

constexpr int kFirstFrameWaitMs = 500;

}  // namespace

void WhenOnScreen(Form& form, std::function<void()> work) {
    FormHost& h = LayerAccess::Host(form);
    if (h.onScreen) {
        work();
        return;
    }
    h.whenOnScreen.push_back(std::move(work));
    if (h.whenOnScreen.size() > 1) return;
    std::shared_ptr<bool> alive = h.alive;
    FormHost* host = &h;
    QTimer::singleShot(0, h.widget, [host, alive] {
        if (!*alive || host->onScreen) return;
        QWidget* w = host->widget;
        if (!w || !w->isVisible()) {
            RunOnScreenWork(*host);
            return;
        }
        QTimer::singleShot(kFirstFrameWaitMs, w, [host, alive] {
            if (*alive) RunOnScreenWork(*host);
        });
    });
}

bool FormWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !host_.onScreen) {
        FirstFrameShown();
        if (host_.whenOnScreen.empty())
            host_.onScreen = true;
        else
            RunOnScreenWorkSoon(host_);
    }
    if (event->type() == QEvent::WindowDeactivate && host_.loaded) LayerAccess::LostFocus(host_.form);
    if (event->type() == QEvent::WindowStateChange) RestoreNormalSize(host_);
    if (event->type() == QEvent::WindowStateChange && host_.loaded) UpdateSizeLimits(host_);
    return handled;
}

// --- the form's host

FormHost::FormHost(Form& form, const FormOptions& options)
    : WidgetHost(new FormWidget(*this, FlagsFor(options)), 0), form(form), options(options) {
    QWidget* w = widget;
    WindowEntry entry;
    entry.className = options.className;
    entry.proc = &Form::DefaultProc;
    hwnd = RegisterWindow(w, std::move(entry));
    w->setWindowTitle(QString::fromUtf8(options.caption));
    w->resize(PixelsX(options.clientWidth), PixelsY(options.clientHeight));
    if (options.border == BorderStyle::FixedSingle) w->setFixedSize(w->size());
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor(options.backColor.r, options.backColor.g, options.backColor.b));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    if (options.icon) w->setWindowIcon(IconImage(options.icon));
    if (options.windowState == WindowState::Maximized) {
        w->setWindowState(Qt::WindowMaximized);
        sizedAsMaximized = SizeAsMaximized(*this);
    }
    if (options.windowState == WindowState::Minimized) w->setWindowState(Qt::WindowMinimized);
}

FormHost::~FormHost() {
    *alive = false;
    // The widget goes first: its last events still reach this host.
    delete widget.data();
}

void UpdateSizeLimits(FormHost& host) {
    QWidget* w = host.widget;
    if (!w || !host.loaded || host.applyingLimits) return;
    host.applyingLimits = true;
    MINMAXINFO info = DefaultMinMaxInfo(*w);
    SendMinMaxInfo(host.hwnd, info);
    // Only a sizable border is dragged; the other forms keep the size they were given.
    if (host.options.border == BorderStyle::Sizable) {
        // A maximized window is sized by the window manager, to the work area and with the thinner frame it
        // gives maximized windows; the limits bound a drag only. Held against that frame the maximum would keep
        // the window from being maximized at all, and a minimum above the size Qt last heard of (the work area's
        // height at a large scale, while the manager's sizes are still coming in) would make Qt resize the
        // window, which on X takes it out of the maximized state.
        const bool sizedByTheManager = w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        // A form made at the maximized size leaves that state with Qt still holding the maximized frame, and no
        // resize follows when the window manager's frame for the normal state comes: the normal one is known.
        const QMargins m = host.sizedAsMaximized && !sizedByTheManager ? ExpectedNormalFrame(*w) : ExpectedFrame(*w);
        const int mw = m.left() + m.right();
        const int mh = m.top() + m.bottom();
        // Applied as answered otherwise, a minimum above the maximum included: Qt then lets the minimum win.
        QSize minimum(ClientLimit(info.ptMinTrackSize.x, mw), ClientLimit(info.ptMinTrackSize.y, mh));
        if (sizedByTheManager) minimum = minimum.boundedTo(w->size());
        const QSize maximum =
            sizedByTheManager ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)
                              : QSize(ClientLimit(info.ptMaxTrackSize.x, mw), ClientLimit(info.ptMaxTrackSize.y, mh));
        if (w->minimumSize() != minimum) w->setMinimumSize(minimum);
        if (w->maximumSize() != maximum) w->setMaximumSize(maximum);
    }
    host.applyingLimits = false;
}

// --- the form

Form::Form(const FormOptions& options) : host_(std::make_unique<FormHost>(*this, options)) {}

Form::~Form() {
    FormHost& h = LayerAccess::Host(*this);
    if (h.loaded) {
        // Destroyed without Unload: the loaded forms must not keep a dangling entry.
        ForgetLoadedForm(*this);
    }
}

HWND Form::hWnd() const { return host_->hwnd; }

void Form::Show(bool modal) {
    FormHost& h = LayerAccess::Host(*this);
    QWidget* w = h.widget;
    if (!h.loaded || !w) return;
    if (!modal && !h.shownOnce && FirstShowHold::Keep(*this)) return;
    // An owned dialog is the window's whose code shows it, picked now: the native window takes it when shown.
    QWidget* ownerWindow = h.options.ownedDialog ? PickOwner(w) : nullptr;
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (modal && w->windowModality() != wanted) {
        w->hide();  // modality can only change while hidden
        w->setWindowModality(wanted);
    } else if (!modal && !w->isVisible() && w->windowModality() != wanted) {
        w->setWindowModality(wanted);
    }
    UpdateSizeLimits(h);
    if (h.options.ownedDialog) SetOwner(*w, ownerWindow);
    bool sizedAsMaximized = false;
    if (!h.shownOnce) {
        sizedAsMaximized = h.sizedAsMaximized;
        h.shownOnce = true;
        if (h.options.ownedDialog) CentreOn(*w, ownerWindow);
        // A child that made the native window early (the browser does) loses the state given before: give it again.
        if (h.options.windowState == WindowState::Maximized && (w->windowState() & Qt::WindowMaximized)) {
            w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
            w->setWindowState(w->windowState() | Qt::WindowMaximized);
        }
    }
    // An OpenGL window is black until its first frame; the form's own colour is what the frame starts from.
    if (!h.onScreen && ActiveCompositor() == Compositor::OpenGL)
        FillUndrawnWith(*w, w->palette().color(QPalette::Window));
    w->show();
    // Qt passes through the normal state while it shows the window: only a later return to it is the user's.
    if (sizedAsMaximized) h.normalSizeOwed = true;
    w->raise();
    w->activateWindow();
    if (!modal) return;
    FormHold hold(*this);  // the loop is the form's own: the form outlives it, unloaded or not
    QEventLoop loop;
    h.modalLoops.push_back(&loop);
    if (w->isVisible() && h.loaded) loop.exec(QEventLoop::DialogExec);
    auto& loops = h.modalLoops;
    loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
}

void Form::Hide() {
    if (QWidget* w = host_->widget) w->hide();
}

void Form::ReleaseSurfaces() {
    if (auto* w = static_cast<FormWidget*>(host_->widget.data())) w->ReleaseNativeWindow();
}

bool Form::Visible() const { return host_->widget && host_->widget->isVisible(); }

std::string Form::Caption() const {
    return host_->widget ? host_->widget->windowTitle().toUtf8().toStdString() : std::string();
}

void Form::SetCaption(const std::string& caption) {
    if (QWidget* w = host_->widget) w->setWindowTitle(QString::fromUtf8(caption));
}

WindowState Form::GetWindowState() const {
    QWidget* w = host_->widget;
    if (!w) return WindowState::Normal;
    const Qt::WindowStates state = w->windowState();
    if (state & Qt::WindowMinimized) return WindowState::Minimized;
    if (state & Qt::WindowMaximized) return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::SetWindowState(WindowState state) {
    QWidget* w = host_->widget;
    if (!w) return;
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == WindowState::Minimized) s |= Qt::WindowMinimized;
    if (state == WindowState::Maximized) s |= Qt::WindowMaximized;
    w->setWindowState(s);
}

int Form::Left() const { return host_->widget ? host_->widget->frameGeometry().x() * Screen::TwipsPerPixelX() : 0; }
int Form::Top() const { return host_->widget ? host_->widget->frameGeometry().y() * Screen::TwipsPerPixelY() : 0; }
// The outer size, also before the window manager has framed the window: then with the frame it is to get.
int Form::Width() const {
    QWidget* w = host_->widget;
    if (!w) return 0;
    const QMargins frame = ExpectedFrame(*w);
    return (ReportedSize(static_cast<const FormHost&>(*host_)).width() + frame.left() + frame.right()) *
           Screen::TwipsPerPixelX();
}
int Form::Height() const {
    QWidget* w = host_->widget;
    if (!w) return 0;
    const QMargins frame = ExpectedFrame(*w);
    return (ReportedSize(static_cast<const FormHost&>(*host_)).height() + frame.top() + frame.bottom()) *
           Screen::TwipsPerPixelY();
}
int Form::ScaleWidth() const {
    return host_->widget ? ReportedSize(static_cast<const FormHost&>(*host_)).width() * Screen::TwipsPerPixelX() : 0;
}
int Form::ScaleHeight() const {
    return host_->widget ? ReportedSize(static_cast<const FormHost&>(*host_)).height() * Screen::TwipsPerPixelY() : 0;
}

void Form::SetLeft(int twips) { Move(twips, Top()); }
void Form::SetTop(int twips) { Move(Left(), twips); }

void Form::Move(int left, int top) {
    if (QWidget* w = host_->widget) w->move(PixelsX(left), PixelsY(top));
}

void Form::SetFocus() {
    QWidget* w = host_->widget;
    if (!w || !w->isVisible()) return;
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

HICON Form::Icon() const { return LayerAccess::Host(const_cast<Form&>(*this)).options.icon; }

bool Form::IsLoaded() const { return LayerAccess::Host(const_cast<Form&>(*this)).loaded; }

void Form::PopupMenu(Menu& menu) {
    FormHold hold(*this);  // the menu's loop may choose an item that unloads the form
    if (QMenu* popup = MenuWidget(menu)) popup->exec(QCursor::pos());
}

WidgetHost& Form::ContainerHost() { return *host_; }

LRESULT Form::DefaultProc(HWND hwnd, UINT msg, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_CLOSE:
        if (Form* form = FormFromHandle(hwnd)) UnloadForm(*form, vbFormControlMenu);
        return 0;
    case WM_QUERYENDSESSION: return 1;  // the session may end
    default: return 0;
    }
}

}  // namespace platform
