// The monthly bill run (interest, statement, statement copy, aging, the
// interest journal entry, one change of the disk per account) and the
// reprint of a kept statement copy.
#include "reports/bills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/payment_records.h"
#include "invoice/template_merge.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/account_lists.h"
#include "reports/statement_lines.h"
#include "settings/config_block.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/disk.h"
#include "storage/posting.h"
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

int64_t Cents(const Real48& amount) { return CentsOf(amount.ToDouble()); }

// Each bill is a document of its own for a port that files them.
void NameStatementJob(int32_t account) {
  const std::string digits = FiveDigits(account);
  NamePrintJob("Statement", digits, "Statement " + digits);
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

// The account's share of the run's interest entry: the first share posts
// the entry, the later ones are added to it. *place is where it stands.
bool PostInterestShare(const Real48& share, JournalPlace* place) {
  if (!g_bills.interestEntry.fileName.empty()) {
    JournalAmounts amounts{};
    amounts[kAmountDeposit] = amounts[kAmountTotal] = share;
    *place = g_bills.interestEntry;
    return AddToJournalEntry(g_bills.interestEntry, amounts);
  }
  PrepareInterestEntry(share);
  if (!PostJournalEntry()) return false;
  *place = g_journal.lastPlace;
  return true;
}

// Bills the account at the selected position: read, print, charge, one
// change of the disk.
Billing BillSelectedAccount() {
  Posting posting;
  if (!posting.Began()) {
    g_bills.end = BillRunEnd::kWriteFailed;
    return Billing::kStop;
  }
  if (!ReadAccount()) {
    g_bills.end = BillRunEnd::kLoadFailed;
    return Billing::kStop;
  }
  AccountRecord& a = g_accounts.record;
  // Amounts no field could hold (a damaged record) are never billed on.
  for (const Real48* amount : {&a.due, &a.due30, &a.due60, &a.due90}) {
    if (!IsMoney(amount->ToDouble())) {
      ShowNotice(kDamagedAmountNotice);
      g_bills.end = BillRunEnd::kLoadFailed;
      return Billing::kStop;
    }
  }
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

  // The copy is written within the change: the old one stays until the
  // new bill is complete and charged.
  const bool archiving = g_config.diskArchiving == 1;
  const bool copy = PrintingToDisk() || (archiving && g_print.archiveCopy);
  NameStatementJob(int32_t(a.number));
  if (copy) OpenDiskFile(StatementFileName(a.number));
  // The bill's lines are read only for a template that lists them.
  std::optional<StatementLines> statement;
  g_merge.statement = [&]() -> const StatementLines& {
    if (!statement) statement = StatementOf(a, balance, sum);
    return *statement;
  };
  PrintTemplate(kSlotStatement);
  g_merge.statement = nullptr;
  // Taken before the close: a copy that fails at the close must not stop
  // the bills going to the printer.
  const int printed = g_tk.resultCode;
  CloseDiskFile();
  if (printed != 0 || g_print.abortFlag != 0) {
    g_bills.end = BillRunEnd::kPrintFailed;
    return Billing::kStop;
  }
  // With a printer port a copy that could not be made only stops the copies
  // (the stream has said so): the old one no longer holds the latest bill.
  const bool copyLost = (copy && !g_print.archiveCopy) || (archiving && !copy);

  AgeAccount(a, sum);
  a.lastBillDate.Set(g_status.today);
  SetAmountToPost(g_bills.interestSum);
  const GroupTotals totals = CurrentAccounts().groupTotals;
  JournalPlace place;
  bool stored = WriteAccount();
  // A payment reversed later puts its money back where this aging moved it.
  if (stored) stored = NoteAccountAged(a.number);
  if (stored && copyLost) platform::P().disk().Remove(g_config.archivePath.Str() + StatementFileName(a.number));
  if (stored && sumCents != 0) stored = PostInterestShare(g_bills.interestSum, &place);
  if (stored) stored = posting.Commit();
  if (!stored) {
    CurrentAccounts().groupTotals = totals;
    g_bills.end = BillRunEnd::kWriteFailed;
    return Billing::kStop;
  }
  if (sumCents != 0) g_bills.interestEntry = place;
  ++g_bills.charged;
  g_bills.interestTotal = Real48::Of(double(Cents(g_bills.interestTotal) + sumCents) / 100.0);
  return Billing::kCharged;
}

void PutCentred(int row, const std::string& text) {
  PutText(row, kInsideCol + (kInsideWidth - int(text.size())) / 2, text);
}

// Tells the user what a run that did not simply finish has left.
void ShowRunNotice() {
  std::vector<std::string> lines;
  const bool stopped = g_bills.end != BillRunEnd::kCompleted && g_bills.end != BillRunEnd::kNotStarted;
  if (stopped && g_bills.charged > 0) {
    lines.push_back("Stopped After " + std::to_string(g_bills.charged) + " Bill(s)");
    lines.push_back("Run Again Today to Finish");
  }
  if (g_bills.billedToday > 0) lines.push_back(std::to_string(g_bills.billedToday) + " Already Billed Today");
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
  ForgetStatementJournals();
  for (const Real48* rate : {&g_config.interest30, &g_config.interest60, &g_config.interest90}) {
    if (!IsRate(rate->ToDouble())) {
      ShowNotice(kInterestRateNotice);
      return;
    }
  }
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
  ShowRunNotice();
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
  NameStatementJob(number);
  ReprintTextFile(digits + ".STM");
}

void ResetBillState() { g_bills = BillRunState{}; }

}  // namespace vma
