// The ID-code field: ten characters, upper case, blank-padded, used wherever
// an inventory ID-code is typed.
#pragma once

namespace vma {

struct IdCodeState {
  // The last ID-code entered was ten blanks.
  bool empty = false;
};

extern IdCodeState g_idCode;

// Edits a 10-character field at (row, col); the code is left in the work
// string, upper case and padded with blanks to exactly 10 characters, and
// the way the field was left in the exit code.
void EnterIdCode(int row, int col);

void ResetIdCodeState();

}  // namespace vma
