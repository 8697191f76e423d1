// List panels: drawing the rows and the highlight, the paging keys, the
// fitting of a recalled position, the bookmarks and the entry counter.
#include "tui/lists.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Keeps a top position and a cursor row per list target and turns them into painted rows, a
// highlight bar and the entry counter. Owners register a source first; drawing then asks it for
// the highest position and the row texts. Key moves and bookmark recalls compute a new top and
// cursor, store them in the shared state, and only then repaint from it. The entry selected is top
// plus cursor row.
ListState g_lists;
void (*g_inventoryMoved)() = nullptr;
bool g_suppressFitting = false;

namespace {

const ListGeometry kGeometry[kListTargets] = {
    {0, 0, 0, 0, 0},   {15, 42, 42, 38, 9}, {15, 2, 2, 39, 9},
    {3, 2, 2, 63, 11}, {10, 31, 30, 23, 9}, {10, 2, 2, 78, 9}, {9, 21, 20, 42, 9},
};

ListSource g_sources[kListTargets];

std::string RightAligned(long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
  return buffer;
}

// An unknown target falls back to the invoice list (0 or 7 becomes 3), so the result can index the
// tables directly.
int ValidTarget(int target) { return target >= kAccountList && target < kListTargets ? target : kInvoiceList; }

}  // namespace

const ListGeometry& Geometry(int target) { return kGeometry[ValidTarget(target)]; }

uint8_t ListNormalAttr(int target) {
  switch (target) {
    case kAccountList: return Normal(0);
    case kInventoryList: return Normal(1);
    case kInvoiceList: return Normal(2);
    case kGroupList: return Normal(12);
    case kPaymentList: return Bright(11);
    default: return Normal(11);
  }
}

uint8_t ListHighlightAttr(int target) {
  switch (target) {
    case kGroupList: return Bright(15);
    case kCheckList: return Bright(13);
    case kPaymentList: return Reverse(17);
    default: return Bright(6);
  }
}

void SetListSource(int target, ListSource source) { g_sources[ValidTarget(target)] = source; }
const ListSource& GetListSource(int target) { return g_sources[ValidTarget(target)]; }

void DrawList() {
  int t = ValidTarget(g_lists.target);
  const auto& g = kGeometry[t];
  const auto& source = g_sources[t];
  int highest = source.highest ? source.highest() : -1;
  for (int i = 0; i < g.rows; ++i) {
    int position = g_lists.top[t] + i;
    std::string text;
    if (source.rowText && position >= 0 && position <= highest) text = source.rowText(position);
    // The row ends where the highlight ends: for groups, text at 31 and highlight at 30 leave 23 -
    // 1 = 22 characters. Padding also wipes the previous text.
    text.resize(size_t(g.highlightWidth - (g.textCol - g.highlightCol)), ' ');
    PutText(g.firstRow + i, g.textCol, text);
  }
  ShowEntryCounter();
}

// The new cursor row must already be in g_lists. The old row is painted first, so the highlight
// wins if both are the same row.
void MoveHighlight(int oldCursorRow) {
  int t = ValidTarget(g_lists.target);
  const auto& g = kGeometry[t];
  // A row outside the window is never painted: it would land on the frame
  // or the panel below.
  auto inWindow = [&](int row) { return row >= 0 && row < g.rows; };
  if (inWindow(oldCursorRow))
    FillAttr(g.firstRow + oldCursorRow, g.highlightCol, g.highlightWidth, ListNormalAttr(t));
  if (inWindow(g_lists.cursor[t]))
    FillAttr(g.firstRow + g_lists.cursor[t], g.highlightCol, g.highlightWidth, ListHighlightAttr(t));
  if (t == kAccountList || t == kInventoryList) ShowEntryCounter();
  if (t == kInventoryList && g_inventoryMoved) g_inventoryMoved();
}

int HighestPosition(int target) {
  const auto& source = g_sources[ValidTarget(target)];
  return source.highest ? source.highest() : -1;
}

void NavigateList(int* top, int* cursor, int highest, int rows) {
  int T = *top, C = *cursor;
  const int oldT = T, oldC = C;
  const int L = highest, d = rows - 1, maxtop = L - d;
  const bool scroll = g_lists.scrollLock;
  switch (g_tk.scanCode) {
    // PgUp and PgDn keep the cursor row unless the list already stands at that end; then the
    // cursor goes to the window's first or last row. With scroll lock it stays put.
    case scan::kPgUp:
      if (!scroll && T == 0) C = 0;
      T -= rows;
      break;
    case scan::kPgDn:
      if (!scroll && T >= maxtop) C = d;
      T += rows;
      break;
    case scan::kUp:
      if (C <= 0 || (scroll && T > 0)) --T;
      else --C;
      break;
    case scan::kDown:
      if (C >= d || (scroll && T < maxtop)) ++T;
      else ++C;
      break;
    case scan::kHome:
      C = 0;
      T = 0;
      break;
    case scan::kEnd:
      // Deliberately too far; the limits below pull it back. With highest 20 and 9 rows, top
      // becomes 12 and cursor 8, which is position 20.
      C = d;
      T = L;
      break;
    default:
      break;
  }
  T = std::min(T, maxtop);
  // Must follow the upper limit: a list shorter than the window has a negative maxtop, and top
  // then has to end at 0.
  T = std::max(T, 0);
  C = std::min(C, L);
  C = std::max(C, 0);
  // The drawing reads the target's positions from g_lists, also for a
  // window that keeps its own.
  const int t = ValidTarget(g_lists.target);
  // The old positions go in first, so that a highlight move before the redraw works from the
  // caller's window and not from stale values.
  g_lists.top[t] = oldT;
  g_lists.cursor[t] = oldC;
  if (C != oldC) {
    *cursor = C;
    g_lists.cursor[t] = C;
    MoveHighlight(oldC);
  }
  if (T != oldT) {
    *top = T;
    g_lists.top[t] = T;
    if (t >= kAccountList && t <= kGroupList) DrawList();
  }
  FlushKeys();
}

void FitRecalledPosition(int* top, int* cursor, int highest, int rows) {
  if (g_suppressFitting) {
    g_suppressFitting = false;
    return;
  }
  // An empty list gives used 0 and maxtop 0, so top and cursor both end at 0.
  int used = std::max(0, std::min(rows, highest + 1));
  int maxtop = highest + 1 - used;
  int T = *top, C = *cursor;
  const int oldC = C;
  if (T < 0) {
    C += T;
    T = 0;
  }
  // What top loses the cursor gains: with highest 20, 9 rows, top 16 and cursor 2, the result is
  // top 12 and cursor 6, still position 18.
  if (T > maxtop) {
    C += T - maxtop;
    T = maxtop;
  }
  // A bookmark beyond the list (entries removed since) or a cursor row
  // beyond a shorter list ends on the last entry, never outside the window.
  C = std::min(C, used - 1);
  C = std::max(C, 0);
  const int t = ValidTarget(g_lists.target);
  *top = T;
  g_lists.top[t] = T;
  if (C != oldC) {
    *cursor = C;
    g_lists.cursor[t] = C;
    MoveHighlight(oldC);
  }
}

void RedrawAfterRecall() {
  int t = ValidTarget(g_lists.target);
  FitRecalledPosition(&g_lists.top[t], &g_lists.cursor[t], HighestPosition(t), kGeometry[t].rows);
  DrawList();
  if (t != kAccountList && g_inventoryMoved) g_inventoryMoved();
}

void StoreOrRecallBookmark(int target, std::array<int16_t, 10>& marks) {
  int code = g_tk.scanCode;
  // The Ctrl and Alt codes adjoin (67h, 68h), so one range test covers both; other keys leave even
  // the target unchanged.
  if (code < scan::kCtrlF1 || code > scan::kAltF10) return;
  g_lists.target = ValidTarget(target);
  int t = g_lists.target;
  if (code <= scan::kCtrlF10) {
    marks[size_t(code - scan::kCtrlF1)] = int16_t(g_lists.top[t] + g_lists.cursor[t]);
    return;
  }
  // May fall outside the list until fitted: mark 3 with cursor row 5 gives top -2, which the
  // fitting turns into top 0 and cursor 3.
  g_lists.top[t] = marks[size_t(code - scan::kAltF1)] - g_lists.cursor[t];
  RedrawAfterRecall();
}

void ShowEntryCounter() {
  // Targets other than the account list show the inventory's counter.
  int t = g_lists.target == kAccountList ? kAccountList : kInventoryList;
  const auto& source = g_sources[t];
  int count = source.highest ? source.highest() : 0;
  if (count < 0) count = 0;
  int position = g_lists.top[t] + g_lists.cursor[t];
  int col = t == kAccountList ? 59 : 17;
  PutAttrText(24, col, Reverse(18), RightAligned(position, 5));
  PutAttrText(24, col + 9, Reverse(18), RightAligned(count, 5));
}

// The sources go too, so owners must register again before rows appear.
void ResetListState() {
  g_lists = ListState{};
  for (auto& s : g_sources) s = ListSource{};
  g_inventoryMoved = nullptr;
  g_suppressFitting = false;
}

}  // namespace vma
