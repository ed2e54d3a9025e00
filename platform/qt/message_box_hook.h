// Layer-internal: where a test build installs the function that answers message boxes; empty in the program.
// Implemented in msgbox.cpp.
#pragma once
#include <functional>

#include "platform/msgbox.h"

namespace platform {

std::function<int(const MessageBoxCall&)>& InstalledMessageBoxHook();

}  // namespace platform
