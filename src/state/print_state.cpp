// The print stream's global state.
#include "state/print_state.h"

namespace vma {

PrintState g_print;

// An open disk file is closed as the old state is replaced.
void ResetPrintState() { g_print = PrintState{}; }

}  // namespace vma
