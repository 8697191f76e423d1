// Matching deposits to the receipts they take to the bank.
#include "export/deposits.h"

#include <algorithm>
#include <map>

#include "export/book_accounts.h"
#include "export/journal_text.h"
#include "export/plain_journal.h"
#include "ledger/journal.h"

namespace vma::exporting {

namespace {

// Receipts not deposited yet: by clearing account, then by day.
using Days = std::map<Date, Money>;
using Waiting = std::map<std::string, Days>;

// Sets both the order in which clearing accounts are listed and the order in which method names
// are compared with a deposit's description.
constexpr int kMethodsInOrder[] = {pay_method::kCash,           pay_method::kCheck,    pay_method::kVisa,
                                   pay_method::kMasterCard,     pay_method::kAmericanExpress,
                                   pay_method::kDiscover,       pay_method::kOther};

// The clearing accounts with receipts waiting: cash, checks and the cards
// in the journals' order, then any other (a method no screen posts).
std::vector<std::string> AccountsInOrder(const Waiting& waiting) {
  std::vector<std::string> order;
  for (int m : kMethodsInOrder) {
    if (waiting.count(UndepositedAccount(m)) != 0) order.push_back(UndepositedAccount(m));
  }
  // What is left follows in the map's order, by account name, so the same receipts give the same
  // list each time.
  for (const auto& [account, days] : waiting) {
    if (std::find(order.begin(), order.end(), account) == order.end()) order.push_back(account);
  }
  return order;
}

// The sets come in order of preference, as MatchOne takes the first one that fits: those the
// description begins with, then all accounts together, cash with checks, and each account alone. A
// set may appear twice, which only repeats a failed search.
std::vector<std::vector<std::string>> SetsToTry(const Waiting& waiting, const std::string& description) {
  const std::vector<std::string> all = AccountsInOrder(waiting);
  std::vector<std::vector<std::string>> sets;
  const std::vector<std::string> cashAndChecks = {UndepositedAccount(pay_method::kCash),
                                                  UndepositedAccount(pay_method::kCheck)};
  const std::string text = Lower(description);
  for (const char* both : {"cash and check", "cash & check"}) {
    if (text.compare(0, std::string(both).size(), both) == 0) sets.push_back(cashAndChecks);
  }
  for (int m : kMethodsInOrder) {
    const std::string name = Lower(MethodName(m));
    if (text.compare(0, name.size(), name) == 0) sets.push_back({UndepositedAccount(m)});
  }
  sets.push_back(all);
  sets.push_back(cashAndChecks);
  for (const std::string& account : all) sets.push_back({account});
  return sets;
}

// The set's receipt days up to the deposit's date, each with its sum.
std::vector<std::pair<Date, Money>> SetDays(const Waiting& waiting, const std::vector<std::string>& set,
                                            const Date& until) {
  // The map adds the accounts' sums day by day and keeps the days ascending, which FindRun needs
  // for its runs. Receipts after the deposit's date are left out, as they could not have been in
  // it.
  Days merged;
  for (const std::string& account : set) {
    const auto it = waiting.find(account);
    if (it == waiting.end()) continue;
    for (const auto& [day, amount] : it->second) {
      if (day <= until) merged[day] += amount;
    }
  }
  return {merged.begin(), merged.end()};
}

// The first run of days adding up to the amount: [first, last] of `days`.
bool FindRun(const std::vector<std::pair<Date, Money>>& days, const Money& amount, size_t* first, size_t* last) {
  for (size_t s = 0; s < days.size(); ++s) {
    Money sum;
    bool found = false;
    // The search goes on after a match and past the amount, because negative days can bring the
    // sum back. With days of 40, 60, -5 and 5 and a deposit of 100, the sums are 40, 100, 95 and
    // 100, so the run ends at the fourth day.
    for (size_t e = s; e < days.size(); ++e) {
      sum += days[e].second;
      if (sum == amount) {
        *last = e;
        found = true;
      }
    }
    if (found) {
      *first = s;
      return true;
    }
  }
  return false;
}

DepositMatch TakeIn(Waiting& waiting, const std::vector<std::string>& set, const Date& from, const Date& to) {
  DepositMatch match{{}, from, to};
  for (const std::string& account : set) {
    const auto it = waiting.find(account);
    if (it == waiting.end()) continue;
    Days& days = it->second;
    Money taken;
    // Taking removes: each day from first to last leaves the waiting receipts, so no later deposit
    // can claim it again. erase returns the next day, which keeps the loop's iterator valid.
    for (auto d = days.lower_bound(from); d != days.end() && d->first <= to; d = days.erase(d)) taken += d->second;
    // An account whose days cancel out gets no share, though its receipts are taken all the same.
    if (!taken.IsZero()) match.shares.push_back({account, taken});
    // Emptied accounts are dropped, since AccountsInOrder lists whatever the map still holds. This
    // ends the life of days, so it must come last.
    if (days.empty()) waiting.erase(it);
  }
  return match;
}

DepositMatch MatchOne(Waiting& waiting, const Deposit& deposit) {
  // The log is followed only if the receipts still waiting for its methods, from its first to its
  // last day, add up exactly to the deposit. Otherwise the deposit is searched for like one
  // without a log.
  if (!deposit.logged.empty()) {
    Money sum;
    for (const auto& [day, amount] : SetDays(waiting, deposit.logged, deposit.last)) {
      if (!(day < deposit.first)) sum += amount;
    }
    if (sum == deposit.amount) {
      DepositMatch m = TakeIn(waiting, deposit.logged, deposit.first, deposit.last);
      m.byLog = true;
      return m;
    }
  }
  for (const std::vector<std::string>& set : SetsToTry(waiting, deposit.description)) {
    const auto days = SetDays(waiting, set, deposit.date);
    size_t first = 0, last = 0;
    if (FindRun(days, deposit.amount, &first, &last)) return TakeIn(waiting, set, days[first].first, days[last].first);
  }
  // A match without shares: nothing fitted, and the receipts stay for later deposits.
  return DepositMatch{};
}

}  // namespace

std::vector<DepositMatch> MatchDeposits(const std::vector<Receipt>& receipts, const std::vector<Deposit>& deposits) {
  Waiting waiting;
  // Receipts of one account and day become one sum, so a day is taken whole: 30 and 20 in cash on
  // the same day can only go as 50.
  for (const Receipt& r : receipts) waiting[r.account][r.date] += r.amount;
  std::vector<DepositMatch> matches;
  // Each deposit sees what the earlier ones left, so their order affects the result. The matches
  // stand at the same positions as the deposits.
  for (const Deposit& d : deposits) matches.push_back(MatchOne(waiting, d));
  return matches;
}

}  // namespace vma::exporting
