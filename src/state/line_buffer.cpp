// Packing of invoice lines in the line buffers.
#include "state/line_buffer.h"

#include "records/bytes.h"
#include "state/state_record.h"
#include "tui/lists.h"

namespace vma {

std::array<uint8_t, kLineBufferBytes> g_lineBuffers{};

InvoiceLine InvoiceLine::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  InvoiceLine line;
  line.unitPrice = r.Real(0);
  line.quantity = r.U16(6);
  line.text = r.Str<63>(8).Str();
  // A slot still zeroed from start-up holds a zero-length string; padding turns it into 63 blanks.
  line.text.resize(63, ' ');
  return line;
}

void InvoiceLine::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Real(0, unitPrice);
  w.U16(6, quantity);
  // Pack is const, so a copy is padded or cut to 63 characters.
  std::string t = text;
  t.resize(63, ' ');
  w.Str(8, ShortString<63>(t));
}

// Nothing checks the range: side must be 0 or 1, index 0 to 100. Side 1, index 2 gives byte 7272 +
// 144 = 7416.
uint8_t* LineBytes(int side, int index) {
  return g_lineBuffers.data() + side * kSideLineBytes + index * kLineBytes;
}

InvoiceLine GetLine(int side, int index) { return InvoiceLine::Unpack(LineBytes(side, index)); }

void PutLine(int side, int index, const InvoiceLine& line) { line.Pack(LineBytes(side, index)); }

void ClearLineBuffer(int side) {
  InvoiceLine blank;
  for (int i = 0; i < kLinesPerSide; ++i) PutLine(side, i, blank);
  g_state.lineCount[size_t(side)] = 0;
  g_state.invoiceTop[size_t(side)] = 0;
  // The list's top is shared by both sides, so clearing the side not current must leave it alone.
  if (side == g_state.side) g_lists.top[kInvoiceList] = 0;
}

}  // namespace vma
