// The quarterly and yearly receipts or payables reports, printed from the
// year's totals file: for each month the five payment classes and the
// month's net totals, then the quarter's or the year's sums, gathered in the
// totals buffer's thirteenth month.
#include <array>
#include <string>

#include "print/print_stream.h"
#include "reports/journal_report_parts.h"
#include "reports/journal_reports.h"
#include "state/print_state.h"
#include "state/status_line.h"
#include "tui/format.h"
#include "tui/messages.h"

namespace vma {

using namespace journal_report;

namespace {

constexpr const char* kMonthNames[kTotalsMonths] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kQuarterWords[4] = {"First", "Second", "Third", "Fourth"};

double Cell(int month, int type, int paymentClass) {
  return TotalsCell(month, type, paymentClass).ToDouble();
}

// Months 1-12 add what they print into the accumulator row.
void Accumulate(int month, int type, int paymentClass) {
  if (month > kTotalsMonths) return;
  Real48& sum = TotalsCell(kTotalsYearRow, type, paymentClass);
  sum = Real48::Of(sum.ToDouble() + Cell(month, type, paymentClass));
}

// The block of one month (or of the accumulator, month 13): the five class
// lines and the net totals. False when the print run was stopped.
bool PrintMonthBlock(int month, const std::string& label) {
  g_print.currentRow = int16_t(month);
  for (int c = kClassPayment; c <= kClassCredit; ++c) {
    std::string line = std::string(6, ' ') + PaymentClassName(c);
    if (c == kClassPayment) {
      line += FormatMoney(Cell(month, kAmountTotal, c), 20);
      Accumulate(month, kAmountTotal, c);
    } else {
      line += std::string(26, ' ');
      for (int t = 1; t <= kPriceTypeCount; ++t) {
        line += FormatMoney(Cell(month, t, c), kAmountWidth);
        Accumulate(month, t, c);
      }
    }
    PrintLine(line);
    if (g_print.abortFlag != 0) return false;
  }
  // Cash plus charge, less refunds and credits.
  std::array<double, kPriceTypeCount + 1> net{};
  for (int t = 1; t <= kPriceTypeCount; ++t) {
    net[size_t(t)] = Cell(month, t, kClassCash) + Cell(month, t, kClassCharge) -
                     Cell(month, t, kClassRefund) - Cell(month, t, kClassCredit);
  }
  PrintDashRule();
  PrintText(" " + label + "  Totals" + std::string(28, ' ') + AmountColumns(net));
  PrintRuleBelow();
  return g_print.abortFlag == 0;
}

}  // namespace

void PrintPeriodReport() {
  if (!ManagerMayPrint()) return;
  const int side = Side();
  UpdateToday();
  JournalReportRun& run = g_journalReports;
  run = JournalReportRun{};

  OpenPromptWindow();
  int year = 0;
  if (!AskYear(&year)) return;
  run.periodText = "'" + TwoDigits(year);
  const std::string totalsName = TotalsBaseName(side, year);
  int quarter = 0;
  if (!AskQuarter(&quarter)) return;
  const bool yearly = quarter == 0;
  run.kind = yearly ? JournalReportKind::kYearly : JournalReportKind::kQuarterly;
  run.quarter = quarter;
  const std::string reportName = yearly ? totalsName : totalsName + "-" + std::to_string(quarter);

  Caption(yearly ? 29 : 28, std::string("Printing ") + (yearly ? "Yearly " : "Quarterly ") + SideTitle(side));
  if (!CheckCurrentDrive()) return;
  // Also clears the accumulator row.
  if (LoadTotals(totalsName) != platform::kIoOk) {
    ShowMessage(msg::kFileNotFound);
    return;
  }

  NamePrintJobFor(PeriodReference(year, quarter));
  StartFiling(reportName);
  g_print.currentRow = 0;
  PrintReportHeading();
  const int first = yearly ? 1 : 3 * quarter - 2;
  const int last = yearly ? kTotalsMonths : 3 * quarter;
  for (int month = first; month <= last; ++month) {
    if (!PrintMonthBlock(month, kMonthNames[month - 1])) return;
    // Half a year to a page; the year's sums start a page of their own.
    if (yearly && (month == 6 || month == 12)) {
      FormFeed();
      PrintReportHeading();
    }
  }
  if (!yearly) {
    PrintNewLines(2);
    PrintSpaces(56);
    PrintText(std::string(kQuarterWords[quarter - 1]) + " Quarter Totals");
    PrintRuleAfterGap();
  }
  if (!PrintMonthBlock(kTotalsYearRow, yearly ? "Yr " : "Qtr")) return;
  EndPrintout();
}

}  // namespace vma
