// The notification-area icon.
#pragma once
#include <cstdint>

#include "platform/win32.h"

namespace platform {

// Reads the 88-byte record: NIM_ADD shows an icon for (hWnd, uID) unless one exists; NIM_DELETE removes it.
// Mouse releases over the icon arrive at hWnd as uCallbackMessage with lParam WM_LBUTTONUP or WM_RBUTTONUP
// (a double click as two left releases). False where the desktop has no notification area.
BOOL Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA* data);
// Whether the desktop has a notification area now.
bool NotificationAreaAvailable();

}  // namespace platform
