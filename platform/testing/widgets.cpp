/*
 * Opens the window registry to tests by forwarding to the platform functions; RegisterWidget
 * leaves resolve and textOf empty, so the registry works from the given widget itself.
 */
#include "platform/testing/widgets.h"

#include "handle_table_p.h"
#include "window_p.h"

namespace platform::seams {

QWidget* WidgetOf(HWND hwnd) { return platform::WidgetOf(hwnd); }
HWND HandleOf(const QWidget* widget) { return platform::HandleOf(widget); }

HWND RegisterWidget(QWidget* widget, const std::string& className, HWND parent) {
    return platform::RegisterWindow(widget, WindowEntry{className, parent, {}, {}});
}

LRESULT SendMinMaxInfo(HWND hwnd, MINMAXINFO& record) { return platform::SendMinMaxInfo(hwnd, record); }

}  // namespace platform::seams
