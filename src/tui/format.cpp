// Number-to-text routines: integers, money with and without thousands
// commas, account numbers, document file names and the small column helpers
// that work on the work string and the editor buffer.
#include "tui/format.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "tui/field_editor.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

std::string RightAligned(const std::string& text, int width) {
  if (int(text.size()) >= width) return text;
  std::string out;
  out.reserve(size_t(width));
  out.append(size_t(width - int(text.size())), ' ');
  out += text;
  return out;
}

// The value with the given decimals and no padding. The scaling runs in long
// double, which holds a double times 10^4 without loss, so that a value held
// exactly at a half cent rounds away from zero.
std::string PlainReal(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
  }
  long double scale = 1.0L;
  for (int i = 0; i < decimals; ++i) scale *= 10.0L;
  long double scaled = std::fabs(static_cast<long double>(value)) * scale;
  long double rounded = std::roundl(scaled);
  if (rounded >= 1e18L) {
    // Far beyond any amount: the C library's digits will do.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
  }
  auto units = static_cast<unsigned long long>(rounded);
  // A value that rounds to zero shows no sign.
  const bool negative = value < 0 && units != 0;
  // The digits, least significant first, with a digit before the point.
  char digits[32];
  int count = 0;
  do {
    digits[count++] = char('0' + units % 10);
    units /= 10;
  } while (units != 0);
  while (count <= decimals && count < int(sizeof digits)) digits[count++] = '0';
  std::string text;
  text.reserve(size_t(count) + 2);
  if (negative) text.push_back('-');
  for (int i = count - 1; i >= 0; --i) {
    text.push_back(digits[i]);
    if (i == decimals && decimals > 0) text.push_back('.');
  }
  return text;
}

// Commas between the thousands of the integer part.
std::string Grouped(const std::string& plain) {
  size_t start = plain.empty() || plain[0] != '-' ? 0 : 1;
  size_t end = plain.find('.');
  if (end == std::string::npos) end = plain.size();
  std::string text(plain, 0, start);
  for (size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) text.push_back(',');
    text.push_back(plain[i]);
  }
  text.append(plain, end, std::string::npos);
  return text;
}

}  // namespace

std::string FormatLong(int32_t value, int width) {
  return RightAligned(std::to_string(value), width);
}

std::string FormatReal(double value, int width, int decimals) {
  return RightAligned(PlainReal(value, decimals), width);
}

std::string FormatMoney(const Real48& value, int width) { return FormatMoney(value.ToDouble(), width); }

std::string FormatMoney(double value, int width) { return FormatReal(value, width, 2); }

std::string FormatMoneyGrouped(const Real48& value, int width) {
  return FormatMoneyGrouped(value.ToDouble(), width);
}

std::string FormatMoneyGrouped(double value, int width) {
  return RightAligned(Grouped(PlainReal(value, 2)), width);
}

std::string AccountNumberText(uint16_t number) {
  if (number == 0) return std::string(5, ' ');
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%05u", unsigned(number));
  return buffer;
}

void FormatAccountNumber(uint16_t number, int groupNumber) {
  g_tk.workString = AccountNumberText(number);
  g_editor.editorBuffer = TwoDigits(groupNumber);
}

std::string FormatDocumentFileName(int32_t number, int kind) {
  static const char* const kExtensions[3] = {".INV", ".PAY", ".PO"};
  long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08lld", magnitude % 100000000LL);
  return std::string(buffer) + kExtensions[kind >= 0 && kind <= 2 ? kind : 0];
}

void ZeroPadWork() {
  for (char& c : g_tk.workString) {
    if (c != ' ') break;
    c = '0';
  }
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

void FormatTwoDigits(int value) { g_editor.editorBuffer = TwoDigits(value); }

void ResetColumnStrings() {
  g_tk.workString = std::string(10, ' ');
  g_editor.editorBuffer = std::string(10, ' ');
  g_editor.fillString = std::string(10, ' ');
}

std::string Fitted(const std::string& text, size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace vma
