// The journals as a plain-text accounting journal, as hledger and ledger
// read it: one transaction per journal record, dated by its file, with the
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

namespace vma::exporting {

struct Posting {
  std::string account;
  double amount = 0;  // as the record holds it; written by Amount
};

struct Transaction {
  Date date;
  std::string code;         // document or check number, may be empty
  std::string description;  // the account's name, "Interest", "Counter sale"
  std::string note;         // what kind of record, for the comment line
  std::vector<Posting> postings;
};

// The transaction of a journal record (not for purchase orders).
Transaction TransactionOf(const CompanyData& company, const JournalEntry& entry);
// "income:receivables:07 Wholesale" and the like, for the account a record
// names; "" when the record names no account that is there.
std::string GroupAccount(const CompanyData& company, const JournalEntry& entry);

// The whole journal of the entries in the range. Its first comments say the
// range asked for, the span of the records found in it and how the records
// of days their month does not have are dated.
void WritePlainJournal(const CompanyData& company, const DateRange& range, std::ostream& out);

}  // namespace vma::exporting
