// BANKSTMT.VMA, the log of what the bank's statements imported: read, and
// when taken, written back byte for byte and used to set aside the lines of
// a statement made of its own records, and the entries they stood for.
#include <cstdlib>

#include "bank_fuzz.h"

using namespace vma;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<bank::ImportedLine> records;
  if (!bank::ReadImportLog(bytes, &records).empty()) {
    if (!records.empty()) std::abort();
    return 0;
  }
  if (bank::PackImportLog(records) != bytes) std::abort();
  bank::Statement s;
  for (const bank::ImportedLine& r : records) s.lines.push_back({r.date, r.cents, r.text.Str(), 0, "", 0});
  fuzz::CheckMatching(s, records);
  return 0;
}
