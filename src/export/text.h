// Text of the company's files as other programs read it: code page 437
// bytes as UTF-8, names without their padding, money as plain decimals.
#pragma once

#include <cstdint>
#include <string>

#include "records/real48.h"

namespace vma::exporting {

// Every byte as the character the PC showed for it, in UTF-8. A zero byte
// (the filler of some fields) is a blank.
std::string Utf8FromCp437(const std::string& bytes);
// Without blanks (zero bytes and no-break spaces among them) at either end.
std::string Trimmed(const std::string& text);
// Utf8FromCp437 of the trimmed text.
std::string Field(const std::string& bytes);

// Whole cents of an amount (amounts are kept in dollars and cents).
int64_t Cents(double amount);
int64_t Cents(const Real48& amount);
// "1234.56", "-0.05": no thousands separator, always two decimals.
std::string Decimal(int64_t cents);

}  // namespace vma::exporting
