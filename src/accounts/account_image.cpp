// The account image packed and unpacked, and a posting taken off an account.
#include "accounts/account_image.h"

#include <algorithm>

#include "records/bytes.h"

namespace vma {

namespace {

// Copies the fields a posting changes out of an account record, packs them into fixed offsets, and
// takes a posting off a record again. TakeOffAccount treats buckets, spending, last payment and
// last bill separately: each gets its old value back only while the record still matches the image
// the posting left. Buckets that no longer match are corrected by amounts instead, which Aged
// shifts and AddToBuckets spreads. Those sums run in whole cents, so fractions of a cent do not
// build up.
int64_t Cents(const Real48& amount) { return CentsOf(amount.ToDouble()); }
Real48 FromCents(int64_t cents) { return Real48::Of(double(cents) / 100.0); }

bool SameBuckets(const AgingBuckets& a, const AgingBuckets& b) {
  return a.due == b.due && a.due30 == b.due30 && a.due60 == b.due60 && a.due90 == b.due90;
}

void SetBuckets(AccountRecord& record, const AgingBuckets& b) {
  record.due = b.due;
  record.due30 = b.due30;
  record.due60 = b.due60;
  record.due90 = b.due90;
}

// Adds the amounts, the oldest bucket first; an aged bucket that a negative
// amount would take below nothing passes the rest on to the next younger.
void AddToBuckets(AccountRecord& record, BucketCents add) {
  int64_t* carry[3] = {&add.due60, &add.due30, &add.due};
  Real48* aged[3] = {&record.due90, &record.due60, &record.due30};
  int64_t* amounts[3] = {&add.due90, &add.due60, &add.due30};
  // A shortfall goes into the next amount before its turn comes. With 30.00 held at 90 days and
  // -50.00 to add, 90 days drops to 0 and -20.00 joins the 60-day amount.
  for (int i = 0; i < 3; ++i) {
    const int64_t held = Cents(*aged[i]);
    int64_t amount = *amounts[i];
    if (amount < 0 && held + amount < 0) {
      // A bucket already at or below zero gives nothing: taken is 0, the bucket keeps its value
      // and the whole amount moves on.
      const int64_t taken = -std::max<int64_t>(held, 0);
      *carry[i] += amount - taken;
      amount = taken;
    }
    *aged[i] = FromCents(held + amount);
  }
  record.due = FromCents(Cents(record.due) + add.due);
}

void PutBackSpending(AccountRecord& record, const TakenOff& p, int month) {
  // Keeps the array index below within 0 to 11 whatever month is passed.
  const int m = std::clamp(month, 1, 12);
  Real48& spent = record.months[size_t(m - 1)];
  // An image without spending has month 0, which never equals m, so such a posting takes the
  // subtraction path.
  if (p.before.month == m && p.after.month == m && spent == p.after.spent) {
    spent = p.before.spent;
  } else if (p.spent != 0) {
    spent = Real48::Of(spent.ToDouble() - p.spent);
  }
}

}  // namespace

AccountImage AccountImage::Of(const AccountRecord& record, int month) {
  AccountImage image;
  image.buckets = BucketsOf(record);
  image.lastPayment = record.lastPayment;
  image.lastPaymentDate = record.lastPaymentDate;
  image.checkNumber = record.checkNumber;
  image.lastBill = record.lastBill;
  image.lastBillDate = record.lastBillDate;
  // Any other month leaves image.month at 0, the mark for no spending kept.
  if (month >= 1 && month <= 12) {
    image.month = uint8_t(month);
    image.spent = record.months[size_t(month - 1)];
  }
  return image;
}

void AccountImage::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Real(0, buckets.due);
  w.Real(6, buckets.due30);
  w.Real(12, buckets.due60);
  w.Real(18, buckets.due90);
  w.Real(24, lastPayment);
  w.Str(30, lastPaymentDate);
  w.I16(39, checkNumber);
  w.Real(41, lastBill);
  w.Str(47, lastBillDate);
  w.U8(56, month);
  w.Real(57, spent);
  // Written out so that the last three bytes do not depend on what the caller's buffer held.
  const uint8_t zeros[3] = {};
  w.Raw(63, zeros, sizeof zeros);
}

void AccountImage::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  buckets = {r.Real(0), r.Real(6), r.Real(12), r.Real(18)};
  lastPayment = r.Real(24);
  lastPaymentDate = r.Str<8>(30);
  checkNumber = r.I16(39);
  lastBill = r.Real(41);
  lastBillDate = r.Str<8>(47);
  month = r.U8(56);
  spent = r.Real(57);
}

BucketCents CentsAdded(const AgingBuckets& before, const AgingBuckets& after) {
  return {Cents(after.due) - Cents(before.due), Cents(after.due30) - Cents(before.due30),
          Cents(after.due60) - Cents(before.due60), Cents(after.due90) - Cents(before.due90)};
}

BucketCents Aged(const BucketCents& cents, int billRuns) {
  BucketCents out = cents;
  // The right side is built from the old values before it is assigned. {10, 20, 30, 40} becomes
  // {0, 10, 20, 70} after one run and {0, 0, 10, 90} after two.
  for (int i = 0; i < billRuns; ++i) out = {0, out.due, out.due30, out.due60 + out.due90};
  return out;
}

void TakeOffAccount(AccountRecord& record, const TakenOff& p, int month) {
  if (p.bucketsKept && p.agedSince == 0 && SameBuckets(BucketsOf(record), p.after.buckets)) {
    SetBuckets(record, p.before.buckets);
  } else {
    // The amounts are aged first and negated after, so that each is taken from the bucket its
    // money has moved to.
    const BucketCents aged = Aged(p.added, p.agedSince);
    AddToBuckets(record, {-aged.due, -aged.due30, -aged.due60, -aged.due90});
  }
  PutBackSpending(record, p, month);
  // The three fields go back together or not at all; a difference in one means another payment
  // stands there.
  if (record.lastPayment == p.after.lastPayment && record.lastPaymentDate == p.after.lastPaymentDate &&
      record.checkNumber == p.after.checkNumber) {
    record.lastPayment = p.before.lastPayment;
    record.lastPaymentDate = p.before.lastPaymentDate;
    record.checkNumber = p.before.checkNumber;
  }
  if (record.lastBill == p.after.lastBill && record.lastBillDate == p.after.lastBillDate) {
    record.lastBill = p.before.lastBill;
    record.lastBillDate = p.before.lastBillDate;
  }
}

}  // namespace vma
