// The date rule of the saved route: line 6's three forms, the day "+N" stands for, and the days on sale.
#include <gtest/gtest.h>

#include "account/travel_date.h"

namespace {

using account::CalendarDate;
using account::SaleWindow;
using account::TravelDate;
using Kind = account::TravelDate::Kind;

TEST(TravelDate, Line6ReadsAsOneOfThreeFormsOrNone) {
    const struct {
        const char* line;
        TravelDate date;
    } cases[] = {
        {"", {}},
        {"+0", {Kind::DaysAhead, 0, {}}},
        {"+1", {Kind::DaysAhead, 1, {}}},
        {"+14", {Kind::DaysAhead, 14, {}}},
        {"+07", {Kind::DaysAhead, 7, {}}},
        {"+15", {}},  // beyond the days on sale
        {"+99", {}},
        {"+014", {}},
        {"+", {}},
        {"-1", {}},
        {"+ 1", {}},
        {"1", {}},
        {"2027-01-03", {Kind::Fixed, 0, {2027, 1, 3}}},
        {"2028-02-29", {Kind::Fixed, 0, {2028, 2, 29}}},  // a leap year's day
        {"2027-02-29", {}},
        {"2100-02-29", {}},  // no leap day in a century not divisible by 400
        {"2000-02-29", {Kind::Fixed, 0, {2000, 2, 29}}},
        {"2027-04-31", {}},
        {"2027-13-01", {}},
        {"2027-00-10", {}},
        {"2027-01-00", {}},
        {"2027-1-3", {}},
        {"2027-01-03 ", {}},  // the reader trims; what reaches here is exact
        {"2027/01/03", {}},
        {"２０２７-01-03", {}},
        {"明天", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(account::TravelDateFromLine(c.line), c.date) << c.line;
        // What reads as a date writes back as the same form; the rest writes as the empty line.
        const std::string written = account::TravelDateLine(c.date);
        EXPECT_EQ(account::TravelDateFromLine(written), c.date) << c.line;
    }
    EXPECT_EQ(account::TravelDateLine({Kind::DaysAhead, 7, {}}), "+7");
    EXPECT_EQ(account::TravelDateLine({Kind::Fixed, 0, {2027, 1, 3}}), "2027-01-03");
    EXPECT_EQ(account::TravelDateLine({}), "");
}

TEST(TravelDate, DaysAfterTodayCrossMonthsYearsAndLeapDays) {
    const struct {
        CalendarDate today;
        int days;
        CalendarDate day;
    } cases[] = {
        {{2027, 1, 2}, 1, {2027, 1, 3}},   {{2027, 1, 31}, 1, {2027, 2, 1}},   {{2027, 2, 28}, 1, {2027, 3, 1}},
        {{2028, 2, 28}, 1, {2028, 2, 29}}, {{2027, 12, 25}, 14, {2028, 1, 8}}, {{2027, 12, 31}, 0, {2027, 12, 31}},
        {{2027, 3, 1}, -1, {2027, 2, 28}}, {{2028, 3, 1}, -1, {2028, 2, 29}},  {{2027, 1, 1}, -1, {2026, 12, 31}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(account::AddDays(c.today, c.days), c.day) << account::FormatDate(c.today) << " + " << c.days;
        if (c.days >= 0 && c.days <= account::kSaleDays) {
            EXPECT_EQ(account::DayOf({Kind::DaysAhead, c.days, {}}, c.today), c.day);
        }
    }
    EXPECT_EQ(account::DayOf({Kind::Fixed, 0, {2030, 5, 6}}, {2027, 1, 2}), (CalendarDate{2030, 5, 6}));
    EXPECT_EQ(account::DayOf({}, {2027, 1, 2}), std::nullopt);
    EXPECT_EQ(account::FormatDate({987, 6, 5}), "0987-06-05");
}

TEST(TravelDate, OnSaleFromTodayToFourteenDaysAhead) {
    const struct {
        CalendarDate today;
        CalendarDate day;
        SaleWindow window;
    } cases[] = {
        {{2027, 1, 2}, {2027, 1, 1}, SaleWindow::Passed},
        {{2027, 1, 2}, {2027, 1, 2}, SaleWindow::OnSale},
        {{2027, 1, 2}, {2027, 1, 16}, SaleWindow::OnSale},
        {{2027, 1, 2}, {2027, 1, 17}, SaleWindow::TooFar},
        {{2027, 12, 25}, {2028, 1, 8}, SaleWindow::OnSale},  // over the year's end
        {{2027, 12, 25}, {2028, 1, 9}, SaleWindow::TooFar},
        {{2028, 2, 20}, {2028, 3, 5}, SaleWindow::OnSale},  // fourteen days over a leap day
        {{2028, 2, 20}, {2028, 3, 6}, SaleWindow::TooFar},
        {{2027, 1, 1}, {2026, 12, 31}, SaleWindow::Passed},
        {{2027, 1, 2}, {2026, 1, 10}, SaleWindow::Passed},  // a later day of the month, a year before
        {{2027, 1, 2}, {2028, 1, 1}, SaleWindow::TooFar},
    };
    for (const auto& c : cases)
        EXPECT_EQ(account::CheckSaleWindow(c.day, c.today), c.window)
            << account::FormatDate(c.day) << " on " << account::FormatDate(c.today);
}

}  // namespace
