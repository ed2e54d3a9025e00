#include "handle_table_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <list>
#include <map>

namespace platform {

namespace {

struct Record {
    QPointer<QWidget> widget;
    WindowEntry entry;
    WNDPROC proc = nullptr;
    std::uint64_t sequence = 0;
};

// Moves a top-level window to the top of the stacking order when it is shown, raised or activated.
class StackingWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct Registry {
    std::map<HWND, Record> records;
    std::list<HWND> topLevelOrder;  // front: top of the stacking order
    HWND next = 0x00010010;         // never 0, never reused within a run
    std::uint64_t sequence = 0;
    StackingWatcher watcher;
};

// Lives for the whole process: widgets may still unregister while statics are being torn down.
Registry& R() {
    static Registry* registry = new Registry;
    return *registry;
}

Record* Find(HWND hwnd) {
    auto it = R().records.find(hwnd);
    return it == R().records.end() ? nullptr : &it->second;
}

void BringToTop(HWND hwnd) {
    auto& order = R().topLevelOrder;
    auto it = std::find(order.begin(), order.end(), hwnd);
    if (it == order.end()) return;
    order.splice(order.begin(), order, it);
}

bool StackingWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::ZOrderChange:
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            if (HWND hwnd = HandleOf(widget); hwnd && ParentOf(hwnd) == 0) BringToTop(hwnd);
        }
        break;
    default: break;
    }
    return false;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

WidgetHost::~WidgetHost() {
    UnregisterTree(hwnd);
    delete widget.data();
}

HWND RegisterWindow(QWidget* widget, WindowEntry entry) {
    Registry& r = R();
    const HWND hwnd = r.next;
    r.next += 4;
    Record record;
    record.widget = widget;
    record.proc = entry.proc ? entry.proc : &DeliverToWidget;
    record.sequence = ++r.sequence;
    const bool topLevel = entry.parent == 0;
    const bool resolved = static_cast<bool>(entry.resolve);
    record.entry = std::move(entry);
    r.records.emplace(hwnd, std::move(record));
    if (topLevel) r.topLevelOrder.push_front(hwnd);
    if (widget) {
        if (topLevel) widget->installEventFilter(&r.watcher);
        // A widget that Qt deletes on its own takes its handle with it, so no search finds a dead window.
        if (!resolved) QObject::connect(widget, &QObject::destroyed, [hwnd] { UnregisterWindow(hwnd); });
    }
    return hwnd;
}

void UnregisterWindow(HWND hwnd) {
    Registry& r = R();
    auto it = r.records.find(hwnd);
    if (it == r.records.end()) return;
    if (QWidget* widget = it->second.widget) widget->removeEventFilter(&r.watcher);
    r.records.erase(it);
    r.topLevelOrder.remove(hwnd);
}

void UnregisterTree(HWND hwnd) {
    if (!hwnd) return;
    for (HWND child : ChildrenOf(hwnd)) UnregisterTree(child);
    UnregisterWindow(hwnd);
}

bool IsRegistered(HWND hwnd) { return hwnd && Find(hwnd); }

QWidget* WidgetOf(HWND hwnd) {
    Record* record = Find(hwnd);
    if (!record) return nullptr;
    if (record->entry.resolve) return record->entry.resolve();
    return record->widget;
}

HWND HandleOf(const QWidget* widget) {
    if (!widget) return 0;
    for (const auto& [hwnd, record] : R().records)
        if (record.widget == widget) return hwnd;
    for (const auto& [hwnd, record] : R().records)
        if (record.entry.resolve && record.entry.resolve() == widget) return hwnd;
    return 0;
}

std::string ClassOf(HWND hwnd) {
    Record* record = Find(hwnd);
    return record ? record->entry.className : std::string();
}

std::string TextOf(HWND hwnd) {
    Record* record = Find(hwnd);
    if (!record) return {};
    if (record->entry.textOf) return record->entry.textOf();
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return {};
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Utf8(button->text());
    if (widget->isWindow()) return Utf8(widget->windowTitle());
    if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
    return {};
}

HWND ParentOf(HWND hwnd) {
    Record* record = Find(hwnd);
    return record ? record->entry.parent : 0;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    Registry& r = R();
    if (parent == 0) return {r.topLevelOrder.begin(), r.topLevelOrder.end()};
    struct Child {
        HWND hwnd;
        int stackIndex;  // index among its Qt siblings: Qt keeps them bottom first
        std::uint64_t sequence;
    };
    std::vector<Child> children;
    for (const auto& [hwnd, record] : r.records) {
        if (record.entry.parent != parent) continue;
        int index = -1;
        if (QWidget* widget = record.widget; widget && widget->parentWidget())
            index = static_cast<int>(widget->parentWidget()->children().indexOf(widget));
        children.push_back({hwnd, index, record.sequence});
    }
    // Top first: the later sibling in Qt's order, or failing that the later registered, lies above.
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        if (a.stackIndex != b.stackIndex) return a.stackIndex > b.stackIndex;
        return a.sequence > b.sequence;
    });
    std::vector<HWND> result;
    for (const Child& child : children) result.push_back(child.hwnd);
    return result;
}

WNDPROC WindowProcOf(HWND hwnd) {
    Record* record = Find(hwnd);
    return record ? record->proc : nullptr;
}

WNDPROC ReplaceWindowProc(HWND hwnd, WNDPROC proc) {
    Record* record = Find(hwnd);
    if (!record) return nullptr;
    WNDPROC previous = record->proc;
    record->proc = proc;
    return previous;
}

LRESULT DeliverToWidget(HWND hwnd, UINT msg, WPARAM /*wParam*/, LPARAM lParam) {
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP) return 0;
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return 0;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A button clicks on a release that follows a press it took, as a real one does; the point does not
        // matter, since a default button's bevel need not cover its corner.
        if (msg == WM_LBUTTONDOWN) {
            if (button->isEnabled()) button->setDown(true);
        } else if (button->isDown()) {
            button->setDown(false);
            button->click();
        }
        return 0;
    }
    const QPoint at(static_cast<std::int16_t>(lParam & 0xFFFF), static_cast<std::int16_t>((lParam >> 16) & 0xFFFF));
    // A pressed window takes the keyboard focus, as on the desktop the program was made for; Qt moves the focus
    // only for mouse events of its own, so the keys that follow a posted click would go elsewhere.
    if (msg == WM_LBUTTONDOWN && (widget->focusPolicy() & Qt::ClickFocus) && widget->isEnabled())
        widget->setFocus(Qt::MouseFocusReason);
    SendMouse(widget, msg == WM_LBUTTONDOWN ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at);
    return 0;
}

}  // namespace platform
