#include "resources/program_icon.h"

// Registers the images compiled from icons.qrc (what Q_INIT_RESOURCE(icons) calls); calling it also makes the
// linker keep them, as nothing else in a program refers to them.
int qInitResources_icons();

platform::HICON ProgramIcon() {
    static const int registered = qInitResources_icons();
    (void)registered;
    return platform::LoadIconImage(":/icons/zantoro-16.png",
                                   {":/icons/zantoro-24.png", ":/icons/zantoro-32.png", ":/icons/zantoro-48.png",
                                    ":/icons/zantoro-64.png", ":/icons/zantoro-128.png", ":/icons/zantoro-256.png"});
}
