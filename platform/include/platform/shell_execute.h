// Opening addresses with the desktop's handler.
#pragma once
#include "platform/win32.h"

namespace platform {

// Only the verb "open" on an address: handed to the desktop's default handler. Returns a value > 32 on success.
HANDLE ShellExecuteA(HWND hwnd, const char* verb, const char* file, const char* parameters, const char* directory,
                     int showCommand);

}  // namespace platform
