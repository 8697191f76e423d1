// The account files and their key files (CUSTOMER.VMA/.KEY or
// SUPPLIER.VMA/.KEY, by the first byte): the start-up load and index check,
// the account panel moved through, an account opened and its payments
// listed for a reversal, then the account
// reports of the reports menu over them: aging, the list, labels, cards and
// the monthly bills.
#include "fuzz_support.h"

using namespace vma::fuzz;

// Input: side byte, then the key file and the account file (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const bool suppliers = data[0] & 1;
  const auto parts = SplitInput(data + 1, size - 1, 2);
  const std::string base = suppliers ? "SUPPLIER" : "CUSTOMER";
  LayOutCompany({{base + ".KEY", parts[0]}, {base + ".VMA", parts[1]}});
  Script keys = {"Enter"};
  if (suppliers) keys.push_back("F2");
  // The account opened, and the window of its payments that a reversal
  // chooses from (or the message that it has none).
  keys.insert(keys.end(),
              {"Left", "Down", "Down", "End", "PgUp", "Home", "Down", "E", "Enter", "Enter", "Esc", "R", "Esc", "F3"});
  // The aging report (account summary of a disbursement type on the
  // payables side), without the year-end reset.
  if (suppliers) {
    keys.insert(keys.end(), {"A", "Enter", "Enter", "N"});
  } else {
    keys.insert(keys.end(), {"A", "Enter", "N"});
  }
  keys.insert(keys.end(), {"B", "Enter", "C", "Text:1", "Enter", "Enter", "D", "Enter", "E", "Enter"});
  // The monthly bills of every account, or the year's purchase orders.
  if (suppliers) {
    keys.insert(keys.end(), {"M", "Enter", "Enter"});
  } else {
    keys.insert(keys.end(), {"M", "N", "Enter", "Enter"});
  }
  keys.insert(keys.end(), {"Esc", "Esc", "Y"});
  RunVma(keys);
  return 0;
}
