// Notices Qt prints for a choice the program already made, dropped before they reach the terminal.
#pragma once

namespace platform {

// Installs the filter; every other message goes on to the handler that was there before.
void DropKnownNotices();

}  // namespace platform
