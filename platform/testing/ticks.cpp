#include "platform/testing/ticks.h"

namespace platform::seams {

void Tick(Timer& timer) {
    if (timer.OnTimer) timer.OnTimer();
}

void Choose(Menu& item) {
    if (item.Click) item.Click();
}

}  // namespace platform::seams
