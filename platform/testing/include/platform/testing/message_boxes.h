// Answering message boxes in advance: the hook records each call and answers at once, instead of a modal box.
#pragma once
#include <functional>

#include "platform/msgbox.h"

namespace platform::seams {

using MessageBoxHook = std::function<int(const MessageBoxCall&)>;
// An empty hook brings the real boxes back.
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform::seams
