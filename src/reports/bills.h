// The monthly bill run and the reprint of old bills (receivables side).
//
// The bill run charges interest on each customer's 30-, 60- and 90-day
// amounts, prints a bill from the STATMENT template, keeps a copy of it on
// disk, ages the account by one month and posts the interest charged to the
// day's receipts journal.
//
// Statement copy: a plain text file, archive path + the account number in 5
// digits + ".STM" (00125.STM), holding exactly the lines printed for that
// account's latest bill, each ended by CR LF.
//
// A run that stops part-way (printer or disk failure, pause answered N)
// never charges an account twice and never loses its aging:
//   - per account, the bill is printed first; only a bill printed whole is
//     charged: the interest, the aging, the amount spent this month and the
//     date of the last bill go to the disk together in one record write,
//     synced before the next account is begun;
//   - a bill that did not print whole leaves its account as it was, and its
//     half-written statement copy is removed;
//   - the interest of the accounts actually charged is posted as one
//     journal entry when the run ends, whether it ran to its end or not;
//   - the date of the last bill marks an account as billed: an account
//     billed today is not billed again today, so running the bills again
//     after a stop charges only the accounts the stopped run did not reach.
// When a run stops after charging accounts, skips accounts billed earlier
// today, or cannot post its interest, a notice in the centre window says so
// and waits for a key.
#pragma once

#include <cstdint>
#include <string>

#include "accounts/account_record.h"
#include "records/real48.h"

namespace vma {

// Accounts in these groups are never billed.
inline constexpr int kHighestBilledGroup = 95;

// Why a bill run ended.
enum class BillRunEnd {
  kNotStarted,   // Esc at a prompt, refused selection, missing template
  kCompleted,    // every position of the range was taken
  kPaused,       // the pause question was answered with other than Y
  kPrintFailed,  // a bill did not print whole (printer, disk, template)
  kLoadFailed,   // an account could not be read
  kWriteFailed,  // a printed bill's account could not be written
};

// What the last bill run did; the template reads the interest through
// g_merge.interest.
struct BillRunState {
  // The account being billed: its interest sum (30 + 60 + 90).
  Real48 interestSum;
  // The interest of the accounts charged so far in this run.
  Real48 interestTotal;
  int charged = 0;        // accounts charged (written)
  int billedToday = 0;    // accounts skipped: billed earlier today
  bool interestPosted = false;
  BillRunEnd end = BillRunEnd::kNotStarted;
};

extern BillRunState g_bills;

// Interest on an amount at a rate in percent: amount * rate is the interest
// in cents, put on the cent by RoundCents (0.51 away from zero).
Real48 BillInterest(const Real48& amount, const Real48& rate);

// Ages a record by one month after its bill: interest to date += the sum;
// 90 := 90 + 60; 60 := 30; 30 := currently due + the sum; currently due :=
// 0; a 30-day amount below 0 moves to currently due, so a credit stays
// current.
void AgeAccount(AccountRecord& record, double interestSum);

// The statement copy's file name (without the archive path): "00125.STM".
std::string StatementFileName(uint32_t accountNumber);

// The bill run: menu letter M on the receivables side (Manager).
void PrintMonthlyBills();

// "Customer #" (payables: "Supplier #") on row 13 with a 5-digit field at
// column 43; false after Esc. A number below 0 is refused and asked again.
bool AskAccountNumber(int32_t* number);

// Reprints an account's statement copy: menu letter N on the receivables
// side (Manager).
void PrintOldBill();

void ResetBillState();

}  // namespace vma
