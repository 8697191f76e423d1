// The templates (*.TEM), by the first byte: the labels, the card file and
// the form letter from the reports menu, the monthly bills, and the invoice,
// payable and purchase order that F6 prints, and the check the register's
// Shift-F6 prints again, each merged with the sample company's accounts,
// documents and checks.
#include <array>

#include "fuzz_support.h"

using namespace vma::fuzz;

namespace {

// What prints each of kTemplateFiles. F6 on the payables side charges the
// composed payable to the supplier under the cursor, or with its P key
// makes it a purchase order.
const std::array<Script, kTemplateUses> kUses = {{
    {"F3", "C", "Text:2", "Enter", "Enter", "Enter", "Esc"},
    {"F3", "D", "Enter", "Enter", "Esc"},
    {"F3", "E", "Enter", "Enter", "Esc"},
    {"F3", "F", "Enter", "Enter", "N", "Enter", "Enter", "Esc"},
    {"F3", "M", "N", "Enter", "Enter", "Enter", "Esc"},
    {"F6", "A", "Enter", "Enter", "Enter", "Enter", "Enter", "Y"},
    {"F2", "Left", "Down", "F6", "A", "Enter", "Enter", "Enter", "Enter", "Y"},
    {"F2", "Left", "Down", "F6", "P", "Enter", "Enter", "Enter", "Enter", "Y"},
    {"F5", "Shift-F6", "Up", "Shift-F6", "Esc"},
}};
}  // namespace

// Input: which template, then its text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  InScratch here;
  const size_t use = data[0] % kTemplateUses;
  LayOutCompany({{kTemplateFiles[use], Bytes(data + 1, data + size)}});
  Script keys = {"Enter"};
  keys.insert(keys.end(), kUses[use].begin(), kUses[use].end());
  keys.insert(keys.end(), {"Esc", "Y"});
  RunVma(keys);
  return 0;
}
