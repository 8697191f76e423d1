// The records of payments and of documents, SPLIT26.VMA and LINES26.VMA:
// read by the payments window of a customer and of a supplier and by the
// reversals made from it (one kept split, one payment from before, one
// with its check voided), by the reversal of documents by number (payable
// and purchase order with no copy, the sample's two invoices), by the void
// of a supplier's check, and appended to by each of them; the day's
// receipts report over the reversals.
#include "fuzz_support.h"

using namespace vma::fuzz;

// Input: SPLIT26.VMA then LINES26.VMA (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const auto parts = SplitInput(data, size, 2);
  LayOutCompany({{"SPLIT26.VMA", parts[0]}, {"LINES26.VMA", parts[1]}});
  RunVma({"Enter",
          // Customers: Smith's payment taken back already, Adams's taken back.
          "Left", "End", "R", "Enter", "Enter", "Esc", "Home", "Down", "R", "Enter", "Y",
          // Suppliers: Acme's check voided with its payment taken back.
          "F2", "Home", "Down", "R", "Enter", "Y",
          // Documents by number.
          "Right", "R", "A", "Text:7", "Enter", "Y", "R", "P", "Text:3", "Enter", "Y", "F2", "R", "Enter", "Y", "R",
          "Ctrl-Y", "Text:1", "Enter", "Y",
          // A void of a supplier's check, and the day's receipts.
          "F5", "F5", "Text:30", "Enter", "Text:1", "F3", "Y", "Esc", "F3", "P", "Enter", "Esc", "Esc", "Y"});
  return 0;
}
