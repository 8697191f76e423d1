// The VMA program as a whole: start-up, the main loop and the end of a run.
#pragma once

#include <string>

#include "state/program_end.h"

namespace vma {

// Exit codes of a run that ends before it starts.
inline constexpr int kExitCompanyInUse = 1;  // another program holds the directory, or it cannot be locked
inline constexpr int kExitNotRecovered = 2;  // the files could not be made whole
inline constexpr int kExitCutRestore = 3;    // a restore cut short keeps it from starting

// Runs VMA on the current platform from a fresh state; returns its exit code.
// A run refused before it starts leaves the line for the shell here.
int RunVma();
extern std::string g_vmaConsoleLine;

// The start of every run, before anything is loaded or shown: a change the
// intent log holds is finished (one torn while it was logged is dropped)
// and the program's leftover temporary files are removed. False when the
// files could not be made whole (g_vmaConsoleLine says why).
bool RecoverCompanyFiles();

// Resets every global of the program to its state before start-up.
void ResetProgramState();

void StartUp();
void MainLoop();
void QuitPrompt();

}  // namespace vma
