// The invoice line and the line buffers of both sides: 101 lines of 72
// bytes per side in one 14544-byte block that the state file saves whole.
//
// OFFSET SIZE DESCRIPTION (one invoice line)
//      0    6 unit price, Real48
//      6    2 quantity, uint16; 0 marks a text-only line
//      8   64 display text, ShortString[63], always length 63
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/real48.h"

namespace vma {

inline constexpr int kLineBytes = 72;
inline constexpr int kLinesPerSide = 101;
inline constexpr int kSideLineBytes = kLineBytes * kLinesPerSide;  // 7272
inline constexpr int kLineBufferBytes = 2 * kSideLineBytes;        // 14544

struct InvoiceLine {
  Real48 unitPrice;
  uint16_t quantity = 0;
  std::string text = std::string(63, ' ');  // always 63 characters

  static InvoiceLine Unpack(const uint8_t* bytes);
  void Pack(uint8_t* bytes) const;
};

extern std::array<uint8_t, kLineBufferBytes> g_lineBuffers;

uint8_t* LineBytes(int side, int index);
InvoiceLine GetLine(int side, int index);
void PutLine(int side, int index, const InvoiceLine& line);

// Every line of the side blank (price 0, quantity 0, 63 blanks), its line
// count and invoice panel top 0.
void ClearLineBuffer(int side);

}  // namespace vma
