// The journals of the receivables read once for a bill run, and the lines
// of each bill taken from them.
#include "reports/statement_lines.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ledger/journal.h"
#include "platform/platform.h"
#include "state/status_line.h"

namespace vma {

namespace {

// One day of receivables kept in memory. The key orders the days and is compared with the bill
// dates, while the text date is copied onto each line of a bill.
struct DayJournal {
  int key = 0;           // yyyymmdd
  std::string date;      // "MM-DD-YY"
  std::vector<JournalRecord> records;
};

// The run's journals, oldest first; read at the first bill that asks.
std::vector<DayJournal> g_days;
// Held apart from g_days because a directory without journals leaves that list empty; testing the
// list instead would search the disk again for every bill.
bool g_daysRead = false;

int TwoDigitsAt(const std::string& text, size_t at) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
    return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// TwoDigitsAt's -1 falls outside each range tested here, so callers pass its results on unchecked.
// Month 3, day 15, year 95 give 19950315; year 7 gives 20070315.
int KeyOf(int month, int day, int year) {
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return -1;
  return ((year >= 80 ? 1900 : 2000) + year) * 10000 + month * 100 + day;
}

void ReadDays() {
  g_days.clear();
  g_daysRead = true;
  for (const std::string& name : platform::P().disk().Search("RC*.VMA")) {
    // RCmmddyy.VMA: a day's receivables.
    if (name.size() != 12) continue;
    DayJournal day;
    day.key = KeyOf(TwoDigitsAt(name, 2), TwoDigitsAt(name, 4), TwoDigitsAt(name, 6));
    if (day.key < 0) continue;
    day.date = name.substr(2, 2) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2);
    // A journal that cannot be read adds no lines, so its amounts stay within the balance brought
    // forward.
    if (ReadJournal(name.substr(0, 8), &day.records) != platform::kIoOk) continue;
    g_days.push_back(std::move(day));
  }
  // The names begin with the month, so even in name order 01-05-96 would come before 12-20-95; the
  // year-first key puts them right.
  std::sort(g_days.begin(), g_days.end(), [](const DayJournal& a, const DayJournal& b) { return a.key < b.key; });
}

// An entry's line, when it changed what the account owes. A reversal reads
// "Reversal", its amount the other way round from what it takes back.
bool LineOf(const JournalRecord& r, const std::string& date, StatementLine* line) {
  const double total = r.amounts[kAmountTotal].ToDouble();
  if (!IsMoney(total)) return false;
  const auto kind = [&r](const char* text) { return r.IsReversal() ? "Reversal" : text; };
  switch (r.method) {
    case pay_method::kCharge:
      *line = {date, r.transaction.Str(), kind("Invoice"), Real48::Of(total)};
      return true;
    case pay_method::kCredit:
      *line = {date, r.transaction.Str(), kind("Credit"), Real48::Of(-total)};
      return true;
    case pay_method::kPayment:
      *line = {date, r.CheckNumber(), kind("Payment"), Real48::Of(-total)};
      return true;
    default:
      return false;
  }
}

}  // namespace

int DateKey(const std::string& date) {
  if (date.size() != 8 || date[2] != '-' || date[5] != '-') return -1;
  return KeyOf(TwoDigitsAt(date, 0), TwoDigitsAt(date, 3), TwoDigitsAt(date, 6));
}

StatementLines StatementOf(const AccountRecord& account, double balance, double interest) {
  if (!g_daysRead) ReadDays();
  StatementLines statement;
  // A date that does not parse gives -1, which is below every key, so no day is skipped as already
  // billed.
  const int after = DateKey(account.lastBillDate.Str());
  // When today's date does not parse, the key is -1 and the upper limit in the loop is switched
  // off.
  const int today = DateKey(g_status.today.substr(0, 8));
  // Summed in whole cents, so that fractions of a cent cannot build up over many lines.
  int64_t linesCents = 0;
  for (const DayJournal& day : g_days) {
    if (day.key <= after || (today > 0 && day.key > today)) continue;
    for (const JournalRecord& r : day.records) {
      StatementLine line;
      if (r.accountNumber != account.number || account.number == 0 || !LineOf(r, day.date, &line)) continue;
      linesCents += CentsOf(line.amount.ToDouble());
      statement.lines.push_back(line);
    }
  }
  const int64_t balanceCents = CentsOf(balance);
  // With a balance of 120.00 and lines of 50.00 and -30.00, 100.00 is brought forward; interest of
  // 1.80 makes the new balance 121.80.
  statement.broughtForward = Real48::Of(double(balanceCents - linesCents) / 100.0);
  statement.newBalance = Real48::Of(double(balanceCents + CentsOf(interest)) / 100.0);
  return statement;
}

void ForgetStatementJournals() {
  g_days.clear();
  g_daysRead = false;
}

}  // namespace vma
