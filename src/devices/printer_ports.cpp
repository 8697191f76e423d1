// Printer ports on Linux: parallel-port devices with their real status bits,
// other devices and files written in blocks, and spooler commands that get
// each job whole.
#include "devices/printer_ports.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "devices/cups_queue.h"
#include "devices/port_target.h"
#include "devices/spooler_command.h"
#include "machine/clock.h"
#include "machine/quiet_write.h"

namespace vma::platform {

namespace {

constexpr int kReady = kPrinterSelected | kPrinterNotBusy;
constexpr int kErrorBits = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;
// The log starts afresh when it has grown past this.
constexpr int64_t kLogLimit = 256 * 1024;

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

std::string FirstLine(const std::string& text) {
  size_t b = text.find_first_not_of("\r\n");
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_first_of("\r\n", b) - b);
}

std::string LogTime() {
  const time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  char text[32];
  strftime(text, sizeof text, "%m-%d-%Y %H:%M:%S", &tm);
  return text;
}

// The log is written at once, never as part of a change of the company's
// files (a document being posted): what the command said stays there when
// the document is not posted. Only a plain file is written, never through
// a link.
bool AppendToLog(const std::string& path, const std::string& entry) {
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && st.st_size > kLogLimit) ok = ftruncate(fd, 0) == 0;
  for (size_t done = 0; ok && done < entry.size();) {
    const ssize_t n = write(fd, entry.data() + done, entry.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  return close(fd) == 0 && ok;
}

}  // namespace

PrinterPorts::PrinterPorts(Disk* disk) : disk_(disk) {
  for (int i = 0; i < 4; ++i) ports_[size_t(i)].name = "LPT" + std::to_string(i + 1);
}

PrinterPorts::~PrinterPorts() { Finish(); }

void PrinterPorts::Load() {
  if (loaded_) return;
  const PortConfig config = LoadPortConfig(disk_);
  SetTargets(config.printers);
  serialDevice_ = config.serial;
  paper_ = config.paper;
}

void PrinterPorts::SetTargets(const std::array<std::string, 4>& targets) {
  loaded_ = true;
  for (size_t i = 0; i < 4; ++i) {
    Port& p = ports_[i];
    DropJob(int(i));
    const std::string name = p.name;
    p = Port{};
    p.name = name;
    p.target = targets[i];
    const bool command = !p.target.empty() && p.target[0] == '|';
    if (command) {
      p.kind = p.target.find_first_not_of(" \t", 1) == std::string::npos ? Kind::None : Kind::Command;
    } else if (IsCupsTarget(p.target)) {
      p.kind = Kind::Queue;
    } else if (IsPdfTarget(p.target)) {
      p.kind = Kind::Pdf;
    } else {
      p.kind = p.target.empty() ? Kind::None : Kind::Device;
    }
  }
}

const std::string& PrinterPorts::Target(int port) {
  static const std::string kNone;
  Port* p = Get(port);
  return p ? p->target : kNone;
}

const std::string& PrinterPorts::SerialDevice() {
  Load();
  return serialDevice_;
}

PrinterPorts::Port* PrinterPorts::Get(int port) {
  Load();
  return port >= 0 && port < 4 ? &ports_[size_t(port)] : nullptr;
}

void PrinterPorts::Close(Port& p) {
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  p.recheck = true;
  p.stalledSinceMs = -1;
}

int PrinterPorts::OpenDevice(Port& p) {
  if (access(p.target.c_str(), F_OK) != 0) {
    p.problem = PortNote(p.name, p.target, "no such device or file");
    return kPrinterNoPort;
  }
  // Checked at each job's start: a port never writes into what it must not.
  if (const std::string why = RefusedPortTarget(p.target); !why.empty()) {
    p.problem = PortNote(p.name, p.target, why);
    return kPrinterNoPort;
  }
  // Non-blocking, so that neither opening nor a write waits on a printer
  // that is off line.
  p.fd = open(p.target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (p.fd < 0) {
    const int error = errno;
    p.problem = PortNote(p.name, p.target, std::strerror(error));
    // A device node without the hardware behind it (or a FIFO without its
    // reader) is no port; one that refuses for another reason is in error.
    return error == ENXIO || error == ENODEV || error == ENOENT ? kPrinterNoPort : kPrinterIoError;
  }
  p.problem.clear();
  return 0;
}

int PrinterPorts::DeviceStatus(Port& p) {
  if (p.fd >= 0 && !p.recheck) return p.status;
  if (p.fd < 0) {
    const int opened = OpenDevice(p);
    if (opened != 0) {
      p.status = opened;
      return p.status;
    }
  }
  p.recheck = false;
  p.status = kReady;
  if (p.statusIoctl) {
    int s = 0;
    if (ioctl(p.fd, LPGETSTATUS, &s) == 0) {
      p.status = MapLpStatus(s);
    } else {
      p.statusIoctl = false;  // not a parallel port: it has no status to give
    }
  }
  if (p.status & kErrorBits) {
    p.recheck = true;
    p.problem = PortNote(p.name, p.target, p.status & kPrinterOutOfPaper ? "out of paper" : "printer error");
  }
  return p.status;
}

// Writes what the device takes now. 0: it took some, or there was nothing
// to write; kPrinterBusy: it took nothing yet; otherwise the status that
// tells why it failed (the bytes stay for another try).
int PrinterPorts::Flush(Port& p) {
  if (p.pending.empty()) return 0;
  if (p.fd < 0) {
    const int status = DeviceStatus(p);
    if (status < 0 || (status & kErrorBits)) return status;
  }
  size_t done = 0;
  int error = 0;
  while (done < p.pending.size()) {
    const ssize_t n = QuietWrite(p.fd, p.pending.data() + done, p.pending.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else {
      if (n < 0 && errno != EAGAIN) error = errno;
      break;
    }
  }
  p.pending.erase(0, done);
  if (error != 0) {
    p.problem = PortNote(p.name, p.target, std::strerror(error));
    Close(p);
    p.status = kPrinterIoError;
    return p.status;
  }
  if (done > 0 || p.pending.empty()) {
    p.stalledSinceMs = -1;
    return 0;
  }
  // Nothing taken: a parallel port says why.
  p.recheck = true;
  const int status = DeviceStatus(p);
  if (status & kErrorBits) return status;
  const int64_t now = SteadyMillis();
  if (p.stalledSinceMs < 0) p.stalledSinceMs = now;
  if (now - p.stalledSinceMs < kTimeOutMs) return kPrinterBusy;
  // Trying again gives it the time once more.
  p.stalledSinceMs = -1;
  p.problem = PortNote(p.name, p.target, "takes nothing (time-out)");
  return p.status | kPrinterTimeOut;
}

int PrinterPorts::Status(int port) {
  Port* p = Get(port);
  if (!p) return kPrinterNoPort;
  SettleLeftJobs();
  switch (p->kind) {
    case Kind::None:
      p->problem = PortNote(p->name, "", "no printer set in LPT.CFG");
      return kPrinterNoPort;
    case Kind::Command:
    case Kind::Queue: return kReady;
    case Kind::Pdf: return PdfStatus(*p);
    case Kind::Device: return DeviceStatus(*p);
  }
  return kPrinterNoPort;
}

// A directory that cannot take the files fails the job at its start.
int PrinterPorts::PdfStatus(Port& p) {
  if (!p.job.empty() || p.run) return kReady;
  const std::string why = PdfDirectoryProblem(PdfDirectoryOf(p.target));
  if (why.empty()) return kReady;
  p.problem = PortNote(p.name, p.target, why);
  return kPrinterIoError;
}

int PrinterPorts::Send(int port, uint8_t ch) {
  const char c = char(ch);
  size_t taken = 0;
  return SendText(port, std::string_view(&c, 1), &taken);
}

int PrinterPorts::SendText(int port, std::string_view text, size_t* taken) {
  *taken = 0;
  int status = Status(port);
  if (status < 0 || (status & kErrorBits)) return status;
  Port& p = ports_[size_t(port)];
  if (p.kind == Kind::Command || p.kind == Kind::Queue || p.kind == Kind::Pdf) {
    // A job whose end failed and that was not tried again is given up.
    if (p.run) DropJob(port);
    p.job.append(text);
    *taken = text.size();
    return status;
  }
  if (!text.empty()) p.reached = true;
  while (*taken < text.size()) {
    if (p.pending.size() >= kBlockBytes) {
      const int flushed = Flush(p);
      if (p.pending.size() >= kBlockBytes) return flushed == 0 ? kPrinterBusy : flushed;
      // A write that failed part of the way closed the device: it is asked
      // again before the next byte, as it would be for each byte.
      status = Status(port);
      if (status < 0 || (status & kErrorBits)) return status;
    }
    const size_t n = std::min(kBlockBytes - p.pending.size(), text.size() - *taken);
    p.pending.append(text.substr(*taken, n));
    *taken += n;
  }
  // The bytes have been taken: an error the printer shows now belongs to
  // the next byte's status check, so that a retry never prints them twice.
  return p.status & ~kErrorBits;
}

void PrinterPorts::Wait(int port, int milliseconds, int alsoFd) {
  std::vector<pollfd> fds;
  if (alsoFd >= 0) fds.push_back({alsoFd, POLLIN, 0});
  Port* p = Get(port);
  bool deviceWait = false;
  if (p && p->kind == Kind::Device && p->fd >= 0 && !p->pending.empty()) {
    fds.push_back({p->fd, POLLOUT, 0});
    deviceWait = true;
  }
  if (p && p->run) p->run->AddWaits(&fds);
  const int64_t start = SteadyMillis();
  const int ready = poll(fds.data(), fds.size(), milliseconds);
  // The parallel-port driver has no poll and answers at once, so a short
  // pause keeps a wait on it from spinning.
  const bool keyReady = alsoFd >= 0 && fds[0].revents != 0;
  if (deviceWait && ready > 0 && !keyReady && SteadyMillis() - start < 2) {
    usleep(useconds_t(std::min(milliseconds, 10)) * 1000);
  }
}

JobState PrinterPorts::EndHandedJob(Port& p) {
  if (!p.run) {
    if (p.job.empty()) return JobState::Done;
    if (p.kind == Kind::Queue) {
      p.run = std::make_unique<CupsQueueJob>(CupsQueueOf(p.target), p.job, codes_, p.breaks);
    } else if (p.kind == Kind::Pdf) {
      p.run = std::make_unique<PdfFiling>(PdfDirectoryOf(p.target), PageOf(paper_), p.job, codes_, p.breaks,
                                          p.documents, pdfFault_);
    } else {
      p.run = std::make_unique<SpoolerCommand>(p.target.substr(1), p.job);
    }
  }
  const JobState state = p.run->Advance();
  if (state == JobState::Done) {
    p.run.reset();
    p.job.clear();
    p.breaks.clear();
    p.documents.clear();
    p.problem.clear();
    return state;
  }
  if (state == JobState::Failed) {
    // The first line says what failed; a second is the server's own word.
    const std::string& problem = p.run->Problem();
    const size_t newline = problem.find('\n');
    // A directory's failure says which directory.
    p.problem = PortNote(p.name, p.kind == Kind::Pdf ? p.target : "", problem.substr(0, newline));
    if (newline != std::string::npos) p.problem += problem.substr(newline);
    if (p.kind == Kind::Command) LogFailure(p);
    // One that has ended is started afresh with the whole job next time
    // (what it left at a queue is cancelled first); one still running is
    // waited for again.
    if (!p.run->Running()) {
      KeepLeftJob(p.run.get());
      p.run.reset();
    }
  }
  return state;
}

JobState PrinterPorts::EndJob(int port) {
  Port* p = Get(port);
  if (!p) return JobState::Done;
  SettleLeftJobs();
  switch (p->kind) {
    case Kind::None: return JobState::Done;
    case Kind::Command:
    case Kind::Queue:
    case Kind::Pdf: return EndHandedJob(*p);
    case Kind::Device: break;
  }
  const int flushed = Flush(*p);
  if (p->pending.empty()) {
    // Closing ends the job: the next one opens and checks the device again.
    Close(*p);
    p->reached = false;
    return JobState::Done;
  }
  if (flushed == 0 || flushed == kPrinterBusy) return JobState::Waiting;
  return JobState::Failed;
}

void PrinterPorts::DropJob(int port) {
  if (port < 0 || port > 3) return;
  Port& p = ports_[size_t(port)];
  if (p.run) {
    p.run->Stop();
    KeepLeftJob(p.run.get());
  }
  p.run.reset();
  p.job.clear();
  p.breaks.clear();
  p.documents.clear();
  p.reached = false;
  // A device keeps what it takes at once; the rest is not printed.
  if (p.fd >= 0 && !p.pending.empty()) QuietWrite(p.fd, p.pending.data(), p.pending.size());
  p.pending.clear();
  Close(p);
}

const std::string& PrinterPorts::Problem(int port) {
  static const std::string kNone;
  Port* p = Get(port);
  return p ? p->problem : kNone;
}

void PrinterPorts::LogFailure(Port& p) {
  if (!p.run) return;
  const std::string& output = p.run->Output();
  std::string entry = LogTime() + " " + p.name + "=" + p.target + ": " + p.run->Problem() + "\n";
  if (!output.empty()) entry += output + (output.back() == '\n' ? "" : "\n");
  entry += "\n";
  const bool logged = disk_ && AppendToLog(disk_->HostPath(kPrinterLogName), entry);
  const std::string said = FirstLine(output);
  if (logged) {
    p.problem += "\n" + std::string(kPrinterLogName) + (said.empty() ? "" : ": " + said);
  } else if (!said.empty()) {
    p.problem += "\n" + said;
  }
}

void PrinterPorts::Finish() {
  if (loaded_) {
    for (size_t i = 0; i < 4; ++i) {
      Port& p = ports_[i];
      if (p.run) p.run->Leave();
      p.run.reset();
      DropJob(int(i));
    }
  }
  // What is not known to be cancelled is for the next run, which asks
  // again: nothing is written once the run has ended (and let go of the
  // company lock).
  if (canceller_) canceller_->Stop();
}

void PrinterPorts::PageMayEnd(int port) {
  Port* p = Get(port);
  if (p && (p->kind == Kind::Queue || p->kind == Kind::Pdf) && !p->job.empty()) p->breaks.push_back(p->job.size());
}

void PrinterPorts::NameDocument(int port, const PrintJobName& name) {
  Port* p = Get(port);
  if (!p || p->kind != Kind::Pdf) return;
  // A job whose end failed and that was not tried again is given up.
  if (p->run) DropJob(port);
  // A name with nothing printed under it yet gives way to the next.
  if (!p->documents.empty() && p->documents.back().at == p->job.size()) p->documents.pop_back();
  p->documents.push_back({p->job.size(), name});
}

bool PrinterPorts::JobReached(int port) {
  Port* p = Get(port);
  if (!p) return false;
  return p->run ? p->run->Reached() : p->reached;
}

void PrinterPorts::KeepLeftJob(const JobHandover* run) {
  const auto* queue = dynamic_cast<const CupsQueueJob*>(run);
  const std::optional<LeftJob> job = queue ? queue->Left() : std::nullopt;
  if (!job) return;
  LoadLeftJobs();
  if (std::find(left_.begin(), left_.end(), *job) != left_.end()) return;
  left_.push_back(*job);
  if (left_.size() > kMostLeftJobs) left_.erase(left_.begin());
  if (disk_) WriteLeftJobs(*disk_, left_);
  if (!canceller_) canceller_ = std::make_unique<LeftJobCanceller>(cancelAttempt_);
  canceller_->Add(*job);
}

void PrinterPorts::SettleLeftJobs() {
  if (!canceller_) return;
  const std::vector<LeftJob> settled = canceller_->TakeSettled();
  if (settled.empty()) return;
  for (const LeftJob& job : settled) std::erase(left_, job);
  if (disk_) WriteLeftJobs(*disk_, left_);
}

void PrinterPorts::LoadLeftJobs() {
  if (leftLoaded_ || !disk_) return;
  leftLoaded_ = true;
  std::vector<LeftJob> kept;
  if (ReadLeftJobs(*disk_, &kept) != kIoOk) return;
  for (const LeftJob& job : left_) {
    if (std::find(kept.begin(), kept.end(), job) == kept.end()) kept.push_back(job);
  }
  left_ = std::move(kept);
}

void PrinterPorts::TakeBackLeftJobs() {
  LoadLeftJobs();
  if (left_.empty()) return;
  if (!canceller_) canceller_ = std::make_unique<LeftJobCanceller>(cancelAttempt_);
  for (const LeftJob& job : left_) canceller_->Add(job);
}

const std::vector<LeftJob>& PrinterPorts::LeftJobs() {
  SettleLeftJobs();
  return left_;
}

}  // namespace vma::platform
