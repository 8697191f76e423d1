// Exact cents: a sign and a magnitude in limbs of nine decimal digits.
#include "export/money.h"

#include <cmath>

#include "export/text.h"

namespace vma::exporting {

namespace {

constexpr uint32_t kBase = 1000000000;

// magnitude = magnitude * factor + carry, for a small factor.
void MultiplyAdd(std::vector<uint32_t>& limbs, uint32_t factor, uint32_t carry) {
  for (uint32_t& limb : limbs) {
    const uint64_t v = uint64_t(limb) * factor + carry;
    limb = uint32_t(v % kBase);
    carry = uint32_t(v / kBase);
  }
  while (carry > 0) {
    limbs.push_back(carry % kBase);
    carry /= kBase;
  }
}

std::vector<uint32_t> Limbs(uint64_t magnitude) {
  std::vector<uint32_t> limbs;
  for (; magnitude > 0; magnitude /= kBase) limbs.push_back(uint32_t(magnitude % kBase));
  return limbs;
}

}  // namespace

Money Money::FromCents(int64_t cents) {
  Money m;
  m.negative_ = cents < 0;
  // Unsigned, so that the most negative value has a magnitude too.
  m.limbs_ = Limbs(cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents));
  m.Trim();
  return m;
}

Money Money::Of(double amount) {
  constexpr double kWholeDollars = 9007199254740992.0;  // 2^53
  if (!std::isfinite(amount) || std::fabs(amount) < kWholeDollars) return FromCents(Cents(amount));
  // From 2^53 up a double is a whole number: its 53-bit mantissa shifted
  // left, then made cents.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(amount), &exponent);
  Money m;
  m.limbs_ = Limbs(uint64_t(std::ldexp(fraction, 53)));
  for (int bit = 53; bit < exponent; ++bit) MultiplyAdd(m.limbs_, 2, 0);
  MultiplyAdd(m.limbs_, 100, 0);
  m.negative_ = amount < 0;
  m.Trim();
  return m;
}

std::string Money::Text() const {
  // The magnitude's digits, at least three so that there are cents and a
  // whole part.
  std::string digits;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    std::string part = std::to_string(limbs_[i]);
    if (i + 1 < limbs_.size()) part.insert(0, 9 - part.size(), '0');
    digits.insert(0, part);
  }
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return (negative_ ? "-" : "") + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

Money Money::operator-() const {
  Money m = *this;
  m.negative_ = !negative_ && !limbs_.empty();
  return m;
}

int Money::CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

Money& Money::operator+=(const Money& other) {
  if (negative_ == other.negative_) {
    uint32_t carry = 0;
    for (size_t i = 0; i < other.limbs_.size() || carry > 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const uint32_t v = limbs_[i] + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
      limbs_[i] = v % kBase;
      carry = v / kBase;
    }
    return *this;
  }
  // Opposite signs: the smaller magnitude from the larger, which keeps its sign.
  const bool otherLarger = CompareMagnitude(limbs_, other.limbs_) < 0;
  std::vector<uint32_t> large = otherLarger ? other.limbs_ : limbs_;
  const std::vector<uint32_t>& small = otherLarger ? limbs_ : other.limbs_;
  int64_t borrow = 0;
  for (size_t i = 0; i < large.size(); ++i) {
    int64_t v = int64_t(large[i]) - borrow - (i < small.size() ? small[i] : 0);
    borrow = v < 0 ? 1 : 0;
    large[i] = uint32_t(v + borrow * kBase);
  }
  limbs_ = std::move(large);
  if (otherLarger) negative_ = other.negative_;
  Trim();
  return *this;
}

void Money::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  if (limbs_.empty()) negative_ = false;
}

}  // namespace vma::exporting
