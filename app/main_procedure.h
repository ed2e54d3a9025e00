// Main: the start-up procedure.
#pragma once

namespace app {

// The program's name, as main() gives it to the layer: the lock, the browser profile and the data folders.
inline constexpr const char* kProgramName = "zantoro";

// Refuses a second instance with a warning; otherwise shows the main window and runs until its last window
// has been unloaded. Returns the process's exit code.
int Main();

}  // namespace app
