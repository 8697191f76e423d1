// A bank statement as the bank's file gives it: the account, the period,
// the balances where the file has them and the lines, each with its date
// (year included), its amount in cents, the bank's text, the check number
// and the bank's own transaction id where it has one.
//
// ReadStatement tells the format from the file's first bytes and hands it
// to its reader (OFX and QFX, CAMT.053, CSV). A file that cannot be read
// whole gives one message naming the line or element and no statement at
// all: a statement is never taken in part.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vma::bank {

struct BankDate {
  int year = 0, month = 0, day = 0;

  auto operator<=>(const BankDate&) const = default;
  // Days since 1970-01-01, for the distance between two dates.
  int64_t Days() const;
  // YYYYMMDD as one number, the form the import log keeps.
  uint32_t Number() const { return uint32_t(year * 10000 + month * 100 + day); }
  static BankDate FromNumber(uint32_t number);
};

// A year the program takes in a bank's date, and a day its month has.
bool IsValidDate(int year, int month, int day);

struct StatementLine {
  BankDate date;
  int64_t cents = 0;      // positive money in, negative money out
  std::string text;       // the bank's description: UTF-8 from OFX and CAMT, a CSV's own bytes
  int64_t checkNumber = 0;  // 0 when the line is no check
  std::string id;         // the bank's transaction id, empty when it has none
  int sourceLine = 0;     // where the line is in the file, for messages
};

struct Statement {
  std::string account;  // the bank's account number; empty for CSV
  std::optional<BankDate> from, to;
  std::optional<int64_t> opening, closing;  // cents
  std::vector<StatementLine> lines;
};

enum class StatementFormat { kOfx, kCamt, kCsv };

struct StatementRead {
  // One statement for each account the file holds (parts of the same
  // account's statement are joined); empty when the file was refused.
  std::vector<Statement> statements;
  std::string error;  // the message when refused, empty otherwise
  bool ok() const { return error.empty(); }

  static StatementRead Refused(std::string message);
};

// The largest file taken: far beyond a year of any business's statement.
inline constexpr size_t kStatementBytesLimit = 16u << 20;

// OFX (1.x SGML, 2.x XML, QFX) by its header or root, CAMT.053 by its XML
// namespace, anything else CSV.
StatementFormat DetectFormat(std::string_view content);

// The file's contents; csvLayout is the company's column layout file (empty
// when it has none), used only when the file is CSV.
StatementRead ReadStatement(std::string_view content, std::string_view csvLayout = {});
// Each format's reader, for a file whose format is known.
StatementRead ReadOfx(std::string_view content);
StatementRead ReadCamt(std::string_view content);
StatementRead ReadCsv(std::string_view content, std::string_view csvLayout);

// Lines of the same account's statement from several parts of one file,
// joined in the order they come: the period spans them all and the closing
// balance is the last part's. Statements of other accounts stay apart.
std::vector<Statement> JoinByAccount(std::vector<Statement> parts);

}  // namespace vma::bank
