// Layer-internal: a menu item's choice, raised under a hold of its form, and the Qt side of menus. Implemented
// in menu.cpp.
#pragma once
#include <QMenu>

namespace platform {

class Menu;

void RaiseChoice(Menu& item);
// The popup of a top-level menu (or of an item with items of its own); null for a plain item.
QMenu* MenuWidget(Menu& menu);

}  // namespace platform
