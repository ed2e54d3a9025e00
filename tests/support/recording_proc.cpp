/*
 * Records messages in one shared list and forwards them to the single procedure kept in
 * g_replaced, so only one window can be recorded at a time.
 */
#include "tests/support/recording_proc.h"

#include "platform/window.h"

namespace recorder {

namespace {
platform::WNDPROC g_replaced = nullptr;
}  // namespace

platform::LRESULT Record(platform::HWND h, platform::UINT m, platform::WPARAM w, platform::LPARAM l) {
    SeenMessages().push_back({h, m, w, l});
    // The replaced procedure's result is dropped on purpose.
    platform::CallWindowProcA(g_replaced, h, m, w, l);
    return kResult;
}

std::vector<Seen>& SeenMessages() {
    static std::vector<Seen> seen;
    return seen;
}

void InstallBeneath(platform::HWND hwnd) {
    SeenMessages().clear();
    g_replaced = platform::SetWindowLongA(hwnd, platform::GWL_WNDPROC, &Record);
}

}  // namespace recorder
