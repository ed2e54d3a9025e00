// The program's icon, the same for every window and the tray: the 16 × 16 window icon in 256 colours, with the
// larger sizes that the tray and the desktop draw. The images are the app library's resources.
#pragma once
#include "platform/icon.h"

inline platform::HICON ProgramIcon() {
    return platform::LoadIconImage(":/icons/zantoro-16.png",
                                   {":/icons/zantoro-24.png", ":/icons/zantoro-32.png", ":/icons/zantoro-48.png",
                                    ":/icons/zantoro-64.png", ":/icons/zantoro-128.png", ":/icons/zantoro-256.png"});
}
