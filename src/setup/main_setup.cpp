// setup: the configuration program on the terminal. A refusal line (no VMA
// here, another release) is written once the terminal is given back, so
// that it stays on the shell's screen.
#include <cstdio>

#include "platform/terminal_main.h"
#include "setup/setup_program.h"

int main() {
  const int code = vma::platform::RunOnTerminal(vma::setup::RunSetup);
  const std::string& line = vma::setup::g_setup.consoleLine;
  if (!line.empty()) std::printf("%s\n", line.c_str());
  return code;
}
