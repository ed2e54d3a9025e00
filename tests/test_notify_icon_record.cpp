// The tray record as the bytes the shell reads: little-endian fields and the code-page-936 tip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/notify_icon_record.h"

using namespace platform;

namespace {

TEST(NotifyIconData, PacksLittleEndianFieldsAndTheTipAndRoundTrips) {
    NOTIFYICONDATA data{};
    data.cbSize = 88;
    data.hWnd = 0x01020304;
    data.uID = 7;
    data.uFlags = 0x11223344;
    data.uCallbackMessage = 2025;
    data.hIcon = 0xA0B0C0D0;
    std::memset(data.szTip, ' ', sizeof data.szTip);
    const std::string ansi = ToAnsi("火车 Zantoro");
    std::memcpy(data.szTip, ansi.data(), ansi.size());
    data.szTip[ansi.size()] = '\0';

    const std::array<std::uint8_t, 88> bytes = PackNotifyIconData(data);
    const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 24);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{88,   0,    0,    0,    4,    3,    2, 1, 7,    0,    0,    0,
                                               0x44, 0x33, 0x22, 0x11, 0xE9, 0x07, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 24, ansi.size()), ansi);
    EXPECT_EQ(bytes[24 + ansi.size()], 0);
    EXPECT_EQ(bytes[87], ' ');  // the rest of the field as it was

    const NOTIFYICONDATA back = UnpackNotifyIconData(bytes);
    EXPECT_EQ(std::memcmp(&back, &data, sizeof data), 0);
    EXPECT_EQ(PackNotifyIconData(back), bytes);
}

}  // namespace
