// The VMA program as a whole: start-up, the main loop and the end of a run.
#pragma once

namespace vma {

// Ends the run; thrown by EndProgram and caught by RunVma.
struct ProgramExit {
  int code;
};

// VMA's exit code when a restore cut short keeps it from starting.
inline constexpr int kExitCutRestore = 3;

// Runs VMA on the current platform from a fresh state; returns its exit code.
int RunVma();

// Resets every global of the program to its state before start-up.
void ResetProgramState();

void StartUp();
void MainLoop();
void QuitPrompt();
[[noreturn]] void EndProgram();

}  // namespace vma
