// The settings block inside the VMA executable, and the access code.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "block_offset.h"
#include "settings/access_code.h"
#include "settings/config_block.h"

namespace vma {
namespace {

// Checks the settings block at three levels: the bytes read from the built executable at a fixed
// offset, the fields Unpack makes of them, and the access code, which is stored scrambled. The
// tests start from the executable's bytes or from g_vmaBlock, and the first one ties the two
// together by comparing them whole.
std::vector<uint8_t> BlockOfBuiltVma() {
  std::ifstream in(VMA_BINARY, std::ios::binary);
  in.seekg(kVmaBlockOffset);
  std::vector<uint8_t> bytes(kConfigBlockBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), kConfigBlockBytes);
  EXPECT_TRUE(in.good()) << "cannot read " << VMA_BINARY;
  return bytes;
}

TEST(ConfigBlock, BuiltExecutableHoldsTheDefaultsAtTheKnownOffset) {
  auto bytes = BlockOfBuiltVma();
  auto block = ConfigBlock::Unpack(bytes.data());
  EXPECT_EQ(block.version.Str(), "4.12");
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(block.monitorType, 1);
  EXPECT_EQ(block.errorBeeper, 1);
  EXPECT_EQ(block.keyboardBeeper, 1);
  EXPECT_EQ(block.lowStockWarning, 1);
  EXPECT_EQ(block.diskArchiving, 1);
  EXPECT_EQ(block.formLetterPause, 0);
  EXPECT_EQ(block.zeroBalanceBills, 0);
  EXPECT_EQ(bytes[23], 15);
  EXPECT_EQ(bytes[24], 0);
  EXPECT_EQ(bytes[25], 18);
  EXPECT_EQ(bytes[26], 0);
  // Four six-byte fields lie end to end here, covering offsets 27 to 50, and all start with the
  // same value.
  for (int offset : {27, 33, 39, 45}) {
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + 6),
              (std::vector<uint8_t>{0x84, 0, 0, 0, 0, 0x20}));
  }
  EXPECT_TRUE(block.archivePath.empty());
  EXPECT_EQ(bytes[5], 10);  // the code is always ten characters
  UnscrambleAccessCode(block);
  EXPECT_EQ(block.accessCode.Str(), std::string(10, ' '));
  // The block in the file is the block the program has in memory.
  EXPECT_EQ(bytes, std::vector<uint8_t>(g_vmaBlock.begin(), g_vmaBlock.end()));
}

TEST(ConfigBlock, PackUnpackRoundTrips) {
  auto block = ConfigBlock::Unpack(g_vmaBlock.data());
  // Zeroed first, so a nonzero byte of the block that Pack failed to write would show up in the
  // comparison.
  std::array<uint8_t, kConfigBlockBytes> out{};
  block.Pack(out.data());
  EXPECT_EQ(out, g_vmaBlock);
}

TEST(AccessCode, ScrambleWithANewOwnerNameStillUnscramblesToTheSameCode) {
  auto block = ConfigBlock::Unpack(g_vmaBlock.data());
  block.accessCode.Set("SECRET");
  // The owner name has to be in place before scrambling, because the stored code depends on it.
  block.ownerName1.Set("Acme Hardware");
  ScrambleAccessCode(block);
  // Only the six typed characters are compared: the padded ten-character code would differ from
  // "SECRET" even unscrambled.
  EXPECT_NE(block.accessCode.Str().substr(0, 6), "SECRET");
  std::array<uint8_t, kConfigBlockBytes> stored{};
  block.Pack(stored.data());
  auto reread = ConfigBlock::Unpack(stored.data());
  UnscrambleAccessCode(reread);
  EXPECT_EQ(reread.accessCode.Str(), "SECRET    ");
  // Another owner name gives another stored code.
  auto other = ConfigBlock::Unpack(stored.data());
  // The block reread from storage holds the scrambled code, so the plain one is set again and only
  // the owner name differs.
  other.accessCode.Set("SECRET");
  other.ownerName1.Set("Zenith Supply");
  ScrambleAccessCode(other);
  EXPECT_NE(other.accessCode.Str(), block.accessCode.Str());
}

}  // namespace
}  // namespace vma
