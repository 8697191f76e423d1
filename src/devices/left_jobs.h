// CUPSJOBS.VMA: the jobs handed to a CUPS queue that the program gave up
// (N at the printer error, or the pause prompt) but could not cancel then,
// because the queue did not answer. Each is cancelled once the queue
// answers again, later in the run or at a later start, so that a document
// given up never prints when the queue comes back. The file is written
// whole at once (a new file renamed over the old), never as part of a
// change of the company's files: a job given up while a document was being
// posted stays to be cancelled when the posting is not made. It is gone
// when no job is left.
//
// CUPSJOBS.VMA: no header, 178-byte records, integers little-endian
//   OFFSET  SIZE DESCRIPTION
//        0     4 job id, uint32, 1 or more
//        4    46 job UUID, ShortString[45] ("urn:uuid:..."); empty when the
//              queue never told it
//       50   128 queue name, ShortString[127]
// A record that is not whole, has no job id or names no queue CUPS could
// have (a blank, a control character, "/", "#", "?" or "\" in it) is
// dropped; so is every record after the first kMostLeftJobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/disk.h"

namespace vma::platform {

inline constexpr const char* kLeftJobsName = "CUPSJOBS.VMA";
inline constexpr int kLeftJobBytes = 178;
inline constexpr size_t kMostLeftJobs = 256;

struct LeftJob {
  uint32_t id = 0;
  std::string uuid;
  std::string queue;
  bool operator==(const LeftJob&) const = default;
};

// A name CUPS may give a queue: 1 to 127 printable characters, none of
// them a blank, "/", "#", "?" or "\".
bool IsQueueName(const std::string& name);

std::vector<uint8_t> PackLeftJobs(const std::vector<LeftJob>& jobs);
std::vector<LeftJob> UnpackLeftJobs(const std::vector<uint8_t>& bytes);

// The list as the file holds it; an empty list when there is none.
int ReadLeftJobs(Disk& disk, std::vector<LeftJob>* jobs);
// Writes the list at once, also while a change of the company's files is
// under way; an empty list removes the file.
int WriteLeftJobs(Disk& disk, const std::vector<LeftJob>& jobs);

}  // namespace vma::platform
