// The list of given-up CUPS jobs still to cancel, packed and read.
#include "devices/left_jobs.h"

#include "records/bytes.h"
#include "records/shortstring.h"

namespace vma::platform {

namespace {

// Each offset follows from the field before it: the UUID takes a length byte and 45 characters, so
// 4 + 46 = 50, and the queue's 128 bytes end the record at 178, which is kLeftJobBytes.
constexpr int kIdAt = 0, kUuidAt = 4, kQueueAt = 50;

// An empty text passes, since a job may be kept without its UUID.
bool IsUuid(const std::string& text) {
  for (char c : text) {
    if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7F) return false;
  }
  return true;
}

}  // namespace

bool IsQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (char c : name) {
    const auto u = uint8_t(c);
    if (u <= 0x20 || u >= 0x7F || c == '/' || c == '#' || c == '?' || c == '\\') return false;
  }
  return true;
}

std::vector<uint8_t> PackLeftJobs(const std::vector<LeftJob>& jobs) {
  std::vector<uint8_t> bytes(jobs.size() * kLeftJobBytes);
  for (size_t i = 0; i < jobs.size(); ++i) {
    ByteWriter w(bytes.data() + i * kLeftJobBytes);
    w.U32(kIdAt, jobs[i].id);
    w.Str(kUuidAt, ShortString<45>(jobs[i].uuid));
    w.Str(kQueueAt, ShortString<127>(jobs[i].queue));
  }
  return bytes;
}

std::vector<LeftJob> UnpackLeftJobs(const std::vector<uint8_t>& bytes) {
  std::vector<LeftJob> jobs;
  // Only whole records are read: 400 bytes give two, and the last 44 are ignored.
  for (size_t at = 0; at + kLeftJobBytes <= bytes.size() && jobs.size() < kMostLeftJobs; at += kLeftJobBytes) {
    const ByteReader r(bytes.data() + at);
    LeftJob job{r.U32(kIdAt), r.Str<45>(kUuidAt).Str(), r.Str<127>(kQueueAt).Str()};
    // A bad record is skipped alone; the ones after it are still read.
    if (job.id > 0 && IsUuid(job.uuid) && IsQueueName(job.queue)) jobs.push_back(std::move(job));
  }
  return jobs;
}

int ReadLeftJobs(Disk& disk, std::vector<LeftJob>* jobs) {
  jobs->clear();
  DosFile file;
  int rc = disk.OpenRead(kLeftJobsName, &file);
  // No file is the normal state when no job is left, as WriteLeftJobs removes it then.
  if (rc == kIoFileNotFound) return kIoOk;
  if (rc != kIoOk) return rc;
  // Never more than the records that are used, whatever the file's size.
  std::vector<uint8_t> bytes(kMostLeftJobs * kLeftJobBytes);
  size_t got = 0;
  rc = file.Read(bytes.data(), bytes.size(), &got);
  file.Close();
  if (rc != kIoOk) return rc;
  // Cut to what was read, or a record broken off at the end would pass for a whole one padded with
  // zeros.
  bytes.resize(got);
  *jobs = UnpackLeftJobs(bytes);
  return kIoOk;
}

int WriteLeftJobs(Disk& disk, const std::vector<LeftJob>& jobs) {
  if (jobs.empty()) {
    const int rc = disk.RemoveNow(kLeftJobsName);
    return rc == kIoFileNotFound ? kIoOk : rc;
  }
  return disk.WriteWholeFileNow(kLeftJobsName, PackLeftJobs(jobs));
}

}  // namespace vma::platform
