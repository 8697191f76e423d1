// The record of payments: how each payment was split over the aging
// buckets, the customers each bill run aged, and the payments reversed, so
// that a payment can be taken back exactly (payment_reversal.h).
//
// SPLITyy.VMA (yy the year, as the journals have it): records of 160 bytes
// in the order posted, appended in the same change of the disk as the
// posting they belong to and never rewritten. A record torn at the end (a
// damaged file) is not read, and the next one is written over it.
// Integers little-endian; dates are YYYYMMDD, unsigned 32.
//   OFFSET SIZE DESCRIPTION
//        0    1 kind: 'P' a payment, 'A' a customer aged by the bill run,
//               'R' a payment reversed
//        1    1 side: 0 customers, 1 suppliers
//        2    2 account number
//        4    4 the day it was posted
//        8    4 'P', 'R': its record in that day's journal (RCmmddyy.VMA or
//               PYmmddyy.VMA), counted from 0
//       12    4 'R': the day of the payment reversed
//       16    4 'R': that payment's record in the journal of its day
//       20    6 'P': the amount paid, Real48
//       26    2 'P': the check number, signed
//       28   66 'P': the account as the payment found it (account_image.h)
//       94   66 'P': the account as the payment left it
// Fields a kind does not use are zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "accounts/account_image.h"
#include "ledger/journal.h"
#include "records/real48.h"

namespace vma {

inline constexpr int kPaymentRecordBytes = 160;
inline constexpr uint8_t kPaymentMade = 'P', kAccountAged = 'A', kPaymentReversed = 'R';

struct PaymentRecord {
  uint8_t kind = 0;
  uint8_t side = 0;
  uint16_t account = 0;
  uint32_t day = 0;
  uint32_t entry = 0;
  uint32_t paidOn = 0;
  uint32_t paidEntry = 0;
  Real48 amount;
  int16_t checkNumber = 0;
  AccountImage before, after;

  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

std::string PaymentRecordFileName(int year);  // "SPLIT26.VMA"
// The whole records of a year's file (none when it is missing); the I/O result.
int ReadPaymentRecords(int year, std::vector<PaymentRecord>* records);
// Appends a record to the file of its day's year, within the posting under
// way; false when it could not be written (the disk question was asked).
bool AppendPaymentRecord(const PaymentRecord& record);
// The bill run has aged a customer today.
bool NoteAccountAged(uint16_t account);

// The bill runs that have aged a customer since a posting of `day`: every
// one after that day, and one of that day too when the account had not
// been billed yet that day (`lastBillDate`, the account's date of the last
// bill as the posting found it; a customer is billed once a day at most).
int BillRunsSince(uint16_t account, uint32_t day, const std::string& lastBillDate);

}  // namespace vma
