// The shipped configuration block and its packing.
#include "settings/config_block.h"

#include "records/bytes.h"
#include "settings/access_code.h"

namespace vma {

namespace {

// Writes a length byte at offset and the characters after it, so the field takes capacity + 1
// bytes. Longer text is cut at capacity, and bytes after a shorter one keep what the block held,
// here zero.
constexpr void PutShort(std::array<uint8_t, kConfigBlockBytes>& b, int offset, int capacity,
                        const char* text) {
  int n = 0;
  while (text[n] != 0 && n < capacity) {
    b[offset + 1 + n] = uint8_t(text[n]);
    ++n;
  }
  b[offset] = uint8_t(n);
}

constexpr void PutTen(std::array<uint8_t, kConfigBlockBytes>& b, int offset) {
  const uint8_t bytes[6] = {0x84, 0, 0, 0, 0, 0x20};  // 10.0
  for (int i = 0; i < 6; ++i) b[offset + i] = bytes[i];
}

// The block starts as all zeros, so whatever is not set here is off or empty, such as the archive
// path at 51. The offsets must agree with those in Unpack and Pack.
constexpr std::array<uint8_t, kConfigBlockBytes> DefaultBlock() {
  std::array<uint8_t, kConfigBlockBytes> b{};
  PutShort(b, 0, 4, kVersionText);
  b[16] = 1;  // colour monitor
  b[17] = 1;  // error beeper
  b[18] = 1;  // keyboard beeper
  b[19] = 1;  // low stock warning
  b[20] = 1;  // disk archiving
  b[23] = 15;
  b[25] = 18;
  PutTen(b, 27);
  PutTen(b, 33);
  PutTen(b, 39);
  PutTen(b, 45);
  PutShort(b, 92, 38, "Your Company Name");
  PutShort(b, 131, 38, "Attn: Accounts");
  PutShort(b, 170, 38, "100 Main Street");
  PutShort(b, 209, 38, "Yourtown, ST 00000");
  PutShort(b, 248, 38, "(000) 000-0000");
  PutShort(b, 287, 22, " Single User Edition  ");
  // No access code is built in: ten blanks, stored scrambled.
  std::array<uint8_t, 10> blanks{};
  for (auto& c : blanks) c = ' ';
  // The seed is the length byte and first three characters of owner name 1, so that name has to be
  // in the block before this line runs.
  uint8_t seed[4] = {b[92], b[93], b[94], b[95]};
  auto stored = ScrambleCode(blanks, seed);
  b[5] = 10;
  for (int i = 0; i < 10; ++i) b[6 + i] = stored[i];
  return b;
}

}  // namespace

// constinit makes the build fail unless the block is computed at compile time, which puts its
// finished bytes into the section; used keeps it there even if nothing refers to it.
__attribute__((section(".vmacfg"), used))
constinit std::array<uint8_t, kConfigBlockBytes> g_vmaBlock = DefaultBlock();

ConfigBlock g_config;

ConfigBlock ConfigBlock::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  ConfigBlock c;
  c.version = r.Str<4>(0);
  c.accessCode = r.Str<10>(5);
  c.monitorType = r.U8(16);
  c.errorBeeper = r.U8(17);
  c.keyboardBeeper = r.U8(18);
  c.lowStockWarning = r.U8(19);
  c.diskArchiving = r.U8(20);
  c.formLetterPause = r.U8(21);
  c.zeroBalanceBills = r.U8(22);
  c.compressedOn = {r.U8(23), r.U8(24)};
  c.compressedOff = {r.U8(25), r.U8(26)};
  c.interest30 = r.Real(27);
  c.interest60 = r.Real(33);
  c.interest90 = r.Real(39);
  c.salesTax = r.Real(45);
  c.archivePath = r.Str<40>(51);
  c.ownerName1 = r.Str<38>(92);
  c.ownerName2 = r.Str<38>(131);
  c.ownerStreet = r.Str<38>(170);
  c.ownerCity = r.Str<38>(209);
  c.ownerPhone = r.Str<38>(248);
  c.editionLine = r.Str<22>(287);
  return c;
}

// The mirror of Unpack: a field added or moved in one must change in the other. The access code is
// written as it stands, so a plain one has to go through ScrambleAccessCode first.
void ConfigBlock::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Str(0, version);
  w.Str(5, accessCode);
  w.U8(16, monitorType);
  w.U8(17, errorBeeper);
  w.U8(18, keyboardBeeper);
  w.U8(19, lowStockWarning);
  w.U8(20, diskArchiving);
  w.U8(21, formLetterPause);
  w.U8(22, zeroBalanceBills);
  w.Raw(23, compressedOn.data(), 2);
  w.Raw(25, compressedOff.data(), 2);
  w.Real(27, interest30);
  w.Real(33, interest60);
  w.Real(39, interest90);
  w.Real(45, salesTax);
  w.Str(51, archivePath);
  w.Str(92, ownerName1);
  w.Str(131, ownerName2);
  w.Str(170, ownerStreet);
  w.Str(209, ownerCity);
  w.Str(248, ownerPhone);
  w.Str(287, editionLine);
}

void LoadConfigBlock() { g_config = ConfigBlock::Unpack(g_vmaBlock.data()); }

namespace {

std::array<uint8_t, 10> CodeBytes(const ShortString<10>& code) {
  std::array<uint8_t, 10> out{};
  // Byte 0 is the length, so the characters start at 1. All ten positions are taken whatever the
  // length says.
  for (int i = 0; i < 10; ++i) out[i] = code.bytes()[1 + i];
  return out;
}

ShortString<10> CodeString(const std::array<uint8_t, 10>& bytes) {
  return ShortString<10>(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// Subtracts the sequence in place, so a second call on the same block would garble the plain code.
// Owner name 1 must still be the one the code was scrambled with, since it gives the seed.
void UnscrambleAccessCode(ConfigBlock& block) {
  uint8_t seed[ShortString<38>::kBytes];
  block.ownerName1.Pack(seed);
  block.accessCode = CodeString(UnscrambleCode(CodeBytes(block.accessCode), seed));
}

void ScrambleAccessCode(ConfigBlock& block) {
  uint8_t seed[ShortString<38>::kBytes];
  block.ownerName1.Pack(seed);
  // The plain code is always kept as exactly 10 characters, blank-padded.
  std::string plain = block.accessCode.Str();
  // A code of "AB" becomes "AB" and eight blanks, so every position that gets scrambled holds a
  // defined character.
  plain.resize(10, ' ');
  block.accessCode = CodeString(
      ScrambleCode(CodeBytes(ShortString<10>(plain)), seed));
}

}  // namespace vma
