// Days of the demo's calendar: weekdays, the next day, days between.
#pragma once

#include "demo/session.h"
#include "export/company_data.h"

namespace vma::demo {

// Days since 1 January 1970, and back.
using exporting::DayNumber;
using exporting::FromDayNumber;
inline Day AddDays(const Day& day, long days) { return FromDayNumber(DayNumber(day) + days); }
// 0 Sunday to 6 Saturday.
inline int Weekday(const Day& day) { return int((DayNumber(day) % 7 + 11) % 7); }
inline bool IsBusinessDay(const Day& day) { return Weekday(day) >= 1 && Weekday(day) <= 5; }

}  // namespace vma::demo
