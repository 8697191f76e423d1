// The account record of Customer.VMA and Supplier.VMA: one customer or
// supplier in 450 bytes, packed field by field.
//
// Account record: 450 bytes, integers little-endian
//   OFFSET  SIZE DESCRIPTION
//        0    39 name, first line, ShortString[38] (the sort key)
//       39    39 name, second line, ShortString[38]
//       78    39 address 1, street line, ShortString[38]
//      117    39 address 1, city line, ShortString[38]
//      156    25 address 1, phone, ShortString[24]
//      181    39 address 2, street line, ShortString[38]
//      220    39 address 2, city line, ShortString[38]
//      259    25 address 2, phone, ShortString[24]
//      284     9 date of the last payment "MM-DD-YY", ShortString[8]
//      293     9 date of the last bill (payables: payable), ShortString[8]
//      302    11 assigned account number (free text), ShortString[10]
//      313     1 group number 0-99, unsigned
//      314     2 account number, unsigned
//      316     2 check number of the last payment, signed
//      318     6 amount of the last payment, Real48
//      324     6 total of the last bill (payables: payable), Real48
//      330     6 credit limit, Real48
//      336     6 currently due, Real48
//      342     6 30 days past due, Real48
//      348     6 60 days past due, Real48
//      354     6 90 days past due (and older), Real48
//      360    72 amount spent in each month, January to December, 12 x Real48
//      432     6 amount spent this year (sum of the months), Real48
//      438     6 interest charged to date, Real48
//      444     6 reserved, zero
#pragma once

#include <array>
#include <cstdint>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr int kAccountRecordBytes = 450;

struct AccountRecord {
  ShortString<38> name1, name2;
  ShortString<38> street1, city1;
  ShortString<24> phone1;
  ShortString<38> street2, city2;
  ShortString<24> phone2;
  ShortString<8> lastPaymentDate, lastBillDate;
  ShortString<10> assignedNumber;
  uint8_t group = 0;
  uint16_t number = 0;
  int16_t checkNumber = 0;
  Real48 lastPayment, lastBill, creditLimit;
  Real48 due, due30, due60, due90;
  std::array<Real48, 12> months{};
  Real48 year, interest;

  // The image of a new account and of record 0: all zero but the two dates
  // ("  -  -  ") and the assigned account number (ten blanks).
  static AccountRecord Blank();

  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);

  // Twelve months and the year, in the order the group totals keep them.
  std::array<double, 13> Spent() const;
};

}  // namespace vma
