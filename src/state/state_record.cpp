// Packing of the state record.
#include "state/state_record.h"

#include <cstring>

#include "records/bytes.h"

namespace vma {

// Turns the state record into its 456 packed bytes and back. Pack and Unpack both walk the one
// offset table in Fields, handing it a Writer or a Reader with the same set of calls, so the two
// directions cannot drift apart. A new field therefore needs one line there, and its offset must
// not overlap a neighbour's.
StateRecord g_state;

StateRecord::StateRecord() {
  const char name[] = "LETTER";
  // The length byte comes first, then six characters without the closing zero; the other three
  // bytes stay 0.
  letterTemplate[0] = 6;
  std::memcpy(letterTemplate.data() + 1, name, 6);
}

namespace {

// The record as one packed layout, read or written field by field.
template <typename Record, typename Io>
void Fields(Record& s, Io& io) {
  for (int i = 0; i < 6; ++i) io.Str(i * 40, s.lastSearch[i]);
  for (int k = 0; k < 2; ++k) {
    // Each string takes one byte more than its maximum length, for the length byte, hence steps of
    // 6 and 11: the second side's strings start at 246, 263 and 285.
    io.Str(240 + k * 6, s.lastAccountNumber[k]);
    io.Str(252 + k * 11, s.lastLookupId[k]);
    io.Str(274 + k * 11, s.lastLineId[k]);
  }
  io.I16(296, s.linkMode);
  io.I16(298, s.printDestination);
  io.I16(300, s.startPanel);
  io.I16(302, s.side);
  for (int k = 0; k < 2; ++k) {
    io.I16(304 + 2 * k, s.accountTop[k]);
    io.I16(308 + 2 * k, s.invoiceTop[k]);
    io.I16(312 + 2 * k, s.inventoryTop[k]);
    io.I16(316 + 2 * k, s.inventoryCursor[k]);
    io.I16(320 + 2 * k, s.accountCursor[k]);
    io.I16(324 + 2 * k, s.groupTop[k]);
    io.I16(328 + 2 * k, s.invoiceCursor[k]);
    io.I16(332 + 2 * k, s.groupCursor[k]);
    io.I16(336 + 2 * k, s.lineCount[k]);
  }
  io.Real(340, s.checkCarryOver);
  // Carried through unchanged, so a record that is read and written again keeps these bytes.
  io.Raw(346, s.reserved.data(), 6);
  io.I16(352, s.nextCheck);
  io.Raw(354, s.letterTemplate.data(), 10);
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 10; ++i) {
      // The last inventory bookmark, k = 1 and i = 9, is at 364 + 20 + 18 = 402 and ends where the
      // account bookmarks begin.
      io.I16(364 + k * 20 + i * 2, s.inventoryBookmarks[k][i]);
      io.I16(404 + k * 20 + i * 2, s.accountBookmarks[k][i]);
    }
  }
  for (int i = 0; i < 3; ++i) io.U32(444 + i * 4, s.documentCounters[i]);
}

// Reads only the fields that lie wholly within the bytes present.
class Reader {
 public:
  Reader(const uint8_t* bytes, int available) : r_(bytes), available_(available) {}
  template <int N>
  void Str(int offset, ShortString<N>& v) {
    if (Has(offset, N + 1)) v = r_.Str<N>(offset);
  }
  void I16(int offset, int16_t& v) {
    if (Has(offset, 2)) v = r_.I16(offset);
  }
  void U32(int offset, uint32_t& v) {
    if (Has(offset, 4)) v = r_.U32(offset);
  }
  void Real(int offset, Real48& v) {
    if (Has(offset, 6)) v = r_.Real(offset);
  }
  void Raw(int offset, uint8_t* v, size_t n) {
    if (Has(offset, int(n))) r_.Raw(offset, v, n);
  }

 private:
  // With 300 bytes present the print destination at 298 is read, while the start panel at 300
  // keeps its value.
  bool Has(int offset, int n) const { return offset + n <= available_; }
  ByteReader r_;
  int available_;
};

class Writer {
 public:
  explicit Writer(uint8_t* bytes) : w_(bytes) {}
  template <int N>
  void Str(int offset, const ShortString<N>& v) { w_.Str(offset, v); }
  // Pack is const, so Fields passes const members here; Reader takes the same members as writable
  // references.
  void I16(int offset, const int16_t& v) { w_.I16(offset, v); }
  void U32(int offset, const uint32_t& v) { w_.U32(offset, v); }
  void Real(int offset, const Real48& v) { w_.Real(offset, v); }
  void Raw(int offset, const uint8_t* v, size_t n) { w_.Raw(offset, v, n); }

 private:
  ByteWriter w_;
};

}  // namespace

void StateRecord::Unpack(const uint8_t* bytes, int available) {
  Reader reader(bytes, available);
  Fields(*this, reader);
}

void StateRecord::Pack(uint8_t* bytes) const {
  // The caller's buffer must hold the full record; clearing it first keeps leftover bytes out of
  // the result.
  std::memset(bytes, 0, kStateRecordBytes);
  Writer writer(bytes);
  Fields(*this, writer);
}

}  // namespace vma
