// The shell: the notification-area icon and opening addresses with the desktop's handler.
#pragma once
#include <array>
#include <cstdint>

#include "platform/win32.h"

namespace platform {

// Reads the 88-byte record: NIM_ADD shows an icon for (hWnd, uID) unless one exists; NIM_DELETE removes it.
// Mouse releases over the icon arrive at hWnd as uCallbackMessage with lParam WM_LBUTTONUP or WM_RBUTTONUP
// (a double click as two left releases). False where the desktop has no notification area.
BOOL Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA* data);
// Whether the desktop has a notification area now.
bool NotificationAreaAvailable();
// Pure: the record as the bytes Shell_NotifyIconA reads, and back.
std::array<std::uint8_t, 88> PackNotifyIconData(const NOTIFYICONDATA& data);
NOTIFYICONDATA UnpackNotifyIconData(const std::array<std::uint8_t, 88>& bytes);

// Only the verb "open" on an address: handed to the desktop's default handler. Returns a value > 32 on success.
HANDLE ShellExecuteA(HWND hwnd, const char* verb, const char* file, const char* parameters, const char* directory,
                     int showCommand);

}  // namespace platform
