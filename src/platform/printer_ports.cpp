// Printer ports on Linux: parallel-port devices with their real status bits,
// other devices and files written as they are, and spooler commands that get
// each job whole. Also the serial port for the cash drawer.
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <chrono>
#include <vector>

#include "platform/platform.h"

namespace vma::platform {

namespace {

// A printer that takes no byte for this long has timed out, as the BIOS
// gave up on a busy printer.
constexpr int kTimeOutMs = 2000;
constexpr int kReady = kPrinterSelected | kPrinterNotBusy;
constexpr int kErrorBits = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

bool IsSpooler(const std::string& target) { return !target.empty() && target[0] == '|'; }

// The parallel port's status register in the BIOS's bits. Error is active
// low; the busy line comes inverted, so a set bit means not busy.
int MapLpStatus(int s) {
  int r = 0;
  if (s & LP_PBUSY) r |= kPrinterNotBusy;
  if (s & LP_PSELECD) r |= kPrinterSelected;
  if (s & LP_POUTPA) r |= kPrinterOutOfPaper;
  if (!(s & LP_PERRORP)) r |= kPrinterIoError;
  return r;
}

// A reader that has gone away (a spooler command, a FIFO's print daemon) must
// not end the program with SIGPIPE: the write fails instead.
class IgnoreBrokenPipe {
 public:
  IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &old_, nullptr); }
  IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
  IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

 private:
  struct sigaction old_ {};
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Hands a job to /bin/sh -c command on its standard input. The command's own
// output goes to /dev/null so that it never writes over the screen.
void RunSpooler(const std::string& command, const std::string& job) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[0]);
  if (pid < 0) {
    close(pipeFds[1]);
    return;
  }
  {
    IgnoreBrokenPipe guard;
    WriteAll(pipeFds[1], job);
  }
  close(pipeFds[1]);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::array<std::string, 4> ParseLptConfig(std::string_view text) {
  std::array<std::string, 4> targets = {"/dev/lp0", "/dev/lp1", "/dev/lp2", "/dev/lp3"};
  // A file saved by some editors opens with a UTF-8 byte order mark, which
  // would hide the first line's port name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = Trim(line.substr(0, eq));
    if (name.size() != 4 || std::toupper(static_cast<unsigned char>(name[0])) != 'L' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'P' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'T' || name[3] < '1' || name[3] > '4') {
      continue;
    }
    targets[name[3] - '1'] = Trim(line.substr(eq + 1));
  }
  return targets;
}

PrinterPorts::PrinterPorts(Disk* disk) : disk_(disk) {}

PrinterPorts::~PrinterPorts() { Finish(); }

void PrinterPorts::Load() {
  if (loaded_) return;
  loaded_ = true;
  std::string text;
  std::vector<uint8_t> bytes;
  if (disk_ && disk_->ReadWholeFile("LPT.CFG", &bytes) == kIoOk) text.assign(bytes.begin(), bytes.end());
  SetTargets(ParseLptConfig(text));
}

void PrinterPorts::SetTargets(const std::array<std::string, 4>& targets) {
  loaded_ = true;
  for (int i = 0; i < 4; ++i) {
    Close(ports_[i]);
    ports_[i] = Port{};
    ports_[i].target = targets[i];
  }
}

const std::string& PrinterPorts::Target(int port) {
  static const std::string kNone;
  Port* p = Get(port);
  return p ? p->target : kNone;
}

PrinterPorts::Port* PrinterPorts::Get(int port) {
  Load();
  return port >= 0 && port < 4 ? &ports_[port] : nullptr;
}

void PrinterPorts::Close(Port& p) {
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
}

int PrinterPorts::DeviceStatus(Port& p) {
  struct stat st;
  if (stat(p.target.c_str(), &st) != 0) {
    Close(p);
    return kPrinterNoPort;
  }
  if (p.fd < 0) {
    // Non-blocking, so that neither opening nor a write waits for ever on a
    // printer that is off line.
    p.fd = open(p.target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (p.fd < 0) {
      // A device node without the hardware behind it.
      if (errno == ENXIO || errno == ENODEV || errno == ENOENT) return kPrinterNoPort;
      return kPrinterIoError;
    }
  }
  if (p.statusIoctl) {
    int s = 0;
    if (ioctl(p.fd, LPGETSTATUS, &s) == 0) return MapLpStatus(s);
    p.statusIoctl = false;  // not a parallel port: it has no status to give
  }
  return kReady;
}

int PrinterPorts::Status(int port) {
  Port* p = Get(port);
  if (!p || p->target.empty() || p->target == "|") return kPrinterNoPort;
  if (IsSpooler(p->target)) return kReady;
  return DeviceStatus(*p);
}

int PrinterPorts::Send(int port, uint8_t ch) {
  const int status = Status(port);
  if (status == kPrinterNoPort) return status;
  Port& p = ports_[port];
  if (IsSpooler(p.target)) {
    p.job.push_back(static_cast<char>(ch));
    return status;
  }
  if (p.fd < 0) return status;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  IgnoreBrokenPipe guard;
  for (;;) {
    const ssize_t n = write(p.fd, &ch, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      Close(p);
      return status | kPrinterIoError;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (waited >= kTimeOutMs) return status | kPrinterTimeOut;
    // A USB printer wakes poll() as soon as it takes the next byte. The
    // parallel-port driver has no poll and answers at once, so a short pause
    // keeps that wait from spinning.
    pollfd fd = {p.fd, POLLOUT, 0};
    const auto before = Clock::now();
    poll(&fd, 1, 10);
    if (Clock::now() - before < std::chrono::microseconds(250)) usleep(250);
  }
  // The byte has been taken: an error the printer shows now belongs to the
  // next byte's status check, so that a retry never prints this one twice.
  const int after = DeviceStatus(p);
  return after == kPrinterNoPort ? kReady : after & ~kErrorBits;
}

void PrinterPorts::EndJob(int port) {
  Port* p = Get(port);
  if (!p) return;
  if (IsSpooler(p->target)) {
    std::string job;
    job.swap(p->job);
    if (!job.empty() && p->target.size() > 1) RunSpooler(p->target.substr(1), job);
    return;
  }
  Close(*p);
}

void PrinterPorts::Finish() {
  if (!loaded_) return;
  for (int i = 0; i < 4; ++i) EndJob(i);
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) close(fd_);
}

void SerialPort::Init() {
  if (fd_ < 0) fd_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return;  // not a serial line: bytes go as they are
  cfmakeraw(&t);
  cfsetispeed(&t, B300);
  cfsetospeed(&t, B300);
  t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL;
  tcsetattr(fd_, TCSANOW, &t);
}

void SerialPort::Send(uint8_t ch) {
  if (fd_ < 0) Init();
  if (fd_ < 0) return;
  while (write(fd_, &ch, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace vma::platform
