// Layer-internal: the size of a form that is shown maximized from the start.
#pragma once
#include <QSize>

namespace platform {

struct FormHost;

// When the form is made, before the browser's OpenGL child binds the window's drawable: gives the window the
// size the window manager will maximize it to. The drawable keeps the size it was bound at for the first frame
// (llvmpipe), which would otherwise be the normal size inside the maximized frame. False, and nothing done,
// where the frame of a maximized window cannot be learned.
bool SizeAsMaximized(FormHost& host);

// The client size the form's code sees: until the first show of a form made at the maximized size, the normal
// size it would have had (the size limits are taken from it at the load), the window's own size after.
QSize ReportedSize(const FormHost& host);

// On a change of the window state: the first return to the normal state after the show that followed
// SizeAsMaximized (FormHost::normalSizeOwed) gives the form
// its normal size back, which the window manager never saw.
void RestoreNormalSize(FormHost& host);

}  // namespace platform
