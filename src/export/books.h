// The company's complete double-entry books, as velmor export journal
// writes them: every journal record and every line of the check register,
// over the whole history of the company's files, as balanced transactions
// on the accounts of book_accounts.h; then the range asked for, opened by
// one transaction that gives each balance-sheet account its balance on the
// range's first day against equity:opening balances.
//
// Three kinds of figure anchor the books to what VMA itself holds, so that
// whatever range is exported its balances end where VMA's reports stand:
// each customer's and supplier's balance (the four aging buckets of the
// account) and the register's balance. What the journals do not explain
// of them (an opening balance typed into an account's window, the
// register's carry-over before its first line, history older than the
// journal files) opens the range with the rest, so the books before the
// range and these differences both reach equity:opening balances.
//
// The register's lines are the bank's postings, each marked cleared when
// reconciled and asserted ("= $X") wherever the books' balance of the bank
// is the register's own running balance, so hledger check assertions
// verifies the bank against the register.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/bank_lines.h"
#include "export/company_data.h"
#include "export/journal_text.h"

namespace vma::exporting {

struct BankRow {
  BankLine line;
  std::string counterpart;  // the account(s) its money came from or went to
  bool byLog = false;       // a deposit as the deposit log records it
};

struct Books {
  std::vector<std::string> heading;        // the journal's first comments
  std::vector<Transaction> transactions;   // the range's, its opening first
  std::vector<BankRow> bank;               // the register's lines in the range
  std::vector<std::string> notes;          // for standard error
};

// The books of the range; `today` dates a register that nothing else dates.
Books MakeBooks(const CompanyData& company, const DateRange& range, const Date& today);
void WriteBooks(const Books& books, std::ostream& out);

}  // namespace vma::exporting
