// A CSV statement and the company's column layout file (the first of the
// input's two files; empty for the default layout taken from the heading):
// read, matched against a register and imported twice.
#include "bank_fuzz.h"
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Bytes> parts = SplitInput(data, size, 2);
  auto text = [](const Bytes& b) { return std::string_view(reinterpret_cast<const char*>(b.data()), b.size()); };
  CheckStatementRead(vma::bank::ReadCsv(text(parts[1]), text(parts[0])));
  return 0;
}
