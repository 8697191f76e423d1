// An OFX or QFX statement (1.x SGML or 2.x XML): scanned, parsed by libofx,
// matched against a register and imported twice.
#include "bank_fuzz.h"

// libofx keeps some of what it allocated for a file it refuses (every frame
// of such a leak is inside libofx.so); the leak checker is here for the
// program's own code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libofx.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vma::fuzz::CheckStatementRead(vma::bank::ReadOfx(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
