// The Payment action: the payment window with its amount and check number
// fields, the application of the amount to the aging buckets, and the save,
// one change of the account, the check register and the journal.
#include "accounts/payments.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "accounts/account_file.h"
#include "accounts/account_screen.h"
#include "accounts/payment_records.h"
#include "ledger/check_printout.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/print_state.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

PaymentState g_payment;

namespace {

// Whole cents, by the program's one rounding rule; the buckets the program
// wrote and the amounts the field editor gives are whole cents already, so
// for them this changes nothing.
int64_t Cents(const Real48& amount) { return CentsOf(RoundCents(amount.ToDouble() * 100)); }

Real48 FromCents(int64_t cents) { return Real48::Of(double(cents) / 100.0); }

std::string FourDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

void DrawPaymentWindow() {
  DrawWindow(6, 23, 10, 58, Bright(11), Bright(11));
  PutAttrText(kPaymentRow, 25, Normal(10), "Payment $");
  PutAttrText(kPaymentRow, 46, Normal(10), "Check #");
  FillRow(kPaymentRow, kPaymentAmountCol, kPaymentAmountWidth, kFieldFiller, Bright(11));
}

void ShowCheckNumber(int checkNumber) { PutText(kPaymentRow, kPaymentCheckCol, FourDigits(checkNumber)); }

// The check number field: 0 to 9999; anything else beeps and is asked
// again. The exit code tells how the field was left.
int EnterCheckNumber() {
  for (;;) {
    const int32_t value = EnterInteger(kPaymentRow, kPaymentCheckCol, kPaymentCheckWidth);
    if (g_tk.exitCode == kExitEsc) return value;
    if (value >= 0 && value <= kHighestCheckNumber) return value;
    RejectKey();
  }
}

// How the payment was split, for a reversal to take it back exactly: the
// account as it was and as the payment leaves it, and the payment's place
// in today's journal (the entry just posted).
PaymentRecord SplitOf(const AccountRecord& before, const AccountRecord& after) {
  PaymentRecord r;
  r.kind = kPaymentMade;
  r.side = uint8_t(g_state.side == 1 ? 1 : 0);
  r.account = after.number;
  r.day = Today();
  r.entry = uint32_t(g_journal.lastPlace.at / kJournalRecordBytes);
  r.amount = g_payment.amount;
  r.checkNumber = int16_t(g_payment.checkNumber);
  r.before = AccountImage::Of(before, 0);
  r.after = AccountImage::Of(after, 0);
  return r;
}

// The supplier's check printed before anything is posted. Once some of it
// may have reached paper its number is used, posted or not: VMA.ENV says so
// at once, so the number is never offered again.
bool PrintSupplierCheck(const AccountRecord& supplier, bool* numberUsed) {
  const auto& print = GetCheckHooks().print;
  if (!print) return true;
  CheckPrintout check;
  check.number = g_payment.checkNumber;
  check.date = g_status.today.substr(0, 8);
  check.payee = supplier.name1.Str();
  check.street = supplier.street1.Str();
  check.city = supplier.city1.Str();
  check.amount = g_payment.amount;
  check.memo = SupplierCheckMemo(supplier);
  return print(check, [numberUsed] {
    *numberUsed = true;
    g_state.nextCheck = int16_t(CheckNumberAfter(g_payment.checkNumber));
    WriteStateFileNow();
  });
}

// The save of a payment: the account, the supplier's check with the next
// check number (VMA.ENV), the journal entry and the record of the payment's
// split are one change of the disk, so they are stored together or not at
// all; a payment not stored leaves the memory as it was too.
bool SavePayment(const AccountRecord& original) {
  ShowSaving();
  const bool payables = g_state.side == 1;
  AccountRecord& a = g_accounts.record;
  a = original;
  // Declared before the posting, whose end may still read it.
  bool numberUsed = false;
  Posting posting;
  posting.Keep(g_accounts.record);
  posting.Keep(g_checks);
  posting.Keep(g_state.checkCarryOver);
  // A number that may have reached paper stays used, posted or not.
  posting.PutBackWith([&numberUsed, next = g_state.nextCheck] {
    if (!numberUsed) g_state.nextCheck = next;
  });
  a.due = g_payment.buckets.due;
  a.due30 = g_payment.buckets.due30;
  a.due60 = g_payment.buckets.due60;
  a.due90 = g_payment.buckets.due90;
  a.lastPaymentDate.Set(g_status.today.substr(0, 8));
  a.lastPayment = g_payment.amount;
  a.checkNumber = int16_t(g_payment.checkNumber);
  // A payment is not money spent: nothing goes to the group totals.
  g_accounts.postPending = false;
  bool stored = posting.Began() && (!payables || PrintSupplierCheck(a, &numberUsed)) && WriteAccount();
  if (stored && payables) stored = AppendCheck(g_payment.checkNumber, a.number, a.name1.Str(), g_payment.amount);
  if (stored) {
    PreparePaymentEntry(a.number, g_payment.checkNumber, g_payment.amount);
    stored = PostJournalEntry();
  }
  if (stored) stored = AppendPaymentRecord(SplitOf(original, a));
  if (stored && payables) {
    // The next check number goes with the check: a run cut short after the
    // payment never offers this number again.
    g_state.nextCheck = int16_t(CheckNumberAfter(g_payment.checkNumber));
    WriteStateFile();
  }
  if (stored) stored = posting.Commit();
  if (!stored) {
    posting.Abandon();
    AccountBalance();
    return false;
  }
  AccountBalance();
  g_payment.saved = true;
  return true;
}

}  // namespace

AgingBuckets ApplyPayment(const AgingBuckets& buckets, const Real48& amount) {
  int64_t left = Cents(amount);
  int64_t due = Cents(buckets.due);
  int64_t aged[3] = {Cents(buckets.due90), Cents(buckets.due60), Cents(buckets.due30)};
  bool applied = false;
  for (int64_t& bucket : aged) {
    if (left > bucket) {
      left -= bucket;
      bucket = 0;
      continue;
    }
    bucket -= left;
    applied = true;
    break;
  }
  if (!applied) due -= left;
  return {FromCents(due), FromCents(aged[2]), FromCents(aged[1]), FromCents(aged[0])};
}

AgingBuckets BucketsOf(const AccountRecord& record) {
  return {record.due, record.due30, record.due60, record.due90};
}

std::string SupplierCheckMemo(const AccountRecord& supplier) {
  std::string assigned = supplier.assignedNumber.Str();
  assigned.erase(assigned.find_last_not_of(' ') + 1);
  return assigned.empty() ? "" : "Acct " + assigned;
}

int ProposedCheckNumber() {
  const int next = g_state.nextCheck;
  // A value no check can have (a damaged state file) starts again at 1.
  return next >= 0 && next <= kHighestCheckNumber ? next : 1;
}

int CheckNumberAfter(int checkNumber) {
  return checkNumber >= kHighestCheckNumber || checkNumber < 0 ? 1 : checkNumber + 1;
}

bool EnterPayment() {
  g_payment = PaymentState{};
  if (AccountCount() == 0) return false;
  // The account read below is the drive check this request is for.
  RequestDiskFullTest();
  if (!FindAccountNumber(false) || SelectedAccountPosition() == 0) {
    // Unused, it would fall on some later check.
    g_print.diskFullTest = false;
    RestoreWholeMainScreen();
    return false;
  }
  if (!ShowAccount(false)) {
    // The search's key bar is still up.
    RestoreWholeMainScreen();
    return false;
  }
  const AccountRecord original = g_accounts.record;
  // Amounts no field could hold (a damaged file) are never worked with.
  if (!IsMoney(original.due.ToDouble()) || !IsMoney(original.due30.ToDouble()) ||
      !IsMoney(original.due60.ToDouble()) || !IsMoney(original.due90.ToDouble())) {
    ShowNotice(kDamagedAmountNotice);
    RestoreWholeMainScreen();
    return false;
  }
  const bool payables = g_state.side == 1;
  const int recorded = original.checkNumber;
  g_payment.checkNumber =
      payables ? ProposedCheckNumber() : (recorded >= 0 && recorded <= kHighestCheckNumber ? recorded : 0);

  DrawPaymentWindow();
  ShowFormHelpBar();
  for (;;) {
    ShowCheckNumber(g_payment.checkNumber);
    const Real48 amount = EnterAmount(kPaymentRow, kPaymentAmountCol, kPaymentAmountWidth);
    int exit = g_tk.exitCode;
    if (exit == kExitEsc) break;
    if (exit == kExitPrevious) continue;
    // A payment only lowers what is owed: a negative amount would add to
    // the 90-day bucket and write a check that reads as a deposit.
    if (amount.ToDouble() < 0) {
      RejectKey();
      continue;
    }
    // A fresh copy each time: only the amount entered last counts.
    g_payment.amount = amount;
    g_payment.buckets = ApplyPayment(BucketsOf(original), amount);
    PutText(kPaymentRow, kPaymentAmountCol, FormatMoney(amount, kPaymentAmountWidth));
    if (exit == kExitAccepted) {
      const int checkNumber = EnterCheckNumber();
      exit = g_tk.exitCode;
      if (exit == kExitEsc) break;
      g_payment.checkNumber = checkNumber;
    }
    if (exit != kExitSave) continue;
    // An empty amount saved by a stray F3 would still write a check and a
    // journal entry.
    if (g_payment.amount.IsZero()) {
      RejectKey();
      continue;
    }
    SavePayment(original);
    break;
  }
  RestoreWholeMainScreen();
  return g_payment.saved;
}

void ResetPaymentState() { g_payment = PaymentState{}; }

}  // namespace vma
