/*
 * Converts a NOTIFYICONDATA to and from an 88-byte record of six 32-bit fields and the tip text,
 * with both directions spelling out the same offsets, so a layout change must be made in each.
 */
#include <cstring>

#include "platform/notify_icon_record.h"

namespace platform {

namespace {

void PutU32(std::array<std::uint8_t, 88>& bytes, std::size_t at, std::uint32_t value) {
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::array<std::uint8_t, 88>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Widened before shifting, since a byte of 0x80 or more promoted to int would reach the sign
    // bit at i = 3.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

constexpr std::size_t kTipOffset = 24;

}  // namespace

std::array<std::uint8_t, 88> PackNotifyIconData(const NOTIFYICONDATA& data) {
    std::array<std::uint8_t, 88> bytes{};
    PutU32(bytes, 0, data.cbSize);
    PutU32(bytes, 4, data.hWnd);
    PutU32(bytes, 8, data.uID);
    PutU32(bytes, 12, data.uFlags);
    PutU32(bytes, 16, data.uCallbackMessage);
    PutU32(bytes, 20, data.hIcon);
    // Copies the whole array, not just up to a terminator; it must fit the 88 - 24 = 64 bytes
    // left.
    std::memcpy(bytes.data() + kTipOffset, data.szTip, sizeof data.szTip);
    return bytes;
}

NOTIFYICONDATA UnpackNotifyIconData(const std::array<std::uint8_t, 88>& bytes) {
    NOTIFYICONDATA data{};
    data.cbSize = GetU32(bytes, 0);
    data.hWnd = GetU32(bytes, 4);
    data.uID = GetU32(bytes, 8);
    data.uFlags = GetU32(bytes, 12);
    data.uCallbackMessage = GetU32(bytes, 16);
    data.hIcon = GetU32(bytes, 20);
    std::memcpy(data.szTip, bytes.data() + kTipOffset, sizeof data.szTip);
    return data;
}

}  // namespace platform
