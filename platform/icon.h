// Icons by handle, so the tray record and the forms can name the same image.
#pragma once
#include <string>

#include "platform/win32.h"

namespace platform {

// Loads an image (a Qt resource path such as ":/icons/zantoro.png", or a file) and returns its handle; 0 on failure.
HICON LoadIconImage(const std::string& path);

}  // namespace platform
