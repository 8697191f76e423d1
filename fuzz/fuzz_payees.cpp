// The payees of the checks to anyone, PAYEES.VMA: their categories counted
// into the group totals at the start, the profit/loss that prints them, and
// the register's checks printed again from their payee records, and one
// more check written.
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  LayOutCompany({{"PAYEES.VMA", Bytes(data, data + size)}});
  RunVma({"Enter", "F5", "Shift-F6", "Up", "Shift-F6", "End", "F10", "Text:Lewes Power", "Enter", "Enter", "Enter",
          "Text:12.34", "Enter", "Enter", "Enter", "Text:7", "F3", "Shift-F6", "Esc", "F3", "L", "Esc", "Esc", "Y"});
  return 0;
}
