// Real48: the 6-byte real that holds every amount, price, rate and total.
// Byte 0 is the exponent e (0 means the value 0); bytes 1-5 hold a 39-bit
// fraction f, least significant byte first, with the sign in the top bit of
// byte 5. The value is (-1)^sign * (1 + f / 2^39) * 2^(e - 129).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vma {

class Real48 {
 public:
  Real48() = default;  // zero: six zero bytes

  // Rounds to the nearest value the format holds; nothing for a value
  // beyond its range (or not a number). Values too small to hold become 0.
  static std::optional<Real48> FromDouble(double value);
  // For values the program knows to be in range (amounts, rates): a value
  // out of range is held as 0 rather than wrapped.
  static Real48 Of(double value);

  static Real48 FromBytes(const uint8_t* bytes);
  void ToBytes(uint8_t* bytes) const;
  const std::array<uint8_t, 6>& bytes() const& { return bytes_; }
  // A temporary's bytes are a copy, so a reference bound to them lives on.
  std::array<uint8_t, 6> bytes() const&& { return bytes_; }

  double ToDouble() const;
  bool IsZero() const { return bytes_[0] == 0; }

  bool operator==(const Real48&) const = default;

 private:
  std::array<uint8_t, 6> bytes_{};
};

// The one cent-rounding rule: x is an amount times 100 (or an amount times a
// percentage); add 0.51 (subtract for negative x), drop the fraction, divide
// by 100.
double RoundCents(double x);

// The largest amount the program takes for money: far beyond what any field
// holds (ten characters with two decimals) or any sum of such, and far
// inside the whole cents a 64-bit integer holds. A Real48 holds up to about
// 1.7e38, so an amount beyond this can only come from a damaged file.
inline constexpr double kMoneyLimit = 1e12;
// The rates setup takes: two decimals in six characters.
inline constexpr double kRateLimit = 999.99;

bool IsMoney(double amount);
bool IsRate(double rate);
// Whole cents, to the nearest; an amount beyond the money limit is held at
// the limit, so no conversion ever leaves the integer's range.
int64_t CentsOf(double amount);

}  // namespace vma
