// CUPSJOBS.VMA, the CUPS jobs given up and still to cancel: read through
// the disk as the next start reads it, and taken back by the printer ports
// with a queue that settles the jobs of odd id and never answers for the
// others (no server is asked: a fuzzed file may name any queue). What is
// kept is only what a list can hold, and the file is rewritten with what is
// left.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "fuzz_support.h"
#include "devices/left_jobs.h"
#include "devices/printer_ports.h"
#include "storage/disk.h"

using namespace vma;
using namespace vma::fuzz;

namespace {

void Check(const std::vector<platform::LeftJob>& jobs) {
  if (jobs.size() > platform::kMostLeftJobs) std::abort();
  for (const auto& job : jobs) {
    if (job.id == 0 || !platform::IsQueueName(job.queue) || job.uuid.size() > 45) std::abort();
  }
  if (platform::UnpackLeftJobs(platform::PackLeftJobs(jobs)) != jobs) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  ResetDirectory({{platform::kLeftJobsName, Bytes(data, data + size)}});
  platform::Disk disk;
  std::vector<platform::LeftJob> jobs;
  if (platform::ReadLeftJobs(disk, &jobs) != platform::kIoOk) std::abort();
  Check(jobs);
  size_t odd = 0;
  for (const auto& job : jobs) odd += job.id % 2;
  {
    platform::PrinterPorts ports(&disk);
    ports.SetCancelAttempt([](const platform::LeftJob& job) {
      return job.id % 2 ? platform::CancelOutcome::Settled : platform::CancelOutcome::Unanswered;
    });
    ports.TakeBackLeftJobs();
    for (int i = 0; i < 2000 && ports.LeftJobs().size() > jobs.size() - odd; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (const auto& job : ports.LeftJobs()) {
      if (job.id % 2) std::abort();
    }
  }
  // What the file holds now is a list of its own kind, and never a job
  // more than was read.
  std::vector<platform::LeftJob> left;
  if (platform::ReadLeftJobs(disk, &left) != platform::kIoOk) std::abort();
  Check(left);
  if (left.size() > jobs.size()) std::abort();
  return 0;
}
