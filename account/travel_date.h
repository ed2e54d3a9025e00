// The travel date of the saved route (line 6 of the account file) and the date rule: none, N days after today,
// or a fixed day; the site sells tickets for today and the next 14 days. Pure functions: today is given.
#pragma once
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace account {

// A day of the calendar, as the site writes it: YYYY-MM-DD.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CalendarDate&) const = default;
};

// The last day the site sells tickets for, counted from today (today itself is day 0).
inline constexpr int kSaleDays = 14;

struct TravelDate {
    enum class Kind {
        None,       // the fill leaves the page's date as it is
        DaysAhead,  // daysAhead days after the day of the fill, local time
        Fixed,      // the day fixed
    } kind = Kind::None;
    int daysAhead = 0;  // 0 to kSaleDays
    CalendarDate fixed;
    bool operator==(const TravelDate&) const = default;
};

// "YYYY-MM-DD" of a real day of the calendar, four, two and two digits; nothing for any other text.
std::optional<CalendarDate> ParseDate(std::string_view text);
std::string FormatDate(const CalendarDate& date);
// The day count days after date (before it for a negative count).
CalendarDate AddDays(const CalendarDate& date, int days);

// Line 6 as the file holds it: empty, "+N" (N from 0 to kSaleDays, one or two digits) or "YYYY-MM-DD"; any
// other text reads as no date.
TravelDate TravelDateFromLine(std::string_view line);
std::string TravelDateLine(const TravelDate& date);

// The day the travel date stands for when the fill runs on today; nothing when it has none.
std::optional<CalendarDate> DayOf(const TravelDate& date, const CalendarDate& today);

// Where a day lies against the days on sale, today to today + kSaleDays.
enum class SaleWindow { OnSale, Passed, TooFar };
SaleWindow CheckSaleWindow(const CalendarDate& day, const CalendarDate& today);

}  // namespace account
