// The Payment action of the account panel: money received from a customer
// or paid to a supplier, applied to the account's four aging buckets from
// the oldest one down, written to the account, posted to the day's journal
// and, for a supplier, written into the check register with the next check
// number and its check printed (a check that does not print posts nothing).
//
// The buckets are the account record's currently due, 30, 60 and 90 days
// past due (account_record.h); the balance is their sum. While a payment is
// typed the record is not touched: the payment works on a copy of the
// buckets, taken again from the record each time the amount is read, and
// nothing reaches a file before F3.
#pragma once

#include <string>

#include "accounts/account_record.h"
#include "records/real48.h"

namespace vma {

// The payment window: rows 6-10, columns 23-58.
inline constexpr int kPaymentRow = 8;
inline constexpr int kPaymentAmountCol = 34;
inline constexpr int kPaymentAmountWidth = 10;
inline constexpr int kPaymentCheckCol = 53;
inline constexpr int kPaymentCheckWidth = 4;
// Check numbers are 4 digits.
inline constexpr int kHighestCheckNumber = 9999;

struct AgingBuckets {
  Real48 due;    // currently due (below 0: a credit)
  Real48 due30;  // 30 days past due
  Real48 due60;  // 60 days past due
  Real48 due90;  // 90 days past due and older
};

// The payment being typed: the copy of the buckets with the amount applied,
// the amount and the check number.
struct PaymentState {
  AgingBuckets buckets;
  Real48 amount;
  int checkNumber = 0;
  // The last payment reached the account, the journal and, for a supplier,
  // the check register.
  bool saved = false;
};

extern PaymentState g_payment;

// The amount taken from the 90-, 60- and 30-day buckets in turn, each
// emptied before the next younger one is touched; what is left comes off
// currently due, which may go below 0. The arithmetic is in whole cents.
AgingBuckets ApplyPayment(const AgingBuckets& buckets, const Real48& amount);
AgingBuckets BucketsOf(const AccountRecord& record);

// The check number a supplier payment proposes: the state file's next
// check number, kept to 4 digits.
int ProposedCheckNumber();
// The number after a check: 1 follows 9999.
int CheckNumberAfter(int checkNumber);

// The memo of a check to a supplier: the number under which the supplier
// knows the account ("Acct 55-1234"), blank when none is recorded.
std::string SupplierCheckMemo(const AccountRecord& supplier);

// The Payment action (key P of the account panel), on either side: finds
// the account by number, reads it, takes the amount and the check number
// and saves on F3. True when the payment was saved.
bool EnterPayment();

void ResetPaymentState();

}  // namespace vma
