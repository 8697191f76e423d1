// VMAMAN.TXT for manual: shown on the screen page by page, or printed on
// LPT1 with its page footers (by the first byte).
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const bool print = data[0] & 1;
  ResetDirectory({{"VMAMAN.TXT", Bytes(data + 1, data + size)}});
  Script keys = {print ? "P" : "S"};
  for (int page = 0; page < 12; ++page) keys.push_back("Enter");
  keys.push_back("Esc");
  RunManual(keys);
  return 0;
}
