#include "resources/program_icon.h"

// The images are this library's own resources, so any library that links it gets them.
platform::HICON ProgramIcon() {
    return platform::LoadIconImage(":/icons/zantoro-16.png",
                                   {":/icons/zantoro-24.png", ":/icons/zantoro-32.png", ":/icons/zantoro-48.png",
                                    ":/icons/zantoro-64.png", ":/icons/zantoro-128.png", ":/icons/zantoro-256.png"});
}
