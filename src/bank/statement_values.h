// Amounts and dates as the banks' files write them, read strictly: a value
// that is not exactly one of the accepted forms is refused, never guessed,
// so that a misread column cannot become a wrong amount.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/statement.h"

namespace vma::bank {

struct AmountForm {
  char decimal = '.';     // '.' or ','
  bool grouping = false;  // thousands grouped by the other of '.' and ','
  bool decorated = false;  // a '$', a trailing minus or parentheses allowed
};

// Whole cents of an amount: an optional sign, up to ten digits before the
// decimal mark and up to two after it (more only when they are zeros).
std::optional<int64_t> ParseCents(std::string_view text, AmountForm form = {});

// The first eight characters as YYYYMMDD (the OFX and ISO forms without
// their separators); what follows is not read.
std::optional<BankDate> ParseCompactDate(std::string_view text);
// "YYYY-MM-DD", alone or at the start of an ISO date and time.
std::optional<BankDate> ParseIsoDate(std::string_view text);

// A date layout of the tokens DD, MM, YYYY and YY and the characters between
// them (MM/DD/YYYY, DD.MM.YYYY, YYYY-MM-DD): days and months of one or two
// digits, the separators exactly as written. YY is 1980 to 2079.
std::optional<BankDate> ParseDateAs(std::string_view text, std::string_view layout);
// Whether a layout holds a day, a month and a year and nothing unknown.
bool IsDateLayout(std::string_view layout);

// Blanks (and tabs, line ends) cut from both ends.
std::string_view Trimmed(std::string_view text);
// A check number the bank gives as text: its digits, 0 when it is empty or
// not all digits (a bank's check numbers have at most twelve).
int64_t CheckNumberOf(std::string_view text);
// The check number a bank writes at the start of a line's text when its
// file has no column for it: "CHECK 1041", "Chk #1041", "Cheque No. 1041";
// 0 for any other text.
int64_t CheckNumberInText(std::string_view text);
// A value quoted in a message, cut to a length that fits a line.
std::string Quoted(std::string_view text);

}  // namespace vma::bank
