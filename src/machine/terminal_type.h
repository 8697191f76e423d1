// The terminal type looked up before curses starts on it.
#pragma once

#include <string>

namespace vma::platform {

// Throws a runtime_error with the message for the user when the terminfo
// database does not know the terminal, or when the terminal cannot move its
// cursor (TERM=dumb): the screen is drawn by moving the cursor about, so such
// a terminal would show nothing but a blank screen.
void CheckTerminalCanShowTheScreen(const std::string& term);

}  // namespace vma::platform
