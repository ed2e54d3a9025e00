// Running a timer's tick or a menu item's click at once, as the next tick or a click would.
#pragma once

#include "platform/menu.h"
#include "platform/timer.h"

namespace platform::seams {

void Tick(Timer& timer);
void Choose(Menu& item);

}  // namespace platform::seams
