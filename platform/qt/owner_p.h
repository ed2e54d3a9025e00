// Layer-internal: the window a dialog belongs to. An owned dialog is transient for its owner (WM_TRANSIENT_FOR
// under X11), so the window manager keeps the two together and never minimises the dialog alone, and it is
// centred on its owner. Implemented in owner.cpp.
#pragma once

class QWidget;

namespace platform {

// A window the user can see: shown and not minimised.
bool OnScreen(const QWidget* window);
// The window of the form whose code runs now, when it is on screen; else the active form's; else the first loaded
// form's on screen (the main window's); else null. shown itself is never its own owner.
QWidget* PickOwner(const QWidget* shown);
// Makes the hidden top-level window transient for owner's window (none when owner is null or not on screen). Takes
// effect when the window is next shown, and needs doing before each showing: a native window can be made anew.
void SetOwner(QWidget& window, QWidget* owner);
// Places the window, framed as the window manager will frame it, centred on owner's frame; on the primary
// screen's work area when owner is null or not on screen. Inside a show event it knows that frame only when
// SetOwner ran before the show.
void CentreOn(QWidget& window, const QWidget* owner);

}  // namespace platform
