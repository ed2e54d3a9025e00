// Layer-internal: the Qt side of menus. Implemented in menu.cpp.
#pragma once
#include <QMenu>

#include "platform/form.h"

namespace platform {

// The popup of a top-level menu (or of an item with items of its own); null for a plain item.
QMenu* MenuWidget(Menu& menu);

}  // namespace platform
