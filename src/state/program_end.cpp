// The end of a run.
#include "state/program_end.h"

namespace vma {

namespace {
void (*g_endOfRun)() = nullptr;
}

void SetEndOfRun(void (*endOfRun)()) { g_endOfRun = endOfRun; }

void EndProgram() {
  if (g_endOfRun) g_endOfRun();
  throw ProgramExit{0};
}

}  // namespace vma
