// What a posting changed of an account, kept so that the posting can be
// taken off again: the account as the posting found it and as it left it,
// and the rules by which a reversal puts it back.
//
// Account image: 66 bytes, integers little-endian
//   OFFSET SIZE DESCRIPTION
//        0   24 currently due, 30, 60 and 90 days past due, 4 x Real48
//       24    6 amount of the last payment, Real48
//       30    9 date of the last payment, ShortString[8] (filler kept)
//       39    2 check number of the last payment, signed
//       41    6 total of the last bill (payables: payable), Real48
//       47    9 date of the last bill (payables: payable), ShortString[8]
//       56    1 month of the spending below, 1-12; 0 when none is kept
//       57    6 amount spent in that month, Real48
//       63    3 zero
//
// Taking a posting off: a field that still holds what the posting left gets
// back what it held before, byte for byte, so that an account nothing else
// has touched since is exactly as if the posting had never been made. Where
// something has moved it since:
//   - the buckets get the opposite of what the posting added to each; when
//     the bill run has aged the account since, each amount is taken one
//     bucket older for every bill run (currently due to 30 days, 30 to 60,
//     60 and 90 to 90), where that money stands now. An amount taken off an
//     aged bucket that no longer holds it is taken from the younger ones,
//     and what is left from currently due, which may become a credit;
//   - spending is taken off the month of today, as every posting today
//     adds to it;
//   - the last payment and the last bill are left as they are: a later one
//     stands there now.
#pragma once

#include <array>
#include <cstdint>

#include "accounts/account_record.h"
#include "accounts/payments.h"
#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr int kAccountImageBytes = 66;

struct AccountImage {
  AgingBuckets buckets;
  Real48 lastPayment;
  ShortString<8> lastPaymentDate;
  int16_t checkNumber = 0;
  Real48 lastBill;
  ShortString<8> lastBillDate;
  uint8_t month = 0;  // 0: no spending kept
  Real48 spent;

  // The record's fields, with the spending of a month (0: none).
  static AccountImage Of(const AccountRecord& record, int month);
  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

// Whole cents a posting added to each bucket.
struct BucketCents {
  int64_t due = 0, due30 = 0, due60 = 0, due90 = 0;
};

BucketCents CentsAdded(const AgingBuckets& before, const AgingBuckets& after);
// The amounts a bucket at a time older for each of `billRuns` bill runs.
BucketCents Aged(const BucketCents& cents, int billRuns);

// A posting to be taken off an account.
struct TakenOff {
  AccountImage before, after;
  // The images hold the buckets the posting found and left (a posting that
  // kept no record of them knows only what it added).
  bool bucketsKept = false;
  BucketCents added;
  // Bill runs that have aged the account since the posting.
  int agedSince = 0;
  // What the posting added to its month's spending.
  double spent = 0;
};

// Takes the posting off the record, by the rules above; `month` is today's.
void TakeOffAccount(AccountRecord& record, const TakenOff& posting, int month);

}  // namespace vma
