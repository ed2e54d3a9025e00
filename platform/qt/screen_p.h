// Layer-internal: twips to pixels, for placing forms and controls. Implemented in screen.cpp.
#pragma once
#include <QRect>

#include "platform/controls.h"

namespace platform {

// Twips to pixels, rounded to the nearest pixel.
int PixelsX(int twips);
int PixelsY(int twips);
QRect PixelRect(const Twips& where);

}  // namespace platform
