// Layer-internal: the image behind an icon handle. Implemented in icon.cpp.
#pragma once
#include <QIcon>

#include "platform/win32.h"

namespace platform {

// The image of a handle from LoadIconImage; a null icon for 0 or an unknown handle.
QIcon IconImage(HICON icon);

}  // namespace platform
