// Splitting the bill runs' interest by the customers' months.
#include "export/interest_split.h"

#include <algorithm>
#include <array>

#include "export/plain_journal.h"

namespace vma::exporting {

namespace {

// The runs of each month of the year, and what each customer was invoiced
// in each month (an amount to post: refunds and credits take away).
struct MonthFigures {
  std::array<std::vector<size_t>, 13> runs;
  std::map<std::pair<int, uint16_t>, Money> invoiced;
};

int AccountsYear(const CompanyData& company) {
  int year = 0;
  for (const JournalEntry& e : company.journal) {
    if (e.side == Side::kReceivables && !e.purchaseOrder) year = std::max(year, e.date.year);
  }
  return year;
}

MonthFigures FiguresOf(const CompanyData& company, int year) {
  MonthFigures f;
  for (size_t j = 0; j < company.journal.size(); ++j) {
    const JournalEntry& e = company.journal[j];
    if (e.side != Side::kReceivables || e.purchaseOrder || e.date.year != year) continue;
    if (IsInterest(e)) {
      f.runs[size_t(e.date.month)].push_back(j);
    } else if (e.record.method != pay_method::kPayment) {
      const Money total = Money::Of(e.record.amounts[kAmountTotal]);
      f.invoiced[{e.date.month, e.record.accountNumber}] += TakesBack(e.record.method) ? -total : total;
    }
  }
  return f;
}

// The customers whose number no other record has (the bill run never
// bills record 0, where the counter sales are kept).
std::map<uint16_t, const AccountRecord*> Customers(const CompanyData& company) {
  std::map<uint16_t, const AccountRecord*> customers;
  std::map<uint16_t, int> seen;
  const auto& records = company.accounts[size_t(Side::kReceivables)];
  for (size_t r = 1; r < records.size(); ++r) {
    if (++seen[records[r].number] == 1) customers[records[r].number] = &records[r];
  }
  for (const auto& [number, times] : seen) {
    if (times > 1) customers.erase(number);
  }
  return customers;
}

}  // namespace

std::map<size_t, std::vector<InterestShare>> SplitInterest(const CompanyData& company) {
  std::map<size_t, std::vector<InterestShare>> split;
  const int year = AccountsYear(company);
  if (year == 0) return split;
  const MonthFigures f = FiguresOf(company, year);
  const auto customers = Customers(company);
  for (int m = 1; m <= 12; ++m) {
    if (f.runs[size_t(m)].size() != 1) continue;
    const size_t run = f.runs[size_t(m)][0];
    std::vector<InterestShare> shares;
    Money sum;
    for (const auto& [number, record] : customers) {
      Money share = Money::Of(record->months[size_t(m - 1)]);
      const auto it = f.invoiced.find({m, number});
      if (it != f.invoiced.end()) share -= it->second;
      if (share.IsZero()) continue;
      shares.push_back({number, share});
      sum += share;
    }
    if (sum == Money::Of(company.journal[run].record.amounts[kAmountTotal])) split[run] = shares;
  }
  return split;
}

}  // namespace vma::exporting
