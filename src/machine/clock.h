// The program's clock: the machine's local time shifted by an offset that
// Ctrl-D and Ctrl-T set. The machine's own clock is never changed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "machine/machine.h"

namespace vma::platform {

// DOS's rules: a day its month has, a year from 1980 to 2099.
bool ValidDate(int year, int month, int day);
bool ValidTime(int hour, int minute, int second);
// 0 Sunday.
int Weekday(int year, int month, int day);
// The date as "2027-01-04", as files are named by it.
std::string IsoDate(const DateTime& t);

class OffsetClock {
 public:
  // The shifted time for a base time in microseconds since the epoch,
  // read as local time.
  DateTime At(int64_t baseMicros) const;
  // Each changes the offset so that the shifted clock shows the new value
  // now (at baseMicros); false (and no change) for a refused value.
  bool SetDate(int64_t baseMicros, int year, int month, int day);
  bool SetTime(int64_t baseMicros, int hour, int minute, int second);
  int64_t offsetMicros() const { return offset_; }

 private:
  int64_t offset_ = 0;
  // The local time of the last second asked for.
  mutable bool cacheValid_ = false;
  mutable int64_t cachedSecond_ = 0;
  mutable std::tm cachedTm_{};
};

// Microseconds since the epoch from the machine's clock.
int64_t SystemMicros();
// Milliseconds of a clock that only moves forward, for waits and time-outs.
int64_t SteadyMillis();

}  // namespace vma::platform
