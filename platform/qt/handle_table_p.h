// Layer-internal: the window registry that gives every form, control and child window a 32-bit handle.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// One registered window: the widget and its handle, the Qt side of a form or control. The widget is owned by its
// Qt parent (or, for a form's top-level widget, by the host); the handle is unregistered when the host goes.
struct WidgetHost {
    WidgetHost(QWidget* widget, HWND hwnd) : widget(widget), hwnd(hwnd) {}
    virtual ~WidgetHost();
    QPointer<QWidget> widget;
    HWND hwnd;
};

// Registers a window under a new handle. parent 0: a top-level window. The class name and the text are what
// GetClassNameA, GetWindowTextA, FindWindowA and FindWindowExA see; the text of a window whose widget is a
// QAbstractButton or a top-level widget is read live (button text, window title) when textOf is empty.
// resolve, when given, is asked for the widget each time one is needed (a browser's input widget can be
// replaced), widget is then only the initial one and may be null.
struct WindowEntry {
    std::string className;
    HWND parent = 0;
    std::function<QWidget*()> resolve;
    std::function<std::string()> textOf;
    // The window's own procedure, the head of its chain; null: DeliverToWidget handles its messages.
    WNDPROC proc = nullptr;
};
HWND RegisterWindow(QWidget* widget, WindowEntry entry);
void UnregisterWindow(HWND hwnd);
// The widget behind a handle now (through resolve when set); null when none.
QWidget* WidgetOf(HWND hwnd);
// The handle of a registered widget, 0 when none.
HWND HandleOf(const QWidget* widget);
// Messages posted or sent to a window without a procedure of its own (controls, child windows, dialogs)
// are delivered by the registry: WM_LBUTTONDOWN/UP press and release a button, elsewhere they become mouse
// events at the client point in lParam.
LRESULT DeliverToWidget(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The head of the window's procedure chain; null when hwnd is no window.
WNDPROC WindowProcOf(HWND hwnd);
// Makes proc the head and returns the one it replaced; null (and nothing changes) when hwnd is no window.
WNDPROC ReplaceWindowProc(HWND hwnd, WNDPROC proc);
// Registered windows whose parent is parent (0: the top-level windows), top of the stacking order first.
std::vector<HWND> ChildrenOf(HWND parent);
bool IsRegistered(HWND hwnd);
std::string ClassOf(HWND hwnd);
// The window text as GetWindowTextA reads it.
std::string TextOf(HWND hwnd);
HWND ParentOf(HWND hwnd);
// Unregisters hwnd and every registered window below it.
void UnregisterTree(HWND hwnd);

}  // namespace platform
