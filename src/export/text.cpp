// Code page 437 to UTF-8, trimming and cents.
#include "export/text.h"

#include <cmath>
#include <cstdlib>

#include "export/money.h"
#include "machine/cp437.h"

namespace vma::exporting {

namespace {

// Byte 255 is the PC's no-break space, a blank on the screen too.
bool IsPadding(char c) { return c == ' ' || c == '\0' || c == '\xFF'; }

}  // namespace

std::string Utf8FromCp437(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    // Printable ASCII is itself; the rest takes the PC's glyph.
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(char(b));
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsPadding(text[first])) ++first;
  while (last > first && IsPadding(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string Field(const std::string& bytes) { return Utf8FromCp437(Trimmed(bytes)); }

int64_t Cents(double amount) { return std::isfinite(amount) ? std::llround(amount * 100) : 0; }

int64_t Cents(const Real48& amount) { return Cents(amount.ToDouble()); }

std::string Decimal(int64_t cents) {
  // Unsigned, so that the most negative value has a magnitude too.
  const uint64_t magnitude = cents < 0 ? 0 - uint64_t(cents) : uint64_t(cents);
  const uint64_t whole = magnitude / 100, part = magnitude % 100;
  std::string text = (cents < 0 ? "-" : "") + std::to_string(whole) + ".";
  if (part < 10) text += "0";
  return text + std::to_string(part);
}

std::string Amount(double amount) { return Money::Of(amount).Text(); }

std::string Amount(const Real48& amount) { return Amount(amount.ToDouble()); }

}  // namespace vma::exporting
