// The terminfo look-up, in a file of its own: term.h defines macros (lines,
// columns...) that must not reach the rest of the backend.
#include "platform/terminal_type.h"

#define NCURSES_NOMACROS 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

namespace vma::platform {

TerminalKind LookUpTerminal(const std::string& term) {
  int error = 0;
  // The output descriptor is only asked for the window's size.
  if (setupterm(term.c_str(), 1, &error) != OK) return TerminalKind::Unknown;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != 0;
  del_curterm(set_curterm(nullptr));
  return addressable ? TerminalKind::Usable : TerminalKind::NoCursorAddressing;
}

}  // namespace vma::platform
