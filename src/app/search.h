// Text search in the main-screen panels (the S key): the search text
// window, the forward scan behind the "Looking" window, and the browsing of
// the matches found so far. The last text of each side and panel is kept in
// the state record (g_state.lastSearch[side * 3 + panel - 1]).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vma {

// Matches kept for browsing; a newer one pushes the oldest out.
inline constexpr int kMatchHistory = 127;
// Width of the search text field.
inline constexpr int kSearchTextWidth = 38;

struct SearchState {
  std::string pattern;  // the search text in upper case
  int position = 0;  // the position being examined
  std::array<int16_t, kMatchHistory> matches{};  // oldest first
  int matchCount = 0;
  int shown = 0;  // index of the match under the highlight
  bool endReached = false;
  // The "Looking" window has its frame once per search text; later draws
  // only refill it.
  bool lookingFramed = false;
};

extern SearchState g_search;

// Searches the list of the list target (1 accounts, 2 inventory, 3 invoice
// lines) over positions 1 to lastPosition for a text the user types. Leaves
// the list's top on the last match shown.
void SearchList(int lastPosition);
// Shows the search position (or, once the end is reached, the match last
// shown) under the highlight and lets the user step among the matches.
// True when the search ends (Esc); false when the scan goes on.
bool ShowMatch();

void ResetSearchState();

}  // namespace vma
