// mod_restrictsize: the main window cannot be dragged smaller than its design size nor larger than the screen.
#pragma once
#include <cstdint>

#include "platform/form.h"
#include "platform/win32.h"

namespace desktop::mod_restrictsize {

struct SizeLimits {
    std::int32_t MinTrackWidth = 0;
    std::int32_t MinTrackHeight = 0;
    std::int32_t MaxTrackWidth = 0;
    std::int32_t MaxTrackHeight = 0;
};

// Pure: each twips value and factor rounded to the nearest whole number (half to even), then divided,
// remainder dropped.
SizeLimits ComputeSizeLimits(double windowWidth, double windowHeight, double screenWidth, double screenHeight,
                             double twipsPerPixelX, double twipsPerPixelY);
// Pure: the limits as a window of the given work area (pixels) can follow them: the minimum no larger than the
// work area, the maximum no smaller than the minimum. Where the work area holds the design size, nothing changes.
SizeLimits ClampToWorkArea(const SizeLimits& limits, std::int32_t workAreaWidth, std::int32_t workAreaHeight);
// Pure: sets ptMinTrackSize and ptMaxTrackSize, leaves the other points.
void ApplySizeLimits(platform::MINMAXINFO& record, const SizeLimits& limits);

// Writes the process-wide limits from the window being loaded and the screen, then installs SizeLimitWndProc.
// The procedure answers them clamped to the screen's work area at the moment it is asked.
void RestrictSize(platform::Form& window);
void HookSizeLimit(platform::HWND hwnd);
platform::LRESULT SizeLimitWndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam);

const SizeLimits& Limits();
platform::WNDPROC PrevSizeLimitProc();

}  // namespace desktop::mod_restrictsize
