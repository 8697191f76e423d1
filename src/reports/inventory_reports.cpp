// The inventory reports G to J: the supplier and year-end prompts, the walk
// over the key index with the per-report lines, dash rules and page breaks,
// the pricing list's grand totals, and the closing of the sales year.
#include "reports/inventory_reports.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "reports/account_lists.h"
#include "settings/config_block.h"
#include "state/print_state.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

InventoryReportState g_inventoryReports;

namespace {

constexpr int kPromptRow = 13;
constexpr int kItemsPerPage = 40;
constexpr int kItemsPerGroup = 5;
constexpr int kHighestAccountNumber = 65535;

// The per-report constants, by letter - 'G'.
struct ReportKind {
  const char* caption;   // row 13, column 30, while printing
  const char* fileName;  // the base name of the print-to-disk file
  const char* title;
  bool compressed;
  int indent;
  const char* lastHeaderPart;
};

const ReportKind kKinds[4] = {
    {"  Printing Inventory", "Inventry", "Complete Inventory List", false, 13,
     "Retail   On Hand  Minimum  Stock"},
    {"Printing Reorder List", "Order", " Inventory Reorder List", false, 13,
     "Retail   On Hand  Minimum  Order"},
    {"Printing Sales History", "Sales", "Inventory Sales History", true, 40,
     "        Jan   Feb   Mar   Apr   May   Jun   Jul   Aug   Sep   Oct   Nov   Dec   Yr "},
    {"Printing Pricing List", "Prices", "Inventory Pricing List", true, 40,
     "  Cost   Wholesale   Retail  Stock     Tot Cost     Tot Whole    Tot Retail  Markup"},
};

constexpr char kHeaderStart[] = "Item #  ID-Code        Item Description         ";

// Shown when a reset was asked for but no item was changed.
constexpr char kYearNotClosed[] = " Sales NOT Reset for New Year - Press any key ";
static_assert(sizeof kYearNotClosed - 1 == kMessageWidth);

const ReportKind& Kind() { return kKinds[g_inventoryReports.run.letter - 'G']; }

bool IsReorderList() { return g_inventoryReports.run.letter == 'H'; }
bool IsSalesHistory() { return g_inventoryReports.run.letter == 'I'; }
bool IsPricingList() { return g_inventoryReports.run.letter == 'J'; }

std::string FiveDigits(int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%05d", number);
  return buffer;
}

void Add(Real48& total, double value) { total = Real48::Of(total.ToDouble() + value); }

// "Supplier #" with a 5-digit field; false after Esc. A number outside the
// account numbers is refused and asked again.
bool AskSupplier(int* supplier) {
  PutText(kPromptRow, 26, std::string(30, ' '));
  PutText(kPromptRow, 33, "Supplier #");
  for (;;) {
    const int32_t number = EnterInteger(kPromptRow, 43, 5);
    if (g_tk.exitCode == kExitEsc) return false;
    if (number >= 0 && number <= kHighestAccountNumber) {
      *supplier = number;
      return true;
    }
    RejectKey();
  }
}

// The supplier number of the item at a position, from its list entry, so
// that other suppliers' items are skipped without reading their records.
int SupplierAt(int position) {
  const int record = g_inventory.keyIndex[size_t(position)];
  return GetU16(InventoryEntry(record));
}

// A notice in the message box's place, closed by any key.
void ShowYearNotClosed() {
  const bool wasDialog = g_tk.dialogMode;
  SaveMessageArea();
  g_tk.errorFlag = 1;
  DrawWindow(11, 15, 15, 66, Reverse(3), Reverse(3));
  PutText(13, 18, kYearNotClosed);
  Beep(g_config.errorBeeper == 1);
  WaitKey();
  RestoreMessageArea();
  if (!wasDialog) {
    if (g_hooks.drawStatusLine) g_hooks.drawStatusLine();
    g_tk.dialogMode = false;
  }
}

// A failed disk request: a full disk is reported and given up; any other
// error may be retried. True when the caller should try again.
bool RetryAfter(int result) {
  if (result == platform::kIoDiskFull) {
    ShowMessage(msg::kDiskFull);
    return false;
  }
  ShowMessage(msg::kDiskError);
  return g_tk.resultCode == 'Y';
}

void PrintInventoryLine() {
  PrintItemPrefix();
  PrintText(FormatMoney(g_item.Price(kRetailPrice), 9) + FormatLong(g_item.stockLevel, 7) +
            FormatLong(g_item.reorderLevel, 9));
  PrintNewLines(1);
}

void PrintSalesLine() {
  PrintItemPrefix();
  std::string counts(7, ' ');
  for (int counter = 1; counter <= kYearCounter; ++counter) counts += FormatLong(g_item.Sold(counter), 6);
  PrintLine(counts);
}

void PrintPricingLine() {
  InventoryReportRun& run = g_inventoryReports.run;
  const double stock = g_item.stockLevel;
  const double cost = g_item.Price(kCostPrice).ToDouble();
  const double wholesale = g_item.Price(kWholesalePrice).ToDouble();
  const double retail = g_item.Price(kRetailPrice).ToDouble();
  const Real48 totalCost = Real48::Of(stock * cost);
  const Real48 totalWholesale = Real48::Of(stock * wholesale);
  const Real48 totalRetail = Real48::Of(stock * retail);
  Add(run.totalCost, totalCost.ToDouble());
  Add(run.totalWholesale, totalWholesale.ToDouble());
  PrintItemPrefix();
  PrintText(FormatMoney(g_item.Price(kCostPrice), 10) + FormatMoney(g_item.Price(kWholesalePrice), 10) +
            FormatMoney(g_item.Price(kRetailPrice), 10) + FormatLong(g_item.stockLevel, 6) +
            FormatMoney(totalCost, 13) + FormatMoney(totalWholesale, 14) + FormatMoney(totalRetail, 14));
  PrintMarkup(Markup(retail, cost));
}

void PrintPricingTotals() {
  const InventoryReportRun& run = g_inventoryReports.run;
  PrintText("Total Inventory Value" + FormatMoneyGrouped(run.totalCost, 74) +
            FormatMoneyGrouped(run.totalWholesale, 14) + FormatMoneyGrouped(run.totalRetail, 14));
  PrintMarkup(Markup(run.totalRetail.ToDouble(), run.totalCost.ToDouble()));
}

// Prints the items; false when a read failed or the job was abandoned.
bool PrintItems() {
  InventoryReportRun& run = g_inventoryReports.run;
  // The break waits for the next item printed, so that a page never holds
  // only its heading (and the pricing totals stay under the last item).
  bool pageBreakDue = false;
  for (int position = 1; position <= g_inventory.itemCount; ++position) {
    if (run.supplier != 0 && SupplierAt(position) != run.supplier) continue;
    ReadItem(position);
    if (g_tk.errorFlag != 0) return false;
    Add(run.totalRetail, double(g_item.stockLevel) * g_item.Price(kRetailPrice).ToDouble());
    const bool listed = !IsReorderList() || g_item.stockLevel <= g_item.reorderLevel;
    if (listed) {
      if (pageBreakDue) {
        FormFeed();
        PrintInventoryHeading();
        pageBreakDue = false;
      }
      if (IsSalesHistory()) {
        PrintSalesLine();
      } else if (IsPricingList()) {
        PrintPricingLine();
      } else {
        PrintInventoryLine();
      }
    }
    if (g_print.abortFlag != 0) return false;
    // The count is the current-row marker: one rule per count however many
    // unlisted items follow it, and none before the first item listed.
    if (run.printed > 0 && run.printed % kItemsPerGroup == 0) PrintDashRule();
    if (run.printed % kItemsPerPage == 0 && run.printed != run.lastBreak) {
      pageBreakDue = true;
      run.lastBreak = run.printed;
    }
  }
  return true;
}

}  // namespace

void PrintInventoryList() { PrintInventoryReport('G'); }
void PrintReorderList() { PrintInventoryReport('H'); }
void PrintSalesHistory() { PrintInventoryReport('I'); }
void PrintPricingList() { PrintInventoryReport('J'); }

void PrintInventoryReport(char letter) {
  if (letter >= 'g' && letter <= 'j') letter = char(letter - 'a' + 'A');
  if (letter < 'G' || letter > 'J') return;
  InventoryReportRun& run = g_inventoryReports.run;
  run = InventoryReportRun{};
  run.letter = letter;
  // Sales counts, costs and the closing of the year are the Manager's.
  if ((IsSalesHistory() || IsPricingList()) && !IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }

  DrawCentreWindow();
  ShowOneKeyHelpBar();
  if (!AskSupplier(&run.supplier)) return;
  if (IsSalesHistory() && run.supplier == 0) {
    if (!AskYearEndReset(&run.yearEndReset)) return;
  }

  DrawCentreWindow();
  ClearKeyBar();
  PutText(kPromptRow, 30, Kind().caption);
  platform::P().Present();
  StartFiling(Kind().fileName);
  g_print.currentRow = 0;
  if (Kind().compressed) SelectCompressedPrint();
  PrintInventoryHeading();
  // The heading's rule belongs to no item: a list with nothing on it still
  // gets its closing rule.
  g_print.lastRuleRow = -1;

  const bool completed = PrintItems();
  if (completed && g_print.abortFlag == 0) {
    PrintDashRule();
    if (IsPricingList()) PrintPricingTotals();
  }
  // Also after a failed read, so that the printer leaves compressed print.
  EndPrintout();
  // The last of the text reaches the disk file here; a failure there
  // abandons the job too.
  CloseDiskFile();

  if (!run.yearEndReset) return;
  // The year is closed only when every item's counts reached the paper or
  // the file, so a stopped run can simply be run again.
  if (completed && g_print.abortFlag == 0 && CloseSalesYear()) {
    run.yearClose = YearClose::kClosed;
  } else {
    run.yearClose = YearClose::kNotClosed;
    ShowYearNotClosed();
  }
}

void PrintInventoryHeading() {
  const InventoryReportRun& run = g_inventoryReports.run;
  PrintOwnerHeading();
  PrintText(run.supplier == 0 ? std::string(15, ' ') : "Supplier #" + FiveDigits(run.supplier));
  PrintSpaces(Kind().indent);
  PrintText(Kind().title);
  PrintRuleAfterGap();
  PrintText(std::string(kHeaderStart) + Kind().lastHeaderPart);
  PrintRuleBelow();
}

void PrintItemPrefix() {
  InventoryReportRun& run = g_inventoryReports.run;
  ++run.printed;
  g_print.currentRow = int16_t(run.printed);
  PrintText(FormatLong(run.printed, 5) + ". " + Fitted(g_item.idCode.Str(), kIdCodeLength) + " " +
            Fitted(g_item.description.Str(), kDescriptionLength));
}

void PrintMarkup(double markup) { PrintLine(FormatReal(markup, 7, 1) + "%"); }

double Markup(double retail, double cost) { return cost > 0 ? (retail - cost) * 100 / cost : 0; }

void CloseItemYear(InventoryItem& item) {
  for (int year = kSalesYears - 1; year >= 1; --year) item.sales[size_t(year)] = item.sales[size_t(year - 1)];
  item.sales[0].fill(0);
}

bool CloseSalesYear() {
  ShowSaving();
  if (!CheckCurrentDrive()) return false;
  auto& disk = platform::P().disk();
  const int n = g_inventory.itemCount;
  // Every item's counts move together: the whole file is one change.
  Posting posting;
  if (!posting.Began()) return false;
  std::vector<uint8_t> file;
  for (;;) {
    const int result = disk.ReadWholeFile(kInventoryFile, &file);
    if (result == platform::kIoOk) break;
    if (!RetryAfter(result)) return false;
  }
  // The items listed are records 1 to N; a file that no longer holds them
  // all is not touched.
  if (file.size() < size_t(n + 1) * kItemBytes) return false;
  for (int record = 1; record <= n; ++record) {
    uint8_t* bytes = file.data() + size_t(record) * kItemBytes;
    InventoryItem item;
    item.Unpack(bytes);
    CloseItemYear(item);
    item.Pack(bytes);
  }
  if (disk.WriteWholeFile(kInventoryFile, file) != platform::kIoOk) return false;
  return posting.Commit();
}

void ResetInventoryReportState() { g_inventoryReports = InventoryReportState{}; }

}  // namespace vma
