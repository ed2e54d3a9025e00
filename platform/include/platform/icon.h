// Icons by handle, so the tray record and the forms can name the same image.
#pragma once
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// Loads an image (a Qt resource path such as ":/icons/zantoro.png", or a file) and returns its handle; 0 on failure.
// Further sizes of the same image serve where the desktop draws the icon larger (the tray, menus, the switcher).
HICON LoadIconImage(const std::string& path, const std::vector<std::string>& furtherSizes = {});

}  // namespace platform
