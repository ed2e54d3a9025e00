// The station list: its entries, their order, lengths and code-page-936 form.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "account/station_list.h"
#include "platform/codepage.h"

using account::StationList;

TEST(StationList, EntriesAtTheirPlaces) {
    const auto& list = StationList();
    ASSERT_EQ(list.size(), 1814u);
    const std::map<int, std::string> places = {
        {1, "一平浪"},  {175, "伊尔灺"}, {293, "北滘"},     {457, "壮志。"},
        {569, "宋"},    {937, "柞水。"}, {947, "株洲西。"}, {1807, "龙家营（秦皇岛）"},
        {1814, "龙镇"},
    };
    for (const auto& [place, name] : places) EXPECT_EQ(list[place - 1], name) << place;
    int fullStops = 0;
    for (const std::string& name : list) fullStops += name.find("。") != std::string::npos;
    EXPECT_EQ(fullStops, 3);
}

TEST(StationList, LengthsOrderAndUniqueness) {
    std::map<std::size_t, int> lengths;
    std::size_t characters = 0;
    std::set<std::string> seen;
    std::u16string previous;
    for (const std::string& name : StationList()) {
        const std::u16string units = platform::ToUtf16(name);
        ++lengths[units.size()];
        characters += units.size();
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
        // The empty start value sorts before any non-empty name, so the first entry passes too.
        EXPECT_LT(previous, units) << name;  // u16string compares by UTF-16 unit
        previous = units;
    }
    // The counts add up to the 1814 entries.
    EXPECT_EQ(lengths, (std::map<std::size_t, int>{{1, 1}, {2, 1200}, {3, 553}, {4, 56}, {5, 3}, {8, 1}}));
    EXPECT_EQ(characters, 4307u);
}

TEST(StationList, EveryCharacterIsDoubleByteInCodePage936) {
    for (const std::string& name : StationList()) {
        for (char16_t unit : platform::ToUtf16(name)) {
            const std::string character = platform::ToUtf8(std::u16string(1, unit));
            const std::string bytes = platform::ToAnsi(character);
            ASSERT_EQ(bytes.size(), 2u) << name;
            // A two-byte code read as a signed 16-bit number is negative: B1 B1 gives 45489 -
            // 65536 = -20047.
            EXPECT_LT(platform::AnsiCode(unit), 0) << name;
            EXPECT_EQ(platform::FromAnsi(bytes), character) << name;
        }
    }
}
