// The query page's travel date and its 查询, after both stations are confirmed: the route's date typed into the
// date field as keys and read back, the date picker closed with Tab, then, when the route asks for it, a click
// on 查询. A day the site does not sell tickets for is not typed, and 查询 is pressed only after a date the page
// kept.
#pragma once
#include <string>

#include "account/account_values.h"
#include "automation/page_driver.h"

namespace automation {

// The date, then the press, as route asks; today is the day "+N" counts from. Stops with a message where the
// page does not take or keep the date, or has no 查询 to click.
FillResult DateAndQuery(PageDriver& page, const account::Route& route, const account::CalendarDate& today);

// Pure: what of the route a fill left undone ("日期没有填写，也没有查询。"); empty when it asks for neither.
std::string DateLeftUndone(const account::Route& route);
// Pure: why day is not typed, passed or beyond the days on sale, with what is left undone; empty when on sale.
std::string DateRefusal(const account::CalendarDate& day, const account::CalendarDate& today,
                        const account::Route& route);

}  // namespace automation
