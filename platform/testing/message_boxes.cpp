/*
 * Puts the test's hook in the layer's slot, replacing any earlier one.
 */
#include "platform/testing/message_boxes.h"

#include "msgbox_p.h"

namespace platform::seams {

void SetMessageBoxHook(MessageBoxHook hook) { InstalledMessageBoxHook() = std::move(hook); }

}  // namespace platform::seams
