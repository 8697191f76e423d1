// The reports read from the transaction journal and the totals files: the
// daily receipts or payables report (menu letter P), the quarterly or yearly
// report of monthly totals (Q), the report of one account's entries (O) and,
// on the payables side, the yearly purchase-order report (M, with the
// purchase-order flag of the menu set). All of them print 131-column lines
// in compressed print and only read their files.
//
// Every detail line keeps 40 characters before the first amount column, so
// the seven 13-character amounts (Retail, Wholesale, Cost, Labor, Deposit,
// Tax, Total) fill columns 41 to 131; a payment shows only its Total, in the
// Total column.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ledger/journal.h"

namespace vma {

enum class JournalReportKind { kDaily, kQuarterly, kYearly, kAccount, kOrders };

// Entries per page of the daily report and of the account and
// purchase-order reports.
inline constexpr int kDailyPageEntries = 40;
inline constexpr int kAccountPageEntries = 45;

// The values of one report run.
struct JournalReportRun {
  JournalReportKind kind = JournalReportKind::kDaily;
  // What the title names: the date as typed, "'26", or "Account #00125".
  std::string periodText;
  int quarter = 0;       // 1-4 in a quarterly report
  uint32_t account = 0;  // the account report's account number
  // Daily report: sums by method (0-10) and price type (1-7), and the grand
  // totals, where refunds and credits count negative and payments not at all.
  std::array<std::array<double, kPriceTypeCount + 1>, kPaymentMethodCount> sums{};
  std::array<double, kPriceTypeCount + 1> grandTotals{};
  // Records printed (daily) or entries printed (account and purchase orders).
  int entries = 0;
};

extern JournalReportRun g_journalReports;

// Menu letter P: one day's journal of the current side.
void PrintDailyReport();
// Menu letter Q: a quarter's or the whole year's totals of the current side.
void PrintPeriodReport();
// Menu letter O: every entry of one account in the side's daily journals;
// on the payables side with the menu's purchase-order flag (letter M), the
// year's purchase-order journal.
void PrintAccountReport();

// The page heading of the run in g_journalReports: compressed print, the
// owner heading, the title and the column headers.
void PrintReportHeading();

// "Year to Print" on row 13 with this year's two digits as the field's
// text; false after Esc. A value outside 0-99 is refused and asked again.
bool AskYear(int* year);
// "Quarter to Print" on row 14 with the current quarter; 0 (the whole year)
// to 4; false after Esc.
bool AskQuarter(int* quarter);

// The year (two digits) and quarter (0: the whole year) a report is for, as
// its printout is named: "2026", "2026-Q1". The years run from 1980 to 2079,
// as the program's dates do.
std::string PeriodReference(int year, int quarter);

// The journal base name of a date typed for the daily report: its 6th and
// then its 3rd character (the dashes) removed and "RC" or "PY" in front.
// The text is used as typed, so "1-2-26" gives "RC1--2".
std::string DailyReportBaseName(int side, const std::string& typedDate);

void ResetJournalReportState();

}  // namespace vma
