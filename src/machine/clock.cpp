// The offset clock, and DOS's date and time rules.
#include "machine/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vma::platform {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table unchecked; ValidDate tests the
// month before it calls this.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::tm LocalTm(int64_t micros) {
  // Rounds down before the epoch too: -1 microsecond gives second -1, where plain division would
  // give 0. SubsecondMicros then gives the matching 999999.
  time_t seconds = static_cast<time_t>(micros >= 0 ? micros / 1000000 : (micros - 999999) / 1000000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return tm;
}

int64_t MicrosOfLocal(std::tm tm, int64_t subsecondMicros) {
  // Lets mktime work out daylight saving for the new date; the flag carried over from the old date
  // could shift the result by an hour.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm)) * 1000000 + subsecondMicros;
}

int64_t SubsecondMicros(int64_t micros) {
  int64_t r = micros % 1000000;
  return r < 0 ? r + 1000000 : r;
}

}  // namespace

bool ValidDate(int year, int month, int day) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  return day <= DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string IsoDate(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

int Weekday(int year, int month, int day) {
  // Zeller-like count of days from a known Sunday.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day comes last in its year. For
  // 2027-01-04: 2026 + 506 - 20 + 5 + 0 + 4 = 2521, and 2521 % 7 = 1, Monday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

DateTime OffsetClock::At(int64_t baseMicros) const {
  int64_t micros = baseMicros + offset_;
  // The local time of a second is worked out once: the status line asks
  // for the time at every printed text.
  const int64_t second = micros >= 0 ? micros / 1000000 : (micros - 999999) / 1000000;
  // The key is the shifted second, so a changed offset needs no clearing of the cache. The flag is
  // needed because 0 is itself a valid second.
  if (!cacheValid_ || second != cachedSecond_) {
    cachedTm_ = LocalTm(micros);
    cachedSecond_ = second;
    cacheValid_ = true;
  }
  const std::tm& tm = cachedTm_;
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.weekday = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // Taken from the micros on every call, since the cached time holds whole seconds only.
  t.hundredths = static_cast<int>(SubsecondMicros(micros) / 10000);
  return t;
}

bool OffsetClock::SetDate(int64_t baseMicros, int year, int month, int day) {
  if (!ValidDate(year, month, day)) return false;
  int64_t shifted = baseMicros + offset_;
  std::tm tm = LocalTm(shifted);
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // Replaces the old offset rather than adding to it; the time of day carries on, down to its
  // fraction of a second.
  offset_ = MicrosOfLocal(tm, SubsecondMicros(shifted)) - baseMicros;
  return true;
}

bool OffsetClock::SetTime(int64_t baseMicros, int hour, int minute, int second) {
  if (!ValidTime(hour, minute, second)) return false;
  int64_t shifted = baseMicros + offset_;
  std::tm tm = LocalTm(shifted);
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // The date stays, and the zero fraction makes the typed second begin exactly at baseMicros.
  offset_ = MicrosOfLocal(tm, 0) - baseMicros;
  return true;
}

int64_t SystemMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SteadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vma::platform
