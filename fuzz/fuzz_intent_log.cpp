// The intent log, as a start finds it beside the sample company after a run
// cut short: the start's recovery applies the changes it holds whole, drops
// a torn record, or refuses a log the program never wrote (a name outside
// the company, a size beyond any company file) without changing anything.
// The same bytes read in memory must agree with what the recovery did.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_support.h"
#include "storage/disk.h"
#include "storage/disk_change.h"

using namespace vma;
using namespace vma::fuzz;

namespace {

void Put(Bytes& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Each record's magic, sequence number and checksum made to hold, so that
// what the records say is what gets tried.
void MakeRecordsWhole(Bytes& log) {
  uint32_t sequence = 1;
  for (size_t at = 0; at + 28 <= log.size(); ++sequence) {
    std::memcpy(log.data() + at, "VMACHNG1", 8);
    Put(log, at + 8, sequence, 4);
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i) length |= uint64_t(log[at + 16 + size_t(i)]) << (8 * i);
    if (length < 28 || length > log.size() - at) return;
    Put(log, at + 24, 0, 4);
    Put(log, at + 24, platform::Crc32(log.data() + at, size_t(length)), 4);
    at += size_t(length);
  }
}

Bytes LogAsItIs() {
  std::ifstream in(platform::kIntentLogName, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Input: a mode byte (odd: the records made whole first), then the log.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  Bytes log(data + 1, data + size);
  if (data[0] & 1) MakeRecordsWhole(log);
  LayOutCompany({{platform::kIntentLogName, log}});
  size_t whole = 0;
  std::string foreign;
  const auto records = platform::DecodeIntentLog(log, &whole, &foreign);
  platform::Disk disk;
  const platform::Recovery r = disk.Recover();
  // (Only the log is read back: a record may have made a file of 2 GiB.)
  const bool kept = std::filesystem::exists(platform::kIntentLogName);
  // A log with a record the program never writes is never applied.
  if (!foreign.empty() && (r.io == platform::kIoOk || r.changesApplied != 0 || r.problem.empty())) std::abort();
  // One applied was applied whole, and is gone; one refused is kept.
  if (r.io == platform::kIoOk && (r.changesApplied != int(records.size()) || kept)) std::abort();
  if (r.io != platform::kIoOk && (!kept || LogAsItIs() != log)) std::abort();
  return 0;
}
