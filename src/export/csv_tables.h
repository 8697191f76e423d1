// The accounts, items, check register and journal records as CSV files:
// RFC 4180 (fields separated by commas, a field holding a comma, a double
// quote or a line end quoted, quotes doubled, CRLF line ends), UTF-8 text
// converted from code page 437, one header row. Amounts are plain decimals
// with two places, dates ISO 8601 where the record holds a whole date. A
// text cell that a spreadsheet would take for a formula (a customer named
// "=SUM(A1)", a phone "+1 555") gets a "'" before it, as spreadsheet users
// guard such cells, unless the text is asked for raw; numbers stay numbers.
//
//   accounts.csv  both sides, record by record, with balance and aging
//   items.csv     the inventory, with its current year's sales by month
//   checks.csv    every line of the check register, oldest first
//   journal.csv   every journal record in the range, purchase orders too
//   bank.csv      the register's lines in the range as the books' bank has
//                 them: the date each is placed on, its cleared mark, and
//                 the account its money came from or went to
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/books.h"
#include "export/company_data.h"

namespace vma::exporting {

struct CsvOptions {
  bool rawText = false;  // text cells as they are, formulas and all
};

// One CSV file being written.
class CsvWriter {
 public:
  CsvWriter(std::ostream& out, const CsvOptions& options) : out_(out), options_(options) {}
  // A text cell of the company's files (code page 437, padded), guarded
  // against formulas unless the options want it raw.
  std::string Text(const std::string& bytes) const;
  void Row(const std::vector<std::string>& fields);

 private:
  std::ostream& out_;
  CsvOptions options_;
};

// RFC 4180 quoting of one field.
std::string CsvField(const std::string& text);
// The text with a "'" before it when it begins with =, +, -, @, a tab or a
// carriage return.
std::string GuardedText(const std::string& text);

void WriteAccountsCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options = {});
void WriteItemsCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options = {});
void WriteChecksCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options = {});
void WriteJournalCsv(const CompanyData& company, const DateRange& range, std::ostream& out,
                     const CsvOptions& options = {});
void WriteBankCsv(const Books& books, std::ostream& out, const CsvOptions& options = {});

}  // namespace vma::exporting
