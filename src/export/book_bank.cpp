// The check register's own lines as transactions of the books: deposits,
// debits and voids that no journal record wrote.
#include "export/book_accounts.h"
#include "export/books_parts.h"

namespace vma::exporting {

namespace {

// Zero or a negative number gives an empty code, so a line without a check number carries none.
std::string NumberText(int n) { return n > 0 ? std::to_string(n) : ""; }

// Books only the bank's half of the line, with the register's own sign; the caller adds the other
// side, without which the transaction does not balance.
Booked LineTransaction(const BankLine& l) {
  Booked b;
  b.line = l.record;
  b.t.date = l.date;
  b.t.code = NumberText(l.checkNumber);
  b.t.description = l.description.empty() ? "Check register line " + std::to_string(l.record) : l.description;
  Posting bank(book::kBank, l.amount);
  bank.cleared = l.reconciled;
  b.t.postings.push_back(bank);
  return b;
}

// The amount is posted as given, so callers pass the bank's amount negated: a debit of -40.00 at
// the bank puts 40.00 on the account.
void Against(Booked& b, const std::string& account, const Money& amount, const std::string& note) {
  b.t.postings.push_back({account, amount});
  b.t.notes.push_back(note);
  b.counterpart = account;
}

// A void gives back what the check it cancels took: from the supplier's
// payment, which the supplier's account holds as paid until the payment is
// taken back, or from the register's own debits.
void BookVoid(const std::vector<BankLine>& lines, const BankLine& v, Booked& b) {
  // The void's link is an index into the whole register, so the list must be complete and in its
  // original order, and the link must not be negative.
  const BankLine& check = lines[size_t(v.voids)];
  const std::string account = check.payment >= 0 ? book::kVoidedChecks : book::kRegisterDebits;
  Against(b, account, -v.amount,
          "void of check " + std::to_string(check.checkNumber) + ", register line " + std::to_string(check.record) +
              (check.payment >= 0 ? ": the supplier's payment stands until it is taken back" : ""));
}

void BookDeposit(const DepositMatch& m, const Money& amount, Booked& b) {
  if (m.shares.empty()) {
    Against(b, book::kOtherDeposits, -amount, "a deposit no receipts waiting add up to");
    return;
  }
  std::string taken;
  // Each share is taken out of its own account: a deposit of 150.00 from shares of 100.00 and
  // 50.00 posts -100.00 and -50.00 against the bank's 150.00.
  for (const DepositShare& s : m.shares) {
    b.t.postings.push_back({s.account, -s.amount});
    taken += (taken.empty() ? "" : "; ") + s.account;
  }
  b.counterpart = taken;
  b.byLog = m.byLog;
  b.t.notes.push_back("deposit of the receipts of " + m.first.Iso() +
                      (m.last != m.first ? " to " + m.last.Iso() : "") + (m.byLog ? ", as the deposit log records it" : ""));
}

bool IsDeposit(const BankLine& l) { return l.payment < 0 && l.voids < 0 && !l.amount.IsNegative() && !l.amount.IsZero(); }

// The deposit log's record of the register line: its entry and amount.
const CompanyData::LoggedDeposit* LoggedAs(const std::vector<CompanyData::LoggedDeposit>& log, const BankLine& l) {
  for (const CompanyData::LoggedDeposit& d : log) {
    // Entry and amount must both agree; a record with the right entry but another amount is passed
    // over, and the line is then matched as an unlogged deposit.
    if (d.entry == l.record && Money::FromCents(d.cents) == l.amount) return &d;
  }
  return nullptr;
}

}  // namespace

std::vector<Booked> BookRegisterLines(const std::vector<BankLine>& lines, const std::vector<Receipt>& receipts,
                                      const std::vector<CompanyData::LoggedDeposit>& log) {
  std::vector<Deposit> deposits;
  for (const BankLine& l : lines) {
    if (!IsDeposit(l)) continue;
    Deposit d{l.date, l.amount, l.description, {}, {}, {}};
    if (const CompanyData::LoggedDeposit* made = LoggedAs(log, l)) {
      for (int method : made->methods) d.logged.push_back(UndepositedAccount(method));
      d.first = made->first;
      d.last = made->last;
    }
    deposits.push_back(d);
  }
  const std::vector<DepositMatch> matches = MatchDeposits(receipts, deposits);
  std::vector<Booked> booked;
  // Counts deposits in step with the first loop: both walk the lines in the same order and use the
  // same test, so each deposit meets its own match. Changing one loop's test alone would shift the
  // matches.
  size_t deposit = 0;
  for (const BankLine& l : lines) {
    // The journal record of this payment already posts to the bank; booking the line here too
    // would count the money twice.
    if (l.payment >= 0) continue;
    Booked b = LineTransaction(l);
    if (IsDeposit(l)) {
      BookDeposit(matches[deposit++], l.amount, b);
    } else if (l.voids >= 0) {
      BookVoid(lines, l, b);
    } else if (l.amount.IsNegative()) {
      Against(b, book::kRegisterDebits, -l.amount, "a check or debit of the register that no posting wrote");
    }
    // A line of zero that voids nothing reaches here with its bank posting alone, which still
    // balances.
    booked.push_back(b);
  }
  return booked;
}

}  // namespace vma::exporting
