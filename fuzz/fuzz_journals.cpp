// The journals and the year's totals: the day's journal RC122126.VMA (or
// PY122126.VMA on the payables side, by the first byte), the totals file
// TOTR26.VMA (TOTP26.VMA) and the purchase-order journal PO26.VMA, read by
// the journal reports (daily, by account, quarterly, the purchase orders of
// the year), the general ledger and the profit and loss, and then added to
// by an invoice logged on top of them.
#include "fuzz_support.h"

using namespace vma::fuzz;

// Input: side byte, then the day's journal, the totals file and the
// purchase-order journal (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const bool payables = data[0] & 1;
  const auto parts = SplitInput(data + 1, size - 1, 3);
  LayOutCompany({{payables ? "PY122126.VMA" : "RC122126.VMA", parts[0]},
                 {payables ? "TOTP26.VMA" : "TOTR26.VMA", parts[1]},
                 {"PO26.VMA", parts[2]}});
  Script keys = {"Enter"};
  if (payables) keys.push_back("F2");
  keys.insert(keys.end(), {"F3", "P", "Enter", "O", "Enter", "Enter", "Enter", "Q", "Enter", "Enter", "Enter", "K",
                           "Enter", "Enter", "Text:0", "Enter", "L", "Enter", "Enter", "Enter"});
  if (payables) {
    // The year's purchase orders.
    keys.insert(keys.end(), {"M", "Enter", "Enter", "Esc"});
  } else {
    // The composed invoice logged for cash, on top of the day's journal,
    // and reversed.
    keys.insert(keys.end(), {"Esc", "F6", "A", "Enter", "Enter", "Enter", "Enter", "Enter", "Y", "R", "Enter", "Y"});
  }
  keys.insert(keys.end(), {"Esc", "Y"});
  RunVma(keys);
  return 0;
}
