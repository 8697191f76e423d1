// One print job handed to a spooler command ("|lp -d office" in LPT.CFG):
// /bin/sh -c command runs in a process group of its own with the job on its
// standard input and its output (standard output and error together)
// captured. A command that ends without having read the whole job (it
// read nothing, or only its first line) has failed, whatever its exit
// status says. Nothing here waits: the job is written as the pipe takes it and
// the command's end is looked for at each Advance, so the program's clock
// and keyboard stay alive meanwhile.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/job_handover.h"
#include "machine/machine.h"

namespace vma::platform {

class SpoolerCommand : public JobHandover {
 public:
  // Starts the command; a command that cannot start fails at the first Advance.
  SpoolerCommand(const std::string& command, std::string job);
  ~SpoolerCommand() override;
  SpoolerCommand(const SpoolerCommand&) = delete;
  SpoolerCommand& operator=(const SpoolerCommand&) = delete;

  // Writes what the pipe takes, reads the output, looks for the end. Done:
  // the command took the whole job and ended with exit status 0. Failed: it
  // could not start, ended otherwise, or (still running) has taken nothing
  // and not ended for the time-out.
  JobState Advance() override;
  // The descriptors whose readiness would let Advance go on.
  void AddWaits(std::vector<pollfd>* fds) const override;
  // Still running after its time-out: Advance waits for it again.
  bool Running() const override { return pid_ > 0; }
  // The command has read some of the job.
  bool Reached() const override;
  // Stops the command and its children.
  void Stop() override;
  // A command that has its whole job is left to end on its own.
  void Leave() override;

  // "exit status 1", "killed by signal 9", "cannot start: ...", "no answer
  // for 30 seconds".
  const std::string& Problem() const override { return problem_; }
  // What the command wrote, at most kOutputLimit bytes of it.
  const std::string& Output() const override { return output_; }

  static constexpr size_t kOutputLimit = 16384;
  // A command that takes no byte and does not end for this long has timed out.
  static constexpr int kTimeOutMs = 30000;

 private:
  void Start(const std::string& command);
  void WriteJob();
  void ReadOutput();
  void Reap(int status);
  void CloseInput();

  std::string job_;
  size_t written_ = 0;
  bool brokenPipe_ = false;
  pid_t pid_ = -1;
  int input_ = -1, outputFd_ = -1;
  // Our own hold on the read end of the command's input, so that what it
  // left unread when it ended can be counted.
  int inputReadEnd_ = -1;
  std::string output_;
  std::string problem_;
  bool ended_ = false;
  size_t read_ = 0;  // what the command had read when it ended
  JobState result_ = JobState::Waiting;
  int64_t lastProgressMs_ = 0;
};

}  // namespace vma::platform
