// `VMA --reconcile FILE [--yes]`, which `velmor reconcile` runs in a company
// directory: the statement's import of the check register's F8 from the
// shell, under the company lock. It shows the same result, then asks before
// each write (the matches marked, each bank line with no entry entered);
// --yes writes them all without asking. Ties and amounts that differ are
// only shown, for the register's window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vma {

// Exit codes: 0 done (or nothing to do), 1 refused or not written, 2 usage.
int RunReconcileCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                        std::ostream& err);
// The same on a platform of its own: the machine's clock and the disk,
// with no terminal (a question of the program's would end the run).
int RunReconcileOnShell(const std::vector<std::string>& args);

}  // namespace vma
