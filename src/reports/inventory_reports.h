// The four inventory reports of the reports menu, G to J: the inventory
// list, the reorder list, the sales history of the current year (which can
// also close the year) and the pricing list with stock values, markup and
// grand totals. All four walk the items in key-index order (the item list's
// order) and can be restricted to the items of one supplier.
//
// Closing the year moves each item's current-year sales counts into the
// first previous year and clears them. It is done in one step after the
// whole sales history has printed: INVENTRY.VMA is written whole through a
// temporary file that is synced and renamed over the old one, so a failure
// (disk full, printer stopped, Esc) leaves every item as it was and says so.
#pragma once

#include "inventory/inventory_file.h"
#include "records/real48.h"

namespace vma {

// What became of the year-end reset of the last run.
enum class YearClose { kNotAsked, kClosed, kNotClosed };

// The values of one run.
struct InventoryReportRun {
  char letter = 'G';         // the menu letter, G to J
  int supplier = 0;          // 0 all suppliers, else a payables account number
  bool yearEndReset = false;  // the sales history answered Y to the reset question
  Real48 totalRetail;         // stock x retail, summed over the items read
  Real48 totalCost;           // pricing list: stock x cost
  Real48 totalWholesale;      // pricing list: stock x wholesale
  int printed = 0;            // items printed; also the current-row marker
  int lastBreak = 0;          // the printed count at the last page break
  YearClose yearClose = YearClose::kNotAsked;
};

struct InventoryReportState {
  InventoryReportRun run;
};

extern InventoryReportState g_inventoryReports;

// The menu entries: G, H (a Clerk may print them), I and J (Manager).
void PrintInventoryList();
void PrintReorderList();
void PrintSalesHistory();
void PrintPricingList();

// The whole run of menu letter G to J. Asks for the supplier (and for the
// sales history of all suppliers, whether to reset for a new year), prints,
// and ends the print job with CloseDiskFile.
void PrintInventoryReport(char letter);
// The page heading of the run in g_inventoryReports.run.
void PrintInventoryHeading();
// Counts the item in the item buffer and prints the count (5 characters),
// ". ", the ID-code, one blank and the description.
void PrintItemPrefix();
// The markup with 1 decimal in 7 characters, "%" and a line end.
void PrintMarkup(double markup);
// (retail - cost) x 100 / cost when the cost is above 0, else 0.
double Markup(double retail, double cost);

// Moves an item's current-year counts into previous year 1 (the older years
// moving down one, the oldest dropped) and sets the current year to 0.
void CloseItemYear(InventoryItem& item);
// Closes the year of every item 1 to N in one whole-file write of
// INVENTRY.VMA. True when done; otherwise nothing was changed and the
// message box said why.
bool CloseSalesYear();

void ResetInventoryReportState();

}  // namespace vma
