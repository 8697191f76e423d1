// The export: accounts of both sides, groups and disbursement categories,
// items, the check register, the payees of checks written to anyone, the
// deposits made from the receipts and a day's journals of each side (named for
// 21 December, or for 30 February, a day the month does not have), read as
// velmor export reads them and written as the complete books, the journals
// alone and the five CSV tables, their text cells guarded or raw. Damaged
// files hold amounts of any size and names of any bytes.
#include <sstream>

#include "export/books.h"
#include "export/company_data.h"
#include "export/csv_tables.h"
#include "export/plain_journal.h"
#include "fuzz_support.h"

using namespace vma;
using namespace vma::fuzz;

// Input: a byte (bit 0 the day, bit 1 raw text cells), then CUSTOMER.VMA, SUPPLIER.VMA, GROUPS.VMA,
// DISBURSE.VMA, INVENTRY.VMA, CHECKS.VMA, the receivables and the payables
// journal of the day, PO26.VMA, PAYEES.VMA and DEPOSITS.VMA (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const std::string day = data[0] & 1 ? "023026" : "122126";
  const auto parts = SplitInput(data + 1, size - 1, 11);
  ResetDirectory({{"CUSTOMER.VMA", parts[0]}, {"SUPPLIER.VMA", parts[1]}, {"GROUPS.VMA", parts[2]},
                  {"DISBURSE.VMA", parts[3]}, {"INVENTRY.VMA", parts[4]}, {"CHECKS.VMA", parts[5]},
                  {"RC" + day + ".VMA", parts[6]}, {"PY" + day + ".VMA", parts[7]}, {"PO26.VMA", parts[8]},
                  {"PAYEES.VMA", parts[9]}, {"DEPOSITS.VMA", parts[10]}});
  exporting::CompanyData company;
  std::string problem;
  if (!exporting::LoadCompany(&company, &problem)) return 0;
  const exporting::DateRange every;
  std::ostringstream out;
  const exporting::Books books = exporting::MakeBooks(company, every, exporting::Date{2026, 12, 21});
  exporting::WriteBooks(books, out);
  exporting::WritePlainJournal(company, every, out);
  const exporting::CsvOptions options{(data[0] & 2) != 0};
  exporting::WriteAccountsCsv(company, out, options);
  exporting::WriteItemsCsv(company, out, options);
  exporting::WriteChecksCsv(company, out, options);
  exporting::WriteJournalCsv(company, every, out, options);
  exporting::WriteBankCsv(books, out, options);
  return 0;
}
