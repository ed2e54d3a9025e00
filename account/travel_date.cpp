#include "account/travel_date.h"

#include <chrono>
#include <cstdio>

namespace account {

namespace {

namespace chr = std::chrono;

chr::year_month_day Ymd(const CalendarDate& date) {
    return chr::year{date.year} / chr::month{static_cast<unsigned>(date.month)} /
           chr::day{static_cast<unsigned>(date.day)};
}

bool Digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<CalendarDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!Digits(y) || !Digits(m) || !Digits(d)) return std::nullopt;
    const CalendarDate date{Number(y), Number(m), Number(d)};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || !Ymd(date).ok()) return std::nullopt;
    return date;
}

std::string FormatDate(const CalendarDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

CalendarDate AddDays(const CalendarDate& date, int days) {
    const chr::year_month_day moved{chr::sys_days{Ymd(date)} + chr::days{days}};
    return {static_cast<int>(moved.year()), static_cast<int>(static_cast<unsigned>(moved.month())),
            static_cast<int>(static_cast<unsigned>(moved.day()))};
}

TravelDate TravelDateFromLine(std::string_view line) {
    if (line.size() >= 2 && line.size() <= 3 && line[0] == '+' && Digits(line.substr(1))) {
        const int days = Number(line.substr(1));
        if (days <= kSaleDays) return {TravelDate::Kind::DaysAhead, days, {}};
        return {};
    }
    if (const std::optional<CalendarDate> fixed = ParseDate(line)) return {TravelDate::Kind::Fixed, 0, *fixed};
    return {};
}

std::string TravelDateLine(const TravelDate& date) {
    switch (date.kind) {
    // Appended rather than "+" + text: GCC 12 warns falsely of an overlap in that operator (its bug 105329).
    case TravelDate::Kind::DaysAhead: return std::string("+").append(std::to_string(date.daysAhead));
    case TravelDate::Kind::Fixed: return FormatDate(date.fixed);
    case TravelDate::Kind::None: break;
    }
    return {};
}

std::optional<CalendarDate> DayOf(const TravelDate& date, const CalendarDate& today) {
    switch (date.kind) {
    case TravelDate::Kind::DaysAhead: return AddDays(today, date.daysAhead);
    case TravelDate::Kind::Fixed: return date.fixed;
    case TravelDate::Kind::None: break;
    }
    return std::nullopt;
}

SaleWindow CheckSaleWindow(const CalendarDate& day, const CalendarDate& today) {
    if (day < today) return SaleWindow::Passed;
    if (AddDays(today, kSaleDays) < day) return SaleWindow::TooFar;
    return SaleWindow::OnSale;
}

}  // namespace account
