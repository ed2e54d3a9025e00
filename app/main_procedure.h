// Main: the start-up procedure.
#pragma once

namespace app {

// The program's name, as main() gives it to the layer: the lock, the browser profile and the data folders.
inline constexpr const char* kProgramName = "zantoro";

// What a start as root is told: why the program will not run so, and what to do instead.
extern const char* const kRootRefusal;

// Refuses a start as root (unless the browser's sandbox was turned off on purpose) and a second instance,
// each with a warning; otherwise shows the main window and runs until its last window has been unloaded.
// Returns the process's exit code.
int Main();

}  // namespace app
