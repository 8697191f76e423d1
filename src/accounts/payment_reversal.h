// Taking a payment back, on either side (R on the account panel, Manager
// only): a window of the selected account's payments of this year, as the
// journals hold them, with those taken back marked; the one chosen and
// confirmed is taken back in one change of the disk:
//   - the account as it was before the payment (account_image.h tells how,
//     also for a payment made before its split was recorded, or one the
//     bill run has aged since);
//   - a reversal in today's journal and the year's totals: a payment of
//     minus the amount, "Reversal" as its transaction, the payment's check
//     number and day (journal.h);
//   - the reversal noted in the record of payments (payment_records.h), so
//     that no payment is taken back twice;
//   - for a supplier, the check voided in the register with its own number,
//     unless a void of it is there already; the next check number stays.
// The check register's F5 Void on a check that a supplier's payment wrote
// asks whether to take that payment back too (PaymentVoidHooks).
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/account_image.h"
#include "ledger/check_register.h"
#include "records/real48.h"

namespace vma {

// A payment as the journals hold it.
struct PaymentOnFile {
  uint32_t day = 0;    // YYYYMMDD
  uint32_t entry = 0;  // its record in the day's journal, from 0
  uint16_t account = 0;
  Real48 amount;
  int checkNumber = 0;
  bool reversed = false;
};

// The payments of a side in every daily journal (of one account, or of
// every account for 0), in the order of their days and records, those
// taken back marked.
std::vector<PaymentOnFile> PaymentsOnFile(int side, uint16_t account);

// How a payment is taken off the account of the side as it is now: by the
// record of its split, or, for a payment made before the split was
// recorded, by its amount alone.
TakenOff PaymentTakenOff(int side, const PaymentOnFile& payment, const AccountRecord& now);

// Takes a payment of the account at the selected position of the current
// side back, in one posting (joined to one under way). With voidCheck a
// supplier's check is voided in the register too. True when it stands.
bool ReversePayment(const PaymentOnFile& payment, bool voidCheck);

// R on the account panel.
void ReversePaymentOfAccount();

// What the check register asks of a void (ledger/check_register.h).
CheckVoidHooks PaymentVoidHooks();

}  // namespace vma
