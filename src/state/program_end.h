// The end of a run, for every layer that may have to end it (a list that
// cannot grow at start-up, a file that will not open): EndProgram does what
// the application set for the end of a run, then throws ProgramExit, which
// the program's run catches.
#pragma once

namespace vma {

// Ends the run; thrown by EndProgram and caught by RunVma.
struct ProgramExit {
  int code;
};

// What the end of a run does before ProgramExit is thrown (the application's
// saving of the work state); nullptr for nothing.
void SetEndOfRun(void (*endOfRun)());

[[noreturn]] void EndProgram();

}  // namespace vma
