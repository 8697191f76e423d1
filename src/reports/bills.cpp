// The monthly bill run (interest, statement, statement copy, aging, the
// interest journal entry) and the reprint of a kept statement copy.
#include "reports/bills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "accounts/account_file.h"
#include "core/config_block.h"
#include "core/state_record.h"
#include "core/status_line.h"
#include "ledger/journal.h"
#include "platform/disk.h"
#include "platform/platform.h"
#include "print/print_state.h"
#include "print/print_stream.h"
#include "reports/account_lists.h"
#include "reports/template_merge.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

BillRunState g_bills;

namespace {

constexpr int kPromptRow = 13;
// The inside of the centre window (rows 10-16, columns 25-56).
constexpr int kInsideCol = 26;
constexpr int kInsideWidth = 30;
constexpr int kNoticeTop = 11;
constexpr int kNoticeBottom = 15;

void ClearRow(int row) { PutText(row, kInsideCol, std::string(kInsideWidth, ' ')); }

void Prompt(int col, const std::string& text) {
  ClearRow(kPromptRow);
  PutText(kPromptRow, col, text);
}

// Selects a key position in the account panel, so that ReadAccount and
// WriteAccount work on it.
void Select(int position) {
  g_lists.top[kAccountList] = position;
  g_lists.cursor[kAccountList] = 0;
}

std::string FiveDigits(int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", int(number));
  return text;
}

// Whole cents of an amount. A damaged record may hold amounts far beyond
// any field's width: they are held at a bound, so sums of them stay whole.
int64_t Cents(const Real48& amount) {
  constexpr double kLimit = 1e15;
  return std::llround(std::clamp(amount.ToDouble() * 100, -kLimit, kLimit));
}

// A copy that does not hold a whole bill of a charged account must not be
// reprinted as the account's last bill.
void RemoveStatementCopy(uint16_t number) {
  platform::P().disk().Remove(g_config.archivePath.Str() + StatementFileName(number));
}

// The range of key positions and the group filter of one run.
struct BillRange {
  int first = 1;
  int last = 0;
  int group = 0;
};

// The run's questions; false when the run ends before it starts.
bool AskBillRange(int selected, BillRange* range) {
  Prompt(32, "Single Bill (Y/N)?");
  AskYesNo();
  if (g_tk.exitCode == kExitEsc) return false;
  if (g_tk.resultCode == 'Y') {
    // The non-active row (or an empty one) is no account to bill.
    if (selected < 1 || selected > AccountCount()) {
      RejectKey();
      return false;
    }
    *range = {selected, selected, 0};
    return true;
  }
  int group = 0;
  if (!AskGroup(&group)) return false;
  *range = {1, AccountCount(), group};
  return true;
}

// Checked before any account is touched, so that a missing template
// changes nothing (not even a statement copy).
bool StatementTemplateOpens() {
  const std::string name = TemplateFileName(kSlotStatement);
  platform::DosFile file;
  const int rc = platform::IsPlainFileName(name) ? platform::P().disk().OpenRead(name, &file)
                                                : platform::kIoInvalidName;
  if (rc == platform::kIoOk) {
    file.Close();
    return true;
  }
  SetMessageTemplateName(name);
  ShowMessage(msg::kTemplateNotFound);
  ++g_print.abortFlag;
  g_tk.resultCode = rc;
  return false;
}

// What became of one account of the range.
enum class Billing { kCharged, kPassed, kStop };

// Bills the account at the selected position.
Billing BillSelectedAccount() {
  if (!ReadAccount()) {
    g_bills.end = BillRunEnd::kLoadFailed;
    return Billing::kStop;
  }
  AccountRecord& a = g_accounts.record;
  const double balance = g_accounts.balance;
  if (BalanceBelowOneCent() && g_config.zeroBalanceBills != 1) return Billing::kPassed;
  // Billed already today (by this run before it stopped, or an earlier
  // one): billing it again would charge its interest twice.
  if (a.lastBillDate.Str() == g_status.today) {
    ++g_bills.billedToday;
    return Billing::kPassed;
  }

  g_merge.interest = {BillInterest(a.due30, g_config.interest30), BillInterest(a.due60, g_config.interest60),
                      BillInterest(a.due90, g_config.interest90)};
  const int64_t sumCents = Cents(g_merge.interest[0]) + Cents(g_merge.interest[1]) + Cents(g_merge.interest[2]);
  const double sum = double(sumCents) / 100.0;
  g_bills.interestSum = Real48::Of(sum);
  const int month = std::clamp(platform::P().Now().month, 1, 12);
  Real48& spent = a.months[size_t(month - 1)];
  spent = Real48::Of(spent.ToDouble() + sum);
  a.lastBill = Real48::Of(balance + sum);

  const bool archiving = g_config.diskArchiving == 1;
  const bool copy = PrintingToDisk() || (archiving && g_print.archiveCopy);
  if (copy) OpenDiskFile(StatementFileName(a.number));
  PrintTemplate(kSlotStatement);
  // Taken before the close: a copy that fails at the close must not stop
  // the bills going to the printer.
  const int printed = g_tk.resultCode;
  CloseDiskFile();
  if (printed != 0 || g_print.abortFlag != 0) {
    if (copy) RemoveStatementCopy(a.number);
    g_bills.end = BillRunEnd::kPrintFailed;
    return Billing::kStop;
  }
  // With a printer port a failed copy only stops the copies (the stream
  // has said so and turned the archive switch off).
  const bool copyLost = copy && !g_print.archiveCopy;

  AgeAccount(a, sum);
  a.lastBillDate.Set(g_status.today);
  SetAmountToPost(g_bills.interestSum);
  // One synced record write charges the interest, ages the account and
  // marks it billed, all or nothing.
  if (!WriteAccount()) {
    if (copy) RemoveStatementCopy(a.number);
    g_bills.end = BillRunEnd::kWriteFailed;
    return Billing::kStop;
  }
  // Archiving is on but this run can no longer keep copies: the old copy
  // no longer holds the account's latest bill.
  if (copyLost || (archiving && !copy)) RemoveStatementCopy(a.number);
  ++g_bills.charged;
  g_bills.interestTotal = Real48::Of(double(Cents(g_bills.interestTotal) + sumCents) / 100.0);
  return Billing::kCharged;
}

// Posts the interest charged; false when the journal did not get it.
bool PostInterest(const Real48& total) {
  for (;;) {
    PrepareInterestEntry(total);
    g_tk.resultCode = 0;
    if (PostJournalEntry()) return true;
    // The journal could not take its record back after the year's totals
    // failed: posting again would enter it twice.
    if (g_journal.journalStored) return true;
    // Other errors have been asked about already; a full disk is only
    // reported, so a retry is offered here, once room has been made.
    if (g_tk.resultCode != 0) return false;
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') return false;
  }
}

void PutCentred(int row, const std::string& text) {
  PutText(row, kInsideCol + (kInsideWidth - int(text.size())) / 2, text);
}

// Tells the user what a run that did not simply finish has left.
void ShowRunNotice(bool interestUnposted) {
  std::vector<std::string> lines;
  const bool stopped = g_bills.end != BillRunEnd::kCompleted && g_bills.end != BillRunEnd::kNotStarted;
  if (stopped && g_bills.charged > 0) {
    lines.push_back("Stopped After " + std::to_string(g_bills.charged) + " Bill(s)");
    lines.push_back("Run Again Today to Finish");
  }
  if (g_bills.billedToday > 0) lines.push_back(std::to_string(g_bills.billedToday) + " Already Billed Today");
  if (interestUnposted) lines.push_back("Interest NOT Posted" + FormatMoney(g_bills.interestTotal, 11));
  if (lines.empty()) return;
  for (int row = kNoticeTop; row <= kNoticeBottom; ++row) ClearRow(row);
  int row = kNoticeTop;
  for (const auto& line : lines) PutCentred(row++, line);
  PutCentred(kNoticeBottom, "Press any key");
  platform::P().Present();
  WaitKey();
}

void RunBills(const BillRange& range) {
  Prompt(29, "Printing Monthly Bill(s)");
  platform::P().Present();
  g_bills = BillRunState{};
  g_print.abortFlag = 0;
  if (!StatementTemplateOpens()) return;
  g_print.archiveCopy = true;
  g_bills.end = BillRunEnd::kCompleted;
  for (int position = range.first; position <= range.last; ++position) {
    if (KeyWaiting()) {
      CheckPause(msg::kPrintingPaused);
      if (g_tk.resultCode != 'Y') {
        g_bills.end = BillRunEnd::kPaused;
        break;
      }
    }
    const int group = GroupAt(position);
    if (group > kHighestBilledGroup) continue;
    if (range.group > 0 && group != range.group) continue;
    Select(position);
    if (BillSelectedAccount() == Billing::kStop) break;
  }
  g_print.archiveCopy = false;
  // The interest of every account charged reaches the journal, also when
  // the run stopped part-way: those accounts will not be billed again today.
  bool unposted = false;
  if (Cents(g_bills.interestTotal) != 0) {
    g_bills.interestPosted = PostInterest(g_bills.interestTotal);
    unposted = !g_bills.interestPosted;
  }
  ShowRunNotice(unposted);
}

}  // namespace

Real48 BillInterest(const Real48& amount, const Real48& rate) {
  return Real48::Of(RoundCents(amount.ToDouble() * rate.ToDouble()));
}

void AgeAccount(AccountRecord& record, double interestSum) {
  record.interest = Real48::Of(record.interest.ToDouble() + interestSum);
  record.due90 = Real48::Of(record.due90.ToDouble() + record.due60.ToDouble());
  record.due60 = record.due30;
  record.due30 = Real48::Of(record.due.ToDouble() + interestSum);
  record.due = Real48();
  if (record.due30.ToDouble() < 0) {
    record.due = record.due30;
    record.due30 = Real48();
  }
}

std::string StatementFileName(uint32_t accountNumber) { return FiveDigits(int32_t(accountNumber)) + ".STM"; }

void PrintMonthlyBills() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  // Bills are for customers only.
  if (g_state.side != 0) {
    RejectKey();
    return;
  }
  const int savedTop = g_lists.top[kAccountList];
  const int savedCursor = g_lists.cursor[kAccountList];
  const int selected = SelectedAccountPosition();
  UpdateToday();
  DrawCentreWindow();
  ShowOneKeyHelpBar();
  BillRange range;
  g_bills.end = BillRunEnd::kNotStarted;
  if (AskBillRange(selected, &range)) RunBills(range);
  g_lists.top[kAccountList] = savedTop;
  g_lists.cursor[kAccountList] = savedCursor;
}

bool AskAccountNumber(int32_t* number) {
  Prompt(33, g_state.side == 1 ? "Supplier #" : "Customer #");
  for (;;) {
    *number = EnterInteger(kPromptRow, 43, 5);
    if (g_tk.exitCode == kExitEsc) return false;
    if (*number >= 0) return true;
    RejectKey();
  }
}

void PrintOldBill() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  DrawCentreWindow();
  ShowOneKeyHelpBar();
  int32_t number = 0;
  if (!AskAccountNumber(&number)) return;
  const std::string digits = FiveDigits(number);
  Prompt(27, "Printing Old Bill for #");
  PutText(kPromptRow, 50, digits);
  platform::P().Present();
  ReprintTextFile(digits + ".STM");
}

void ResetBillState() { g_bills = BillRunState{}; }

}  // namespace vma
