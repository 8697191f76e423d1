// Drives a full-screen program on a pseudo-terminal of its own and times
// what it does between key presses, for the benchmark scripts. The driver
// is the program's terminal: it reads and drops all output, so the program
// pays for its screen as on a real terminal, and answers nothing.
//
//   vma_drive [--dir DIR] [--timeout SECONDS] PROGRAM STEP...
//
// Steps, in order:
//   keys:TEXT  types TEXT (escapes \r \n \t \e \\ and \xHH)
//   idle       waits until the program has taken every key typed and sits
//              waiting for the next one (blocked in poll() with a timeout)
//   mark       starts the stop watch (spawning the program starts it too)
//   lap:NAME   prints NAME=MILLISECONDS since the last mark
//   sleep:MS   waits (after a lone Esc, so the next key is not read as the
//              rest of an escape sequence)
//   exit       waits until the program ends; its exit status becomes ours
//   kill:MS    kills the program (SIGKILL) MS milliseconds from now, at
//              whatever step the driver has reached then, and ends with
//              status 0 after printing "killed=MS" (the crash campaign)
//
// The idle test reads /proc/PID/syscall (the call the program is blocked
// in), the bytes the terminal still holds for it, and the program's count
// of voluntary context switches, so that no fixed delay enters a figure.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int g_master = -1, g_slave = -1;
pid_t g_child = -1;
int g_exitStatus = -1;
double g_timeoutSeconds = 120;
bool g_killArmed = false;
Clock::time_point g_killAt;
long g_killMs = 0;

// The kill of a kill step, once its moment has come.
void KillWhenDue() {
  if (!g_killArmed || Clock::now() < g_killAt) return;
  if (g_child > 0 && g_exitStatus < 0) {
    kill(g_child, SIGKILL);
    waitpid(g_child, nullptr, 0);
  }
  std::printf("killed=%ld\n", g_killMs);
  std::fflush(stdout);
  std::exit(0);
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "vma_drive: %s\n", why.c_str());
  if (g_child > 0 && g_exitStatus < 0) {
    kill(g_child, SIGKILL);
    waitpid(g_child, nullptr, 0);
  }
  std::exit(1);
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'e': out += '\x1b'; break;
      case 'x':
        if (i + 2 < text.size()) {
          out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
          i += 2;
        }
        break;
      default: out += c;
    }
  }
  return out;
}

// Reads what the program wrote, dropping it; waits up to waitMs for it.
size_t Drain(int waitMs) {
  KillWhenDue();
  size_t total = 0;
  pollfd fd = {g_master, POLLIN, 0};
  if (poll(&fd, 1, waitMs) <= 0) return 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(g_master, buf, sizeof buf);
    if (n <= 0) break;
    total += size_t(n);
    if (size_t(n) < sizeof buf) break;
  }
  return total;
}

bool ChildEnded() {
  if (g_exitStatus >= 0) return true;
  int status = 0;
  if (waitpid(g_child, &status, WNOHANG) == g_child) {
    g_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  return false;
}

std::string ReadProc(const char* what) {
  std::ifstream in("/proc/" + std::to_string(g_child) + "/" + what);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Blocked in poll() or ppoll() with a timeout other than 0: waiting for a
// key or the next clock tick, not checking for a key on the way.
bool WaitingInPoll() {
  std::istringstream s(ReadProc("syscall"));
  std::string number, fds, nfds, timeout;
  s >> number >> fds >> nfds >> timeout;
  if (number == "7") return timeout != "0x0";
  if (number == "271") return timeout != "0x0";  // the timeout is a pointer there
  return false;
}

long VoluntarySwitches() {
  std::istringstream s(ReadProc("status"));
  std::string line;
  while (std::getline(s, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

int InputQueued() {
  int n = 0;
  return ioctl(g_slave, FIONREAD, &n) == 0 ? n : 0;
}

long g_switchesBeforeKeys = 0;

// Waits until the program has taken the keys and waits for the next;
// returns the time it first looked so (confirmed a few milliseconds later).
Clock::time_point WaitIdle() {
  const auto deadline = Clock::now() + std::chrono::milliseconds(long(g_timeoutSeconds * 1000));
  bool busySeen = false;
  for (;;) {
    if (Clock::now() > deadline) Fail("the program never waited for a key");
    if (ChildEnded()) Fail("the program ended while a key was awaited");
    Drain(0);
    const auto seen = Clock::now();
    const bool waiting = WaitingInPoll() && InputQueued() == 0;
    if (!waiting) {
      busySeen = true;
      Drain(0);
      continue;
    }
    if (!busySeen && VoluntarySwitches() <= g_switchesBeforeKeys) {
      // The keys have not reached it yet.
      Drain(0);
      continue;
    }
    // Confirmed when it still waits, with no new output, a moment later.
    if (Drain(3) == 0 && WaitingInPoll() && InputQueued() == 0) return seen;
    busySeen = true;
  }
}

// Stopped from outside: the program goes with the driver.
void OnStop(int) {
  if (g_child > 0) kill(g_child, SIGKILL);
  _exit(1);
}

void Spawn(const std::string& program, const std::string& dir) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&g_master, &g_slave, nullptr, nullptr, &ws) != 0) Fail("no pseudo-terminal");
  fcntl(g_master, F_SETFL, fcntl(g_master, F_GETFL) | O_NONBLOCK);
  g_child = fork();
  if (g_child < 0) Fail("cannot fork");
  if (g_child == 0) {
    setsid();
    ioctl(g_slave, TIOCSCTTY, 0);
    dup2(g_slave, 0);
    dup2(g_slave, 1);
    dup2(g_slave, 2);
    if (g_slave > 2) close(g_slave);
    close(g_master);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string opt = argv[i];
    if (opt == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (opt == "--timeout" && i + 1 < argc) {
      g_timeoutSeconds = std::atof(argv[++i]);
    } else {
      Fail("unknown option " + opt);
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: vma_drive [--dir DIR] [--timeout SECONDS] PROGRAM STEP...\n");
    return 2;
  }
  // The program is named as from here, before the driver changes directory.
  char* full = realpath(argv[i++], nullptr);
  if (full == nullptr) Fail("no program " + std::string(argv[i - 1]));
  const std::string program = full;
  std::free(full);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTERM, OnStop);
  signal(SIGINT, OnStop);
  auto mark = Clock::now();
  auto lastIdle = mark;
  Spawn(program, dir);
  for (; i < argc; ++i) {
    const std::string step = argv[i];
    if (step.rfind("keys:", 0) == 0) {
      const std::string bytes = Unescape(step.substr(5));
      g_switchesBeforeKeys = VoluntarySwitches();
      if (write(g_master, bytes.data(), bytes.size()) != ssize_t(bytes.size())) Fail("cannot type");
    } else if (step == "idle") {
      // A lap ends where the program first sat waiting.
      lastIdle = WaitIdle();
    } else if (step == "mark") {
      mark = Clock::now();
    } else if (step.rfind("lap:", 0) == 0) {
      std::printf("%s=%.2f\n", step.substr(4).c_str(),
                  std::chrono::duration<double, std::milli>(lastIdle - mark).count());
      std::fflush(stdout);
    } else if (step.rfind("sleep:", 0) == 0) {
      const auto until = Clock::now() + std::chrono::milliseconds(std::atol(step.c_str() + 6));
      while (Clock::now() < until) Drain(5);
    } else if (step.rfind("kill:", 0) == 0) {
      g_killMs = std::atol(step.c_str() + 5);
      g_killAt = Clock::now() + std::chrono::milliseconds(g_killMs);
      g_killArmed = true;
    } else if (step == "exit") {
      const auto deadline = Clock::now() + std::chrono::milliseconds(long(g_timeoutSeconds * 1000));
      while (!ChildEnded()) {
        if (Clock::now() > deadline) Fail("the program did not end");
        Drain(5);
      }
    } else {
      Fail("unknown step " + step);
    }
  }
  // A kill still to come finds the program waiting for a key.
  while (g_killArmed && !ChildEnded()) Drain(5);
  if (!ChildEnded()) Fail("the steps ended before the program");
  return g_exitStatus;
}
