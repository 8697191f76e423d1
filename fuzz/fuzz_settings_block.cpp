// The 310-byte settings block: read by setup from a VMA executable (each
// dialog opened and the block written back), then taken by VMA as its own
// block (the main screen, the status line, a report heading with the owner's
// lines and the rates an invoice is taxed with).
#include <algorithm>

#include "block_offset.h"
#include "settings/config_block.h"
#include "fuzz_support.h"

using namespace vma;
using namespace vma::fuzz;

// Input: the block's bytes over the shipped block (310 are used).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const auto shipped = g_vmaBlock;
  auto block = shipped;
  std::copy(data, data + std::min(size, block.size()), block.begin());
  Bytes vma(size_t(kVmaBlockOffset) + kConfigBlockBytes + 64, 0x90);
  std::copy(block.begin(), block.end(), vma.begin() + kVmaBlockOffset);
  LayOutCompany({{"VMA", vma}});
  RunSetup({"O", "F3", "C", "Esc", "A", "Enter", "I", "Esc", "S", "Esc", "M", "E", "Q"});

  g_vmaBlock = block;
  RunVma({"Enter", "Ctrl-A", "Text:code", "Enter", "F3", "B", "Enter", "Enter", "Esc", "F6", "A", "Enter",
          "Enter", "Enter", "Enter", "Enter", "Y", "Esc", "Y"});
  g_vmaBlock = shipped;
  return 0;
}
