// The daily receipts or payables report: every entry of one day's journal
// in file order, then the sub-totals by payment method and the day's grand
// totals.
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/journal_report_parts.h"
#include "reports/journal_reports.h"
#include "state/print_state.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

using namespace journal_report;

namespace {

// The payables side uses only these methods; receivables all eleven.
constexpr int kPayablesMethods[] = {pay_method::kPayment, pay_method::kCharge, pay_method::kCredit};

bool CountsNegative(int method) { return method == pay_method::kRefund || method == pay_method::kCredit; }

// A method outside the table (a damaged record) is printed but counted
// nowhere, so that the sub-totals always add up to the totals.
void AddToSums(JournalReportRun& run, const JournalRecord& record) {
  const int method = record.method;
  if (method < 0 || method >= kPaymentMethodCount) return;
  for (int t = 1; t <= kPriceTypeCount; ++t) {
    const double amount = record.amounts[size_t(t)].ToDouble();
    run.sums[size_t(method)][size_t(t)] += amount;
    // Payments on account are no sales: they stay out of the totals.
    if (method > pay_method::kPayment) {
      run.grandTotals[size_t(t)] += CountsNegative(method) ? -amount : amount;
    }
  }
}

void PrintEntry(const JournalRecord& record) {
  PrintLine(PaymentMethodName(record.method) + "   " + Fitted(record.transaction.Str(), 8) + "   " +
            Fitted(record.salesCode.Str(), 4) + "   " + AccountNumberText(record.accountNumber) + "   " +
            EntryAmounts(record));
}

// One sub-total line; false when the print run was stopped.
bool PrintSubTotal(const JournalReportRun& run, int method, bool first) {
  std::string line = first ? "Sub Totals - " : std::string(13, ' ');
  line += PaymentMethodName(method);
  const auto& sums = run.sums[size_t(method)];
  if (method == pay_method::kPayment) {
    line += FormatMoney(sums[kAmountTotal], kAmountWidth);
  } else {
    line += std::string(19, ' ') + AmountColumns(sums);
  }
  PrintLine(line);
  return g_print.abortFlag == 0;
}

void PrintClosingLines(const JournalReportRun& run, int side) {
  const int records = run.entries;
  // The rule and page rules count one past the last record.
  const int next = records + 1;
  if (next % kDailyPageEntries != 0) PrintDoubleRule();
  if (next % kDailyPageEntries > (side == 1 ? 30 : 22)) {
    FormFeed();
    PrintReportHeading();
  } else {
    PrintNewLines(2);
  }
  bool first = true;
  if (side == 1) {
    for (int method : kPayablesMethods) {
      if (!PrintSubTotal(run, method, first)) return;
      first = false;
    }
  } else {
    for (int method = 0; method < kPaymentMethodCount; ++method) {
      if (!PrintSubTotal(run, method, first)) return;
      first = false;
    }
  }
  PrintDoubleRule();
  // The form feed ends the last line.
  PrintText("Totals" + std::string(34, ' ') + AmountColumns(run.grandTotals));
  EndPrintout();
}

}  // namespace

void PrintDailyReport() {
  if (!ManagerMayPrint()) return;
  const int side = Side();
  UpdateToday();
  JournalReportRun& run = g_journalReports;
  run = JournalReportRun{};
  run.kind = JournalReportKind::kDaily;

  OpenPromptWindow();
  Caption(29, "Date (mm-dd-yy)");
  PutText(kPromptRow, 45, g_status.today);
  EditField(kPromptRow, 45, 8);
  if (g_tk.exitCode == kExitEsc) return;
  run.periodText = g_tk.workString;
  // The journal's name is also the name the report is filed under.
  const std::string baseName = DailyReportBaseName(side, run.periodText);

  Caption(29, " Printing Daily ");
  PutText(kPromptRow, 45, SideTitle(side));
  platform::P().Present();
  if (!CheckCurrentDrive()) return;
  std::vector<JournalRecord> records;
  const int rc = ReadReportJournal(baseName, false, &records);
  if (rc == kGaveUp) return;
  if (rc != platform::kIoOk) {
    // A day without postings has no journal; a typed name that is no plain
    // file name is never looked for.
    ShowMessage(msg::kFileNotFound);
    return;
  }

  NamePrintJobFor(run.periodText);
  StartFiling(baseName);
  g_print.currentRow = 0;
  PrintReportHeading();
  const int count = int(records.size());
  for (int i = 0; i < count; ++i) {
    const JournalRecord& record = records[size_t(i)];
    PrintEntry(record);
    AddToSums(run, record);
    if (g_print.abortFlag != 0) return;
    run.entries = i + 1;
    g_print.currentRow = int16_t(run.entries);
    if (run.entries % kDailyPageEntries == 0) {
      FormFeed();
      PrintReportHeading();
    } else if (run.entries % 5 == 0 && run.entries < count) {
      PrintDashRule();
    }
  }
  PrintClosingLines(run, side);
}

}  // namespace vma
