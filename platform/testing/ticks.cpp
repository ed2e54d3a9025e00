#include "platform/testing/ticks.h"

#include "menu_p.h"
#include "timer_p.h"

namespace platform::seams {

// As the real tick and choice: under a hold of the form, nothing for an unloaded one.
void Tick(Timer& timer) { RaiseTick(timer); }

void Choose(Menu& item) { RaiseChoice(item); }

}  // namespace platform::seams
