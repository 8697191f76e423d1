// Putting the books together: the whole history in order, what VMA's own
// figures hold that the journals do not explain, the range and its opening,
// and the bank's balance assertions.
#include "export/books.h"

#include <algorithm>
#include <map>
#include <set>

#include "export/book_accounts.h"
#include "export/books_parts.h"
#include "export/plain_journal.h"

namespace vma::exporting {

namespace {

// The day the register is placed from when no payment dates it.
Date Reference(const CompanyData& company, const Date& today) {
  Date latest{0, 0, 0};
  for (const JournalEntry& e : company.journal) {
    if (!e.purchaseOrder) latest = std::max(latest, e.date);
  }
  return latest.year > 0 ? latest : today;
}

// Day by day: the journal records in the journals' order, the register's
// own lines in the register's, a line coming before the check of a later
// line of the register that a payment wrote, so that the bank's postings
// of a day keep the register's order.
std::vector<Booked> InOrder(std::vector<Booked> records, std::vector<Booked> lines) {
  std::map<Date, std::vector<Booked*>> recordsOn, linesOn;
  for (Booked& b : records) recordsOn[b.t.date].push_back(&b);
  for (Booked& b : lines) linesOn[b.t.date].push_back(&b);
  std::set<Date> days;
  for (const auto& [day, list] : recordsOn) days.insert(day);
  for (const auto& [day, list] : linesOn) days.insert(day);
  std::vector<Booked> all;
  for (const Date& day : days) {
    const std::vector<Booked*>& own = linesOn[day];
    size_t next = 0;
    for (Booked* r : recordsOn[day]) {
      while (r->line >= 0 && next < own.size() && own[next]->line < r->line) all.push_back(*own[next++]);
      all.push_back(*r);
    }
    while (next < own.size()) all.push_back(*own[next++]);
  }
  return all;
}

Money BalanceOf(const AccountRecord& a) {
  return Money::Of(a.due) + Money::Of(a.due30) + Money::Of(a.due60) + Money::Of(a.due90);
}

// For each account VMA holds a figure of, the part of that figure its
// postings over the whole history do not reach: each account's aging
// buckets (an account that is gone is at zero; a supplier's balance is
// owed, so negative here), and the register's balance before its first
// line.
std::map<std::string, Money> Unexplained(const CompanyData& company, const std::vector<BankLine>& lines,
                                         const std::vector<Booked>& all) {
  std::map<std::string, Money> sums, targets;
  for (const Booked& b : all) {
    for (const Posting& p : b.t.postings) sums[p.account] += p.amount;
  }
  for (Side side : {Side::kReceivables, Side::kPayables}) {
    const auto& records = company.accounts[size_t(side)];
    for (const AccountRecord& a : records) {
      const Money balance = BalanceOf(a);
      targets[PartyAccount(company, side, a.number)] += side == Side::kReceivables ? balance : -balance;
    }
  }
  for (const auto& [account, sum] : sums) {
    if (IsPartyAccount(account)) targets.emplace(account, Money());
  }
  std::map<std::string, Money> unexplained;
  for (const auto& [account, target] : targets) {
    const Money rest = target - sums[account];
    if (!rest.IsZero()) unexplained[account] = rest;
  }
  if (!RegisterBase(lines).IsZero()) unexplained[book::kBank] = RegisterBase(lines);
  return unexplained;
}

// The balance-sheet accounts on the range's first day: the postings before
// it and what the journals do not explain, the bank's cleared part apart.
Transaction Opening(const std::vector<Booked>& all, std::map<std::string, Money> open, const Money& base,
                    const Date& from, const Date& date) {
  Money cleared = base;
  for (const Booked& b : all) {
    if (!(b.t.date < from)) break;
    for (const Posting& p : b.t.postings) {
      if (!IsBalanceSheet(p.account)) continue;
      open[p.account] += p.amount;
      if (p.account == book::kBank && p.cleared) cleared += p.amount;
    }
  }
  Transaction t;
  t.date = date;
  t.description = "Opening balances";
  t.notes = {"what the books before " + date.Iso() +
             " leave on each account, and what the accounts' aging and the check register hold that the "
             "journals do not explain"};
  Money sum;
  for (const auto& [account, amount] : open) {
    sum += amount;
    if (account == book::kBank) {
      // The cleared part on its own, even where the rest makes it nothing.
      Posting reconciled(account, cleared);
      reconciled.cleared = true;
      if (!cleared.IsZero()) t.postings.push_back(reconciled);
      if (!(amount - cleared).IsZero()) t.postings.push_back({account, amount - cleared});
    } else if (!amount.IsZero()) {
      t.postings.push_back({account, amount});
    }
  }
  if (!sum.IsZero()) t.postings.push_back({book::kOpening, -sum});
  return t;
}

// After each bank posting the books' balance of the bank; asserted where it
// is the register's own.
void AssertBank(std::vector<Transaction>& transactions, const std::vector<int>& lineOf,
                const std::vector<BankLine>& lines) {
  Money running;
  for (size_t i = 0; i < transactions.size(); ++i) {
    for (Posting& p : transactions[i].postings) {
      if (p.account != book::kBank) continue;
      running += p.amount;
      if (lineOf[i] < 0) continue;
      const Money& shown = lines[size_t(lineOf[i])].balance;
      if (shown == running) {
        p.balance = running;
      } else {
        p.comment = "the register shows a balance of $" + shown.Text() + " here";
      }
    }
  }
}

// How the range's bank lines are dated, and what its deposits took in.
std::vector<std::string> BankHeading(const std::vector<BankRow>& bank) {
  size_t byPayment = 0, byDay = 0, byLine = 0, taking = 0, logged = 0, elsewhere = 0;
  for (const BankRow& r : bank) {
    const BankLine::Dated d = r.line.dated;
    (d == BankLine::Dated::kByPayment ? byPayment : d == BankLine::Dated::kByTypedDay ? byDay : byLine) += 1;
    if (IsUndeposited(r.counterpart)) ++taking;
    if (r.byLog) ++logged;
    if (r.counterpart == book::kOtherDeposits) ++elsewhere;
  }
  return {"The bank (" + std::string(book::kBank) + ") is the check register: " + std::to_string(bank.size()) +
              " of its lines fall in this range, each cleared (*) when reconciled or when older than the 199 "
              "lines the register keeps on screen, and followed by the register's balance wherever the books' "
              "balance of the bank is the register's own.",
          "The register's dates have no year. Lines dated by the supplier payment posted with them: " +
              std::to_string(byPayment) + "; by their MM-DD in the year nearest the line before (in the "
              "register's order): " + std::to_string(byDay) + "; by the line before (no MM-DD): " +
              std::to_string(byLine) + ".",
          "Receipts wait in assets:undeposited until a deposit takes them in. Deposits that take in the receipts "
          "they add up to: " + std::to_string(taking) + ", " + std::to_string(logged) +
              " of them as the deposit log (DEPOSITS.VMA) records them; money from elsewhere (" +
              book::kOtherDeposits + "): " + std::to_string(elsewhere) + "."};
}

std::string InterestHeading(const std::vector<Transaction>& transactions) {
  size_t split = 0, notSplit = 0;
  for (const Transaction& t : transactions) {
    bool interest = false, whole = true;
    for (const Posting& p : t.postings) {
      interest = interest || p.account == book::kInterest;
      whole = whole && p.account != book::kInterestNotSplit;
    }
    if (interest) ++(whole ? split : notSplit);
  }
  return "Bill runs whose interest is split by customer as the accounts' months hold it: " + std::to_string(split) +
         "; not split (" + book::kInterestNotSplit + "): " + std::to_string(notSplit) + ".";
}

// The reversals of the range: payments, documents and checks' spending
// taken back.
std::string ReversalsHeading(const CompanyData& company, const DateRange& range) {
  size_t count = 0;
  for (const JournalEntry& e : company.journal) {
    if (!e.purchaseOrder && e.record.IsReversal() && range.Holds(e.date)) ++count;
  }
  return "Reversals (what was taken back in VMA, described as \"Reversal: \" with the postings of what they take "
         "back with the other sign): " + std::to_string(count) + ".";
}

std::vector<std::string> BooksHeading(const CompanyData& company, const DateRange& range, const Books& books) {
  std::vector<std::string> heading = {"Velmor Accounting: the complete books, " + RangeText(range) + ".",
                                      TransactionsText(books.transactions)};
  for (const std::string& line : BankHeading(books.bank)) heading.push_back(line);
  heading.push_back(InterestHeading(books.transactions));
  heading.push_back(ReversalsHeading(company, range));
  heading.push_back("Purchase orders are not postings and are not in these books.");
  for (const std::string& note : RedatedNotes(company, range)) heading.push_back(note);
  for (const std::string& note : books.notes) heading.push_back(note + ".");
  return heading;
}

}  // namespace

Books MakeBooks(const CompanyData& company, const DateRange& range, const Date& today) {
  const std::vector<BankLine> lines = PlaceBankLines(company, Reference(company, today));
  std::vector<Booked> records = BookRecords(company, lines, SplitInterest(company));
  std::vector<Booked> own = BookRegisterLines(lines, ReceiptsOf(records), company.deposits);
  const std::vector<Booked> all = InOrder(std::move(records), std::move(own));

  Books books;
  const bool bounded = range.from != DateRange{}.from;
  const Date openingDay = bounded ? range.from : all.empty() ? today : all.front().t.date;
  Transaction opening = Opening(all, Unexplained(company, lines, all), RegisterBase(lines), range.from, openingDay);
  std::vector<int> lineOf;
  if (!opening.postings.empty()) {
    books.transactions.push_back(opening);
    lineOf.push_back(-1);
  }
  for (const Booked& b : all) {
    if (!range.Holds(b.t.date)) continue;
    books.transactions.push_back(b.t);
    lineOf.push_back(b.line);
    if (b.line >= 0) books.bank.push_back({lines[size_t(b.line)], b.counterpart, b.byLog});
  }
  AssertBank(books.transactions, lineOf, lines);
  std::sort(books.bank.begin(), books.bank.end(),
            [](const BankRow& a, const BankRow& b) { return a.line.record < b.line.record; });
  for (const BankLine& l : lines) {
    if (l.balanceBroken) {
      books.notes.push_back("check register line " + std::to_string(l.record) + " shows a balance of $" +
                            l.balance.Text() + ", not the line before's plus its amount");
    }
  }
  if (!company.depositLogProblem.empty()) {
    books.notes.push_back(company.depositLogProblem + "; its deposits are matched as any other");
  }
  books.heading = BooksHeading(company, range, books);
  return books;
}

void WriteBooks(const Books& books, std::ostream& out) { WriteJournalText(books.heading, books.transactions, out); }

}  // namespace vma::exporting
