// Layer-internal: the Qt side of a form or control. Only platform/qt/ sources include this header.
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/win32.h"

namespace platform {

// One registered window: the widget and its handle. The widget is owned by its Qt parent (or, for a form's
// top-level widget, by the host); the handle is unregistered when the host goes.
struct WidgetHost {
    WidgetHost(QWidget* widget, HWND hwnd) : widget(widget), hwnd(hwnd) {}
    virtual ~WidgetHost();
    QPointer<QWidget> widget;
    HWND hwnd;
};

}  // namespace platform
