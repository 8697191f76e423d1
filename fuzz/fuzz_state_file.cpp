// VMA.ENV, the saved work state: the invoice lines of both sides and the
// state record (panel, list positions, print destination, counters, the
// letter template name). The sample company is loaded beside it; the run
// moves through the panels it restores, switches sides, opens the help,
// prints the form letter, logs the invoice it holds and quits, which writes
// the state back.
#include "fuzz_support.h"

using namespace vma::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  LayOutCompany({{"VMA.ENV", Bytes(data, data + size)}});
  RunVma({"Enter", "Down", "Down", "End", "PgUp", "Home", "Left", "Down", "End", "Right", "Right", "Down", "PgDn",
          "F2", "Down", "Up", "F2", "F1", "Esc", "F3", "F", "Enter", "Enter", "N", "Enter", "Esc", "F6", "A",
          "Enter", "Enter", "Enter", "Enter", "Enter", "Y", "Esc", "Y"});
  return 0;
}
