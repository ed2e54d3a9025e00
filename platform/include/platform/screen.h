// The screen: its size in twips and twips per pixel.
#pragma once

namespace platform {

// The screen: size in twips and twips per pixel (1440 / logical DPI).
struct Screen {
    static int Width();
    static int Height();
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();
};

}  // namespace platform
