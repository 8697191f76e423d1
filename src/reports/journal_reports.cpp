// What the journal reports have in common: the run's values, the page
// heading, the year and quarter prompts, the line pieces and reading a
// journal whole. The reports themselves are in journal_report_daily.cpp,
// journal_report_period.cpp and journal_report_account.cpp.
#include "reports/journal_reports.h"

#include <cstdio>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/journal_report_parts.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Shared by every report here: PrintReportHeading reads kind and periodText from it, so both must
// be set before the first heading. PrintPeriodReport starts by assigning a fresh value, so nothing
// carries over from the run before.
JournalReportRun g_journalReports;

namespace journal_report {

namespace {

// The inside of the centre window (rows 10-16, columns 25-56).
constexpr int kInsideCol = 26;
// Covers columns 26 to 55; one blank more would overwrite the window's frame in column 56.
constexpr int kInsideWidth = 30;

}  // namespace

// Any stored side other than 1 counts as receipts.
int Side() { return g_state.side == 1 ? 1 : 0; }

std::string SideTitle(int side) { return side == 1 ? "Payables" : "Receipts"; }

// Pads with zeros on the left, 125 giving "00125"; a longer number keeps all its digits.
std::string FiveDigits(uint32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%05u", unsigned(number));
  return text;
}

// Element 0 is skipped, since price types count from 1.
std::string AmountColumns(const JournalAmounts& amounts) {
  std::string text;
  for (int t = 1; t <= kPriceTypeCount; ++t) text += FormatMoney(amounts[size_t(t)], kAmountWidth);
  return text;
}

std::string AmountColumns(const std::array<double, kPriceTypeCount + 1>& amounts) {
  std::string text;
  for (int t = 1; t <= kPriceTypeCount; ++t) text += FormatMoney(amounts[size_t(t)], kAmountWidth);
  return text;
}

// Other methods get three blanks and seven 13-character amounts, 94 characters; a payment puts its
// check number first and a gap before its single amount.
std::string EntryAmounts(const JournalRecord& record) {
  if (record.method == pay_method::kPayment) {
    return Fitted(record.CheckNumber(), 4) + std::string(kPaymentGap, ' ') +
           FormatMoney(record.amounts[kAmountTotal], kAmountWidth);
  }
  return "   " + AmountColumns(record.amounts);
}

void OpenPromptWindow() {
  DrawCentreWindow();
  ShowOneKeyHelpBar();
}

void ClearPromptRows() {
  PutText(kPromptRow, kInsideCol, std::string(kInsideWidth, ' '));
  PutText(kSecondPromptRow, kInsideCol, std::string(kInsideWidth, ' '));
}

// Presented at once, so the caption is visible while the printing that follows runs.
void Caption(int col, const std::string& text) {
  ClearPromptRows();
  PutText(kPromptRow, col, text);
  platform::P().Present();
}

// With known false, a failed open is returned without a message; a missing file is returned either
// way. A read error after a good open asks the user in both cases. After kGaveUp the list may hold
// part of the journal, so go by the return value.
int ReadReportJournal(const std::string& baseName, bool known, std::vector<JournalRecord>* records) {
  for (;;) {
    // Each retry reads from the start, so records from a failed pass must go or they would appear
    // twice.
    records->clear();
    JournalFile file;
    int rc = OpenJournal(baseName, &file);
    if (rc != platform::kIoOk && (!known || rc == platform::kIoFileNotFound)) return rc;
    if (rc == platform::kIoOk) {
      JournalRecord record;
      while (file.Next(&record)) records->push_back(record);
      rc = file.result();
      file.Close();
      if (rc == platform::kIoOk) return rc;
    }
    // Printing part of a journal as if it were all of it would mislead.
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') return kGaveUp;
  }
}

bool ManagerMayPrint() {
  if (IsManager()) return true;
  ShowMessage(msg::kManagerRequired);
  return false;
}

}  // namespace journal_report

using namespace journal_report;

namespace {

constexpr char kAmountHeader[] =
    "      Retail     Wholesale       Cost        Labor        Deposit        Tax         Total";

// The 41 characters left of the amount headers.
std::string ColumnHeader(JournalReportKind kind, int side) {
  const std::string document = side == 1 ? "Payable" : "Invoice";
  switch (kind) {
    case JournalReportKind::kDaily: return "Trans.     " + document + " #   ID    Acct#   Chk#";
    case JournalReportKind::kAccount: return "Trans.     " + document + " #  ID     Date    Chk#";
    case JournalReportKind::kOrders: return "Acct #  P-Order #   ID      Date         ";
    case JournalReportKind::kQuarterly:
    case JournalReportKind::kYearly: break;
  }
  return Fitted("     Transaction", 41);
}

}  // namespace

void PrintReportHeading() {
  const JournalReportRun& run = g_journalReports;
  SelectCompressedPrint();
  PrintOwnerHeading();
  // The indent centres the title in the 131-column line: "Daily Receipts Report for 01-02-26" has
  // 34 characters, which leaves 49 blanks before it and 48 after.
  int blanks = 49;
  std::string word;
  switch (run.kind) {
    case JournalReportKind::kDaily: word = "Daily "; break;
    case JournalReportKind::kAccount: break;
    case JournalReportKind::kOrders: blanks = 50; break;
    case JournalReportKind::kQuarterly:
      blanks = 50;
      word = "Quarterly ";
      break;
    case JournalReportKind::kYearly:
      blanks = 51;
      word = "Yearly ";
      break;
  }
  const std::string subject = run.kind == JournalReportKind::kOrders ? "P-Orders" : SideTitle(Side());
  PrintSpaces(blanks);
  PrintText(word + subject + " Report for " + run.periodText);
  PrintRuleAfterGap();
  PrintText(ColumnHeader(run.kind, Side()) + kAmountHeader);
  PrintNewLines(1);
  PrintDoubleRule();
}

bool AskYear(int* year) {
  ClearPromptRows();
  PutText(kPromptRow, 33, "Year to Print");
  PutText(kPromptRow, 47, TwoDigits(platform::P().Now().year % 100));
  for (;;) {
    const int32_t value = EnterInteger(kPromptRow, 47, 2);
    // Esc is tested before the value, so a number left in the field is not taken and *year stays
    // unchanged.
    if (g_tk.exitCode == kExitEsc) return false;
    if (value >= 0 && value <= 99) {
      *year = value;
      return true;
    }
    RejectKey();
  }
}

std::string PeriodReference(int year, int quarter) {
  // 80 is the pivot: 80 gives 1980 and 79 gives 2079.
  const std::string text = std::to_string((year >= 80 ? 1900 : 2000) + year);
  return quarter > 0 ? text + "-Q" + std::to_string(quarter) : text;
}

bool AskQuarter(int* quarter) {
  // Only the second row is cleared, so the year just answered stays in view.
  PutText(kSecondPromptRow, kInsideCol, std::string(kInsideWidth, ' '));
  PutText(kSecondPromptRow, 32, "Quarter to Print");
  const int month = platform::P().Now().month;
  // Integer division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 = 2.
  PutText(kSecondPromptRow, 49, std::to_string((month - 1) / 3 + 1));
  for (;;) {
    const int32_t value = EnterInteger(kSecondPromptRow, 49, 1);
    if (g_tk.exitCode == kExitEsc) return false;
    if (value >= 0 && value <= 4) {
      *quarter = value;
      return true;
    }
    RejectKey();
  }
}

std::string DailyReportBaseName(int side, const std::string& typedDate) {
  std::string text = typedDate;
  // The later character goes first, because removing the 3rd would shift the 6th. "01-02-26"
  // becomes "01-0226", then "010226". The size checks keep erase within short input.
  if (text.size() >= 6) text.erase(5, 1);
  if (text.size() >= 3) text.erase(2, 1);
  return std::string(side == 1 ? "PY" : "RC") + text;
}

// The kind falls back to kDaily, and the sums return to zero.
void ResetJournalReportState() { g_journalReports = JournalReportRun{}; }

}  // namespace vma
