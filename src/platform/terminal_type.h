// What the terminfo database says of a terminal type, asked before curses
// takes the terminal: the screen is drawn by moving the cursor about, so a
// terminal that cannot (TERM=dumb) would show nothing but a blank screen.
#pragma once

#include <string>

namespace vma::platform {

enum class TerminalKind { Unknown, NoCursorAddressing, Usable };

TerminalKind LookUpTerminal(const std::string& term);

}  // namespace vma::platform
