// The settings section of an ELF executable, read from its section headers.
#include "settings/settings_section.h"

#include <cstring>
#include <vector>

namespace vma {

namespace {

// Has to stay equal to kConfigBlockBytes in config_block.h, which is not included here.
constexpr uint64_t kBlockBytes = 310;
constexpr uint64_t kElfHeaderBytes = 64;
constexpr uint64_t kSectionHeaderBytes = 64;
constexpr uint32_t kNoBits = 8;  // SHT_NOBITS: a section with no bytes in the file

// Builds the number from its highest byte down, so the result does not depend on the host's byte
// order: 0x36, 0x01 gives 0x136, or 310. At most 8 bytes fit.
uint64_t Le(const uint8_t* data, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[i];
  return value;
}

}  // namespace

std::optional<uint64_t> FindSettingsSection(const ReadAt& read, uint64_t fileSize, std::string* error) {
  const std::string section = std::string("section ") + kSettingsSectionName;
  uint8_t elf[kElfHeaderBytes];
  if (fileSize < kElfHeaderBytes || !read(0, elf, sizeof elf) || std::memcmp(elf, "\x7f" "ELF", 4) != 0) {
    *error = "not an ELF file";
    return std::nullopt;
  }
  // Byte 4 is the class (2 for 64-bit) and byte 5 the byte order (1 for little-endian). The header
  // offsets used below hold for this layout only.
  if (elf[4] != 2 || elf[5] != 1) {
    *error = "not a 64-bit little-endian ELF file";
    return std::nullopt;
  }
  const uint64_t shoff = Le(elf + 0x28, 8);
  const uint64_t entsize = Le(elf + 0x3A, 2);
  uint64_t count = Le(elf + 0x3C, 2);
  uint64_t strndx = Le(elf + 0x3E, 2);
  // shoff is compared with the file size before the subtraction, which is unsigned and would wrap
  // round. One whole entry must fit, so section 0 can be read next.
  if (shoff == 0 || entsize < kSectionHeaderBytes || shoff > fileSize || fileSize - shoff < entsize) {
    *error = "no section header table";
    return std::nullopt;
  }
  // Large section counts and string table indexes live in section 0.
  if (count == 0 || strndx == 0xFFFF) {
    uint8_t first[kSectionHeaderBytes];
    if (!read(shoff, first, sizeof first)) {
      *error = "no section header table";
      return std::nullopt;
    }
    if (count == 0) count = Le(first + 32, 8);
    if (strndx == 0xFFFF) strndx = Le(first + 40, 4);
  }
  // Dividing avoids the overflow that count * entsize could have: 6400 bytes left with entries of
  // 64 allow 100. It also bounds the buffer allocated next, and a count of 0 fails the second
  // test.
  if (count > (fileSize - shoff) / entsize || strndx >= count) {
    *error = "section header table runs past the end of the file";
    return std::nullopt;
  }
  std::vector<uint8_t> headers(count * entsize);
  if (!read(shoff, headers.data(), headers.size())) {
    *error = "section header table runs past the end of the file";
    return std::nullopt;
  }
  // Steps by the file's own entry size, which may be larger than the 64 bytes used of each.
  auto header = [&](uint64_t index) { return headers.data() + index * entsize; };
  const uint64_t strOffset = Le(header(strndx) + 24, 8);
  const uint64_t strSize = Le(header(strndx) + 32, 8);
  std::vector<uint8_t> names(strSize);
  if (strOffset > fileSize || strSize > fileSize - strOffset || !read(strOffset, names.data(), names.size())) {
    *error = "section name table runs past the end of the file";
    return std::nullopt;
  }
  // Comparing the zero as well, 8 bytes in all, keeps a longer name such as ".vmacfg2" from
  // matching.
  const uint64_t nameBytes = sizeof kSettingsSectionName;  // with the terminating zero
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* h = header(i);
    const uint64_t name = Le(h, 4);
    // A name starting too near the end of the table is skipped, which keeps the comparison inside
    // the buffer.
    if (name >= strSize || strSize - name < nameBytes) continue;
    if (std::memcmp(names.data() + name, kSettingsSectionName, nameBytes) != 0) continue;
    const uint64_t offset = Le(h + 24, 8);
    const uint64_t size = Le(h + 32, 8);
    if (Le(h + 4, 4) == kNoBits) {
      *error = section + " holds no file data";
      return std::nullopt;
    }
    // A larger section is accepted, since the block is taken from its start.
    if (size < kBlockBytes) {
      *error = section + " has " + std::to_string(size) + " bytes, fewer than " + std::to_string(kBlockBytes);
      return std::nullopt;
    }
    if (offset > fileSize || fileSize - offset < kBlockBytes) {
      *error = section + " lies past the end of the file";
      return std::nullopt;
    }
    return offset;
  }
  *error = std::string("no ") + section + " (the settings block)";
  return std::nullopt;
}

}  // namespace vma
