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
// prints it once.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "devices/job_handover.h"
#include "machine/machine.h"

namespace vma::platform {

class CupsQueueJob : public JobHandover {
 public:
  // queue: a queue's name, or "" for the default one.
  CupsQueueJob(std::string queue, std::string bytes, const PrinterCodes& codes);
  ~CupsQueueJob() override;
  CupsQueueJob(const CupsQueueJob&) = delete;
  CupsQueueJob& operator=(const CupsQueueJob&) = delete;

  JobState Advance() override;
  void AddWaits(std::vector<pollfd>* fds) const override;
  bool Running() const override { return false; }
  void Stop() override;
  void Leave() override;
  const std::string& Problem() const override { return problem_; }
  const std::string& Output() const override { return output_; }

  struct Shared;

 private:
  void EndThread(bool cancel);

  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  std::string problem_, output_;
};

// The form of a CUPS port's target: "cups:QUEUE" (any case), or "cups:".
bool IsCupsTarget(const std::string& target);
std::string CupsQueueOf(const std::string& target);

}  // namespace vma::platform
