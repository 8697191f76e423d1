// One print job handed to a CUPS queue ("cups:office" in LPT.CFG, "cups:" for
// the default queue) through libcups, and followed until the queue has
// printed it. The job goes as text (see text_job.h), laid out to fit the
// queue's default page with the job options cpi, lpi and, where needed,
// orientation-requested.
//
// libcups waits on the server, so the talk with it runs on a thread of its
// own; the port looks at where it stands between short waits, and a
// descriptor of the job becomes readable when that changes.
//
// A queue that does not exist, does not accept jobs or is stopped, a job the
// queue refuses, and a job that is aborted or cancelled fail the job; a job
// still waiting at a stopped queue is cancelled first, so that trying again
// prints it once. A server that stops answering (cupsd gone, or hung) fails
// the job after the time a silent spooler command gets: trying again waits
// for the same job once more, never hands it over twice. A job given up
// that the server could not be told to cancel is the port's to cancel
// later (Left, left_jobs.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/job_handover.h"
#include "devices/left_jobs.h"
#include "devices/spooler_command.h"
#include "machine/machine.h"

namespace vma::platform {

class CupsQueueJob : public JobHandover {
 public:
  // queue: a queue's name, or "" for the default one; breaks: where the
  // job may go on to a new sheet (text_job.h).
  CupsQueueJob(std::string queue, std::string bytes, const PrinterCodes& codes, std::vector<size_t> breaks = {});
  ~CupsQueueJob() override;
  CupsQueueJob(const CupsQueueJob&) = delete;
  CupsQueueJob& operator=(const CupsQueueJob&) = delete;

  JobState Advance() override;
  void AddWaits(std::vector<pollfd>* fds) const override;
  // Failed for the server's silence: the job is still followed.
  bool Running() const override { return silent_; }
  bool Reached() const override;
  void Stop() override;
  void Leave() override;
  const std::string& Problem() const override { return problem_; }
  const std::string& Output() const override { return output_; }
  // The job at the queue when it may still print there: given up or failed
  // and not cancelled, because the server did not answer.
  std::optional<LeftJob> Left() const;

  // A server that has not answered for this long has failed the job.
  static constexpr int kSilenceMs = SpoolerCommand::kTimeOutMs;

  struct Shared;

 private:
  void EndThread(bool cancel);

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  std::string queue_;
  std::string problem_, output_;
  bool silent_ = false;
};

// The form of a CUPS port's target: "cups:QUEUE" (any case), or "cups:".
bool IsCupsTarget(const std::string& target);
std::string CupsQueueOf(const std::string& target);

}  // namespace vma::platform
