/*
 * Keeps a window between a smallest and a largest drag size by answering WM_GETMINMAXINFO for it.
 * RestrictSize turns the window's and the screen's twips into pixels, stores them in the
 * process-wide record, then hooks the window; storing comes first because the hooked procedure
 * reads that record. For each such message SizeLimitWndProc clamps a copy of the stored limits to
 * the current work area, and other messages go on to the saved procedure.
 */
#include "desktop/mod_restrictsize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/screen.h"
#include "platform/window.h"

namespace desktop::mod_restrictsize {

namespace {

// Process-wide: every main-window instance writes them again at its load.
SizeLimits g_limits;
platform::WNDPROC g_prevSizeLimitProc = nullptr;

// Nearest whole number, a half to the even neighbour.
std::int64_t RoundHalfEven(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

std::int32_t Divide(double twips, double twipsPerPixel) {
    const std::int64_t divisor = RoundHalfEven(twipsPerPixel);
    if (divisor == 0) return 0;
    return static_cast<std::int32_t>(RoundHalfEven(twips) / divisor);
}

}  // namespace

SizeLimits ComputeSizeLimits(double windowWidth, double windowHeight, double screenWidth, double screenHeight,
                             double twipsPerPixelX, double twipsPerPixelY) {
    SizeLimits limits;
    limits.MinTrackWidth = Divide(windowWidth, twipsPerPixelX);
    limits.MinTrackHeight = Divide(windowHeight, twipsPerPixelY);
    limits.MaxTrackWidth = Divide(screenWidth, twipsPerPixelX);
    limits.MaxTrackHeight = Divide(screenHeight, twipsPerPixelY);
    return limits;
}

SizeLimits ClampToWorkArea(const SizeLimits& limits, std::int32_t workAreaWidth, std::int32_t workAreaHeight) {
    SizeLimits clamped = limits;
    // A size of 0 or less, as from a rectangle left zeroed, leaves the minimum as it is.
    if (workAreaWidth > 0) clamped.MinTrackWidth = std::min(clamped.MinTrackWidth, workAreaWidth);
    if (workAreaHeight > 0) clamped.MinTrackHeight = std::min(clamped.MinTrackHeight, workAreaHeight);
    // Runs after the minimum has been cut, so the maximum rises no further than needed: minimum
    // 1000 and maximum 900 become 800 and 900 in a work area of 800, but 1000 and 1000 in one of
    // 1200.
    clamped.MaxTrackWidth = std::max(clamped.MaxTrackWidth, clamped.MinTrackWidth);
    clamped.MaxTrackHeight = std::max(clamped.MaxTrackHeight, clamped.MinTrackHeight);
    return clamped;
}

void ApplySizeLimits(platform::MINMAXINFO& record, const SizeLimits& limits) {
    record.ptMinTrackSize = {limits.MinTrackWidth, limits.MinTrackHeight};
    record.ptMaxTrackSize = {limits.MaxTrackWidth, limits.MaxTrackHeight};
}

void RestrictSize(platform::Form& window) {
    // The window's size at this moment becomes its minimum.
    g_limits = ComputeSizeLimits(window.Width(), window.Height(), platform::Screen::Width(), platform::Screen::Height(),
                                 platform::Screen::TwipsPerPixelX(), platform::Screen::TwipsPerPixelY());
    HookSizeLimit(window.hWnd());
}

void HookSizeLimit(platform::HWND hwnd) {
    // A failed replacement keeps the procedure saved by an earlier window.
    if (platform::WNDPROC previous = platform::SetWindowLongA(hwnd, platform::GWL_WNDPROC, &SizeLimitWndProc))
        g_prevSizeLimitProc = previous;
}

platform::LRESULT SizeLimitWndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                   platform::LPARAM lParam) {
    if (msg == platform::WM_GETMINMAXINFO) {
        if (platform::MINMAXINFO* system = platform::MinMaxInfoFromParam(lParam)) {
            platform::MINMAXINFO local;
            std::memcpy(&local, system, sizeof local);
            // A design size larger than the work area (a small or scaled screen) would push the window's edge
            // off the screen, and a minimum above the maximum would leave no size at all.
            platform::RECT area{};
            platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &area, 0);
            ApplySizeLimits(local, ClampToWorkArea(g_limits, area.right - area.left, area.bottom - area.top));
            std::memcpy(system, &local, sizeof local);
        }
        // Not passed on, so the earlier procedure cannot overwrite the limits.
        return 0;
    }
    return platform::CallWindowProcA(g_prevSizeLimitProc, hwnd, msg, wParam, lParam);
}

const SizeLimits& Limits() { return g_limits; }

platform::WNDPROC PrevSizeLimitProc() { return g_prevSizeLimitProc; }

}  // namespace desktop::mod_restrictsize
