/*
 * Answers the Win32 window calls from the registry of handles: searches walk the registered
 * children, and messages run the procedure found for a handle. Posted, notified and size-limit
 * messages all end in SendMessageA, which holds a form while its procedure runs. A posted message
 * gets there later, through Qt's event queue; the other two run inside the call. The size-limit
 * message carries a key in lParam, which its receiver turns back into the record.
 */
#include "platform/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "form_hold_p.h"
#include "handle_table_p.h"
#include "platform/forms.h"
#include "trace_p.h"
#include "window_p.h"

namespace platform {

namespace {

// A message posted with PostMessageA, waiting in Qt's queue with every other posted event, in posting order.
class PostedMessage : public QEvent {
public:
    // Registered once and then kept: a second registration would give another number, and
    // MessageQueue would no longer recognise the events.
    static QEvent::Type Kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PostedMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(Kind()), hwnd(hwnd), msg(msg), wParam(wParam), lParam(lParam) {}
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives posted messages and hands each to its window's procedure as it is then.
class MessageQueue : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != PostedMessage::Kind()) return QObject::event(event);
        auto* posted = static_cast<PostedMessage*>(event);
        // The result is dropped, as the poster has long returned.
        SendMessageA(posted->hwnd, posted->msg, posted->wParam, posted->lParam);
        return true;
    }
};

// The object lives in the thread that asks for it first, and Qt delivers the posted events there.
MessageQueue& Queue() {
    static MessageQueue* queue = new MessageQueue;  // for the whole process, like the thread's message queue
    return *queue;
}

// A null name matches everything, while an empty one matches only an empty text. Case counts.
bool Matches(const char* wanted, const std::string& actual) { return !wanted || actual == wanted; }

std::string MessageLine(const char* verb, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return std::string(verb) + " " + std::to_string(hwnd) + " " + std::to_string(msg) + " " + std::to_string(wParam) +
           " " + std::to_string(lParam);
}

}  // namespace

HWND FindWindowA(const char* className, const char* windowName) {
    for (HWND hwnd : ChildrenOf(0))
        if (Matches(className, ClassOf(hwnd)) && Matches(windowName, TextOf(hwnd))) return hwnd;
    return 0;
}

// Passing the last result as childAfter continues the search: with children 5, 7 and 9 and
// childAfter 7, it starts at 9.
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    if (parent && !IsRegistered(parent)) return 0;
    const std::vector<HWND> children = ChildrenOf(parent);
    auto it = children.begin();
    if (childAfter) {
        it = std::find(children.begin(), children.end(), childAfter);
        // A childAfter that is no direct child of parent ends the search instead of restarting it
        // at the first child.
        if (it == children.end()) return 0;
        ++it;
    }
    for (; it != children.end(); ++it)
        if (Matches(className, ClassOf(*it)) && Matches(windowName, TextOf(*it))) return *it;
    return 0;
}

WNDPROC SetWindowLongA(HWND hwnd, int index, WNDPROC proc) {
    // A window without a procedure would swallow every message; refuse it as a failed call.
    if (index != GWL_WNDPROC || !proc || !IsRegistered(hwnd)) return nullptr;
    return ReplaceWindowProc(hwnd, proc);
}

// Calls proc itself, not the window's current procedure, so a replacement can pass a message on
// without being entered again.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

WNDPROC GetWindowProc(HWND hwnd) { return WindowProcOf(hwnd); }

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsRegistered(hwnd)) return 0;
    if (Tracing()) TraceLine(MessageLine("post", hwnd, msg, wParam, lParam));
    // Qt owns the event from here and deletes it after delivery, so it must come from the heap.
    QCoreApplication::postEvent(&Queue(), new PostedMessage(hwnd, msg, wParam, lParam));
    return 1;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Read once: a handler that replaces the procedure meanwhile changes the next message, not
    // this one.
    WNDPROC proc = WindowProcOf(hwnd);
    if (!proc) return 0;
    // A form's procedures are its handlers: the form stays while they run, whatever they unload.
    std::optional<FormHold> hold;
    // Declared outside the if, the hold lasts until proc has returned; other windows run without
    // one.
    if (Form* form = FormFromHandle(hwnd)) hold.emplace(*form);
    return proc(hwnd, msg, wParam, lParam);
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsRegistered(hwnd)) return 0;
    // Recorded before the handler runs, so that lines the handler causes come after it.
    if (Tracing()) TraceLine(MessageLine("notify", hwnd, msg, wParam, lParam));
    SendMessageA(hwnd, msg, wParam, lParam);
    return 1;
}

BOOL IsWindow(HWND hwnd) { return IsRegistered(hwnd) ? 1 : 0; }
std::string GetClassNameA(HWND hwnd) { return ClassOf(hwnd); }
std::string GetWindowTextA(HWND hwnd) { return TextOf(hwnd); }
HWND GetParent(HWND hwnd) { return ParentOf(hwnd); }
std::vector<HWND> GetChildWindows(HWND hwnd) { return IsRegistered(hwnd) ? ChildrenOf(hwnd) : std::vector<HWND>{}; }

BOOL SetForegroundWindow(HWND hwnd) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return 0;
    // The handle may be a control's; only its top-level window can be raised and activated.
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
    return 1;
}

// Of flags only SWP_NOMOVE and SWP_NOSIZE are read, and of insertAfter only HWND_TOPMOST, for
// top-level widgets.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return 0;
    if (insertAfter == HWND_TOPMOST && widget->isWindow() &&
        !widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Changing a window's flags hides it; put it back as it was.
        const bool visible = widget->isVisible();
        const QRect geometry = widget->geometry();
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        widget->setGeometry(geometry);
        if (visible) widget->show();
    }
    if (!(flags & SWP_NOMOVE)) widget->move(x, y);
    if (!(flags & SWP_NOSIZE)) widget->resize(cx, cy);
    return 1;
}

BOOL SystemParametersInfoA(UINT action, UINT /*uiParam*/, void* pvParam, UINT /*winIni*/) {
    if (action != SPI_GETWORKAREA || !pvParam) return 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 0;
    const QRect area = screen->availableGeometry();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself. An area at 0, 27 of 1920 × 1053 gives right 1920 and bottom 1080.
    const RECT rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    std::memcpy(pvParam, &rect, sizeof rect);
    return 1;
}

}  // namespace platform

namespace platform {

namespace {
// LPARAM is 32 bits wide: the record's address travels as a key into this table while the message runs.
std::map<LPARAM, MINMAXINFO*>& MinMaxRecords() {
    static auto* records = new std::map<LPARAM, MINMAXINFO*>;
    return *records;
}
LPARAM g_nextMinMaxKey = 0x4D4D0000;
}  // namespace

LRESULT SendMinMaxInfo(HWND hwnd, MINMAXINFO& record) {
    // A fresh key for each call keeps a nested call from replacing the outer call's record.
    const LPARAM key = ++g_nextMinMaxKey;
    MinMaxRecords()[key] = &record;
    // Erases the key on every way out, exceptions included, but only after the message has run:
    // the table never points to a record that is gone.
    struct Forget {
        LPARAM key;
        ~Forget() { MinMaxRecords().erase(key); }
    } forget{key};
    return SendMessageA(hwnd, WM_GETMINMAXINFO, 0, key);
}

// Null for a number that is no key in use, such as one kept after its message returned. The
// pointer holds only while SendMinMaxInfo runs.
MINMAXINFO* MinMaxInfoFromParam(LPARAM lParam) {
    auto it = MinMaxRecords().find(lParam);
    return it == MinMaxRecords().end() ? nullptr : it->second;
}

}  // namespace platform
