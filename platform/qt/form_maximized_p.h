// Layer-internal: the size of a form that is shown maximized from the start.
#pragma once

namespace platform {

struct FormHost;

// When the form is made, before the browser's OpenGL child binds the window's drawable: gives the window the
// size the window manager will maximize it to. The drawable keeps the size it was bound at for the first frame
// (llvmpipe), which would otherwise be the normal size inside the maximized frame. False, and nothing done,
// where the frame of a maximized window cannot be learned.
bool SizeAsMaximized(FormHost& host);

// On a change of the window state: the first return to the normal state after the show that followed
// SizeAsMaximized (FormHost::normalSizeOwed) gives the form
// its normal size back, which the window manager never saw.
void RestoreNormalSize(FormHost& host);

}  // namespace platform
