// Row 25 while a form or a single field owns the screen.
#include "tui/help_bars.h"

#include "tui/screen.h"

namespace vma {

void ShowFormHelpBar() {
  BlankBars();
  PutText(25, 22, "F1=Help     F2=Edit     F3=Save & Quit");
  for (int col : {22, 34, 46}) FillAttr(25, col, 2, Bright(1));
}

void ShowOneKeyHelpBar() {
  BlankBars();
  PutText(25, 38, "F1=Help");
  FillAttr(25, 38, 2, Bright(1));
}

}  // namespace vma
