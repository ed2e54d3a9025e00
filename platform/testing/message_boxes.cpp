#include "platform/testing/message_boxes.h"

#include "message_box_hook.h"

namespace platform::seams {

void SetMessageBoxHook(MessageBoxHook hook) { InstalledMessageBoxHook() = std::move(hook); }

}  // namespace platform::seams
