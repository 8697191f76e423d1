// The parts the books (books.h) are made of: the journal records as
// transactions (book_records.cpp) and the register's own lines as
// transactions (book_bank.cpp), each knowing the register line whose money
// it moves.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "export/bank_lines.h"
#include "export/company_data.h"
#include "export/deposits.h"
#include "export/interest_split.h"
#include "export/journal_text.h"

namespace vma::exporting {

struct Booked {
  Transaction t;
  int line = -1;  // the register line its bank posting is, -1 for none
  // What the line's money came from or went to, for the bank's CSV.
  std::string counterpart;
  bool byLog = false;  // a deposit taking in the receipts the deposit log names
};

// Every journal record but the purchase orders, in the journals' order. A
// payables payment takes its register line's bank posting, a bill run the
// split of its interest where the months give it.
std::vector<Booked> BookRecords(const CompanyData& company, const std::vector<BankLine>& lines,
                                const std::map<size_t, std::vector<InterestShare>>& split);
// The receipts the booked records leave waiting in the clearing accounts.
std::vector<Receipt> ReceiptsOf(const std::vector<Booked>& records);
// The register's lines no journal record wrote (deposits, debits, voids),
// in the register's order; the deposits take in the receipts they add up to,
// those the deposit log records the receipts it names.
std::vector<Booked> BookRegisterLines(const std::vector<BankLine>& lines, const std::vector<Receipt>& receipts,
                                      const std::vector<CompanyData::LoggedDeposit>& log);

}  // namespace vma::exporting
