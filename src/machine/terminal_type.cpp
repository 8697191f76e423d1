// The terminal looked up with terminfo alone: a curses screen opened for a
// terminal it then refuses is never given back, so the checks come first.
#include "machine/terminal_type.h"

#include <stdexcept>

#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

namespace vma::platform {

void CheckTerminalCanShowTheScreen(const std::string& term) {
  int err = 0;
  if (setupterm(term.c_str(), 1, &err) != OK) {
    throw std::runtime_error("This program needs a terminal that the terminfo database knows (TERM=" + term +
                             " is not known)");
  }
  const char* move = tigetstr(const_cast<char*>("cup"));
  const bool moves = move != nullptr && move != reinterpret_cast<const char*>(-1) && *move != 0;
  del_curterm(cur_term);
  if (!moves) {
    throw std::runtime_error("This program needs a terminal that can move its cursor; TERM=" + term +
                             " cannot (an xterm, say, can)");
  }
}

}  // namespace vma::platform
