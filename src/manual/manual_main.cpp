// manual: the manual viewer on the terminal. What the viewer wrote as
// ordinary output (the notice of a missing manual) is shown again on the
// shell's screen once the terminal is given back.
#include <cstdio>

#include "manual/manual_viewer.h"
#include "platform/terminal_main.h"

int main() {
  int code = vma::platform::RunOnTerminal(vma::RunManual);
  if (!vma::g_manual.consoleText.empty()) {
    std::fputs(vma::g_manual.consoleText.c_str(), stdout);
    std::fflush(stdout);
  }
  return code;
}
