// The ID-code field on top of the field editor.
#include "tui/id_code.h"

#include <string>

#include "tui/field_editor.h"
#include "tui/toolkit_state.h"

namespace vma {

IdCodeState g_idCode;

namespace {
constexpr size_t kIdCodeLength = 10;
}  // namespace

void EnterIdCode(int row, int col) {
  EditField(row, col, int(kIdCodeLength));
  UpcaseWork();
  // Codes are stored and compared as exactly ten characters.
  g_tk.workString.resize(kIdCodeLength, ' ');
  g_idCode.empty = g_tk.workString == std::string(kIdCodeLength, ' ');
}

void ResetIdCodeState() { g_idCode = IdCodeState{}; }

}  // namespace vma
