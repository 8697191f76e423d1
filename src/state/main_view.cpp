// The main screen's view state, kept for the layers below the application:
// the current panel, whether the main screen is up, the positions of the
// lists saved per side, the panels with their highlights and markers, the
// link line, the bookmarks of the current side and the sorting notice that
// stands in for the main screen while a file is sorted.
#include "state/main_view.h"

#include <algorithm>

#include "platform/platform.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

MainState g_main;

namespace {

void (*g_search)(int lastPosition) = nullptr;

void HighlightCursorRows() {
  FillAttr(g_lists.cursor[kInvoiceList] + 3, 2, 63, Bright(6));
  FillAttr(g_lists.cursor[kInventoryList] + 15, 2, 39, Bright(6));
  FillAttr(g_lists.cursor[kAccountList] + 15, 42, 38, Bright(6));
}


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

void ShowSortingNotice(int kind) {
  static const char* const kWords[3] = {" Customers ", " Suppliers ", " Inventory "};
  if (g_main.screenUp) {
    SaveMainScreen();
    // No main screen while sorting: set back to 80 when it is restored.
    g_print.lineWidth = 0;
    BlankBars();
  }
  g_tk.exitCode = kExitNoEscMarker;
  DrawPromptBox(Bright(6));
  PutText(12, 37, "Sorting");
  PutText(13, 33, kWords[kind >= 0 && kind <= 2 ? kind : 2]);
  PutText(13, 44, "File");
  PutText(14, 36, "Item #");
  platform::P().Present();
}

void StoreOrRecallInventoryBookmark() {
  StoreOrRecallBookmark(kInventoryList, g_state.inventoryBookmarks[g_state.side == 1 ? 1 : 0]);
}

void StoreOrRecallAccountBookmark() {
  StoreOrRecallBookmark(kAccountList, g_state.accountBookmarks[g_state.side == 1 ? 1 : 0]);
}

void SetSearchHook(void (*search)(int lastPosition)) { g_search = search; }

void SearchMainList(int lastPosition) {
  if (g_search) g_search(lastPosition);
}

void ResetMainState() { g_main = MainState{}; }

}  // namespace vma
