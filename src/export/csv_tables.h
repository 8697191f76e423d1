// The accounts, items, check register and journal records as CSV files:
// RFC 4180 (fields separated by commas, a field holding a comma, a double
// quote or a line end quoted, quotes doubled, CRLF line ends), UTF-8 text
// converted from code page 437, one header row. Amounts are plain decimals
// with two places, dates ISO 8601 where the record holds a whole date.
//
//   accounts.csv  both sides, record by record, with balance and aging
//   items.csv     the inventory, with its current year's sales by month
//   checks.csv    every line of the check register, oldest first
//   journal.csv   every journal record in the range, purchase orders too
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/company_data.h"

namespace vma::exporting {

// One CSV file being written.
class CsvWriter {
 public:
  explicit CsvWriter(std::ostream& out) : out_(out) {}
  void Row(const std::vector<std::string>& fields);

 private:
  std::ostream& out_;
};

// RFC 4180 quoting of one field.
std::string CsvField(const std::string& text);

void WriteAccountsCsv(const CompanyData& company, std::ostream& out);
void WriteItemsCsv(const CompanyData& company, std::ostream& out);
void WriteChecksCsv(const CompanyData& company, std::ostream& out);
void WriteJournalCsv(const CompanyData& company, const DateRange& range, std::ostream& out);

}  // namespace vma::exporting
