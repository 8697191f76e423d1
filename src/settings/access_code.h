// The access code is stored scrambled: each of its 10 characters is the
// plain character plus one byte of a pseudo-random sequence seeded from the
// first four stored bytes of owner name 1. VMA and setup share this code.
#pragma once

#include <array>
#include <cstdint>

namespace vma {

class CodeSequence {
 public:
  // The seed is the owner name 1 field's length byte and first three
  // character positions, read as a little-endian 32-bit number.
  constexpr explicit CodeSequence(const uint8_t* ownerName1Field)
      : state_(uint32_t(ownerName1Field[0]) | (uint32_t(ownerName1Field[1]) << 8) |
               (uint32_t(ownerName1Field[2]) << 16) | (uint32_t(ownerName1Field[3]) << 24)) {}
  constexpr uint8_t Next() {
    state_ = state_ * 134775813u + 1u;
    return uint8_t(state_ >> 16);
  }

 private:
  uint32_t state_;
};

// Ten stored characters to plain ones, and back.
constexpr std::array<uint8_t, 10> UnscrambleCode(const std::array<uint8_t, 10>& stored,
                                                 const uint8_t* ownerName1Field) {
  CodeSequence seq(ownerName1Field);
  std::array<uint8_t, 10> plain{};
  for (int i = 0; i < 10; ++i) plain[i] = uint8_t(stored[i] - seq.Next());
  return plain;
}

constexpr std::array<uint8_t, 10> ScrambleCode(const std::array<uint8_t, 10>& plain,
                                               const uint8_t* ownerName1Field) {
  CodeSequence seq(ownerName1Field);
  std::array<uint8_t, 10> stored{};
  for (int i = 0; i < 10; ++i) stored[i] = uint8_t(plain[i] + seq.Next());
  return stored;
}

}  // namespace vma
