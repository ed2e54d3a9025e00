// The taskbar's height, which the notice popup rests above.
#pragma once
#include <cstdint>

namespace notice {

// Height in twips of the strip between the bottom of the work area and the bottom of the screen.
std::int16_t GetTaskbarHeight();
// Pure form of the same, given the screen height in twips, the vertical factor and the work area's bottom in pixels.
std::int16_t TaskbarHeightFrom(double screenHeightTwips, double twipsPerPixelY, std::int32_t workAreaBottom);

}  // namespace notice
