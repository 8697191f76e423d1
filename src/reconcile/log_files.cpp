// Appending to the company's logs of imports and deposits.
#include "reconcile/log_files.h"

#include "platform/platform.h"
#include "storage/record_file.h"
#include "storage/posting.h"

namespace vma::reconcile {

// Each retry sends the same bytes again and the loop ends only on success or when RetryDiskCall
// declines, so a false return means the caller must not commit.
bool AppendLogRecords(const std::string& name, const std::vector<uint8_t>& bytes, int recordBytes) {
  for (;;) {
    int64_t at = 0;
    const int io = platform::AppendRecords(platform::P().disk(), name, bytes, size_t(recordBytes), &at);
    if (io == platform::kIoOk) return true;
    if (!RetryDiskCall(io)) return false;
  }
}

std::string ReadCompanyFile(const std::string& name, std::vector<uint8_t>* bytes) {
  const int io = platform::P().disk().ReadWholeFile(name, bytes);
  // A missing file is no error: before the first deposit the log reads as empty, and an empty
  // message means success.
  if (io == platform::kIoOk || io == platform::kIoFileNotFound) return std::string();
  return name + " cannot be read (disk error " + std::to_string(io) + ")";
}

bank::BankDate Today() {
  const platform::DateTime now = platform::P().Now();
  return {now.year, now.month, now.day};
}

}  // namespace vma::reconcile
