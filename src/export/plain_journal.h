// The journals alone as a plain-text accounting journal (velmor export
// journal --journals-only; the complete books are books.h): one transaction
// per journal record, dated by its file, with the
// document or check number as its code and the account's name as its
// description, and two postings of the grand total. Purchase orders are
// commitments, not postings: they are left out (the CSV export has them).
//
// Accounts, by the side, the method and the ledger group or disbursement
// category of the account the record names (NN is the group number, then
// the group's name when it has one):
//
//   receivables sale, method M   assets:receivables:M      income:receivables:NN name
//     (cash, check, visa, mstrcard, am. exp., discover, other, charge)
//   receivables refund, credit   income:receivables:NN name    assets:receivables:M
//   payment received             assets:receivables:payment    assets:receivables:charge
//   monthly interest             assets:receivables:charge     income:receivables:interest
//   payable, charge              T:payables:NN name            liabilities:payables:charge
//   payable, credit              liabilities:payables:credit   T:payables:NN name
//   check paid to a supplier     liabilities:payables:charge   assets:payables:payment
//
// where the first account takes the amount and the second gives it, and T is
// assets, liabilities or expenses by the category's type letter (A, L, E).
// A reversal (a payment or a document taken back) has the postings of what
// it takes back, its amounts with the other sign, and its note names that.
// So income:receivables is what the general ledger adds, the payables
// categories what it takes away, and assets:receivables:charge plus
// assets:receivables:credit is what the customers owe.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/company_data.h"
#include "export/journal_text.h"

namespace vma::exporting {

// The transaction of a journal record (not for purchase orders).
Transaction TransactionOf(const CompanyData& company, const JournalEntry& entry);
// What kind of record it is, for its comment line: "invoice, Charge,
// customer 00007, sales code JK".
std::string RecordNote(const JournalEntry& entry);
// The account's name, "Counter sale", or "Customer 00042" for a number no
// record has.
std::string PartyName(const CompanyData& company, const JournalEntry& entry);
// A method's name as the reports print it, trimmed; "method 11" for one the
// program does not know (a damaged record).
std::string MethodName(int method);
bool IsInterest(const JournalEntry& entry);
// Refunds and credits take money back, on either side.
bool TakesBack(int method);
// The ledger account a record's amount goes to, by the ledger group or
// disbursement category of the account it names: the income root and the
// word after the type's root are the journal's own ("income:receivables"
// and "payables" here, "income:sales" and "disbursements" in the books).
struct LedgerNames {
  std::string income;  // "income:receivables"
  std::string payables;  // "payables": "expenses:payables:05 Fuel"
};
std::string LedgerAccount(const CompanyData& company, const JournalEntry& entry, const LedgerNames& names);
// The account of disbursement category 0-99 on the side its type says:
// "expenses:payables:05 Fuel" for "payables".
std::string CategoryAccount(const CompanyData& company, int category, const std::string& payables);
// "income:receivables:07 Wholesale" and the like, for the account a record
// names; "income:receivables:removed accounts" when no record has its number.
std::string GroupAccount(const CompanyData& company, const JournalEntry& entry);

// "2026-01-01 to 2026-12-31", "from 2026-03-06", "every day".
std::string RangeText(const DateRange& range);
// "12 transactions, 2026-03-05 to 2026-04-02." or that there are none.
std::string TransactionsText(const std::vector<Transaction>& transactions);
// How the records of days their month does not have are dated, for the
// files in the range.
std::vector<std::string> RedatedNotes(const CompanyData& company, const DateRange& range);

// The whole journal of the entries in the range. Its first comments say the
// range asked for, the span of the records found in it and how the records
// of days their month does not have are dated.
void WritePlainJournal(const CompanyData& company, const DateRange& range, std::ostream& out);

}  // namespace vma::exporting
