// Building the main screen in its copy, and the texts that change with the side.
#include "core/main_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/config_block.h"
#include "core/state_record.h"
#include "invoice/invoice_entry.h"
#include "reports/reports_menu.h"
#include "reports/template_merge.h"
#include "platform/platform.h"
#include "tui/keyboard.h"
#include "tui/format.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"

namespace vma {

MainState g_main;

namespace {

constexpr char kHeadings[] =
    "  ID-Code    Description of Item       Qty Type   Price    Total     Summary    ";
constexpr char kKeyBar[] =
    "F1=Help  F2=Payable  F3=Reports  F4=Group  F5=Checks  F6=Log Invoice  F9=VelLink";
constexpr int kKeyNameCols[] = {1, 10, 22, 34, 44, 55, 71};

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
  FillRow(14, 41, 1, 0xC2, Normal(6));
  PutAttrText(14, 15, Reverse(6), " Inventory ");
  for (int r = 15; r <= 23; ++r) {
    FillRow(r, 2, 39, ' ', Normal(1));
    FillRow(r, 42, 38, ' ', Normal(0));
  }
  FillRow(24, 1, 80, ' ', Reverse(1));
  PutText(24, 10, "Entry #      of");
  PutText(24, 52, "Entry #      of");
  for (int r = 15; r <= 24; ++r) FillRow(r, 41, 1, 0xB3, Normal(6));
  FillRow(25, 1, 80, ' ', Normal(4));
  PutText(25, 1, kKeyBar);
  for (int col : kKeyNameCols) FillAttr(25, col, 2, Bright(1));
}

void HighlightCursorRows() {
  FillAttr(g_lists.cursor[kInvoiceList] + 3, 2, 63, Bright(6));
  FillAttr(g_lists.cursor[kInventoryList] + 15, 2, 39, Bright(6));
  FillAttr(g_lists.cursor[kAccountList] + 15, 42, 38, Bright(6));
}

}  // namespace

namespace {

// A cursor row read back from the state file stays within its panel.
int ClampRow(int row, int target) { return std::clamp(row, 0, Geometry(target).rows - 1); }

}  // namespace

void LoadViewState() {
  int s = g_state.side;
  g_lists.top[kAccountList] = g_state.accountTop[s];
  g_lists.cursor[kAccountList] = g_state.accountCursor[s];
  g_lists.top[kInventoryList] = g_state.inventoryTop[s];
  g_lists.cursor[kInventoryList] = g_state.inventoryCursor[s];
  g_lists.top[kInvoiceList] = g_state.invoiceTop[s];
  g_lists.cursor[kInvoiceList] = g_state.invoiceCursor[s];
  g_lists.top[kGroupList] = g_state.groupTop[s];
  g_lists.cursor[kGroupList] = g_state.groupCursor[s];
  // Positions read back from the state file stay within their lists, which
  // may have changed since (a key index rebuilt, a file replaced).
  for (int t : {kAccountList, kInventoryList, kInvoiceList, kGroupList}) {
    int& top = g_lists.top[t];
    int& cursor = g_lists.cursor[t];
    cursor = ClampRow(cursor, t);
    int highest = std::max(HighestPosition(t), 0);
    top = std::clamp(top, 0, highest);
    if (top + cursor > highest) cursor = highest - top;
  }
}

void SaveViewState() {
  int s = g_state.side;
  g_state.accountTop[s] = int16_t(g_lists.top[kAccountList]);
  g_state.accountCursor[s] = int16_t(g_lists.cursor[kAccountList]);
  g_state.inventoryTop[s] = int16_t(g_lists.top[kInventoryList]);
  g_state.inventoryCursor[s] = int16_t(g_lists.cursor[kInventoryList]);
  g_state.invoiceTop[s] = int16_t(g_lists.top[kInvoiceList]);
  g_state.invoiceCursor[s] = int16_t(g_lists.cursor[kInvoiceList]);
  g_state.groupTop[s] = int16_t(g_lists.top[kGroupList]);
  g_state.groupCursor[s] = int16_t(g_lists.cursor[kGroupList]);
}

void DrawPanels() {
  for (int target : {kInvoiceList, kInventoryList, kAccountList}) {
    g_lists.target = target;
    DrawList();
  }
  HighlightCursorRows();
}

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
  FillCells(g_scr.mainCopy.data(), 2000, ' ', Normal(2));
  DrawLayout();
  if (!g_main.codeUnscrambled) {
    UnscrambleAccessCode(g_config);
    g_main.codeUnscrambled = true;
  }
  RelabelForSide();
}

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

void DrawPanelMarkers() {
  FillRow(1, 36, 1, ' ', Normal(4));
  FillRow(1, 46, 1, ' ', Normal(4));
  for (int col : {14, 26, 55, 67}) FillRow(14, col, 1, 0xC4, Normal(6));
  struct Pair {
    int row, left, right;
  };
  static const Pair kPairs[4] = {{0, 0, 0}, {14, 55, 67}, {14, 14, 26}, {1, 36, 46}};
  const auto& p = kPairs[g_main.currentPanel];
  FillRow(p.row, p.left, 1, 0xAF, Blinking(1));
  FillRow(p.row, p.right, 1, 0xAE, Blinking(1));
  g_lists.target = g_main.currentPanel;
}

void DrawLinkLine(int delayMs) {
  int inventoryRow = g_lists.cursor[kInventoryList] + 15;
  int invoiceRow = g_lists.cursor[kInvoiceList] + 3;
  int r = 23;
  for (; r > inventoryRow; --r) FillRow(r, 1, 1, ' ', Bright(20));
  if (g_state.linkMode == 1) {
    FillRow(r--, 1, 1, 0xC8, Bright(20));
    for (; r > invoiceRow; --r) {
      FillRow(r, 1, 1, 0xBA, Bright(20));
      if (delayMs > 0) {
        platform::P().Present();
        platform::P().Sleep(delayMs);
      }
    }
    FillRow(r--, 1, 1, 0xC9, Bright(20));
  }
  for (; r >= 3; --r) FillRow(r, 1, 1, ' ', Bright(20));
  if (g_state.linkMode != 1) FillRow(14, 1, 1, 0xC4, Normal(6));
}

void ResetMainState() { g_main = MainState{}; }

}  // namespace vma
