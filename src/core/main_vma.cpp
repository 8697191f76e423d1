// VMA: the accounting program on the terminal.
#include "core/program.h"
#include "platform/terminal_main.h"

int main() { return vma::platform::RunOnTerminal(vma::RunVma); }
