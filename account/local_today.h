// Today's date on this computer's clock, in its local time: the day "+N" counts from.
#pragma once
#include "account/travel_date.h"

namespace account {

CalendarDate LocalToday();

}  // namespace account
