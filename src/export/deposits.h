// Which receipts a deposit in the check register takes to the bank.
//
// Every receipt waits in the clearing account of its method (book_accounts.h)
// until a deposit takes it in. A deposit is matched by its amount and date,
// in the register's order, to receipts not deposited yet and dated on or
// before it: it takes in every receipt of a run of receipt days (days on
// which the set has receipts not deposited yet, one after the other) of
// one of these sets, tried in this order:
//   - what the deposit's description begins with: cash and checks ("Cash
//     and checks", "Cash & checks"), or one method ("Visa batch"),
//   - every method together,
//   - cash and checks together,
//   - each method alone: cash, checks, each card, other.
// Within a set the runs that begin at its oldest receipt day are tried
// first, then those that begin a day later, and so on; of runs beginning on
// the same day the longest. The first run whose receipts add up to the
// deposit's amount, to the cent, is taken. A deposit no run adds up to is
// money from elsewhere.
//
// A deposit made from the receipts (F9 of the check register) is known by
// the deposit log: it takes in the receipts of the clearing accounts and
// days it records, when those not deposited yet add up to it; else it is
// matched as any other.
#pragma once

#include <string>
#include <vector>

#include "export/company_data.h"
#include "export/money.h"

namespace vma::exporting {

struct Receipt {
  Date date;
  std::string account;  // assets:undeposited:...
  Money amount;         // a refund is a negative receipt of cash
};

struct Deposit {
  Date date;
  Money amount;
  std::string description;
  // Of a deposit the log records: the clearing accounts and days it took.
  std::vector<std::string> logged;
  Date first, last;
};

struct DepositShare {
  std::string account;
  Money amount;
};

struct DepositMatch {
  std::vector<DepositShare> shares;  // empty: no receipts add up to it
  Date first, last;                  // the receipt days taken in
  bool byLog = false;                // as the deposit log records it
};

// One match per deposit, in the order given (the register's).
std::vector<DepositMatch> MatchDeposits(const std::vector<Receipt>& receipts, const std::vector<Deposit>& deposits);

}  // namespace vma::exporting
