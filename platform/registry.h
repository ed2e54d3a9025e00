// Layer-internal: the window registry that gives every form, control and child window a 32-bit handle.
#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "platform/win32.h"

namespace platform {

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

}  // namespace platform
