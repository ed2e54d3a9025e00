// The page click that gives the site's form the focus before a fill types into it.
#pragma once
#include "platform/win32.h"

namespace automation {

// The page click: left press and release posted to the page window at client point (537, 44).
void PageClick(platform::HWND pageWindow);

}  // namespace automation
