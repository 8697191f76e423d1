// Given-up CUPS jobs cancelled once their queue answers (see left_jobs.h):
// a thread of its own asks the server again every kRetryMs, so the program
// never waits on it, and tells which jobs are settled: cancelled now, found
// ended already, or no job of ours (another job-uuid, or none of that id).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/left_jobs.h"

namespace vma::platform {

enum class CancelOutcome { Unanswered, Settled };

// One try at a CUPS server of this machine's settings.
CancelOutcome CancelAtCups(const LeftJob& job);

class LeftJobCanceller {
 public:
  using Attempt = std::function<CancelOutcome(const LeftJob&)>;
  explicit LeftJobCanceller(Attempt attempt = CancelAtCups);
  ~LeftJobCanceller();
  LeftJobCanceller(const LeftJobCanceller&) = delete;
  LeftJobCanceller& operator=(const LeftJobCanceller&) = delete;

  // Tried at once, then again until settled.
  void Add(const LeftJob& job);
  // The jobs settled since the last call.
  std::vector<LeftJob> TakeSettled();
  // The thread ends; one waiting on a server that does not answer is left
  // to end on its own.
  void Stop();

  static constexpr int kRetryMs = 2000;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace vma::platform
