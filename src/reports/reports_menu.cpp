// The reports menu: its three boxes and labels, the table that says which
// function each letter starts on each side and what a Clerk may start, and
// the loop that prepares the print stream before every report and puts the
// menu back after it.
#include "reports/reports_menu.h"

#include <algorithm>
#include <cctype>

#include "invoice/complete.h"
#include "invoice/template_merge.h"
#include "print/print_stream.h"
#include "reports/account_lists.h"
#include "reports/bills.h"
#include "reports/inventory_reports.h"
#include "reports/journal_reports.h"
#include "reports/ledger_reports.h"
#include "settings/config_block.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

ReportsMenuState g_reportsMenu;

namespace {

using ReportFunction = void (*)();

struct ReportEntry {
  bool clerkAllowed;
  // The label on each side (the same text where the sides agree).
  const char* labels[2];
  // The report each side starts; nullptr where it is not part of this build.
  ReportFunction run[2];
  // The payables side's report works on purchase orders.
  bool purchaseOrderOnPayables;
};

void AgingReport() { PrintAccountList('A'); }
void InformationReport() { PrintAccountList('B'); }
void ReturnLabels() { PrintAccountList('C'); }
void MailingLabels() { PrintAccountList('D'); }
void CardFile() { PrintAccountList('E'); }
void FormLetters() { PrintAccountList('F'); }

// Letters A to R. On the payables side M is the yearly purchase-order
// report (the account report with the purchase-order flag) and N reprints
// an old purchase order.
constexpr ReportEntry kEntries[kReportEntries] = {
    {false, {"A=Aging Report", "A=Acct Summary"}, {AgingReport, AgingReport}, false},
    {true, {"B=Customer List", "B=Supplier List"}, {InformationReport, InformationReport}, false},
    {true, {"C=Return Labels", "C=Return Labels"}, {ReturnLabels, ReturnLabels}, false},
    {true, {"D=Mailing Labels", "D=Mailing Labels"}, {MailingLabels, MailingLabels}, false},
    {true, {"E=Rolo-Dex Cards", "E=Rolo-Dex Cards"}, {CardFile, CardFile}, false},
    {true, {"F=Form         ", "F=Form         "}, {FormLetters, FormLetters}, false},
    {true, {"G=Inventory List", "G=Inventory List"}, {PrintInventoryList, PrintInventoryList}, false},
    {true, {"H=Reorder List", "H=Reorder List"}, {PrintReorderList, PrintReorderList}, false},
    {false, {"I=Sales History", "I=Sales History"}, {PrintSalesHistory, PrintSalesHistory}, false},
    {false, {"J=Pricing List", "J=Pricing List"}, {PrintPricingList, PrintPricingList}, false},
    {false, {"K=General Ledger", "K=General Ledger"}, {PrintGeneralLedger, PrintGeneralLedger}, false},
    {false, {"L=Profit/Loss", "L=Profit/Loss"}, {PrintProfitLoss, PrintProfitLoss}, false},
    {false, {"M=Monthly Bills", "M=Yrly P-Orders"}, {PrintMonthlyBills, PrintAccountReport}, true},
    {false, {"N=Old Bill", "N=Old P-Order"}, {PrintOldBill, ReprintPurchaseOrder}, true},
    {false, {"O=Acct Receipts", "O=Acct Payables"}, {PrintAccountReport, PrintAccountReport}, false},
    {false, {"P=Daily Receipts", "P=Daily Payables"}, {PrintDailyReport, PrintDailyReport}, false},
    {false, {"Q=Qtrly Receipts", "Q=Qtrly Payables"}, {PrintPeriodReport, PrintPeriodReport}, false},
    {false, {"R=Old Invoice", "R=Old Payable"}, {ReprintDocument, ReprintDocument}, false},
};

constexpr int kFormEntry = 'F' - 'A';

// A report is named after its entry: "A=Aging Report" is the "Aging
// Report", of the kind "AgingReport".
void NameReportJob(const std::string& label) {
  std::string title = label.substr(std::min(label.size(), label.find('=') + 1));
  title.erase(0, std::min(title.size(), title.find_first_not_of(' ')));
  title.erase(title.find_last_not_of(' ') + 1);
  std::string kind;
  for (unsigned char c : title) {
    if (std::isalnum(c)) kind.push_back(char(c));
  }
  NamePrintJob(kind, "", title);
}

int Side() { return g_state.side == 1 ? 1 : 0; }

int EntryIndex(int letter) {
  if (letter >= 'a' && letter <= 'r') letter -= 'a' - 'A';
  return letter >= 'A' && letter <= 'R' ? letter - 'A' : -1;
}

// Where a label stands: A-F in the first box, G-L in the second, M-R in
// the third, each box one row lower than the one before.
void LabelPosition(int index, int* row, int* col) {
  const int column = index / 6;
  *row = 10 + column + index % 6;
  *col = 15 + 18 * column;
}

void DrawLabel(int index) {
  int row, col;
  LabelPosition(index, &row, &col);
  PutText(row, col, g_reportsMenu.labels[size_t(index)].Str());
  FillAttr(row, col, 1, Bright(17));
}

void DrawMenu() {
  DrawWindow(9, 13, 16, 32, Normal(13), Bright(16));
  DrawWindow(10, 31, 17, 50, Normal(13), Bright(16));
  PutAttrText(10, 37, Reverse(17), " Reports ");
  DrawWindow(11, 49, 18, 68, Normal(13), Bright(16));
  // Where a later frame crosses an earlier one.
  PutText(10, 32, "\xC1");
  PutText(11, 50, "\xC1");
  PutText(16, 31, "\xB4");
  PutText(17, 49, "\xB4");
  for (int i = 0; i < kReportEntries; ++i) DrawLabel(i);
}

// What every report starts from.
void PrepareForReport() {
  g_tk.resultCode = 0;
  g_print.archiveCopy = false;
  g_print.abortFlag = 0;
  g_reportsMenu.purchaseOrder = false;
  g_print.lineWidth = 80;
}

}  // namespace

ReportsMenuState::ReportsMenuState() {
  for (int i = 0; i < kReportEntries; ++i) labels[size_t(i)].Set(kEntries[i].labels[0]);
  labels[kFormEntry].Set("F=Form LETTER  ");
}

void SetReportsMenuSide(int side) {
  const int s = side == 1 ? 1 : 0;
  for (int i : {0, 1}) g_reportsMenu.labels[size_t(i)].Set(kEntries[i].labels[s]);
  for (int i = 'M' - 'A'; i < kReportEntries; ++i) g_reportsMenu.labels[size_t(i)].Set(kEntries[i].labels[s]);
  SetAccountListSide(s);
}

void SetFormLetterEntry() { g_reportsMenu.labels[kFormEntry].Set(FormLetterLabel()); }

std::string ReportsMenuLabel(char letter) {
  const int index = EntryIndex(letter);
  return index < 0 ? std::string() : g_reportsMenu.labels[size_t(index)].Str();
}

bool ReportAvailable(char letter, int side) {
  const int index = EntryIndex(letter);
  return index >= 0 && kEntries[index].run[side == 1 ? 1 : 0] != nullptr;
}

void ShowReportsMenu() {
  // The labels follow the side and the letter template name even when
  // they changed since the menu was last shown.
  SetReportsMenuSide(Side());
  SetFormLetterEntry();
  SaveMainScreen();
  BlankBars();
  DrawMenu();
  SaveCentreArea();
  for (;;) {
    PrepareForReport();
    WaitCommandKey();
    const int key = g_tk.character;
    const int index = key == 0 ? -1 : EntryIndex(key);
    if (!IsManager() && index >= 0 && !kEntries[index].clerkAllowed) {
      ShowMessage(msg::kManagerRequired);
      continue;
    }
    if (key == kEsc) break;
    if (index < 0) {
      RejectKey();
      continue;
    }
    const ReportEntry& entry = kEntries[index];
    const int side = Side();
    if (side == 1 && entry.purchaseOrderOnPayables) g_reportsMenu.purchaseOrder = true;
    NameReportJob(g_reportsMenu.labels[size_t(index)].Str());
    entry.run[side]();
    CloseDiskFile();
    RestoreCentreArea();
    DrawLabel(kFormEntry);
    // The menu owns the screen again: no hot keys, as in every dialog.
    BlankBars();
  }
  RestoreWholeMainScreen();
}

void ResetReportsMenuState() { g_reportsMenu = ReportsMenuState{}; }

}  // namespace vma
