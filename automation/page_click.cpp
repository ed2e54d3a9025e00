#include "automation/page_click.h"

#include "platform/window.h"

namespace automation {

namespace {
// Client point (537, 44) of the page window, where the site's form takes the focus.
constexpr platform::LPARAM kClickPoint = platform::MAKELPARAM(537, 44);
static_assert(kClickPoint == 2884121);
}  // namespace

void PageClick(platform::HWND pageWindow) {
    platform::PostMessageA(pageWindow, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, kClickPoint);
    platform::PostMessageA(pageWindow, platform::WM_LBUTTONUP, 0, kClickPoint);
}

}  // namespace automation
