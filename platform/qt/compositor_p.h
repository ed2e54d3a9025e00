// Layer-internal: the compositor chosen before Qt starts, applied to Qt, and what the machine's OpenGL turned
// out to be, kept for the next start beside the browser's cache.
#pragma once
#include <string>
#include <vector>

#include "platform/compositor.h"

namespace platform {

// Before the QApplication: chooses, and for Software asks Qt Quick for its software scene graph and the window
// system for no OpenGL at all (nothing then makes a GL context, the browser included).
void SetUpCompositor();
// Once the QApplication stands: takes back what was set in the environment only for Qt's own start-up, so
// that programs started from here do not inherit it.
void CompositorSetUpDone();
// A form's first frame is on screen: when the choice asks for it, the renderer is looked at a while later, on
// the software path by this program started again with LookOnlyAsked().
void FirstFrameShown();
// This process was started only to look at the renderer: LookOnly (given Qt's arguments) prints what OpenGL's
// renderer is and returns the exit code, with no window, browser or anything else of the program's.
bool LookOnlyAsked();
int LookOnly(std::vector<std::string> args);

}  // namespace platform
