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
// Each account billed is one change of the disk (tui/posting.h): its new
// record (interest, aging, amount spent this month, date of the last bill),
// its statement copy, the note that it was aged (SPLITyy.VMA, which a
// payment reversed later reads), and its share of the run's interest entry in the
// journal and the year's totals. So a run that stops part-way (printer or
// disk failure, pause answered N, the program ended or killed) never
// charges interest that the journal lacks, and never charges an account
// twice:
//   - the first account charged posts the run's "Interest" entry; each
//     later one adds its share to that same record and to the totals;
//   - a bill that did not print whole changes nothing: its account, its
//     old statement copy and the journal stay as they were;
//   - the date of the last bill marks an account as billed: an account
//     billed today is not billed again today, so running the bills again
//     after a stop charges only the accounts the stopped run did not reach
//     (and posts their interest as an entry of its own).
// When a run stops after charging accounts, or skips accounts billed earlier
// today, a notice in the centre window says so and waits for a key.
#pragma once

#include <cstdint>
#include <string>

#include "accounts/account_record.h"
#include "ledger/journal.h"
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
  // The run's interest entry, once the first share is posted.
  JournalPlace interestEntry;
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
