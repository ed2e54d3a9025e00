// Layer-internal: a menu's inside, its items' choice raised under a hold of the form, and its Qt side.
// Implemented in menu.cpp.
#pragma once
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/menu.h"

namespace platform {

struct Menu::Impl {
    Form* form = nullptr;
    Menu* parent = nullptr;
    std::string caption;
    bool enabled = true;
    QPointer<QMenu> popup;     // top level, or an item that has items
    QPointer<QAction> action;  // an item
    std::vector<Menu*> items;
};

void RaiseChoice(Menu& item);
// The popup of a top-level menu (or of an item with items of its own); null for a plain item.
QMenu* MenuWidget(Menu& menu);

}  // namespace platform
