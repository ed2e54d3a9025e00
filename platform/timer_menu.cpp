/*
 * Builds a form's timers and popup menus on QTimer, QMenu and QAction. Qt's signals lead to Tick
 * and Choose, which run the OnTimer and Click handlers under the form's protection. Timers share
 * the form's alive flag because they may outlast it, and menus hold their Qt objects through
 * QPointer because Qt may delete those first.
 */
#include "platform/timer_menu.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "platform/form_host.h"

namespace platform {

// --- Timer

struct Timer::Impl {
    Form* form;
    std::shared_ptr<bool> formAlive;  // a timer may outlive its form's object
    QTimer timer;
    int interval = 0;
    bool enabled = false;

    bool FormRuns() const { return *formAlive && !FormAccess::Host(*form).unloaded; }
    // Windows timers stop at interval 0; so does this one, rather than firing continuously.
    void Apply() {
        // Starting a running QTimer restarts its countdown, so the setters return early when
        // nothing changes.
        if (enabled && interval > 0 && FormRuns())
            timer.start(interval);
        else
            timer.stop();
    }
};

Timer::Timer(Form& form, int intervalMs, bool enabled) : d_(std::make_unique<Impl>()) {
    d_->form = &form;
    d_->formAlive = FormAccess::Host(form).alive;
    d_->interval = intervalMs;
    d_->enabled = enabled;
    FormAccess::Host(form).timers.push_back(&d_->timer);
    // The connection ends with the QTimer, which this object owns, so the captured this can't
    // dangle.
    QObject::connect(&d_->timer, &QTimer::timeout, [this] {
        if (d_->FormRuns()) Tick();
    });
    d_->Apply();
}

Timer::~Timer() {
    // Once the form is gone its host must not be touched, and there is no list left to leave.
    if (!*d_->formAlive) return;
    auto& timers = FormAccess::Host(*d_->form).timers;
    timers.erase(std::remove(timers.begin(), timers.end(), &d_->timer), timers.end());
}

int Timer::Interval() const { return d_->interval; }

void Timer::SetInterval(int ms) {
    if (ms == d_->interval) return;
    d_->interval = ms;
    d_->Apply();
}

bool Timer::Enabled() const { return d_->enabled; }

void Timer::SetEnabled(bool enabled) {
    // Enabling a stopped timer starts a full interval; enabling a running one leaves its countdown alone.
    if (enabled == d_->enabled) return;
    d_->enabled = enabled;
    d_->Apply();
}

void Timer::Tick() {
    if (!*d_->formAlive) return;
    // Keeps the form in place while the handler runs, even if the handler unloads it.
    FormHold hold(*d_->form);
    if (OnTimer) OnTimer();
}

// --- Menu

struct Menu::Impl {
    Form* form = nullptr;
    Menu* parent = nullptr;
    std::string caption;
    QPointer<QMenu> popup;     // top level, or an item that has items
    QPointer<QAction> action;  // an item
    std::vector<Menu*> items;
};

namespace {
QMenu* EnsurePopup(Menu& menu) {
    Menu::Impl& d = menu.Internals();
    if (!d.popup) {
        // The form's widget owns the popup. An item reaches this when it gets its first child, and
        // its action then opens the popup as a submenu.
        d.popup = new QMenu(FormAccess::Host(*d.form).widget);
        if (d.action) d.action->setMenu(d.popup);
    }
    return d.popup;
}
}  // namespace

Menu::Menu(Form& form, const std::string& caption, bool /*visible*/) : d_(std::make_unique<Impl>()) {
    // A form has no menu bar: a top-level menu only ever pops up.
    d_->form = &form;
    d_->caption = caption;
    EnsurePopup(*this)->setTitle(QString::fromUtf8(caption));
}

Menu::Menu(Menu& parent, const std::string& caption) : d_(std::make_unique<Impl>()) {
    d_->form = parent.d_->form;
    d_->parent = &parent;
    d_->caption = caption;
    QMenu* popup = EnsurePopup(parent);
    // A caption of "-" makes a separator, which has no click to connect.
    if (caption == "-") {
        d_->action = popup->addSeparator();
    } else {
        d_->action = popup->addAction(QString::fromUtf8(caption));
        // With the action as context, the connection goes when the destructor deletes the action.
        QObject::connect(d_->action, &QAction::triggered, d_->action, [this] { Choose(); });
    }
    parent.d_->items.push_back(this);
}

Menu::~Menu() {
    if (d_->parent) {
        auto& siblings = d_->parent->d_->items;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Items may outlive their parent; clearing the link keeps their destructors from reaching into
    // its freed list.
    for (Menu* item : d_->items) item->d_->parent = nullptr;
    // The action belongs to the parent's popup and may already have gone with it; the QPointer is
    // then null and the delete does nothing.
    delete d_->action.data();
    delete d_->popup.data();
}

std::string Menu::Caption() const { return d_->caption; }
std::vector<Menu*> Menu::Items() const { return d_->items; }

void Menu::Choose() {
    RaiseFor(*d_->form, [this] {
        if (Click) Click();
    });
}

QMenu* MenuWidget(Menu& menu) { return menu.Internals().popup; }

}  // namespace platform
