// DEPOSITS.VMA, the log of the deposits made from the receipts, with a
// receivables journal of the day before (the input's two files): the
// register's deposit window (F9) opened over the sample company and two
// deposits asked for. The log is only ever appended to: whatever it held
// stays its first bytes.
#include <algorithm>
#include <cstdlib>

#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const std::vector<Bytes> parts = SplitInput(data, size, 2);
  LayOutCompany({{"DEPOSITS.VMA", parts[0]}, {"RC122026.VMA", parts[1]}});
  RunVma({"Enter", "F5", "F9", "Enter", "Y", "Down", "Enter", "Y", "Esc", "Esc", "Esc", "Y"});
  const Files after = ReadDirectory();
  const auto log = after.find("DEPOSITS.VMA");
  if (log == after.end() || log->second.size() < parts[0].size() ||
      !std::equal(parts[0].begin(), parts[0].end(), log->second.begin())) {
    std::abort();
  }
  return 0;
}
