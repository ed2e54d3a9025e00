// The program's icon, the same for every window and the tray: the 16 × 16 window icon in 256 colours, with the
// larger sizes that the tray and the desktop draw.
#pragma once
#include "platform/icon.h"

platform::HICON ProgramIcon();
