// VMA: the accounting program on the terminal. A run refused before it
// starts (another VMA here) writes its line once the terminal is given back.
#include <cstdio>

#include "app/program.h"
#include "platform/terminal_main.h"

int main() {
  const int code = vma::platform::RunOnTerminal(vma::RunVma);
  if (!vma::g_vmaConsoleLine.empty()) std::fprintf(stderr, "%s\n", vma::g_vmaConsoleLine.c_str());
  return code;
}
