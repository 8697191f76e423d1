// The print stream's global state that the rest of the program reads.
#pragma once

namespace vma {

struct PrintState {
  // 0 until the main screen has been shown; 80, or 131 in compressed print.
  int lineWidth = 0;
};

extern PrintState g_print;

void ResetPrintState();

}  // namespace vma
