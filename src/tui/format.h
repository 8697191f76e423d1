// Number-to-text routines used by every screen and report.
//
// Decimals are rounded from the value exactly as it is held, half away from
// zero (0.125 gives 0.13, -0.125 gives -0.13), the way the program's 2-decimal
// columns have always printed. A value that needs more characters than the
// width gets them: no digit is ever cut off.
#pragma once

#include <cstdint>
#include <string>

#include "records/real48.h"

namespace vma {

// The text cut or blank-padded to exactly width characters.
std::string Fitted(const std::string& text, size_t width);
// The text without its leading and trailing blanks.
std::string Trimmed(const std::string& text);
// The integer right-aligned in width characters.
std::string FormatLong(int32_t value, int width);
// The value right-aligned in width characters with the given decimals.
std::string FormatReal(double value, int width, int decimals);
// The value right-aligned with 2 decimals.
std::string FormatMoney(const Real48& value, int width);
std::string FormatMoney(double value, int width);
// As FormatMoney with thousands commas.
std::string FormatMoneyGrouped(const Real48& value, int width);
std::string FormatMoneyGrouped(double value, int width);
// Work string := 5 digits with leading zeros, or 5 blanks for 0; the
// editor buffer := the given group number in 2 digits.
void FormatAccountNumber(uint16_t number, int groupNumber);
// 5 digits with leading zeros, or 5 blanks for 0.
std::string AccountNumberText(uint16_t number);
// The last entered integer in 8 digits with ".INV", ".PAY" or ".PO"
// (kind 0, 1, 2). Only the last 8 digits of a larger number are used, so
// the name always stays a DOS name.
std::string FormatDocumentFileName(int32_t number, int kind);
// The leading blanks of the work string become zeros.
void ZeroPadWork();
// The editor buffer := the value in 2 digits with a leading zero.
void FormatTwoDigits(int value);
// The value in 2 digits with a leading zero ("07"); larger values keep all
// their digits.
std::string TwoDigits(int value);
// Work string, editor buffer and fill string := 10 blanks each.
void ResetColumnStrings();

}  // namespace vma
