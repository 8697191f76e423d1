// The general ledger and the profit/loss statement, two Manager reports of
// the reports menu (K and L). The general ledger lists, day by day, every
// sale and purchase entry of both daily journals (RCmmddyy.VMA and
// PYmmddyy.VMA) of a quarter or a year with a running balance; payments on
// account are left out. The profit/loss statement shows this month's and the
// year's totals of every ledger group (income) and disbursement category
// (assets, liabilities, expenses) and the profit or loss they leave.
// Both only read; the general ledger gives the side back as it found it.
#pragma once

#include "records/real48.h"

namespace vma {

// General ledger: a page holds 45 entries (the opening balance counts as the
// first); a dash rule follows every fifth.
inline constexpr int kLedgerPageEntries = 45;
inline constexpr int kLedgerRuleEntries = 5;
// Profit/loss page length in lines, and the shorter one before the closing
// totals so that they are not split from each other.
inline constexpr int kProfitLossPageLength = 55;
inline constexpr int kProfitLossClosingLength = 53;

// Profit/loss sections: income on the receivables side, then the three
// disbursement types of the payables side.
inline constexpr int kSectionIncome = 0, kSectionAssets = 1, kSectionLiabilities = 2,
                     kSectionExpenses = 3;

struct LedgerReportState {
  // General ledger run: the two-digit year and the quarter (0 the year).
  int year = 0;
  int quarter = 0;
  Real48 balance;  // the running balance, from the opening balance typed
  int entries = 0; // lines counted for paging, the opening balance first

  // Profit/loss run.
  Real48 sectionMonth, sectionYear;
  Real48 incomeMonth, incomeYear;
  Real48 payablesMonth, payablesYear;
  int lineCounter = 0;
  int pageCounter = 0;
  int pageLength = kProfitLossPageLength;
  // The section being printed, named again after a page break.
  int section = kSectionIncome;
};

extern LedgerReportState g_ledgerReports;

// Menu letter K: asks year, quarter and opening balance, then prints.
void PrintGeneralLedger();
// Menu letter L.
void PrintProfitLoss();
// The page heading of the general ledger for the run's year and quarter.
void PrintLedgerHeading();
// The page heading of the profit/loss statement; counts its 9 lines and
// the page.
void PrintProfitLossHeading();
// One profit/loss section of the side's groups: title, a line per listed
// group, the section's totals. The sums are added into sectionMonth and
// sectionYear.
void PrintGroupSection(int side, int section);
// The page break of the profit/loss statement.
void CheckProfitLossPage();

void ResetLedgerReportState();

}  // namespace vma
