// Placing the check register's lines in time and tying them to payments.
#include "export/bank_lines.h"

#include <cctype>
#include <cstdlib>

#include "export/text.h"
#include "ledger/check_register.h"

namespace vma::exporting {

namespace {

BankLine LineOf(const CheckEntry& c, int record, int count) {
  BankLine l;
  l.record = record;
  const std::string text = c.Text();
  l.typed = Utf8FromCp437(text.substr(5, 5));
  l.checkNumber = c.CheckNumber();
  l.account = c.account;
  l.description = Field(text.substr(17, 30));
  l.amount = Money::Of(c.amount);
  l.balance = Money::Of(c.balance);
  l.marked = c.Reconciled();
  l.reconciled = l.marked || record < count - kCheckEntriesKept;
  return l;
}

}  // namespace

int PaymentCheckNumber(const JournalRecord& r) {
  const std::string text = Trimmed(r.CheckNumber());
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

namespace {

// "MM-DD" (any one character between), false for anything else.
bool TypedDay(const std::string& typed, int* month, int* day) {
  auto digit = [&](size_t i) { return i < typed.size() && std::isdigit(uint8_t(typed[i])); };
  if (typed.size() != 5 || !digit(0) || !digit(1) || digit(2) || !digit(3) || !digit(4)) return false;
  *month = (typed[0] - '0') * 10 + (typed[1] - '0');
  *day = (typed[3] - '0') * 10 + (typed[4] - '0');
  return *month >= 1 && *month <= 12 && *day >= 1 && *day <= 31;
}

// Each check is the payment record of its supplier, number and amount: the
// first such line not yet taken, in the register's order. A payment's
// reversal (a payment of minus the amount) takes the void of the check
// written with it, on its own day: a void typed on another day stands in
// the register on its own.
void TieToPayments(const CompanyData& company, std::vector<BankLine>& lines) {
  for (size_t j = 0; j < company.journal.size(); ++j) {
    const JournalEntry& e = company.journal[j];
    if (e.side != Side::kPayables || e.purchaseOrder || e.record.method != pay_method::kPayment) continue;
    const Money paid = Money::Of(e.record.amounts[kAmountTotal]);
    const int number = PaymentCheckNumber(e.record);
    for (BankLine& l : lines) {
      if (l.payment >= 0 || l.checkNumber != number || l.account != e.record.accountNumber || l.amount != -paid) {
        continue;
      }
      int month = 0, day = 0;
      if (paid.IsNegative() && !(TypedDay(l.typed, &month, &day) && month == e.date.month && day == e.date.day)) {
        continue;
      }
      l.payment = int(j);
      l.date = e.date;
      l.dated = BankLine::Dated::kByPayment;
      break;
    }
  }
}

// A void names the check it cancels by its number and amount: the latest
// check before it with both, not voided yet (and its supplier, when both
// name one).
void TieVoids(std::vector<BankLine>& lines) {
  std::vector<bool> voided(lines.size(), false);
  for (size_t i = 0; i < lines.size(); ++i) {
    BankLine& v = lines[i];
    if (v.payment >= 0 || v.checkNumber == 0 || v.amount.IsNegative() || v.amount.IsZero()) continue;
    for (size_t j = i; j-- > 0;) {
      const BankLine& c = lines[j];
      const bool sameParty = c.account == v.account || c.account == 0 || v.account == 0;
      if (!voided[j] && c.checkNumber == v.checkNumber && c.amount == -v.amount && sameParty) {
        voided[j] = true;
        v.voids = int(j);
        break;
      }
    }
  }
}

// The day nearest `near` that has the month and day, a year either way; on
// a tie the later one when placing forwards.
bool Nearest(int month, int day, const Date& near, bool forwards, Date* date) {
  bool found = false;
  long best = 0;
  for (int year = near.year - 1; year <= near.year + 1; ++year) {
    if (day > DaysInMonth(year, month)) continue;
    const Date d{year, month, day};
    const long distance = std::labs(DayNumber(d) - DayNumber(near));
    if (!found || distance < best || (distance == best && forwards)) {
      *date = d;
      best = distance;
      found = true;
    }
  }
  return found;
}

void PlaceBy(BankLine& l, const Date& near, bool forwards) {
  int month = 0, day = 0;
  if (TypedDay(l.typed, &month, &day) && Nearest(month, day, near, forwards, &l.date)) {
    l.dated = BankLine::Dated::kByTypedDay;
  } else {
    l.date = near;
    l.dated = BankLine::Dated::kByLineBefore;
  }
}

void PlaceInTime(std::vector<BankLine>& lines, const Date& reference) {
  size_t first = 0;
  while (first < lines.size() && lines[first].payment < 0) ++first;
  if (first == lines.size()) {
    if (lines.empty()) return;
    // No payment dates any line: the last is placed from the reference.
    first = lines.size() - 1;
    PlaceBy(lines[first], reference, false);
  }
  for (size_t i = first + 1; i < lines.size(); ++i) {
    if (lines[i].payment < 0) PlaceBy(lines[i], lines[i - 1].date, true);
  }
  for (size_t i = first; i-- > 0;) PlaceBy(lines[i], lines[i + 1].date, false);
}

}  // namespace

std::vector<BankLine> PlaceBankLines(const CompanyData& company, const Date& reference) {
  std::vector<BankLine> lines;
  const int count = int(company.checks.size());
  for (int i = 0; i < count; ++i) lines.push_back(LineOf(company.checks[size_t(i)], i, count));
  for (size_t i = 1; i < lines.size(); ++i) {
    lines[i].balanceBroken = lines[i].balance != lines[i - 1].balance + lines[i].amount;
  }
  TieToPayments(company, lines);
  TieVoids(lines);
  PlaceInTime(lines, reference);
  return lines;
}

Money RegisterBase(const std::vector<BankLine>& lines) {
  return lines.empty() ? Money() : lines[0].balance - lines[0].amount;
}

}  // namespace vma::exporting
