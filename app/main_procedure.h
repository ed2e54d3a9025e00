// Main: the start-up procedure.
#pragma once

namespace app {

// Refuses a second instance with a warning; otherwise shows the main window and runs until its last window
// has been unloaded. Returns the process's exit code.
int Main();

}  // namespace app
