// List panels: a window of fixed height onto a list, with a highlighted
// cursor row, paging keys, bookmarks and the entry counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vma {

// List targets.
inline constexpr int kAccountList = 1;
inline constexpr int kInventoryList = 2;
inline constexpr int kInvoiceList = 3;
inline constexpr int kGroupList = 4;
inline constexpr int kCheckList = 5;
// The payments of an account that a reversal chooses from.
inline constexpr int kPaymentList = 6;
inline constexpr int kListTargets = 7;  // index 0 unused

struct ListGeometry {
  int firstRow, textCol, highlightCol, highlightWidth, rows;
};

// Where each target's rows stand on the screen (index 1 to 6).
const ListGeometry& Geometry(int target);
uint8_t ListNormalAttr(int target);
uint8_t ListHighlightAttr(int target);

// The lists' working positions: the current side's view (saved per side in
// the state file, copied in and out by the main screen). The drawing
// operations read the target's top and cursor row from here; NavigateList
// keeps them in step when a window passes positions of its own (the check
// register and the payments window redraw their own rows).
struct ListState {
  int target = 3;
  int top[kListTargets] = {};
  int cursor[kListTargets] = {};
  bool scrollLock = false;  // as the status line last saw it
};

extern ListState g_lists;

// The owners of the lists supply their row texts and highest positions
// (accounts and inventory: the entry count, position 0 being the permanent
// first entry; invoice lines: the count - 1; groups: 99; checks: n). Texts
// longer than the row are cut at its last column.
struct ListSource {
  std::string (*rowText)(int position) = nullptr;  // the text shown for a position
  int (*highest)() = nullptr;                      // highest position, -1 when empty
};
void SetListSource(int target, ListSource source);
const ListSource& GetListSource(int target);

// Called when the inventory cursor moves and after a recall outside the
// account list: redraws the link line.
extern void (*g_inventoryMoved)();

// Draws every row of the target list from its top (characters only), then
// the entry counter. Rows past the highest position are blank.
void DrawList();
// The old row gets the normal attribute, the target's cursor row the
// highlight; the account and inventory lists also update their entry
// counter, the inventory list its link line.
void MoveHighlight(int oldCursorRow);
void ShowEntryCounter();
// Home, Up, PgUp, End, Down and PgDn (the scan code of the last key) over
// positions 0 to highest, in a window of rows, on the list target. A new top
// redraws targets 1 to 4; the check register redraws its own rows.
void NavigateList(int* top, int* cursor, int highest, int rows);
// Brings a top set from a bookmark back into range, keeping the entry
// under the highlight; a position beyond the list ends on its last entry.
void FitRecalledPosition(int* top, int* cursor, int highest, int rows);
void RedrawAfterRecall();
// Set by the new-document operation: the next fitting (one only) leaves top
// and cursor row as they are.
extern bool g_suppressFitting;

// Ctrl-F1..F10 (the scan code of the last key) store the target's position
// in bookmark 1-10; Alt-F1..F10 bring that position back under the cursor
// row and redraw the list.
void StoreOrRecallBookmark(int target, std::array<int16_t, 10>& marks);
// Highest position of the target list (-1 when it has no entries).
int HighestPosition(int target);

void ResetListState();

}  // namespace vma
