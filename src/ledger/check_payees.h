// The payees of checks written to anyone who is not a supplier (rent,
// wages, a utility): who was paid, at which address, for what, and the
// disbursement category the check was spent on. The check register holds
// only 30 characters of a description; this file keeps the rest, so the
// check can be printed again as it was written, and the categories' spending
// is counted again at every start, as the suppliers' is from their records.
//
// PAYEES.VMA: no header, 176-byte records in the order written, one per
// check; the file is never shortened. Integers little-endian.
//   OFFSET SIZE DESCRIPTION
//        0    2 check number, unsigned 16 (0-9999)
//        2    9 date of the check, ShortString[8] "MM-DD-YY"
//       11   39 payee, ShortString[38]
//       50   39 payee's street line, ShortString[38]
//       89   39 payee's city line, ShortString[38]
//      128   39 memo, ShortString[38]
//      167    1 disbursement category 0-99; 255 when none was named
//      168    6 amount paid, Real48 (above 0)
//      174    2 not used; zero in every record written
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr const char* kPayeeFileName = "PAYEES.VMA";
inline constexpr int kPayeeRecordBytes = 176;
inline constexpr int kPayeeTextLength = 38;
inline constexpr uint8_t kNoCategory = 255;

struct PayeeRecord {
  uint16_t checkNumber = 0;
  ShortString<8> date;
  ShortString<kPayeeTextLength> payee;
  ShortString<kPayeeTextLength> street;
  ShortString<kPayeeTextLength> city;
  ShortString<kPayeeTextLength> memo;
  uint8_t category = kNoCategory;
  Real48 amount;

  bool HasCategory() const { return category < 100; }
  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

// Every whole record of the file (none when it is missing); the I/O result.
int ReadPayees(std::vector<PayeeRecord>* records);
// Appends one record after the file's last whole record, creating the file
// when it is missing; joined to the caller's posting. False when the disk
// failed (the posting's dialog has said so).
bool AppendPayee(const PayeeRecord& record);

}  // namespace vma
