// The print stream's global state.
#include "print/print_state.h"

namespace vma {

PrintState g_print;

void ResetPrintState() { g_print = PrintState{}; }

}  // namespace vma
