// The account report (every entry of one account in all daily journals of
// the side) and the yearly purchase-order report (every entry of the year's
// purchase-order journal). Both walk the journal files the directory search
// finds, in the order it gives them.
#include <cctype>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/bills.h"
#include "reports/journal_report_parts.h"
#include "reports/journal_reports.h"
#include "reports/reports_menu.h"
#include "state/print_state.h"
#include "state/status_line.h"
#include "tui/format.h"
#include "tui/messages.h"
#include "tui/screen.h"

namespace vma {

using namespace journal_report;

namespace {

constexpr size_t kDailyNameLength = 12;  // "RCmmddyy.VMA"

bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return !text.empty();
}

// The journals of the search: only names the posting makes, so that no
// other file that happens to match is read as journal records.
std::vector<std::string> FindJournals(const std::string& pattern, bool orders) {
  std::vector<std::string> found;
  for (const std::string& name : platform::P().disk().Search(pattern)) {
    if (orders) {
      found.push_back(name);
    } else if (name.size() == kDailyNameLength && AllDigits(name.substr(2, 6))) {
      found.push_back(name);
    }
  }
  return found;
}

std::string BaseOf(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

// The date column of a daily journal: MMDDYY of its name as MM-DD-YY.
std::string DailyDate(const std::string& baseName) {
  return baseName.substr(2, 2) + "-" + baseName.substr(4, 2) + "-" + baseName.substr(6, 2);
}

void PrintAccountLine(const JournalRecord& record, const std::string& date) {
  PrintLine(PaymentMethodName(record.method) + "   " + Fitted(record.transaction.Str(), 8) + "  " +
            Fitted(record.salesCode.Str(), 4) + "  " + date + "  " + EntryAmounts(record));
}

// A purchase order carries its MM-DD in the check field; the year is the
// file's.
void PrintOrderLine(const JournalRecord& record, const std::string& yearPart) {
  PrintLine(FiveDigits(record.accountNumber) + "   " + Fitted(record.transaction.Str(), 8) + "   " +
            Fitted(record.salesCode.Str(), 4) + "   " + record.CheckFieldText() + yearPart + "   " +
            EntryAmounts(record));
}

// Prints the entries of one journal; false when the run stops.
bool PrintJournalEntries(JournalReportRun& run, const std::string& fileName) {
  const bool orders = run.kind == JournalReportKind::kOrders;
  const std::string baseName = BaseOf(fileName);
  std::vector<JournalRecord> records;
  const int rc = ReadReportJournal(baseName, true, &records);
  if (rc == kGaveUp) return false;
  // Gone since the search: nothing of it to print.
  if (rc != platform::kIoOk) return true;
  const std::string date = orders ? "-" + baseName.substr(2, 2) : DailyDate(baseName);
  for (const JournalRecord& record : records) {
    if (!orders && record.accountNumber != run.account) continue;
    if (orders) {
      PrintOrderLine(record, date);
    } else {
      PrintAccountLine(record, date);
    }
    if (g_print.abortFlag != 0) return false;
    ++run.entries;
    g_print.currentRow = int16_t(run.entries);
    if (run.entries % kAccountPageEntries == 0) {
      PrintDoubleRule();
      FormFeed();
      PrintReportHeading();
    } else if (run.entries % 5 == 0) {
      PrintDashRule();
    }
  }
  return true;
}

}  // namespace

void PrintAccountReport() {
  if (!ManagerMayPrint()) return;
  const int side = Side();
  UpdateToday();
  JournalReportRun& run = g_journalReports;
  run = JournalReportRun{};
  const bool orders = side == 1 && g_reportsMenu.purchaseOrder;

  OpenPromptWindow();
  std::string pattern;
  std::string reportName;
  std::string reference;  // the year or the account, for the printout's name
  if (orders) {
    int year = 0;
    if (!AskYear(&year)) return;
    run.kind = JournalReportKind::kOrders;
    run.periodText = "'" + TwoDigits(year);
    reportName = OrderJournalBaseName(year);
    reference = PeriodReference(year, 0);
    pattern = reportName + ".VMA";
    Caption(28, "Printing ");
    PutText(kPromptRow, 37, "P-Orders for " + run.periodText);
  } else {
    int32_t number = 0;
    if (!AskAccountNumber(&number) || number == 0) return;
    run.kind = JournalReportKind::kAccount;
    run.account = uint32_t(number);
    run.periodText = "Account #" + FiveDigits(run.account);
    const std::string prefix = side == 1 ? "PY" : "RC";
    reportName = prefix + FiveDigits(run.account);
    reference = FiveDigits(run.account);
    pattern = prefix + "*.VMA";
    Caption(29, "Printing ");
    PutText(kPromptRow, 38, run.periodText);
  }
  platform::P().Present();
  if (!CheckCurrentDrive()) return;
  // Searched before the report file is made, so that an earlier report
  // under the same name is not replaced by an empty one.
  const std::vector<std::string> journals = FindJournals(pattern, orders);
  if (journals.empty()) {
    ShowMessage(msg::kNoEntriesFound);
    return;
  }

  NamePrintJobFor(reference);
  StartFiling(reportName);
  // The heading's rule stands before any entry, so the closing rule of a
  // report without entries is still printed.
  g_print.currentRow = -1;
  PrintReportHeading();
  for (const std::string& fileName : journals) {
    if (!PrintJournalEntries(run, fileName)) return;
  }
  g_print.currentRow = int16_t(run.entries);
  PrintDashRule();
  EndPrintout();
}

}  // namespace vma
