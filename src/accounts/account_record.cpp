// Packing of the 450-byte account record.
#include "accounts/account_record.h"

#include <cstring>

#include "records/bytes.h"

namespace vma {

namespace {

// The record as one packed layout, read or written field by field.
template <typename Record, typename Io>
void Fields(Record& a, Io& io) {
  // A ShortString field takes its capacity plus a length byte, so name1 with 38 characters fills
  // bytes 0 to 38 and name2 starts at 39. Pack and Unpack both run this list, so a changed offset
  // moves the field for reading and writing alike.
  io.Str(0, a.name1);
  io.Str(39, a.name2);
  io.Str(78, a.street1);
  io.Str(117, a.city1);
  io.Str(156, a.phone1);
  io.Str(181, a.street2);
  io.Str(220, a.city2);
  io.Str(259, a.phone2);
  io.Str(284, a.lastPaymentDate);
  io.Str(293, a.lastBillDate);
  io.Str(302, a.assignedNumber);
  io.U8(313, a.group);
  io.U16(314, a.number);
  io.I16(316, a.checkNumber);
  io.Real(318, a.lastPayment);
  io.Real(324, a.lastBill);
  io.Real(330, a.creditLimit);
  io.Real(336, a.due);
  io.Real(342, a.due30);
  io.Real(348, a.due60);
  io.Real(354, a.due90);
  // Month 1 lands at 360 and month 12 at 426, ending where the year begins at 432.
  for (int m = 1; m <= 12; ++m) io.Real(354 + 6 * m, a.months[m - 1]);
  io.Real(432, a.year);
  io.Real(438, a.interest);
}

struct Writer {
  ByteWriter w;
  template <int N>
  void Str(int o, const ShortString<N>& s) { w.Str(o, s); }
  void U8(int o, uint8_t v) { w.U8(o, v); }
  void U16(int o, uint16_t v) { w.U16(o, v); }
  void I16(int o, int16_t v) { w.I16(o, v); }
  void Real(int o, const Real48& v) { w.Real(o, v); }
};

// Mirrors Writer's method names but takes references, so the same field list fills the record.
struct Reader {
  ByteReader r;
  template <int N>
  void Str(int o, ShortString<N>& s) { s = r.Str<N>(o); }
  void U8(int o, uint8_t& v) { v = r.U8(o); }
  void U16(int o, uint16_t& v) { v = r.U16(o); }
  void I16(int o, int16_t& v) { v = r.I16(o); }
  void Real(int o, Real48& v) { v = r.Real(o); }
};

}  // namespace

AccountRecord AccountRecord::Blank() {
  AccountRecord a;
  a.lastPaymentDate.Set("  -  -  ");
  a.lastBillDate.Set("  -  -  ");
  a.assignedNumber.Set("          ");
  return a;
}

// The caller's buffer must hold all 450 bytes.
void AccountRecord::Pack(uint8_t* bytes) const {
  std::memset(bytes, 0, kAccountRecordBytes);  // the reserved bytes stay zero
  Writer io{ByteWriter(bytes)};
  Fields(*this, io);
}

// Bytes 444 to 449 are not read, so whatever they held becomes zero at the next Pack.
void AccountRecord::Unpack(const uint8_t* bytes) {
  Reader io{ByteReader(bytes)};
  Fields(*this, io);
}

std::array<double, 13> AccountRecord::Spent() const {
  std::array<double, 13> spent{};
  for (int m = 0; m < 12; ++m) spent[m] = months[m].ToDouble();
  // The stored year is copied, not summed from the months here.
  spent[12] = year.ToDouble();
  return spent;
}

}  // namespace vma
