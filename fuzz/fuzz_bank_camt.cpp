// A CAMT.053 statement: parsed by libxml2, read, matched against a register
// and imported twice.
#include "bank_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vma::fuzz::CheckStatementRead(vma::bank::ReadCamt(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
