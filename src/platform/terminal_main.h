// Runs a program on the terminal: the terminal backend becomes the platform
// for the program's run, and the terminal is given back (the shell's screen
// restored) however the program ends: return, exception or exit().
#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/terminal_backend.h"

namespace vma::platform {

namespace terminal_detail {
inline TerminalPlatform* g_running = nullptr;
inline void ShutdownAtExit() {
  if (g_running) g_running->Shutdown();
}
}  // namespace terminal_detail

// Returns the program's exit code, or 1 when it could not start or ended by
// an exception (whose text is shown after the terminal is given back).
inline int RunOnTerminal(int (*program)()) {
  static const bool atExitSet = std::atexit(terminal_detail::ShutdownAtExit) == 0;
  (void)atExitSet;
  try {
    TerminalPlatform terminal;
    struct Release {
      ~Release() {
        SetPlatform(nullptr);
        terminal_detail::g_running = nullptr;
      }
    } release;
    terminal_detail::g_running = &terminal;
    SetPlatform(&terminal);
    return program();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "The program stopped on an unexpected error.\n");
  }
  return 1;
}

}  // namespace vma::platform
