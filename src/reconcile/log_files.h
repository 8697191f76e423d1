// What the import log and the deposit log share: records appended in the
// posting under way, and today's date as the logs keep it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/statement.h"

namespace vma::reconcile {

// Appends whole records to the file in the posting under way, asking
// through the posting's dialog when the disk fails; false when given up.
bool AppendLogRecords(const std::string& name, const std::vector<uint8_t>& bytes, int recordBytes);
// A company file read whole (empty when it is missing); the message
// naming the file when it cannot be read.
std::string ReadCompanyFile(const std::string& name, std::vector<uint8_t>* bytes);

bank::BankDate Today();

}  // namespace vma::reconcile
