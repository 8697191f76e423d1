// A spooler command run for one print job, followed without waiting.
#include "devices/spooler_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "machine/clock.h"
#include "machine/quiet_write.h"

extern char** environ;

namespace vma::platform {

namespace {

// Bytes handed to the pipe in one write, so one call never holds the
// program for long.
constexpr size_t kWriteChunk = 65536;

// Signals the command gets back at their default handling, whatever the
// program does with them.
constexpr int kDefaultSignals[] = {SIGPIPE, SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGCHLD, SIGTSTP,
                                   SIGTTIN, SIGTTOU, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2};

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    std::string text = "exit status " + std::to_string(code);
    if (code == 127) text += " (command not found)";
    if (code == 126) text += " (cannot run it)";
    return text;
  }
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* abbrev = sigabbrev_np(sig);
    return "killed by signal " + std::to_string(sig) + (abbrev ? std::string(" (SIG") + abbrev + ")" : "");
  }
  return "ended with status " + std::to_string(status);
}

}  // namespace

SpoolerCommand::SpoolerCommand(const std::string& command, std::string job) : job_(std::move(job)) {
  lastProgressMs_ = SteadyMillis();
  Start(command);
}

SpoolerCommand::~SpoolerCommand() { Stop(); }

void SpoolerCommand::Start(const std::string& command) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    problem_ = std::string("cannot start: ") + std::strerror(errno);
    return;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    problem_ = std::string("cannot start: ") + std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  // Nothing else of the program's (its files, the company lock) goes with it.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : kDefaultSignals) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  // A group of its own, so that stopping it stops the commands it started.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  if (rc != 0) {
    problem_ = std::string("cannot start: ") + std::strerror(rc);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    return;
  }
  pid_ = pid;
  // Kept open: a command that stops reading then makes the writes wait
  // (not fail), and its end tells what it left in the pipe.
  inputReadEnd_ = in[0];
  input_ = in[1];
  outputFd_ = out[0];
  fcntl(input_, F_SETFL, O_NONBLOCK);
  fcntl(outputFd_, F_SETFL, O_NONBLOCK);
}

void SpoolerCommand::CloseInput() { Close(input_); }

void SpoolerCommand::WriteJob() {
  while (input_ >= 0 && written_ < job_.size()) {
    const size_t n = std::min(kWriteChunk, job_.size() - written_);
    const ssize_t done = QuietWrite(input_, job_.data() + written_, n);
    if (done > 0) {
      written_ += size_t(done);
      lastProgressMs_ = SteadyMillis();
      continue;
    }
    if (done < 0 && errno == EAGAIN) return;
    // The pipe failed: the rest of the job cannot reach the command.
    brokenPipe_ = true;
    CloseInput();
    return;
  }
  // The end of the job is the end of its input.
  CloseInput();
}

void SpoolerCommand::ReadOutput() {
  char buffer[4096];
  while (outputFd_ >= 0) {
    const ssize_t n = read(outputFd_, buffer, sizeof buffer);
    if (n > 0) {
      const size_t room = kOutputLimit - std::min(kOutputLimit, output_.size());
      output_.append(buffer, std::min(room, size_t(n)));
      lastProgressMs_ = SteadyMillis();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    Close(outputFd_);
  }
}

void SpoolerCommand::Reap(int status) {
  pid_ = -1;
  ended_ = true;
  CloseInput();
  // What it wrote before it ended; a child it left behind may keep the pipe
  // open, and is not waited for.
  ReadOutput();
  Close(outputFd_);
  int unread = 0;
  if (inputReadEnd_ >= 0 && ioctl(inputReadEnd_, FIONREAD, &unread) != 0) unread = 0;
  read_ = written_ - std::min(written_, size_t(std::max(unread, 0)));
  Close(inputReadEnd_);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (brokenPipe_ || written_ < job_.size() || unread > 0) {
      problem_ = "ended before it took the whole job";
      result_ = JobState::Failed;
    } else {
      result_ = JobState::Done;
    }
    return;
  }
  problem_ = ExitText(status);
  result_ = JobState::Failed;
}

JobState SpoolerCommand::Advance() {
  if (ended_) return result_;
  if (pid_ < 0) {
    // It never started.
    ended_ = true;
    result_ = JobState::Failed;
    return result_;
  }
  WriteJob();
  ReadOutput();
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    Reap(status);
    return result_;
  }
  if (r < 0) {
    // Someone else reaped it: how it ended cannot be known.
    pid_ = -1;
    ended_ = true;
    problem_ = "ended, its exit status unknown";
    result_ = JobState::Failed;
    return result_;
  }
  if (SteadyMillis() - lastProgressMs_ >= kTimeOutMs) {
    problem_ = "no answer for " + std::to_string(kTimeOutMs / 1000) + " seconds";
    // Going on waiting gives it the time once more.
    lastProgressMs_ = SteadyMillis();
    return JobState::Failed;
  }
  return JobState::Waiting;
}

bool SpoolerCommand::Reached() const {
  if (inputReadEnd_ < 0) return ended_ ? read_ > 0 : written_ > 0;
  int unread = 0;
  if (ioctl(inputReadEnd_, FIONREAD, &unread) != 0) return written_ > 0;
  return written_ > size_t(std::max(unread, 0));
}

void SpoolerCommand::AddWaits(std::vector<pollfd>* fds) const {
  if (input_ >= 0) fds->push_back({input_, POLLOUT, 0});
  if (outputFd_ >= 0) fds->push_back({outputFd_, POLLIN, 0});
}

void SpoolerCommand::Leave() {
  const bool tookWholeJob = input_ < 0 && !brokenPipe_ && written_ == job_.size();
  if (!tookWholeJob) return Stop();
  Close(outputFd_);
  Close(inputReadEnd_);
  pid_ = -1;
}

void SpoolerCommand::Stop() {
  CloseInput();
  Close(outputFd_);
  Close(inputReadEnd_);
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  int status;
  // A moment to end on its own, then no choice.
  for (int i = 0; i < 20; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  kill(-pid_, SIGKILL);
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace vma::platform
