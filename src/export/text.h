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

// Whole cents of an amount (amounts are kept in dollars and cents), for
// amounts that a program's own screens could have typed.
int64_t Cents(double amount);
int64_t Cents(const Real48& amount);
// "1234.56", "-0.05": no thousands separator, always two decimals.
std::string Decimal(int64_t cents);
// An amount as Decimal writes it, exactly, whatever a file holds: a Real48
// goes up to about 1.7e38, far beyond the cents a 64-bit integer holds
// (only a damaged or foreign file has such amounts, and the general ledger
// prints them). From 2^53 up an amount is whole dollars, written digit for
// digit.
std::string Amount(double amount);
std::string Amount(const Real48& amount);

}  // namespace vma::exporting
