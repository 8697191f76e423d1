// Building the main screen in its copy, and the texts that change with the side.
#include "app/main_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "platform/platform.h"
#include "reports/reports_menu.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"

namespace vma {

namespace {

constexpr char kHeadings[] =
    "  ID-Code    Description of Item       Qty Type   Price    Total     Summary    ";
constexpr char kKeyBar[] =
    "F1=Help  F2=Payable  F3=Reports  F4=Group  F5=Checks  F6=Log Invoice  F9=VelLink";
// Screen columns, counted from 1, where each key name starts in kKeyBar: "F1=Help" and two spaces
// fill 1 to 9, so F2 stands at 10. A changed bar text needs these columns and those in
// RelabelForSide moved with it.
constexpr int kKeyNameCols[] = {1, 10, 22, 34, 44, 55, 71};

// The texts are written over the old ones in place, so both sides need equal lengths. f2 replaces
// only three letters: "Pay" or "Rcv" before the "able" that stays on the bar.
struct SideTexts {
  const char* title;
  const char* f2;
  const char* f4;
  const char* panel;
};
constexpr SideTexts kSideTexts[2] = {{"Invoice", "Pay", "Group", " Customers "},
                                     {"Payable", "Rcv", "Disb.", " Suppliers "}};

void DrawLayout() {
  FillRow(1, 37, 9, ' ', Reverse(6));
  FillRow(2, 1, 80, ' ', Reverse(1));
  PutText(2, 1, kHeadings);
  for (int r = 3; r <= 13; ++r) FillRow(r, 65, 1, 0xB3, Normal(6));
  PutAttrText(3, 66, Normal(5), "Tax Rate      %");
  PutAttrText(3, 74, Bright(6), FormatMoney(g_config.salesTax, 6).substr(0, 6));
  PutAttrText(4, 66, Normal(5), "Entries");
  const char* labels[] = {"Rtl", "Wsl", "Cst", "Lbr", "Dpt", "Tax"};
  for (int i = 0; i < 6; ++i) PutAttrText(6 + i, 66, Normal(5), labels[i]);
  PutAttrText(13, 66, Normal(5), "Tot");
  FillRow(12, 66, 14, 0xC4, Normal(5));
  FillAttr(13, 71, 9, Bright(6));
  FillRow(14, 1, 80, 0xC4, Normal(6));
  // Goes over the line just drawn, so it must follow it.
  FillRow(14, 41, 1, 0xC2, Normal(6));
  PutAttrText(14, 15, Reverse(6), " Inventory ");
  for (int r = 15; r <= 23; ++r) {
    FillRow(r, 2, 39, ' ', Normal(1));
    FillRow(r, 42, 38, ' ', Normal(0));
  }
  FillRow(24, 1, 80, ' ', Reverse(1));
  PutText(24, 10, "Entry #      of");
  PutText(24, 52, "Entry #      of");
  // Row 24 is included, so this has to come after the fill of that row, which would wipe column
  // 41.
  for (int r = 15; r <= 24; ++r) FillRow(r, 41, 1, 0xB3, Normal(6));
  FillRow(25, 1, 80, ' ', Normal(4));
  PutText(25, 1, kKeyBar);
  for (int col : kKeyNameCols) FillAttr(25, col, 2, Bright(1));
}

}  // namespace

// Expects drawing to be aimed at the main-screen copy, as both callers here leave it. The copy is
// completed for g_state.side first and only then brought to the screen.
void RelabelForSide() {
  const auto& t = kSideTexts[g_state.side == 1 ? 1 : 0];
  PutText(1, 38, t.title);
  PutText(25, 13, t.f2);
  PutText(25, 37, t.f4);
  PutText(25, 62, t.title);
  PutText(14, 56, t.panel);
  FillAttr(14, 56, 11, Reverse(6));
  SetMessageDocumentWord(t.title);
  SetSideTemplateSlots(g_state.side);
  SetReportsMenuSide(g_state.side);
  LoadViewState();
  DrawPanels();
  ComputeInvoiceTotals();
  DrawLinkLine(0);
  g_lists.target = g_main.currentPanel;
  DrawToScreen();
  RestoreWholeMainScreen();
  FlushKeys();
}

void DrawMainScreen() {
  DrawToScreen();
  FillRow(1, 1, 80, ' ', Normal(4));
  DrawToMainCopy();
  // 2000 cells are the whole screen, 25 rows of 80.
  FillCells(g_scr.mainCopy.data(), 2000, ' ', Normal(2));
  DrawLayout();
  if (!g_main.codeUnscrambled) {
    UnscrambleAccessCode(g_config);
    g_main.codeUnscrambled = true;
  }
  RelabelForSide();
}

// The view is saved before the side flips and loaded after it, in RelabelForSide. The highlights
// are cleared in between, while the cursors still belong to the side being left: an invoice cursor
// of 4 clears row 7.
void SwitchSide() {
  SaveViewState();
  SaveMainScreen();
  DrawToMainCopy();
  FillAttr(g_lists.cursor[kInvoiceList] + 3, 2, 63, Normal(2));
  FillAttr(g_lists.cursor[kInventoryList] + 15, 2, 39, Normal(1));
  FillAttr(g_lists.cursor[kAccountList] + 15, 42, 38, Normal(0));
  g_state.side = int16_t(1 - g_state.side);
  RelabelForSide();
}

}  // namespace vma
