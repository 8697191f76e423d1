// The group files GROUPS.VMA and DISBURSE.VMA (by the first byte): the
// start-up load, the groups window moved through and its listing printed,
// a group renamed (which saves the file), and the reports that name the
// groups: the customer list of one group and the general ledger.
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const bool payables = data[0] & 1;
  LayOutCompany({{payables ? "DISBURSE.VMA" : "GROUPS.VMA", Bytes(data + 1, data + size)}});
  Script keys = {"Enter"};
  if (payables) keys.push_back("F2");
  keys.insert(keys.end(), {"F4", "Down", "Down", "PgDn", "End", "Home", "Down", "F6", "F2", "Text:Renamed", "Enter"});
  // A disbursement category also takes its type letter; F3 saves it.
  if (payables) keys.insert(keys.end(), {"Ctrl-Y", "Text:A", "F3"});
  keys.insert(keys.end(), {"Esc", "F3", "B", "Text:1", "Enter", "Enter", "K", "Enter", "Enter", "Text:0", "Enter",
                           "Esc", "Esc", "Y"});
  RunVma(keys);
  return 0;
}
