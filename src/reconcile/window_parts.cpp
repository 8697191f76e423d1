// Boxes and the row list of the statement's and the receipts' windows.
#include "reconcile/window_parts.h"

#include <algorithm>

#include "tui/field_editor.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::reconcile {

namespace {

// Text runs from column 8 to 73, inside the frame at 5 and 76.
constexpr int kBoxLeft = 5, kBoxRight = 76, kBoxTextCol = 8, kBoxTextWidth = 66;

// The text cut at blanks into lines of the box's width.
std::vector<std::string> Wrapped(const std::string& text) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (rest.size() > size_t(kBoxTextWidth)) {
    // The search starts at index 66, one past the width, so a line of exactly 66 characters
    // followed by a blank is kept whole.
    size_t cut = rest.rfind(' ', size_t(kBoxTextWidth));
    // A word longer than the line, or a blank only at the very start, forces a cut at the full
    // width; otherwise the line would be empty or the cut undefined.
    if (cut == std::string::npos || cut == 0) cut = size_t(kBoxTextWidth);
    lines.push_back(rest.substr(0, cut));
    // The blank at the cut is dropped, but after a forced cut through a word no character is lost.
    rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
  }
  lines.push_back(rest);
  // Keeps the box on the screen; text beyond six lines is not shown.
  if (lines.size() > 6) lines.resize(6);
  return lines;
}

// The box, its lines from row 11 on; the row after them.
int DrawBox(const std::vector<std::string>& lines, int extra) {
  // With two lines and extra 1 the frame spans rows 9 to 15, the lines stand on 11 and 12, and row
  // 13 is returned for the caller's field.
  const int bottom = 11 + int(lines.size()) + extra;
  DrawWindow(9, kBoxLeft, bottom + 1, kBoxRight, Reverse(3), Reverse(3));
  for (size_t i = 0; i < lines.size(); ++i) PutText(10 + int(i) + 1, kBoxTextCol, lines[i]);
  return 11 + int(lines.size());
}

}  // namespace

void ShowProblem(const std::string& text) {
  std::vector<std::string> lines = Wrapped(text);
  lines.push_back("");
  lines.push_back("Press any key");
  BlankBars();
  DrawBox(lines, 0);
  Beep(true);
  WaitKey();
}

bool AskInBox(const std::string& question) {
  BlankBars();
  DrawBox(Wrapped(question + " (Y/N)?"), 0);
  AskYesNo();
  // The answer counts only if the prompt was accepted; leaving it in another way is taken as no.
  return g_tk.exitCode == kExitAccepted && g_tk.resultCode == 'Y';
}

bool AskText(const std::string& title, const std::string& label, int width, std::string* answer) {
  // The title is not wrapped here, so it has to fit the box. The extra row is for the input field.
  const int row = DrawBox({title, ""}, 1);
  PutText(row, kBoxTextCol, label);
  const int col = kBoxTextCol + int(label.size()) + 1;
  PutText(row, col, std::string(size_t(width), ' '));
  PutText(row, col, answer->substr(0, size_t(width)));
  ShowFormHelpBar();
  // EditField works on this shared string, so it is set before the call and read right after it.
  g_tk.workString = *answer;
  EditField(row, col, width);
  // The answer is left untouched on Esc.
  if (g_tk.exitCode == kExitEsc) return false;
  std::string typed = g_tk.workString;
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  *answer = typed;
  return true;
}

void RowList::Draw(const std::vector<std::string>& texts) const {
  // Draws every row of the page, blank ones past the end, so a list that became shorter leaves no
  // old text behind.
  for (int i = 0; i < rows; ++i) {
    const int index = top + i;
    std::string text = index < int(texts.size()) ? texts[size_t(index)] : std::string();
    text.resize(size_t(width), ' ');
    PutAttrText(firstRow + i, col, index == cursor && index < int(texts.size()) ? Reverse(2) : Normal(11), text);
  }
}

bool RowList::Move(int scanCode, int count) {
  // An empty list gives 0 here, which keeps the cursor from becoming -1.
  const int last = std::max(count - 1, 0);
  switch (scanCode) {
    case scan::kHome: cursor = 0; break;
    case scan::kEnd: cursor = last; break;
    case scan::kUp: cursor = std::max(cursor - 1, 0); break;
    case scan::kDown: cursor = std::min(cursor + 1, last); break;
    case scan::kPgUp: cursor = std::max(cursor - rows, 0); break;
    case scan::kPgDn: cursor = std::min(cursor + rows, last); break;
    // Nothing has moved, and false lets the caller reject the key.
    default: return false;
  }
  Fit(count);
  return true;
}

// Scrolls only as far as needed: with 13 rows and top 0, a cursor at 13 moves top to 1, which puts
// it on the last row of the page.
void RowList::Fit(int count) {
  cursor = std::clamp(cursor, 0, std::max(count - 1, 0));
  if (cursor < top) top = cursor;
  if (cursor >= top + rows) top = cursor - rows + 1;
}

}  // namespace vma::reconcile
