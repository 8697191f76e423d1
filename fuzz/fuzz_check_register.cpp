// The check register CHECKS.VMA: the start-up load of its last entries and
// the carry-over, the register window moved through, a line marked
// reconciled (which saves the register), the voids of the check a supplier
// payment wrote (with the payment taken back too) and of a check to anyone
// (with its spending taken back) and the whole file printed.
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  LayOutCompany({{"CHECKS.VMA", Bytes(data, data + size)}});
  RunVma({"Enter", "F5", "Up", "Up", "PgUp", "Home", "End", "Up", "F7", "F5", "Text:30", "Enter", "Text:1", "F3", "Y",
          "F5", "Text:75", "Enter", "Text:1", "F3", "Y", "F6", "Enter", "Enter", "Enter", "Esc", "Esc", "Y"});
  return 0;
}
