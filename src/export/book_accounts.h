// The accounts of the complete books and what reaches each (man/velmor.1
// lists them with the figure of VMA's reports each one equals):
//
//   assets:bank                       every line of the check register
//   assets:undeposited:M              receipts of method M (cash, checks, visa,
//                                     mstrcard, am. exp., discover, other) until
//                                     a deposit in the register takes them in
//   assets:receivables:NNNNN name     what each customer owes
//   assets:receivables:interest not split
//                                     a bill run's interest the accounts do not
//                                     split by customer, until it reaches them
//   assets:disbursements:NN name      payables of an asset category (type A)
//   liabilities:payables:NNNNN name   what is owed to each supplier
//   liabilities:disbursements:NN name payables of a liability category (L)
//   liabilities:sales tax             tax on sales, less refunds and credits
//   liabilities:voided checks         voids of supplier checks still paid
//   assets:checks not in the register supplier checks the register lacks
//   income:sales:NN name              sales net of tax, by ledger group
//   income:interest                   the bill runs' interest
//   expenses:disbursements:NN name    payables of an expense category (E)
//   expenses:register debits          checks and debits no posting wrote
//   equity:deposits not from receipts deposits no receipts explain
//   equity:opening balances           the balances a range opens with
#pragma once

#include <cstdint>
#include <string>

#include "export/company_data.h"

namespace vma::exporting {

namespace book {
inline constexpr const char* kBank = "assets:bank";
inline constexpr const char* kInterestNotSplit = "assets:receivables:interest not split";
inline constexpr const char* kChecksNotInRegister = "assets:checks not in the register";
inline constexpr const char* kSalesTax = "liabilities:sales tax";
inline constexpr const char* kVoidedChecks = "liabilities:voided checks";
inline constexpr const char* kInterest = "income:interest";
inline constexpr const char* kRegisterDebits = "expenses:register debits";
inline constexpr const char* kOtherDeposits = "equity:deposits not from receipts";
inline constexpr const char* kOpening = "equity:opening balances";
}  // namespace book

// "assets:receivables:00007 Harbor Cafe" or "liabilities:payables:00002
// Lumber Yard"; a number no record has is "00042 removed".
std::string PartyAccount(const CompanyData& company, Side side, uint16_t number);
// The account a receipt waits in until it is deposited: "assets:undeposited:
// visa"; a payment on account with a check number is a check, one without
// is cash.
std::string UndepositedAccount(int method);
std::string PaymentReceivedAccount(const JournalRecord& payment);
bool IsUndeposited(const std::string& account);
// A customer's or a supplier's account (the interest not split among them).
bool IsPartyAccount(const std::string& account);
// income:sales:NN name for a sale, T:disbursements:NN name for a payable.
std::string LedgerAccountOf(const CompanyData& company, const JournalEntry& entry);
// Assets, liabilities and equity: the accounts a range opens with.
bool IsBalanceSheet(const std::string& account);

}  // namespace vma::exporting
