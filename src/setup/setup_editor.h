// setup's field editor: the editor of VMA with setup's differences (letters
// upper-cased on demand, its own editing help window, no Shift-Tab, no
// number reformatting, a refused key always beeps).
#pragma once

namespace vma::setup {

// Edits the width characters at (row, col) of the screen. Every end but Esc
// leaves the text in g_tk.workString; the way out is in g_tk.exitCode.
void SetupEditField(int row, int col, int width);

// The editing help window of setup, and its removal.
void ShowSetupEditingHelp(int cursorColumn);
void HideSetupEditingHelp();

// A refused key or value: the tone always sounds, pending keys are dropped.
void SetupBeep();

}  // namespace vma::setup
