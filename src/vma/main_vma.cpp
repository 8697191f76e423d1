// VMA: the accounting program on the terminal. A run refused before it
// starts (another VMA here) writes its line once the terminal is given back.
// `VMA --reconcile FILE [--yes]` imports a bank statement from the shell
// instead (velmor reconcile), with no terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reconcile_shell.h"
#include "platform/terminal_main.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--reconcile") {
    return vma::RunReconcileOnShell(std::vector<std::string>(argv + 2, argv + argc));
  }
  const int code = vma::platform::RunOnTerminal(vma::RunVma);
  if (!vma::g_vmaConsoleLine.empty()) std::fprintf(stderr, "%s\n", vma::g_vmaConsoleLine.c_str());
  return code;
}
