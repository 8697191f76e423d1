// setup's style of the field editor and its editing help window. Keys come
// from setup's own key reader, so the lock indicators stay live while a field
// is edited.
#include "setup/setup_editor.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "setup/setup_program.h"
#include "tui/field_editor.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::setup {

namespace {

constexpr int kHelpTop = 10, kHelpBottom = 20, kHelpWidth = 18;

struct EditingHelpLine {
  const char* text;
  int keyCells;
};

constexpr EditingHelpLine kHelpLines[9] = {
    {"Tab  Prev Field", 4}, {"\x1a    Next Char", 4}, {"\x1b    Prev Char", 4},
    {"Home 1st  Char", 4},  {"End  Last Char", 4},   {"DEL  Dele Char", 4},
    {"Ctrl-Y Dele Ln", 6},  {"Ctrl-Restore Ln", 6},  {"Ctrl-Truncate", 6},
};

struct HelpState {
  bool up = false;
  int left = 0;
  std::array<uint8_t, (kHelpBottom - kHelpTop + 1) * kHelpWidth * 2> saved{};
};

HelpState g_help;

}  // namespace

void SetupBeep() { Beep(true); }

void ShowSetupEditingHelp(int cursorColumn) {
  const SetupColours& c = g_setup.colours;
  // The window stands right of the cursor unless its text would pass
  // column 50; then it moves to the left of the cursor.
  int left = cursorColumn + 9;
  if (left + 2 > 50) left = cursorColumn - 26;
  g_help.left = left;
  SaveStrips(g_help.saved.data(), kHelpTop, kHelpBottom, left, kHelpWidth);
  DrawWindow(kHelpTop, left, kHelpBottom, left + kHelpWidth - 1, c.helpFill, c.helpFrame);
  PutAttrText(kHelpTop, left + 2, c.helpTitle, " Editing Help ");
  for (int i = 0; i < 9; ++i) {
    PutText(kHelpTop + 1 + i, left + 2, kHelpLines[i].text);
    FillAttr(kHelpTop + 1 + i, left + 2, kHelpLines[i].keyCells, c.helpKeys);
  }
  g_help.up = true;
}

void HideSetupEditingHelp() {
  if (!g_help.up) return;
  RestoreStrips(g_help.saved.data(), kHelpTop, kHelpBottom, g_help.left, kHelpWidth);
  g_help.up = false;
}

void SetupEditField(int row, int col, int width) {
  EditorStyle style = {ReadSetupKey, ShowSetupEditingHelp, HideSetupEditingHelp, SetupBeep};
  style.shiftTabIsPrevious = false;
  style.normaliseNumbers = false;
  style.upperCase = g_setup.upperCase;
  EditFieldWith(row, col, width, style);
}

}  // namespace vma::setup
