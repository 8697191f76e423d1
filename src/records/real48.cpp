// Conversions between Real48 and double.
#include "records/real48.h"

#include <algorithm>
#include <cmath>

namespace vma {

// Converts doubles to and from six bytes: an exponent raised by 129, 39 fraction bits with the
// lowest byte first, and the sign in the top bit of the last byte. A zero first byte means zero.
// The helpers at the end round, test and convert money amounts and rates held as doubles.
std::optional<Real48> Real48::FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  Real48 r;
  if (value == 0.0) return r;
  bool negative = value < 0;
  int exp2 = 0;
  double mantissa = std::frexp(std::fabs(value), &exp2);  // [0.5, 1)
  // (1 + f / 2^39) * 2^(e - 129) with the leading 1 implied.
  double scaled = std::ldexp(mantissa * 2.0 - 1.0, 39);
  uint64_t fraction = static_cast<uint64_t>(std::nearbyint(scaled));
  // 10 is 0.625 * 2^4, so e is 132 and the fraction 2^37: bytes 84 00 00 00 00 20.
  int e = exp2 - 1 + 129;
  // Rounding can reach 2^39, which is 1.0 at the next exponent.
  if (fraction >= (uint64_t{1} << 39)) {
    fraction = 0;
    ++e;
  }
  if (e > 255) return std::nullopt;
  if (e < 1) return r;  // too small to hold: zero
  r.bytes_[0] = static_cast<uint8_t>(e);
  for (int i = 0; i < 5; ++i) r.bytes_[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  r.bytes_[5] &= 0x7F;
  if (negative) r.bytes_[5] |= 0x80;
  return r;
}

// Values too large to hold, infinities and NaN become zero.
Real48 Real48::Of(double value) {
  auto r = FromDouble(value);
  return r ? *r : Real48{};
}

Real48 Real48::FromBytes(const uint8_t* bytes) {
  Real48 r;
  for (int i = 0; i < 6; ++i) r.bytes_[i] = bytes[i];
  return r;
}

void Real48::ToBytes(uint8_t* bytes) const {
  for (int i = 0; i < 6; ++i) bytes[i] = bytes_[i];
}

double Real48::ToDouble() const {
  if (bytes_[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= uint64_t{bytes_[1 + i]} << (8 * i);
  fraction &= (uint64_t{1} << 39) - 1;
  double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -39),
                            static_cast<int>(bytes_[0]) - 129);
  return (bytes_[5] & 0x80) ? -value : value;
}

double RoundCents(double x) {
  // x counts cents: 1234.5 gives 12.35, and -1234.5 gives -12.35.
  double shifted = x >= 0 ? x + 0.51 : x - 0.51;
  return std::trunc(shifted) / 100.0;
}

bool IsMoney(double amount) { return std::isfinite(amount) && std::fabs(amount) < kMoneyLimit; }

bool IsRate(double rate) { return std::isfinite(rate) && std::fabs(rate) <= kRateLimit; }

int64_t CentsOf(double amount) {
  // Clamping lets NaN through, and llround has no defined result for it.
  if (std::isnan(amount)) return 0;
  const double held = std::clamp(amount, -kMoneyLimit, kMoneyLimit);
  return std::llround(held * 100);
}

}  // namespace vma
