// The widgets behind handles, for tests that drive or inspect a window as a user would, or make one of their own.
#pragma once
#include <QWidget>
#include <string>

#include "platform/win32.h"

namespace platform::seams {

// Null when hwnd is no window.
QWidget* WidgetOf(HWND hwnd);
// The handle of a registered widget, 0 when none.
HWND HandleOf(const QWidget* widget);
// Gives a widget of the test's own a handle, as a window of this program of that class under parent (0: top-level).
// The handle goes with the widget.
HWND RegisterWidget(QWidget* widget, const std::string& className, HWND parent);
// Sends WM_GETMINMAXINFO through the window's procedure chain, as the layer does before it sizes a form.
LRESULT SendMinMaxInfo(HWND hwnd, MINMAXINFO& record);

}  // namespace platform::seams
