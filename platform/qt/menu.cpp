#include "platform/menu.h"

#include <algorithm>

#include "form_p.h"
#include "layer_access_p.h"
#include "menu_p.h"

namespace platform {

namespace {
QMenu* EnsurePopup(Menu& menu) {
    auto& d = LayerAccess::Inside(menu);
    if (!d.popup) {
        d.popup = new QMenu(LayerAccess::Host(*d.form).widget);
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
    if (caption == "-") {
        d_->action = popup->addSeparator();
    } else {
        d_->action = popup->addAction(QString::fromUtf8(caption));
        QObject::connect(d_->action, &QAction::triggered, d_->action, [this] { RaiseChoice(*this); });
    }
    parent.d_->items.push_back(this);
}

Menu::~Menu() {
    if (d_->parent) {
        auto& siblings = d_->parent->d_->items;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Items may outlive their parent; without this their own destructors would reach into its
    // freed list.
    for (Menu* item : d_->items) item->d_->parent = nullptr;
    // Both pointers are null when Qt has already deleted the object along with its owner, and the
    // delete then does nothing.
    delete d_->action.data();
    delete d_->popup.data();
}

std::string Menu::Caption() const { return d_->caption; }
std::vector<Menu*> Menu::Items() const { return d_->items; }

bool Menu::Enabled() const { return d_->enabled; }

void Menu::SetEnabled(bool value) {
    d_->enabled = value;
    if (d_->action) d_->action->setEnabled(value);
}

void RaiseChoice(Menu& item) {
    if (!item.Enabled()) return;
    RaiseFor(*LayerAccess::Inside(item).form, [&] {
        if (item.Click) item.Click();
    });
}

QMenu* MenuWidget(Menu& menu) { return LayerAccess::Inside(menu).popup; }

}  // namespace platform
