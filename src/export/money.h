// Amounts of the books as exact whole cents, of any size: the balances,
// openings and assertions of the books are sums of thousands of amounts,
// and a damaged or foreign file can hold amounts far beyond the cents a
// 64-bit integer holds (a Real48 goes up to about 1.7e38), so the sums are
// kept digit for digit and never rounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/real48.h"

namespace vma::exporting {

class Money {
 public:
  Money() = default;  // zero
  static Money FromCents(int64_t cents);
  // The cents of an amount as Amount (text.h) writes it: the program's own
  // rounding below 2^53, whole dollars above.
  static Money Of(double amount);
  static Money Of(const Real48& amount) { return Of(amount.ToDouble()); }

  bool IsZero() const { return limbs_.empty(); }
  bool IsNegative() const { return negative_; }
  // "1234.56", "-0.05": as Decimal and Amount write amounts.
  std::string Text() const;

  Money operator-() const;
  Money& operator+=(const Money& other);
  Money& operator-=(const Money& other) { return *this += -other; }
  friend Money operator+(Money a, const Money& b) { return a += b; }
  friend Money operator-(Money a, const Money& b) { return a -= b; }
  bool operator==(const Money&) const = default;
  friend bool operator<(const Money& a, const Money& b) { return (a - b).IsNegative(); }

 private:
  // The magnitude in base 10^9, least significant limb first, no leading
  // zero limbs; zero is no limb and never negative.
  std::vector<uint32_t> limbs_;
  bool negative_ = false;

  static int CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
  void Trim();
};

}  // namespace vma::exporting
