// The terminal backend on ncursesw. The screen image is compared cell by
// cell with what the terminal was last given and only changed cells are
// sent; keys are read raw from standard input with poll() and decoded by
// the key decoder, so that a waiting program sleeps in poll() and uses no
// CPU until a key comes or the next clock second is due.
//
// A busy program asks KeyWaiting before every character it prints, so that
// test costs no system call: the terminal raises SIGIO when input arrives
// (on a file description of our own, so the shell's flags stay as they
// were) and the resize signal raises a flag, and only then is the terminal
// read. Where SIGIO cannot be had, the terminal is polled at most every few
// milliseconds. A busy program's screen is presented once a display frame.
#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/terminal_type.h"

// The macros of curses.h (clear, erase, move...) would clash with C++ names.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

namespace vma::platform {

namespace {

constexpr int kRows = 25, kCols = 80, kCells = kRows * kCols;

// A busy program's screen is presented this often at least.
constexpr int64_t kFrameMs = 40;
// Without SIGIO the terminal is polled this often by KeyWaiting.
constexpr int64_t kInputPollMs = 10;
// KeyWaiting looks at the clock once in this many calls.
constexpr unsigned kClockEvery = 32;

// The self-pipe that the signal handlers write to, so that poll() wakes.
// A handler does nothing else: it sets its flag, and the program acts on it
// where it is safe to (a resize at the next presentation, the end at the
// next wait for a key, never in the middle of a change of the files).
int g_resizePipe[2] = {-1, -1};
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_endSignal = 0;
// Set by SIGIO: the terminal has sent something since it was last read.
volatile sig_atomic_t g_inputArrived = 0;

void WakeUp() {
  const int saved = errno;
  const char c = 1;
  if (write(g_resizePipe[1], &c, 1) < 0) {
  }
  errno = saved;
}

void OnInput(int) { g_inputArrived = 1; }

void OnResize(int) {
  g_resized = 1;
  WakeUp();
}

// SIGHUP (the window closed, the connection dropped), SIGTERM (a shutdown)
// and SIGQUIT.
void OnEndSignal(int signal) {
  g_endSignal = signal;
  WakeUp();
}

// True when a resize came since the last call.
bool DrainResizePipe() {
  char buf[64];
  while (g_resizePipe[0] >= 0 && read(g_resizePipe[0], buf, sizeof buf) > 0) {
  }
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A clock good to a few milliseconds that costs no system call.
int64_t CoarseMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Opens a file description of the terminal of standard input that raises
// SIGIO when input arrives; -1 when the terminal cannot.
int OpenInputSignal() {
  const char* name = ttyname(0);
  if (name == nullptr) return -1;
  const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct sigaction sa {};
  sa.sa_handler = OnInput;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  const int flags = fcntl(fd, F_GETFL);
  if (sigaction(SIGIO, &sa, nullptr) != 0 || flags < 0 || fcntl(fd, F_SETOWN, getpid()) != 0 ||
      fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// PC colour order onto curses' colour numbers.
short CursesColour(int pc) {
  static const short kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(kMap[pc & 7] + (pc & 8));
}

std::string Cap(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

// Greedy word wrap for the size notice.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&]() {
    while (static_cast<int>(word.size()) > width) {
      if (!line.empty()) lines.push_back(line), line = "";
      lines.push_back(word.substr(0, width));
      word = word.substr(width);
    }
    if (word.empty()) return;
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += " " + word;
    } else {
      lines.push_back(line);
      line = word;
    }
    word = "";
  };
  for (char c : text) {
    if (c == ' ') flushWord();
    else word += c;
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The terminal type curses is to use; without one no terminal is known.
std::string TerminalType() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) {
    throw std::runtime_error("This program needs a terminal that the terminfo database knows (TERM is not set)");
  }
  return term;
}

}  // namespace

TerminalPlatform::TerminalPlatform() : printers_(&disk_) {
  // Without a terminal on both sides no key could ever come.
  if (!isatty(0) || !isatty(1)) {
    throw std::runtime_error("This program runs in a terminal: its input and output must be one");
  }
  setlocale(LC_ALL, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Without a UTF-8 locale curses could show almost none of the code page;
  // today's terminals take UTF-8 even where no locale says so.
  if (!utf8 && setlocale(LC_CTYPE, "C.UTF-8")) utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder_.SetUtf8(utf8);

  // Our own resize handler, set before curses starts, so that curses leaves
  // the signal to us.
  if (g_resizePipe[0] < 0 && pipe2(g_resizePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot create a pipe");
  }
  struct sigaction sa {};
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  end.sa_flags = SA_RESTART;
  sigemptyset(&end.sa_mask);
  for (int signal : {SIGHUP, SIGTERM, SIGQUIT}) sigaction(signal, &end, nullptr);

  const std::string term = TerminalType();
  CheckTerminalCanShowTheScreen(term);
  if (newterm(term.c_str(), stdout, stdin) == nullptr) {
    throw std::runtime_error("This program needs a terminal that the terminfo database knows (TERM=" + term +
                             " is not known)");
  }
  active_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // We read the input ourselves: curses must not stop an update half-way
  // because it sees keys waiting.
  typeahead(-1);

  // Raw as the PC keyboard: Ctrl-S, Ctrl-Q, Ctrl-V, Ctrl-O, Ctrl-C, Ctrl-Z
  // and Ctrl-\ all reach the program.
  termios t{};
  if (tcgetattr(0, &t) == 0) {
    t.c_iflag &= ~(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &t);
    def_prog_mode();
  }

  SetUpColours();
  decoder_.AddTerminfo(Cap);
  inputSignalFd_ = OpenInputSignal();
  // Whatever came before the signal was armed is read at the first test.
  g_inputArrived = 1;
  char leds = 0;
  console_ = ioctl(0, KDGETLED, &leds) == 0;

  for (int i = 0; i < kCells; ++i) {
    image_[2 * i] = ' ';
    image_[2 * i + 1] = 0x07;
  }
  HandleResize();
}

TerminalPlatform::~TerminalPlatform() { Shutdown(); }

void TerminalPlatform::Shutdown() {
  if (!active_) return;
  active_ = false;
  printers_.Finish();
  if (inputSignalFd_ >= 0) {
    close(inputSignalFd_);
    inputSignalFd_ = -1;
  }
  endwin();
  signal(SIGWINCH, SIG_DFL);
}

bool TerminalPlatform::EndRequested() { return g_endSignal != 0 || inputClosed_; }

void TerminalPlatform::SetUpColours() {
  colour_ = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64;
  if (!colour_) return;
  // Pair 0 is the terminal's own default colours, so the PC colours use
  // pairs from 1: 16 colours need 128 of them, 8 colours 64. A terminal
  // with just 64 pairs (the Linux console) gives grey on black pair 0, its
  // default, and black on black the pair 7 so freed.
  sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 128;
  const int fgCount = sixteenColours_ ? 16 : 8;
  swapPairs_ = COLOR_PAIRS <= 8 * fgCount;
  // Otherwise pair 0 may be the terminal's true defaults, which makes the
  // attribute reset that ends every update shorter.
  if (!swapPairs_) use_default_colors();
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgCount; ++fg) {
      const short pair = PairOf(bg * fgCount + fg);
      if (pair != 0) init_pair(pair, CursesColour(fg), CursesColour(bg));
    }
  }
}

short TerminalPlatform::PairOf(int index) const {
  if (!swapPairs_) return static_cast<short>(index + 1);
  return static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
}

void TerminalPlatform::DrawCell(int index) {
  const uint8_t ch = image_[2 * index];
  const uint8_t at = image_[2 * index + 1];
  const int fg = at & 0x0F, bg = (at >> 4) & 7;
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
  attr_t attrs = (at & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colour_) {
    int shownFg = fg;
    if (!sixteenColours_) {
      if (fg & 8) attrs |= A_BOLD;
      shownFg &= 7;
    }
    pair = PairOf(bg * (sixteenColours_ ? 16 : 8) + shownFg);
  } else {
    // The monochrome adapter: reverse, bright, underline, or nothing shown.
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    if ((fg & 7) == 1 && bg == 0) attrs |= A_UNDERLINE;
    if ((fg & 7) == 0 && bg == 0) text[0] = L' ';
  }
  cchar_t cell;
  if (setcchar(&cell, text, attrs, pair, nullptr) != OK) {
    text[0] = L'?';
    setcchar(&cell, text, attrs, pair, nullptr);
  }
  // The bottom-right cell reports an error (the cursor cannot move on) but
  // is written all the same.
  mvwadd_wch(stdscr, index / kCols, index % kCols, &cell);
}

void TerminalPlatform::PlaceCursor() {
  const int row = cursorRow_ < 1 ? 1 : cursorRow_ > kRows ? kRows : cursorRow_;
  const int col = cursorCol_ < 1 ? 1 : cursorCol_ > kCols ? kCols : cursorCol_;
  wmove(stdscr, row - 1, col - 1);
  if (shownCursorVisible_ != static_cast<int>(cursorVisible_)) curs_set(cursorVisible_ ? 1 : 0);
  shownCursorRow_ = cursorRow_;
  shownCursorCol_ = cursorCol_;
  shownCursorVisible_ = cursorVisible_;
}

void TerminalPlatform::Present() {
  if (!active_) return;
  lastPresentMs_ = CoarseMs();
  if (g_resized && DrainResizePipe()) HandleResize();
  if (tooSmall_) return;
  // Nothing changed: one compare of the whole image instead of 2,000.
  if (shownValid_ && shownCursorRow_ == cursorRow_ && shownCursorCol_ == cursorCol_ &&
      shownCursorVisible_ == static_cast<int>(cursorVisible_) &&
      std::memcmp(image_.data(), shown_.data(), image_.size()) == 0) {
    return;
  }
  bool changed = false;
  for (int i = 0; i < kCells; ++i) {
    if (shownValid_ && image_[2 * i] == shown_[2 * i] && image_[2 * i + 1] == shown_[2 * i + 1]) continue;
    DrawCell(i);
    shown_[2 * i] = image_[2 * i];
    shown_[2 * i + 1] = image_[2 * i + 1];
    changed = true;
  }
  shownValid_ = true;
  if (!changed && shownCursorRow_ == cursorRow_ && shownCursorCol_ == cursorCol_ &&
      shownCursorVisible_ == static_cast<int>(cursorVisible_)) {
    return;
  }
  PlaceCursor();
  wrefresh(stdscr);
}

void TerminalPlatform::HandleResize() {
  int rows = LINES, cols = COLS;
  winsize ws{};
  if ((ioctl(1, TIOCGWINSZ, &ws) == 0 || ioctl(0, TIOCGWINSZ, &ws) == 0) && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  resizeterm(rows, cols);
  rows_ = rows;
  cols_ = cols;
  tooSmall_ = rows < kRows || cols < kCols;
  werase(stdscr);
  clearok(curscr, TRUE);
  shownValid_ = false;
  shownCursorVisible_ = -1;
  if (tooSmall_) {
    ShowSizeNotice();
  } else {
    Present();
  }
}

void TerminalPlatform::ShowSizeNotice() {
  werase(stdscr);
  curs_set(0);
  shownCursorVisible_ = -1;
  const std::string paragraphs[] = {
      "Velmor Accounting needs a terminal of at least 80 columns and 25 rows.",
      "This one has " + std::to_string(cols_) + " columns and " + std::to_string(rows_) + " rows.",
      "Please make the window larger.",
  };
  std::vector<std::string> lines;
  for (const std::string& p : paragraphs) {
    if (!lines.empty()) lines.push_back("");
    for (const std::string& l : Wrap(p, cols_)) lines.push_back(l);
  }
  const int top = rows_ > static_cast<int>(lines.size()) ? (rows_ - static_cast<int>(lines.size())) / 2 : 0;
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows_; ++i) {
    const int left = (cols_ - static_cast<int>(lines[i].size())) / 2;
    mvwaddnstr(stdscr, top + i, left > 0 ? left : 0, lines[i].c_str(), cols_);
  }
  wrefresh(stdscr);
}

void TerminalPlatform::Repaint() {
  if (tooSmall_) {
    clearok(curscr, TRUE);
    ShowSizeNotice();
    return;
  }
  Present();
  clearok(curscr, TRUE);
  wrefresh(stdscr);
}

bool TerminalPlatform::FrameDue() { return active_ && CoarseMs() - lastPresentMs_ >= kFrameMs; }

void TerminalPlatform::Pump(int waitMs) {
  // Cleared before the read, so input that comes after it raises it again.
  g_inputArrived = 0;
  lastInputPollMs_ = CoarseMs();
  pollfd fds[2] = {{inputClosed_ ? -1 : 0, POLLIN, 0}, {g_resizePipe[0], POLLIN, 0}};
  if (poll(fds, 2, waitMs) > 0) {
    if ((fds[1].revents & POLLIN) && DrainResizePipe()) HandleResize();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char buf[512];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n > 0) {
        decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), MonotonicMs());
        // A full buffer may have left more behind.
        if (static_cast<size_t>(n) == sizeof buf) g_inputArrived = 1;
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal has gone: the same as a hang-up.
        inputClosed_ = true;
      }
    }
  }
  KeyEvent e;
  while (decoder_.Next(&e, MonotonicMs())) {
    // While the notice of the size stands, keys are not for the program.
    if (tooSmall_) continue;
    switch (e.action) {
      case KeyAction::Deliver:
        if (e.key.ch == 0 && e.key.scan == 0x52) insert_ = !insert_;
        keys_.push_back(e.key);
        break;
      case KeyAction::ToggleScrollLock:
        scrollLock_ = !scrollLock_;
        // Shown at once, as the Insert key's state is.
        shiftChanged_ = true;
        break;
      case KeyAction::Repaint: Repaint(); break;
      case KeyAction::Ignore: break;
    }
  }
}

bool TerminalPlatform::KeyWaiting() {
  if (!keys_.empty() || !active_) return !keys_.empty();
  // The clock is read once in a while only: a frame is due, or without
  // SIGIO the next look at the terminal.
  if (++keyTests_ % kClockEvery == 0) {
    const int64_t now = CoarseMs();
    if (now - lastPresentMs_ >= kFrameMs) Present();
    if (inputSignalFd_ < 0 && now - lastInputPollMs_ >= kInputPollMs) g_inputArrived = 1;
  }
  if (g_inputArrived || g_resized || decoder_.HasPending()) Pump(0);
  return !keys_.empty();
}

Key TerminalPlatform::ReadKey() {
  while (keys_.empty() && active_) WaitForKeyOrTick();
  if (keys_.empty()) return Key{27, 0};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalPlatform::WaitForKeyOrTick() {
  if (!active_) return;
  // The wait that sees the end asked for returns at once; later ones sleep
  // to the next second, so a program that goes on waiting never spins.
  if (EndRequested() && !endReported_) {
    endReported_ = true;
    return;
  }
  Present();
  const int64_t second = (SystemMicros() + clock_.offsetMicros()) / 1000000;
  while (keys_.empty()) {
    const int64_t micros = SystemMicros() + clock_.offsetMicros();
    if (micros / 1000000 > second) return;
    int waitMs = static_cast<int>(((second + 1) * 1000000 - micros + 999) / 1000);
    const int pending = decoder_.PendingMs(MonotonicMs());
    if (pending >= 0 && pending < waitMs) waitMs = pending;
    Pump(waitMs);
    if (shiftChanged_) {
      shiftChanged_ = false;
      return;
    }
    if (EndRequested() && !endReported_) {
      endReported_ = true;
      return;
    }
  }
}

uint8_t TerminalPlatform::ShiftFlags() {
  uint8_t flags = 0;
  if (insert_) flags |= kInsertBit;
  if (scrollLock_) flags |= kScrollLockBit;
  char leds = 0;
  if (console_ && ioctl(0, KDGETLED, &leds) == 0) {
    if (leds & LED_NUM) flags |= kNumLockBit;
    if (leds & LED_CAP) flags |= kCapsLockBit;
  }
  return flags;
}

void TerminalPlatform::Beep() {
  if (active_) beep();
}

void TerminalPlatform::PrinterWait(int port, int milliseconds) {
  // A key ends the wait at once: the caller looks at it.
  printers_.Wait(port, milliseconds, active_ && !inputClosed_ ? 0 : -1);
}

void TerminalPlatform::Sleep(int milliseconds) {
  Present();
  const int64_t end = MonotonicMs() + milliseconds;
  for (int64_t now = MonotonicMs(); now < end; now = MonotonicMs()) {
    pollfd fd = {g_resizePipe[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(end - now)) > 0 && DrainResizePipe() && active_) HandleResize();
  }
}

}  // namespace vma::platform
