// The general ledger (menu letter K) and the profit/loss statement (L): the
// prompts of the general ledger, its walk over the daily journals of both
// sides with the running balance and paging, and the profit/loss sections
// built from the group tables and the group totals, with their own line and
// page counting.
#include "reports/ledger_reports.h"

#include <algorithm>
#include <string>

#include "accounts/account_file.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/journal_reports.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/disk.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

LedgerReportState g_ledgerReports;

namespace {

constexpr int kPromptRow = 13;
// An entry line of the general ledger.
constexpr size_t kLedgerLineLength = 131;
constexpr int kSecondPromptRow = 14;

// The ledger's column header, one 131-column line.
constexpr const char* kLedgerHeader =
    "  Date        Invoice #  Transaction  Acct #     Payable #  Trans"
    "action  Acct #      ID          Plus         Minus        Balance";

constexpr const char* kQuarterWords[4] = {"First", "Second", "Third", "Fourth"};

// Section titles, blank-padded to the longest so that the totals line up.
constexpr const char* kSectionTitles[4] = {"Income     ", "Assets     ", "Liabilities", "Expenses   "};
// The type letter of the groups each section lists.
constexpr char kSectionTypes[4] = {' ', 'A', 'L', 'E'};

std::string Blanks(int count) { return std::string(size_t(std::max(count, 0)), ' '); }

bool Aborted() { return g_print.abortFlag != 0; }

int CurrentMonth() { return std::clamp(platform::P().Now().month, 1, 12); }

Real48 Plus(const Real48& a, double b) { return Real48::Of(a.ToDouble() + b); }

// Gives the user's side back however the ledger ends.
class SideKeeper {
 public:
  SideKeeper() : side_(g_state.side) {}
  ~SideKeeper() { g_state.side = side_; }
  SideKeeper(const SideKeeper&) = delete;
  SideKeeper& operator=(const SideKeeper&) = delete;

 private:
  int16_t side_;
};

// The inside of the centre window's prompt rows.
void ClearPromptRows() {
  PutText(kPromptRow, 26, Blanks(30));
  PutText(kSecondPromptRow, 26, Blanks(30));
}

void ShowCaption(int col, const std::string& text) {
  ClearKeyBar();
  ClearPromptRows();
  PutText(kPromptRow, col, text);
  platform::P().Present();
}

// --- General ledger ---

enum class DayFile { kOpen, kNone, kGiveUp };

// A day without postings has no file, which is no error. Any other failure
// to open would leave entries out of the balance, so it is reported and can
// be tried again.
DayFile OpenDayFile(const std::string& baseName, JournalFile* file) {
  for (;;) {
    const int rc = OpenJournal(baseName, file);
    if (rc == platform::kIoOk) return DayFile::kOpen;
    if (rc == platform::kIoFileNotFound || rc == platform::kIoPathNotFound) return DayFile::kNone;
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') return DayFile::kGiveUp;
  }
}

// One entry's line and the paging after it; false when the run must stop.
bool PrintLedgerEntry(int side, const std::string& date, const JournalRecord& record) {
  LedgerReportState& r = g_ledgerReports;
  // Built in one string: the ledger prints some 25,000 of these a year.
  std::string line;
  line.reserve(kLedgerLineLength);
  line += date;
  line.append(side == 1 ? 41 : 6, ' ');
  line += Fitted(record.transaction.Str(), 8);
  line.append(5, ' ');
  line += PaymentMethodName(record.method);
  line.append(3, ' ');
  line += AccountNumberText(record.accountNumber);
  line.append(side == 0 ? 41 : 6, ' ');
  line += Fitted(record.salesCode.Str(), 4);

  // Refunds and credits take money back; a payables entry counts the other
  // way round.
  int sign = record.method == pay_method::kRefund || record.method == pay_method::kCredit ? -1 : 1;
  if (side == 1) sign = -sign;
  const Real48& total = record.amounts[kAmountTotal];
  if (sign < 0) line.append(14, ' ');
  line += FormatMoney(total, 14);
  if (sign > 0) line.append(14, ' ');
  r.balance = Plus(r.balance, sign * total.ToDouble());
  line += FormatMoney(r.balance, 15);
  PrintLine(line);
  if (Aborted()) return false;

  ++r.entries;
  g_print.currentRow = int16_t(r.entries);
  if (r.entries % kLedgerPageEntries == 0) {
    PrintDoubleRule();
    FormFeed();
    PrintLedgerHeading();
  } else if (r.entries % kLedgerRuleEntries == 0) {
    PrintDashRule();
  }
  return !Aborted();
}

// The entries of one side's journal for one day; false when the run must
// stop (abort, or a file the user gave up on).
bool PrintLedgerDay(int side, int month, int day) {
  const int year = g_ledgerReports.year;
  const std::string baseName = DailyJournalBaseName(side, month, day, year);
  const std::string date = TwoDigits(month) + "-" + TwoDigits(day) + "-" + TwoDigits(year);
  JournalFile file;
  // Records already handled: a retry after a read error passes over them.
  int handled = 0;
  for (;;) {
    const DayFile opened = OpenDayFile(baseName, &file);
    if (opened == DayFile::kNone) return true;
    if (opened == DayFile::kGiveUp) return false;
    JournalRecord record;
    int passed = 0;
    while (passed < handled && file.Next(&record)) ++passed;
    while (passed == handled && file.Next(&record)) {
      ++handled;
      ++passed;
      if (record.method == pay_method::kPayment) continue;
      if (!PrintLedgerEntry(side, date, record)) {
        file.Close();
        return false;
      }
    }
    const int rc = file.result();
    file.Close();
    if (rc == platform::kIoOk) return true;
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') return false;
  }
}

// The ledger's questions (the year and quarter as the journal reports ask
// them); false after Esc.
bool AskLedgerValues() {
  LedgerReportState& r = g_ledgerReports;
  if (!AskYear(&r.year)) return false;
  if (!AskQuarter(&r.quarter)) return false;
  ClearPromptRows();
  PutText(kPromptRow, 32, "Balance");
  r.balance = EnterAmount(kPromptRow, 40, 10);
  return g_tk.exitCode != kExitEsc;
}

// --- Profit/loss ---

void AddSection(Real48* month, Real48* year) {
  *month = Plus(*month, g_ledgerReports.sectionMonth.ToDouble());
  *year = Plus(*year, g_ledgerReports.sectionYear.ToDouble());
}

void ClearSectionSums() {
  g_ledgerReports.sectionMonth = Real48{};
  g_ledgerReports.sectionYear = Real48{};
}

}  // namespace

void PrintLedgerHeading() {
  const LedgerReportState& r = g_ledgerReports;
  PrintOwnerHeading();
  PrintSpaces(r.quarter == 0 ? 51 : 40);
  PrintText("General Ledger Report for ");
  if (r.quarter >= 1 && r.quarter <= 4) {
    PrintText(std::string("the ") + kQuarterWords[r.quarter - 1] + " Quarter of ");
  }
  PrintText("'" + TwoDigits(r.year));
  PrintRuleAfterGap();
  PrintText(kLedgerHeader);
  PrintNewLines(1);
  PrintDoubleRule();
}

void PrintGeneralLedger() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  SideKeeper keeper;
  LedgerReportState& r = g_ledgerReports;
  r = LedgerReportState{};
  DrawCentreWindow();
  ShowOneKeyHelpBar();
  if (!AskLedgerValues()) return;

  ShowCaption(30, "Printing General Ledger");
  if (!CheckCurrentDrive()) return;
  NamePrintJobFor(PeriodReference(r.year, r.quarter));
  StartFiling("LEDGER" + TwoDigits(r.year));
  SelectCompressedPrint();
  g_print.currentRow = 0;
  g_print.lastRuleRow = -1;
  PrintLedgerHeading();
  PrintLine(Blanks(116) + FormatMoney(r.balance, 15));
  r.entries = 1;
  g_print.currentRow = 1;

  const int firstMonth = r.quarter == 0 ? 1 : 3 * r.quarter - 2;
  const int lastMonth = r.quarter == 0 ? 12 : 3 * r.quarter;
  bool going = !Aborted();
  for (int month = firstMonth; going && month <= lastMonth; ++month) {
    for (int day = 1; going && day <= 31; ++day) {
      for (int side = 0; going && side <= 1; ++side) {
        g_state.side = int16_t(side);
        going = PrintLedgerDay(side, month, day);
      }
    }
  }
  // A run cut short (abort, or a journal given up on) gets no closing rule:
  // it must not look complete. The printer still leaves compressed print.
  if (going) PrintDashRule();
  EndPrintout();
  CloseDiskFile();
}

void PrintProfitLossHeading() {
  LedgerReportState& r = g_ledgerReports;
  g_print.lastRuleRow = 0;
  PrintOwnerHeading();
  PrintSpaces(31);
  PrintText("Profit/Loss Report");
  PrintRuleAfterGap();
  PrintSpaces(45);
  PrintText("This Month             Year-to-Date");
  PrintNewLines(1);
  PrintDoubleRule();
  PrintNewLines(1);
  r.lineCounter += 9;
  r.pageCounter += 1;
}

void CheckProfitLossPage() {
  LedgerReportState& r = g_ledgerReports;
  if (r.pageLength <= 0 || r.lineCounter / r.pageLength != r.pageCounter) return;
  PrintRuleBelow();
  FormFeed();
  PrintProfitLossHeading();
  PrintLine(std::string(kSectionTitles[std::clamp(r.section, 0, 3)]) + " (Cont.):");
}

void PrintGroupSection(int side, int section) {
  LedgerReportState& r = g_ledgerReports;
  section = std::clamp(section, 0, 3);
  r.section = section;
  const std::string title = kSectionTitles[section];
  PrintLine(title + ":");
  const int month = CurrentMonth();
  const std::string emptyName = Blanks(kGroupNameLength);
  for (int g = 0; g < kGroupCount; ++g) {
    if (Aborted()) return;
    if (GroupType(side, g) != kSectionTypes[section]) continue;
    const auto& totals = GroupTotalsOf(side, g);
    const Real48& monthTotal = totals[size_t(month - 1)];
    const Real48& yearTotal = totals[kSpentValues - 1];
    const std::string name = GroupName(side, g);
    // An empty slot: never named and nothing posted to it.
    if (monthTotal.ToDouble() == 0 && yearTotal.ToDouble() == 0 && name == emptyName) continue;
    PrintLine(Blanks(22) + name + FormatMoney(monthTotal, 17) + FormatMoney(yearTotal, 24));
    CheckProfitLossPage();
    r.sectionMonth = Plus(r.sectionMonth, monthTotal.ToDouble());
    r.sectionYear = Plus(r.sectionYear, yearTotal.ToDouble());
    r.lineCounter += 1;
  }
  if (Aborted()) return;
  // The section always closes with its own rule.
  g_print.currentRow = int16_t(g_print.lastRuleRow + 1);
  PrintDashRule();
  PrintLine("Total " + title + FormatMoney(r.sectionMonth, 37) + FormatMoney(r.sectionYear, 24));
}

void PrintProfitLoss() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  LedgerReportState& r = g_ledgerReports;
  r = LedgerReportState{};
  DrawCentreWindow();
  ShowCaption(31, "Printing Profit/Loss");
  if (!CheckCurrentDrive()) return;
  g_print.lineWidth = 80;
  StartFiling("ProfLoss");

  auto finished = [] {
    if (!Aborted()) return false;
    CloseDiskFile();
    return true;
  };
  r.pageLength = kProfitLossPageLength;
  PrintProfitLossHeading();
  if (finished()) return;

  ClearSectionSums();
  PrintGroupSection(0, kSectionIncome);
  if (finished()) return;
  r.incomeMonth = r.sectionMonth;
  r.incomeYear = r.sectionYear;
  PrintRuleBelow();
  r.lineCounter += 4;
  CheckProfitLossPage();
  if (finished()) return;

  for (int section = kSectionAssets; section <= kSectionExpenses; ++section) {
    ClearSectionSums();
    PrintNewLines(1);
    r.lineCounter += 1;
    PrintGroupSection(1, section);
    if (finished()) return;
    AddSection(&r.payablesMonth, &r.payablesYear);
    r.lineCounter += 3;
    CheckProfitLossPage();
    if (finished()) return;
  }

  r.pageLength = kProfitLossClosingLength;
  PrintRuleBelow();
  PrintNewLines(1);
  PrintText("Total Payables" + FormatMoney(r.payablesMonth, 40) + FormatMoney(r.payablesYear, 24));
  PrintRuleAfterGap();
  CheckProfitLossPage();
  if (finished()) return;
  PrintDoubleRule();
  PrintNewLines(1);
  const double monthResult = r.incomeMonth.ToDouble() - r.payablesMonth.ToDouble();
  const double yearResult = r.incomeYear.ToDouble() - r.payablesYear.ToDouble();
  PrintText("Total Profit/Loss" + FormatMoney(Real48::Of(monthResult), 37) +
            FormatMoney(Real48::Of(yearResult), 24));
  PrintRuleAfterGap();
  FormFeed();
  CloseDiskFile();
}

void ResetLedgerReportState() { g_ledgerReports = LedgerReportState{}; }

}  // namespace vma
