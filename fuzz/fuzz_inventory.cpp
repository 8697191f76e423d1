// The item file INVENTRY.VMA and its key file INVENTRY.KEY: the start-up
// load and index check, the inventory panel moved through, an item opened
// and adjusted, a line taken from it into the invoice, and the inventory
// reports: the list, reorder, sales history and pricing.
#include "fuzz_support.h"

using namespace vma::fuzz;

// Input: the key file, then the item file (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const auto parts = SplitInput(data, size, 2);
  LayOutCompany({{"INVENTRY.KEY", parts[0]}, {"INVENTRY.VMA", parts[1]}});
  RunVma({"Enter", "Right", "Down", "Down", "End", "PgUp", "Home", "Down", "E", "Esc", "A", "Enter", "Text:7",
          "Enter", "Left", "I", "Ctrl-Y", "Text:2", "Enter", "R", "Enter", "Y", "Enter", "F3", "G", "Enter",
          "Enter", "H", "Enter", "Enter", "I", "Enter", "N", "J", "Enter", "Enter", "Esc", "Esc", "Y"});
  return 0;
}
