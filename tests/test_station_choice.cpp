// The station fill's pure part: the texts it types into a station box, and how it reads the suggestion list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/station_choice.h"

namespace {

using Texts = std::vector<std::string>;

TEST(StationTexts, CodeThenEveryInitialThenTheName) {
    const struct {
        const char* name;
        Texts texts;
    } cases[] = {
        {"北京", {"BJ", "北京"}},  // the initials are the code
        {"上海南", {"SHN", "上海南"}},
        {"上海虹桥", {"SHQ", "SHHQ", "上海虹桥"}},  // the code drops a character's initial
        {"乌拉特前旗", {"WLQ", "WLTQQ", "乌拉特前旗"}},
        {"深圳", {"S圳", "深圳"}},  // a character outside the table: no initials text
        {"株洲西。", {"ZZ。", "株洲西。"}},
        {"龙家营（秦皇岛）", {"LJ）", "龙家营（秦皇岛）"}},
        {"宋", {"S", "宋"}},
        {"abcd", {"abd", "abcd"}},  // the name is its own initials: tried once
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(automation::StationTexts(c.name), c.texts) << c.name;
}

TEST(StationTexts, TheListHeadTellsWhetherTheListFollowedTheText) {
    using automation::ListHead;
    using automation::ReadListHead;
    EXPECT_EQ(ReadListHead("按\"BJ\"检索：", "BJ"), ListHead::Found);
    EXPECT_EQ(ReadListHead("无法匹配:SHQ", "SHQ"), ListHead::NoMatch);
    EXPECT_EQ(ReadListHead("按\"B\"检索：", "BJ"), ListHead::Stale);    // one key behind
    EXPECT_EQ(ReadListHead("按\"BJ\"检索：", "SHQ"), ListHead::Stale);  // an earlier text's list
    EXPECT_EQ(ReadListHead("无法匹配:SH", "SHQ"), ListHead::Stale);
    EXPECT_EQ(ReadListHead("", "BJ"), ListHead::Stale);
    EXPECT_EQ(ReadListHead("按\"bj\"检索：", "BJ"), ListHead::Stale);  // the head repeats the text exactly
}

TEST(StationTexts, StepsReachOnlyTheLineThatIsExactlyTheName) {
    using automation::StepsToName;
    const Texts page = {"北京北", "北京东", "北京", "北京南", "北京西", "白涧"};
    EXPECT_EQ(StepsToName(page, 0, "北京"), 2);
    EXPECT_EQ(StepsToName(page, 0, "北京北"), 0);
    EXPECT_EQ(StepsToName(page, 4, "北京东"), -3);
    EXPECT_EQ(StepsToName(page, -1, "白涧"), 5);
    EXPECT_EQ(StepsToName(page, 0, "北"), std::nullopt);  // a line that only begins with it is not it
    EXPECT_EQ(StepsToName(page, 0, "北京 "), std::nullopt);
    EXPECT_EQ(StepsToName({}, -1, "北京"), std::nullopt);
}

}  // namespace
