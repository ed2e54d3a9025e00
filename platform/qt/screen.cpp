/*
 * Converts between twips, 1440 to the logical inch, and the primary screen's pixels through a
 * whole number of twips per pixel, asking the screen anew on each call.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "screen_p.h"

namespace platform {

namespace {
QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }
}  // namespace

int Screen::TwipsPerPixelX() {
    QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // 96 dpi gives 15 and 144 dpi gives 10; the floor of 1 keeps PixelsX from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

int Screen::TwipsPerPixelY() {
    QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

int Screen::Width() {
    QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().width() * TwipsPerPixelX() : 0;
}

int Screen::Height() {
    QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().height() * TwipsPerPixelY() : 0;
}

int PixelsX(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / Screen::TwipsPerPixelX())); }
int PixelsY(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / Screen::TwipsPerPixelY())); }
// Position and size round separately: at 15 twips per pixel, left 7 and width 7 both give 0,
// though 14 gives 1.
QRect PixelRect(const Twips& w) { return {PixelsX(w.left), PixelsY(w.top), PixelsX(w.width), PixelsY(w.height)}; }

}  // namespace platform
