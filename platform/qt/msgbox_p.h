// Layer-internal: where a test build installs the function that answers message boxes; empty in the program.
// Implemented in msgbox.cpp.
#pragma once
#include <functional>

namespace platform {

struct MessageBoxCall;

std::function<int(const MessageBoxCall&)>& InstalledMessageBoxHook();

}  // namespace platform
