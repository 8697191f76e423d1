// The main screen's view state, for every layer that draws beside it: the
// current panel, whether the main screen is up, the positions of the lists
// saved per side, the panels with their highlights and markers, the link
// line, the current side's bookmarks, and the sorting notice that stands in
// for the main screen while a file is sorted. The screen itself is built by
// the application (app/main_screen.h).
#pragma once

namespace vma {

inline constexpr int kAccountPanel = 1;
inline constexpr int kInventoryPanel = 2;
inline constexpr int kInvoicePanel = 3;

struct MainState {
  int currentPanel = kInvoicePanel;
  bool screenUp = false;
  bool helpShown = false;
  bool codeUnscrambled = false;
};

extern MainState g_main;

void DrawPanelMarkers();
// Redraws the link line; delayMs pauses after each vertical piece.
void DrawLinkLine(int delayMs);
void LoadViewState();
void SaveViewState();
// Draws the current side's three panels with their highlights.
void DrawPanels();

// StoreOrRecallBookmark (tui/lists.h) for the inventory list and the current
// side's inventory bookmarks, and for the account list and its bookmarks.
void StoreOrRecallInventoryBookmark();
void StoreOrRecallAccountBookmark();

// The S key of a panel: the application's text search (app/search.h) over
// the list target's positions 1 to lastPosition, set by ResetProgramState.
void SetSearchHook(void (*search)(int lastPosition));
void SearchMainList(int lastPosition);

// kind: 0 customers, 1 suppliers, 2 inventory.
void ShowSortingNotice(int kind);

void ResetMainState();

}  // namespace vma
