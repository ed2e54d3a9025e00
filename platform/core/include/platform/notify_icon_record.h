// The notification-area icon's record, as the bytes the shell reads.
#pragma once
#include <array>
#include <cstdint>

#include "platform/win32.h"

namespace platform {

// Pure: the record as the bytes Shell_NotifyIconA reads, and back.
std::array<std::uint8_t, 88> PackNotifyIconData(const NOTIFYICONDATA& data);
NOTIFYICONDATA UnpackNotifyIconData(const std::array<std::uint8_t, 88>& bytes);

}  // namespace platform
