// Layer-internal: the window message that a form's size limits are asked with. Implemented in window.cpp.
#pragma once
#include "platform/win32.h"

namespace platform {

// Sends WM_GETMINMAXINFO through the window's chain with lParam standing for record.
LRESULT SendMinMaxInfo(HWND hwnd, MINMAXINFO& record);

}  // namespace platform
