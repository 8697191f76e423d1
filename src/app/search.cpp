// The S key of the main-screen panels: asks for a text, scans the list of
// the list target forward from position 1, stops at every entry containing
// the text and lets the user step back and forth among the matches found.
#include "app/search.h"

#include <cstring>

#include "accounts/account_file.h"
#include "inventory/inventory_file.h"
#include "invoice/invoice_entry.h"
#include "state/line_buffer.h"
#include "state/state_record.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

SearchState g_search;

namespace {

struct Box {
  int top, left, bottom, right;
};

// The search text window and the "Looking" window of a list target. The
// "Looking" window always stands over another panel than the list searched.
struct SearchWindows {
  Box text, looking;
};

constexpr SearchWindows kAccountWindows = {{18, 39, 20, 80}, {8, 31, 13, 50}};
constexpr SearchWindows kInventoryWindows = {{18, 1, 20, 42}, {8, 31, 13, 50}};
constexpr SearchWindows kInvoiceWindows = {{7, 13, 9, 54}, {15, 31, 20, 50}};

// Column of the " Looking " word, of the position shown and of the two
// browsing lines inside the "Looking" window.
constexpr int kLookingCol = 37;
constexpr int kPositionCol = 38;
constexpr int kBrowseCol = 35;
// Characters of an invoice line's text that are searched.
constexpr size_t kLineTextSearched = 40;

const SearchWindows* WindowsFor(int target) {
  switch (target) {
    case kAccountList: return &kAccountWindows;
    case kInventoryList: return &kInventoryWindows;
    case kInvoiceList: return &kInvoiceWindows;
    default: return nullptr;
  }
}

int Side() { return g_state.side == 1 ? 1 : 0; }

ShortString<39>& LastText(int target) { return g_state.lastSearch[size_t(Side() * 3 + target - 1)]; }

// a to z only, as everywhere in the program: the code page's other letters
// have no case here.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// The text of a position in upper case; invoice line n is position n,
// counted from 1.
std::string SearchedText(int target, int position) {
  switch (target) {
    case kAccountList: return Upper(NameAt(position));
    case kInventoryList: return Upper(ItemRowText(position));
    case kInvoiceList: {
      const int index = position - 1;
      if (index < 0 || index >= LineCount()) return "";
      return Upper(GetLine(Side(), index).text.substr(0, kLineTextSearched));
    }
    default: return "";
  }
}

// The search text window over the list: true when a text was typed.
bool AskSearchText(const Box& w, int target) {
  g_tk.exitCode = kExitAccepted;  // the window has its Esc marker
  DrawWindow(w.top, w.left, w.bottom, w.right, Bright(11), Bright(10));
  ShowOneKeyHelpBar();
  PutAttrText(w.top, w.left + 15, Reverse(11), " Search Text ");
  PutText(w.top + 1, w.left + 2, LastText(target).Str().substr(0, kSearchTextWidth));
  EditField(w.top + 1, w.left + 2, kSearchTextWidth);
  RestoreMainScreen();
  // Esc leaves the work string as it was: test the exit first.
  return g_tk.exitCode != kExitEsc && !g_tk.workString.empty();
}

void StartSearch(int target) {
  LastText(target).Set(g_tk.workString);
  g_search.pattern = Upper(g_tk.workString);
  g_search.matchCount = 0;
  g_search.shown = 0;
  g_search.position = 0;
  g_search.endReached = false;
  g_search.lookingFramed = false;
  ClearKeyBar();
}

// Only the first draw gives the window its frame; later ones refill it over
// the frame already shown.
void FillLooking(const Box& l) {
  if (g_search.lookingFramed) {
    g_tk.exitCode = kExitNoEscMarker;
    DrawWindow(l.top, l.left, l.bottom, l.right, Normal(10), 0);
  } else {
    g_tk.exitCode = kExitAccepted;
    DrawWindow(l.top, l.left, l.bottom, l.right, Normal(10), Reverse(11));
    g_search.lookingFramed = true;
  }
}

void DrawLooking(const Box& l) {
  FillLooking(l);
  PutAttrText(l.top + 3, kLookingCol, Blinking(0), " Looking ");
}

void ShowSearchPosition(const Box& l) {
  PutAttrText(l.top + 2, kPositionCol, Bright(11), FormatLong(g_search.position, 5));
}

// The screen under the "Looking" window comes back from the main-screen copy.
void CloseLooking(const Box& l) {
  if (g_scr.drawTarget == g_scr.mainCopy.data()) return;
  const size_t bytes = size_t(l.right - l.left + 1) * kCellBytes;
  for (int r = l.top; r <= l.bottom; ++r) {
    const int offset = CellOffset(r, l.left);
    std::memcpy(g_scr.drawTarget + offset, g_scr.mainCopy.data() + offset, bytes);
  }
}

void AddMatch(int position) {
  if (g_search.matchCount == kMatchHistory) {
    for (int i = 1; i < kMatchHistory; ++i) g_search.matches[size_t(i - 1)] = g_search.matches[size_t(i)];
    --g_search.matchCount;
  }
  g_search.matches[size_t(g_search.matchCount)] = int16_t(position);
  g_search.shown = g_search.matchCount;
  ++g_search.matchCount;
}

// Brings the match being shown under the list's highlight.
void ShowShownMatch() {
  const int t = g_lists.target;
  const int position = g_search.matches[size_t(g_search.shown)];
  // The invoice list counts its positions from 0, the search from 1.
  const int listPosition = t == kInvoiceList ? position - 1 : position;
  g_lists.top[t] = listPosition - g_lists.cursor[t];
  RedrawAfterRecall();
}

bool IsScan(int code) { return g_tk.character == 0 && g_tk.scanCode == code; }

}  // namespace

bool ShowMatch() {
  const SearchWindows* windows = WindowsFor(g_lists.target);
  if (!windows || (g_search.endReached && g_search.matchCount == 0)) return true;
  const Box& l = windows->looking;
  FillLooking(l);
  PutText(l.top + 2, kBrowseCol, "\x18 Prev Match");
  PutText(l.top + 3, kBrowseCol, "\x19 Next Match");
  FillAttr(l.top + 2, kBrowseCol, 1, Bright(11));
  FillAttr(l.top + 3, kBrowseCol, 1, Bright(11));
  if (g_search.endReached) {
    RejectKey();  // nothing more to find
  } else {
    AddMatch(g_search.position);
  }
  ShowShownMatch();
  for (;;) {
    WaitCommandKey();
    if (g_tk.character == kEsc) return true;
    if (IsScan(scan::kDown)) {
      if (g_search.shown < g_search.matchCount - 1) {
        ++g_search.shown;
        ShowShownMatch();
      } else if (!g_search.endReached) {
        return false;  // the scan goes on from the newest match
      }
    } else if (IsScan(scan::kUp)) {
      if (g_search.shown > 0) {
        --g_search.shown;
        ShowShownMatch();
      }
    } else {
      RejectKey();
    }
  }
}

void SearchList(int lastPosition) {
  const int target = g_lists.target;
  const SearchWindows* windows = WindowsFor(target);
  if (!windows) return;
  const Box& l = windows->looking;
  SaveMainScreen();
  for (bool again = true; again;) {
    again = false;
    if (!AskSearchText(windows->text, target)) {
      RestoreKeyBar();
      return;
    }
    StartSearch(target);
    DrawLooking(l);
    for (;;) {
      ++g_search.position;
      if (g_search.position > lastPosition) {
        ShowMessage(msg::kSearchUnsuccessful);
        if (g_tk.resultCode == 'Y') {
          RestoreMainScreen();
          again = true;  // the text is offered again
        }
        break;
      }
      ShowSearchPosition(l);
      if (KeyWaiting()) {
        CheckPause(msg::kSearchPaused);
        if (g_tk.resultCode != 'Y') break;
      }
      const bool atLast = g_search.position == lastPosition;
      if (SearchedText(target, g_search.position).find(g_search.pattern) != std::string::npos) {
        if (ShowMatch()) break;
        if (!atLast) {
          DrawLooking(l);
          continue;
        }
      }
      if (atLast && g_search.matchCount > 0) {
        g_search.endReached = true;
        ShowMatch();  // browsing only: it ends with Esc
        break;
      }
    }
  }
  CloseLooking(l);
  RestoreKeyBar();
  // The copy takes the list as it is now shown, so that the next restore
  // of the main screen does not bring the old view back.
  SaveMainScreen();
}

void ResetSearchState() { g_search = SearchState{}; }

}  // namespace vma
