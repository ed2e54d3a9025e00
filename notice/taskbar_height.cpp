/*
 * Derives the taskbar's height from the gap between the screen's bottom and the work area's
 * bottom.
 */
#include "notice/taskbar_height.h"

#include <cmath>

#include "platform/screen.h"
#include "platform/window.h"

namespace notice {

std::int16_t TaskbarHeightFrom(double screenHeightTwips, double twipsPerPixelY, std::int32_t workAreaBottom) {
    // The work area is in pixels, so the subtraction is too: 11520 / 15 = 768, less 738 leaves 30,
    // and 30 * 15 gives 450 twips.
    const double screenHeightPixels = screenHeightTwips / twipsPerPixelY;
    return static_cast<std::int16_t>(std::nearbyint((screenHeightPixels - workAreaBottom) * twipsPerPixelY));
}

std::int16_t GetTaskbarHeight() {
    platform::RECT workArea{};
    platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &workArea, 0);
    return TaskbarHeightFrom(platform::Screen::Height(), platform::Screen::TwipsPerPixelY(), workArea.bottom);
}

}  // namespace notice
