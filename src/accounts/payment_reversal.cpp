// Payments taken back: the payments of the journals with those taken back
// marked, the reversal as one posting, the window of an account's payments
// of this year, and the question the check register's void asks.
#include "accounts/payment_reversal.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "accounts/account_file.h"
#include "accounts/account_image.h"
#include "accounts/payment_records.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

constexpr int kTop = 6, kLeft = 19, kBottom = 19, kRight = 62;
constexpr int kTextCol = 21;
// Run scrolls by this count while DrawRows paints the row count of the list's geometry, so the two
// have to agree or the bar could move to a row that is not drawn.
constexpr int kRows = 9;
constexpr const char* kReversedNotice = "Payment Reversed Already - Press any key";
constexpr const char* kKeyBar = "F1=Help  Enter=Reverse Payment";

int64_t Cents(const Real48& amount) { return CentsOf(amount.ToDouble()); }

// Any side other than 1 counts as customers, so the result can be compared directly with the side
// byte of a payment record.
int Side() { return g_state.side == 1 ? 1 : 0; }

// Keeps only the digits, so padding around the number does not matter: " 0042" gives 42. A text
// without digits gives 0, the same as a check numbered 0.
int CheckNumberOf(const JournalRecord& r) {
  const std::string text = r.CheckNumber();
  int number = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

// The weaker match, used where a reversal does not tell the payment's record number. Two payments
// of one account with the same day, check and amount cannot be told apart by it.
bool Same(const PaymentOnFile& p, uint32_t day, int check, int64_t cents, uint16_t account) {
  return p.day == day && p.checkNumber == check && Cents(p.amount) == cents && p.account == account;
}

// A reversal as the journal holds it: the payment's day, check and amount.
struct JournalReversal {
  uint32_t paidOn;
  int check;
  int64_t cents;
  uint16_t account;
};

// The reversals the record of payments names mark their payments exactly;
// one the journal holds without such a note (a record lost) marks the first
// payment of its day, check and amount that nothing else marks.
void MarkReversed(int side, std::vector<PaymentOnFile>& payments, const std::vector<JournalReversal>& reversals) {
  // A reversal is filed under the year of its own day, not the payment's. The window and the void
  // question offer only payments of the current year, so the years of the payments are normally
  // the files to look in.
  std::set<int> years;
  for (const PaymentOnFile& p : payments) years.insert(YearOf(p.day));
  std::vector<PaymentRecord> records;
  for (int year : years) {
    // A year whose records cannot be read is passed over; its reversals can then still be marked
    // from the journals below.
    if (ReadPaymentRecords(year, &records) != platform::kIoOk) continue;
    for (const PaymentRecord& r : records) {
      if (r.kind != kPaymentReversed || r.side != side) continue;
      for (PaymentOnFile& p : payments) {
        if (p.day == r.paidOn && p.entry == r.paidEntry && p.account == r.account) p.reversed = true;
      }
    }
  }
  // Pairs each journal reversal with at most one payment. Say records 1 and 3 of a day are equal
  // payments and the record of payments names 3 as reversed: the journal's reversal claims 3 in
  // the first search and leaves 1 alone. A second reversal finds 3 claimed and marks 1. Without
  // the claims it would settle on 3 again, and 1 could be taken back twice.
  std::vector<bool> claimed(payments.size(), false);
  for (const JournalReversal& r : reversals) {
    size_t found = payments.size();
    for (size_t i = 0; i < payments.size() && found == payments.size(); ++i) {
      if (payments[i].reversed && !claimed[i] && Same(payments[i], r.paidOn, r.check, r.cents, r.account)) found = i;
    }
    // Runs only when the first search found nothing, since both loops stop as soon as a payment is
    // found.
    for (size_t i = 0; i < payments.size() && found == payments.size(); ++i) {
      if (!payments[i].reversed && Same(payments[i], r.paidOn, r.check, r.cents, r.account)) found = i;
    }
    // A reversal whose payment is not in the list marks nothing.
    if (found == payments.size()) continue;
    payments[found].reversed = true;
    claimed[found] = true;
  }
}

std::vector<PaymentOnFile> OfThisYear(const std::vector<PaymentOnFile>& payments) {
  std::vector<PaymentOnFile> out;
  const int year = YearOf(Today());
  for (const PaymentOnFile& p : payments) {
    if (YearOf(p.day) == year) out.push_back(p);
  }
  return out;
}

// The payment's split as its record keeps it; false for a payment made
// before payments were recorded.
bool FindSplit(int side, const PaymentOnFile& p, PaymentRecord* split) {
  std::vector<PaymentRecord> records;
  if (ReadPaymentRecords(YearOf(p.day), &records) != platform::kIoOk) return false;
  for (const PaymentRecord& r : records) {
    // The amount is compared as well as the place in the journal, so a split is not applied to a
    // journal entry that holds some other sum.
    if (r.kind == kPaymentMade && r.side == side && r.account == p.account && r.day == p.day && r.entry == p.entry &&
        Cents(r.amount) == Cents(p.amount)) {
      *split = r;
      return true;
    }
  }
  return false;
}

// A payment without a record of its split: what it took can be told only
// as a whole, from currently due; the last payment before it comes from the
// journals.
TakenOff UnrecordedPayment(int side, const PaymentOnFile& p, const AccountRecord& now) {
  TakenOff t;
  // Both images start from the account as it is now, so they differ only in the last payment, its
  // date and its check number, which are set below.
  t.before = t.after = AccountImage::Of(now, 0);
  t.after.lastPayment = p.amount;
  t.after.lastPaymentDate.Set(DayText(p.day));
  t.after.checkNumber = int16_t(p.checkNumber);
  const AccountRecord blank = AccountRecord::Blank();
  // Blank values stand unless the loop finds an earlier payment that was not reversed; the latest
  // such payment wins because each one overwrites the one before.
  t.before.lastPayment = blank.lastPayment;
  t.before.lastPaymentDate = blank.lastPaymentDate;
  t.before.checkNumber = blank.checkNumber;
  for (const PaymentOnFile& earlier : PaymentsOnFile(side, p.account)) {
    // Stopping here relies on PaymentsOnFile returning the payments sorted by day and record.
    if (earlier.day > p.day || (earlier.day == p.day && earlier.entry >= p.entry)) break;
    if (earlier.reversed) continue;
    t.before.lastPayment = earlier.amount;
    t.before.lastPaymentDate.Set(DayText(earlier.day));
    t.before.checkNumber = int16_t(earlier.checkNumber);
  }
  // Negative because this is what the payment did to the account, not what the reversal will do.
  t.added.due = -Cents(p.amount);
  // A bill run the same day may have come before or after: after the day only.
  if (side == 0) t.agedSince = BillRunsSince(p.account, p.day, DayText(p.day));
  return t;
}

// Call it only right after the reversal was posted to the journal: the entry number comes from the
// place of the last journal write, its byte offset divided by the record size, so the first record
// gives 0. The amount and both account images keep their defaults, as this kind does not use them.
PaymentRecord ReversalRecord(int side, const PaymentOnFile& p) {
  PaymentRecord r;
  r.kind = kPaymentReversed;
  r.side = uint8_t(side);
  r.account = p.account;
  r.day = Today();
  r.entry = uint32_t(g_journal.lastPlace.at / kJournalRecordBytes);
  r.paidOn = p.day;
  r.paidEntry = p.entry;
  return r;
}

// --- The window of the account's payments ---

const std::vector<PaymentOnFile>* g_shown = nullptr;

// The list asks for its rows through a plain function, so the payments reach it by g_shown rather
// than by a member. Without a list, or for a position outside it, the row is empty.
std::string PaymentRow(int position) {
  if (!g_shown || position < 0 || position >= int(g_shown->size())) return "";
  const PaymentOnFile& p = (*g_shown)[size_t(position)];
  char check[8];
  // The remainder keeps the column at four digits, so 12345 shows as 2345.
  std::snprintf(check, sizeof check, "%04d", p.checkNumber % 10000);
  return DayText(p.day) + "   " + check + "  " + FormatMoney(p.amount, 12) + "  " + (p.reversed ? "Reversed" : "");
}

// Keeps its own copies of the account and the payments, because a reversal reads the account into
// the shared record again while the window is open.
class PaymentWindow {
 public:
  PaymentWindow(const AccountRecord& account, const std::vector<PaymentOnFile>& payments)
      : account_(account), payments_(payments) {}
  void Run();

 private:
  void Draw();
  void DrawRows();
  void ShowHelp();
  // True when the window is done.
  bool Choose();
  // Scroll position and bar live in the shared list state; their sum is the index of the payment
  // under the bar.
  int& Top() { return g_lists.top[kPaymentList]; }
  int& Cursor() { return g_lists.cursor[kPaymentList]; }

  AccountRecord account_;
  std::vector<PaymentOnFile> payments_;
};

void PaymentWindow::DrawRows() {
  g_lists.target = kPaymentList;
  DrawList();
  const auto& g = Geometry(kPaymentList);
  // Colors go on after DrawList has written the rows, for empty rows too.
  for (int i = 0; i < g.rows; ++i) {
    FillAttr(g.firstRow + i, g.highlightCol, g.highlightWidth,
             i == Cursor() ? ListHighlightAttr(kPaymentList) : ListNormalAttr(kPaymentList));
  }
}

void PaymentWindow::Draw() {
  BlankBars();
  DrawWindow(kTop, kLeft, kBottom, kRight, Bright(11), Bright(11));
  PutAttrText(kTop, 29, Reverse(17), " Payments of This Year ");
  PutText(kTop + 1, kTextCol, account_.name1.Str());
  PutAttrText(kTop + 2, kLeft + 1, Reverse(17), Fitted("  Date     Check #        Amount", kRight - kLeft - 1));
  PutText(25, 25, kKeyBar);
  FillAttr(25, 25, 2, Bright(1));
  FillAttr(25, 34, 5, Bright(1));
  DrawRows();
}

void PaymentWindow::ShowHelp() {
  static const char* const kLines[] = {"Enter takes the payment under the bar",
                                       "back: the account as it was before it,",
                                       "the reversal in today's journal and,",
                                       "for a supplier, its check voided in the",
                                       "register. A payment is taken back once.",
                                       "Esc leaves the window."};
  DrawWindow(9, kLeft + 1, 17, kRight - 1, Normal(9), Bright(5));
  PutAttrText(9, 31, Reverse(10), " Reversing a Payment ");
  int row = 10;
  for (const char* line : kLines) PutText(row++, kTextCol, line);
  WaitKey();
  // The help box covers part of the list, so the whole window is drawn again.
  Draw();
}

bool PaymentWindow::Choose() {
  // Needs at least one payment; the caller does not open the window on an empty list.
  const PaymentOnFile& p = payments_[size_t(Top() + Cursor())];
  if (p.reversed) {
    ShowNotice(kReversedNotice);
    return false;
  }
  DrawPromptBox(Reverse(3));
  PutText(13, 30, "Reverse Payment (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  if (g_tk.resultCode != 'Y') {
    Draw();
    return false;
  }
  ShowSaving();
  // The window closes after this: payments_ is not read again, so a list left open would still
  // show the payment as not reversed. The void applies to suppliers only.
  ReversePayment(p, true);
  return true;
}

void PaymentWindow::Run() {
  g_shown = &payments_;
  SetListSource(kPaymentList, {PaymentRow, [] { return g_shown ? int(g_shown->size()) - 1 : -1; }});
  const int n = int(payments_.size());
  // Opens on the latest payment at the bottom. With 12 payments the top is 3 and the bar 8, which
  // is index 11; with 4 the top is 0 and the bar 3. An empty list would put the bar at -1.
  Top() = std::max(0, n - kRows);
  Cursor() = n - 1 - Top();
  Draw();
  for (;;) {
    WaitCommandKey();
    if (g_tk.character == kEsc) break;
    if (g_tk.character == kEnter) {
      if (Choose()) break;
      continue;
    }
    if (g_tk.character == 0 && g_tk.scanCode == scan::kF1) {
      ShowHelp();
      continue;
    }
    if (g_tk.character == 0 && IsListMovementKey()) {
      const int top = Top();
      g_lists.target = kPaymentList;
      NavigateList(&Top(), &Cursor(), n - 1, kRows);
      if (Top() != top) DrawRows();
      continue;
    }
    RejectKey();
  }
  // The payments go away with the window, so the pointer is cleared; PaymentRow then answers with
  // empty rows.
  g_shown = nullptr;
}

// --- The check register's void ---

struct VoidedPayment {
  PaymentOnFile payment;
  int position = 0;
};
// Carries the confirmed payment and the supplier's position from AskToReverseVoid to
// ReverseVoided. It is set only on a Y, so the second must follow a true result of the first.
VoidedPayment g_voided;

// Matches the check by number and amount, and by account when the entry has one. A check numbered
// 0 or an amount not above zero is never asked about. The loop does not stop at a match, so the
// latest payment that fits is the one offered.
bool AskToReverseVoid(CheckEntry* entry) {
  const int check = entry->CheckNumber();
  const int64_t cents = Cents(entry->amount);
  if (check == 0 || cents <= 0) return false;
  const std::vector<PaymentOnFile> payments = OfThisYear(PaymentsOnFile(1, 0));
  const PaymentOnFile* found = nullptr;
  for (const PaymentOnFile& p : payments) {
    // Account 0 pays no supplier: a check to anyone's payment of its category.
    if (!p.reversed && p.account != 0 && p.checkNumber == check && Cents(p.amount) == cents &&
        (entry->account == 0 || entry->account == p.account))
      found = &p;
  }
  if (!found) return false;
  std::string name;
  int position = -1;
  {
    // The suppliers are selected only for this block, to look up the position and name before the
    // prompt is drawn.
    AccountSelection suppliers(1, 0);
    position = PositionOfAccount(found->account);
    if (position > 0) name = NameAt(position);
  }
  if (position <= 0) return false;
  DrawPromptBox(Reverse(3));
  char text[32];
  std::snprintf(text, sizeof text, "Void of Check #%04d to", check);
  PutText(11, 29, text);
  PutText(12, 29, Fitted(name, 24));
  PutText(14, 30, "Reverse Payment (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  if (g_tk.resultCode != 'Y') return false;
  // An entry without an account takes over the supplier's number, both in its field and in the
  // five characters from offset 11 of its text, so the two agree.
  if (entry->account == 0) {
    entry->account = found->account;
    std::string text48 = entry->Text();
    text48.replace(11, 5, AccountNumberText(found->account));
    entry->SetText(text48);
  }
  g_voided = {*found, position};
  return true;
}

// ReversePayment works on the current side and selected position, so the selection has to last
// through the call. No void is asked for here, as the register is already voiding this check.
bool ReverseVoided(const CheckEntry&) {
  AccountSelection supplier(1, g_voided.position);
  return ReversePayment(g_voided.payment, false);
}

}  // namespace

std::vector<PaymentOnFile> PaymentsOnFile(int side, uint16_t account) {
  auto& disk = platform::P().disk();
  std::vector<PaymentOnFile> payments;
  std::vector<JournalReversal> reversals;
  std::vector<JournalRecord> records;
  // Goes through every daily journal of the side; files whose name gives no day or that cannot be
  // read are left out.
  for (const std::string& name : disk.Search(side == 1 ? "PY*.VMA" : "RC*.VMA")) {
    uint32_t day = 0;
    if (!JournalFileDay(name, side, &day) || ReadJournal(name.substr(0, 8), &records) != platform::kIoOk) continue;
    // The index counts all records of the journal, including those skipped below, because the
    // record of payments refers to entries by that number.
    for (size_t i = 0; i < records.size(); ++i) {
      const JournalRecord& r = records[i];
      if (r.method != pay_method::kPayment || (account != 0 && r.accountNumber != account)) continue;
      const int check = CheckNumberOf(r);
      if (r.IsReversal()) {
        // Reversals hold the amount negated, so it is negated back to compare with the payment's
        // own.
        if (r.reverses == kReversesPayment)
          reversals.push_back({r.reversed, check, -Cents(r.amounts[kAmountTotal]), r.accountNumber});
        continue;
      }
      payments.push_back({day, uint32_t(i), r.accountNumber, r.amounts[kAmountTotal], check, false});
    }
  }
  // File names begin with month and day, so their order is not that of the dates across years.
  // MarkReversed and UnrecordedPayment both depend on this sort.
  std::sort(payments.begin(), payments.end(), [](const PaymentOnFile& a, const PaymentOnFile& b) {
    return a.day != b.day ? a.day < b.day : a.entry < b.entry;
  });
  // Done once every journal is read, because a reversal may be in the journal of a later day than
  // its payment.
  MarkReversed(side, payments, reversals);
  return payments;
}

TakenOff PaymentTakenOff(int side, const PaymentOnFile& p, const AccountRecord& now) {
  PaymentRecord split;
  if (!FindSplit(side, p, &split)) return UnrecordedPayment(side, p, now);
  TakenOff t;
  t.before = split.before;
  t.after = split.after;
  t.bucketsKept = true;
  t.added = CentsAdded(split.before.buckets, split.after.buckets);
  // The bill date from before the payment settles whether a bill run of the same day came after
  // it. Suppliers are not aged by the bill run.
  if (side == 0) t.agedSince = BillRunsSince(p.account, p.day, split.before.lastBillDate.Str());
  return t;
}

bool ReversePayment(const PaymentOnFile& payment, bool voidCheck) {
  const int side = Side();
  Posting posting;
  if (!posting.Began()) return false;
  // Kept before anything changes, so a posting that fails can put back the account, the register
  // state and the check carry-over.
  posting.Keep(g_accounts.record);
  posting.Keep(g_checks);
  posting.Keep(g_state.checkCarryOver);
  if (!ReadAccount()) return false;
  AccountRecord& a = g_accounts.record;
  // Refuses when the selected position holds another account than the one that was paid.
  if (a.number != payment.account) return false;
  TakeOffAccount(a, PaymentTakenOff(side, payment, a), platform::P().Now().month);
  // Taking a payment back is no money spent either.
  g_accounts.postPending = false;
  bool stored = WriteAccount();
  // A check already voided is not voided again, but the rest of the reversal still goes ahead.
  if (stored && side == 1 && voidCheck && !CheckIsVoided(payment.checkNumber, a.number, payment.amount))
    stored = AppendVoid(payment.checkNumber, a.number, "Void " + a.name1.Str(), payment.amount);
  if (stored) {
    PreparePaymentReversal(a.number, payment.checkNumber, payment.amount, payment.day);
    stored = PostJournalEntry();
  }
  // Has to follow PostJournalEntry, whose place in the journal ReversalRecord reads. The commit
  // comes last, so the steps stand together or not at all.
  if (stored) stored = AppendPaymentRecord(ReversalRecord(side, payment));
  if (stored) stored = posting.Commit();
  AccountBalance();
  return stored;
}

void ReversePaymentOfAccount() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  // The account read below is the drive check this request is for.
  RequestDiskFullTest();
  if (!ReadAccount()) {
    // The request was not used up by a successful read, so it is withdrawn before it can fall on a
    // later one.
    g_print.diskFullTest = false;
    return;
  }
  // A copy, since a reversal changes the shared record while the window still shows this name.
  const AccountRecord account = g_accounts.record;
  const std::vector<PaymentOnFile> payments = OfThisYear(PaymentsOnFile(Side(), account.number));
  if (payments.empty()) {
    ShowMessage(msg::kNoEntriesFound);
    return;
  }
  SaveMainScreen();
  PaymentWindow window(account, payments);
  window.Run();
  RestoreWholeMainScreen();
}

// The first hook asks and remembers the payment, the second takes it back.
CheckVoidHooks PaymentVoidHooks() { return {AskToReverseVoid, ReverseVoided}; }

}  // namespace vma
