// What the statement's and the receipts' windows share: a question or a
// problem in a box of their own, and a list of rows with a cursor bar.
#pragma once

#include <string>
#include <vector>

namespace vma::reconcile {

// A text of any length in a box over the middle of the screen, wrapped,
// until a key is pressed.
void ShowProblem(const std::string& text);
// A question answered Y or N in such a box; true for Y.
bool AskInBox(const std::string& question);
// A line of text asked in such a box, the answer offered first; false on Esc.
bool AskText(const std::string& title, const std::string& label, int width, std::string* answer);

// The rows of a list window, one screen page of them with the cursor's.
struct RowList {
  int firstRow = 0, rows = 0, col = 0, width = 0;
  int top = 0, cursor = 0;  // cursor: the index of the current row

  void Draw(const std::vector<std::string>& texts) const;
  // Home, End, Up, Down, PgUp, PgDn moved over `count` rows; false for
  // another key.
  bool Move(int scanCode, int count);
  // The cursor kept on one of `count` rows, and on the page.
  void Fit(int count);
};

}  // namespace vma::reconcile
