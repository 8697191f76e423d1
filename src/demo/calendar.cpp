// The demo's calendar arithmetic (proleptic Gregorian, from the civil-day
// algorithm).
#include "demo/calendar.h"

namespace vma::demo {

// Converts dates to and from a day count by starting the year in March, so a leap day comes last:
// 1 January 1970 is day 306 of year 1969 and gives 0.
long DayNumber(const Day& d) {
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Leap days come out of doe before the division by 365; mp 10 and 11 are January and February of
// the following year.
Day FromDayNumber(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return Day{int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

}  // namespace vma::demo
