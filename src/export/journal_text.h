// A plain-text accounting journal as hledger and ledger read it: the
// transactions with their codes, descriptions, comment lines and postings,
// the commodity and every account declared first (so that ledger --strict
// has nothing to warn about), a posting's own cleared mark and a balance
// assertion where one is known. Both journals of the export, the books and
// the journals-only one, are written by this one writer.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "export/company_data.h"
#include "export/money.h"

namespace vma::exporting {

struct Posting {
  Posting() = default;
  Posting(std::string account, Money amount) : account(std::move(account)), amount(std::move(amount)) {}

  std::string account;
  Money amount;
  // "*" before the account: a bank line the statement has confirmed.
  bool cleared = false;
  // "= $X" after the amount: the account's balance once this posting is in.
  std::optional<Money> balance;
  std::string comment;  // after the posting, on its line
};

struct Transaction {
  Date date;
  bool cleared = false;     // "*" on the transaction's line, for all its postings
  std::string code;         // document or check number, may be empty
  std::string description;  // the account's name, "Interest", the register's text
  std::vector<std::string> notes;  // comment lines below the transaction's line
  std::vector<Posting> postings;
};

// One part of an account name, as the journal must hold it: ":" would
// start another part, two blanks in a row (no-break spaces among them)
// would end the name, and ";" would start a comment.
std::string AccountPart(const std::string& utf8);
// Free text of a transaction's line or a comment.
std::string LineText(const std::string& utf8);
std::string Lower(std::string text);
std::string TwoDigits(int n);
std::string FiveDigits(unsigned n);

// The heading (each line a comment), the commodity, the accounts the
// transactions use, and the transactions in the order given.
void WriteJournalText(const std::vector<std::string>& heading, const std::vector<Transaction>& transactions,
                      std::ostream& out);

}  // namespace vma::exporting
