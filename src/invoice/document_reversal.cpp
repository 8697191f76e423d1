// ReverseDocument: the kind and number asked for, the document found (in
// the record of documents, or in the journals with its lines read back from
// its copy), the question, and the reversing document printed and posted.
#include "invoice/document_reversal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/account_image.h"
#include "accounts/payment_records.h"
#include "inventory/inventory_file.h"
#include "invoice/complete.h"
#include "invoice/document_records.h"
#include "invoice/filed_copy.h"
#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "settings/config_block.h"
#include "state/main_view.h"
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

namespace {

constexpr const char* kReversingNotice = "It Reverses a Document - Press any key";
constexpr const char* kReversedNotice = "Reversed Already - Press any key";
constexpr const char* kNotPostedNotice = "Not in the Journals - Press any key";
constexpr const char* kNoLinesNotice = "Its Lines Cannot be Read - Press any key";
constexpr const char* kNoAccountNotice = "Its Account is Not There - Press any key";

int Side() { return g_state.side == 1 ? 1 : 0; }
// Kept within 1 to 12, since the month picks a sales counter of the item.
int Month() { return std::clamp(platform::P().Now().month, 1, 12); }
int64_t Cents(const Real48& amount) { return CentsOf(amount.ToDouble()); }
Real48 Negative(const Real48& amount) { return Real48::Of(-amount.ToDouble()); }

uint8_t ReversalMark(int kind) {
  return kind == kKindPurchaseOrder ? kReversesOrder : kind == kKindPayable ? kReversesPayable : kReversesInvoice;
}

bool IsFiled() { return g_config.diskArchiving == 1 || PrintingToDisk(); }

// The document to reverse, as its record keeps it (or as read back).
struct Original {
  // When recorded is false, the record was put together by FromCopy: its account images are empty
  // and no line has holdsItem set, so Reversal must not read those fields.
  DocumentRecord record;
  bool recorded = false;
  int position = 0;  // of its account
};

// --- Questions ---

// On the payables side a payable or a purchase order.
bool ChooseKind(int side, int* kind) {
  // The receivables side has invoices only, so nothing is asked there.
  if (side == 0) {
    *kind = kKindInvoice;
    return true;
  }
  DrawCentreWindow();
  PutText(12, 28, "Which Document to Reverse?");
  PutText(14, 30, "A=Payable   P=P-Order");
  FillAttr(14, 30, 1, Bright(19));
  FillAttr(14, 42, 1, Bright(19));
  for (;;) {
    WaitCommandKey();
    if (g_tk.character == kEsc) return false;
    if (g_tk.character == 'A' || g_tk.character == 'P') {
      *kind = g_tk.character == 'A' ? kKindPayable : kKindPurchaseOrder;
      return true;
    }
    RejectKey();
  }
}

// The field offers the last document of the kind logged: the mistake most
// often taken back.
bool AskNumber(int kind, uint32_t* number) {
  DrawCentreWindow();
  PutText(11, 37, "Reverse");
  PutText(13, 32, DocumentNumberLabel(kind));
  const uint32_t last = g_state.documentCounters[size_t(kind)];
  // The field is eight digits wide, so a longer counter shows its last eight: 123456789 appears as
  // 23456789. A counter of 0 leaves the field blank.
  if (last > 0) PutText(13, 41, std::to_string(last % 100000000u));
  for (;;) {
    const int32_t typed = EnterInteger(13, 41, 8);
    if (g_tk.exitCode == kExitEsc) return false;
    // Zero and negative numbers are refused and the field is entered again, which also keeps out
    // 0, the value that means "reverses none" in a record.
    if (typed > 0) {
      *number = uint32_t(typed);
      return true;
    }
    RejectKey();
  }
}

// The reversing document's number: the next of its kind, past any number
// whose filed copy is there already (it is never written over).
uint32_t NextNumber(int kind) {
  // With the counter at 120 and a copy of 121 already filed, the result is 122. When documents are
  // not filed, the loop does not run and 121 stands. The counter itself moves only in Post.
  uint32_t number = g_state.documentCounters[size_t(kind)] + 1;
  auto& disk = platform::P().disk();
  for (int tries = 0; tries < 1000 && IsFiled(); ++tries, ++number) {
    if (!disk.Exists(g_config.archivePath.Str() + FormatDocumentFileName(int32_t(number), kind))) break;
  }
  return number;
}

// The name shown comes from g_accounts.record, so the document's account must have been selected
// and read before this is called.
bool Confirm(const Original& o, int kind, uint32_t reversing) {
  DrawWindow(8, 19, 18, 62, Reverse(3), Reverse(3));
  const DocumentRecord& r = o.record;
  PutText(10, 22, "Reverse " + DocumentNumberLabel(kind) + DocumentNumberText(r.number));
  PutText(11, 22, g_accounts.record.name1.Str());
  PutText(12, 22, "Total" + FormatMoney(r.totals[kAmountTotal], 13) + "   " + PaymentMethodName(r.method));
  PutText(14, 22, "with " + DocumentNumberLabel(kind) + DocumentNumberText(reversing));
  PutText(16, 33, "Reverse (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  return g_tk.resultCode == 'Y';
}

// --- The document found ---

// The latest journal record of a document by its number text, and its day.
bool FindPosted(int kind, const std::string& numberText, JournalRecord* posted, uint32_t* day) {
  auto& disk = platform::P().disk();
  const char* pattern = kind == kKindPurchaseOrder ? "PO??.VMA" : kind == kKindPayable ? "PY*.VMA" : "RC*.VMA";
  bool found = false;
  std::vector<JournalRecord> records;
  for (const std::string& name : disk.Search(pattern)) {
    uint32_t fileDay = 0;
    const bool order = kind == kKindPurchaseOrder;
    if (order) {
      if (name.size() != 8 || !std::isdigit(uint8_t(name[2])) || !std::isdigit(uint8_t(name[3]))) continue;
      const int yy = std::stoi(name.substr(2, 2));
      // Month and day are left at 0 here, because the file covers a year. The check field adds
      // them below: "03-14" adds 3 * 100 + 14 = 314.
      fileDay = DayNumber(yy + (yy < 70 ? 2000 : 1900), 0, 0);
    } else if (!JournalFileDay(name, kind, &fileDay)) {
      continue;
    }
    if (ReadJournal(name.substr(0, name.size() - 4), &records) != platform::kIoOk) continue;
    for (const JournalRecord& r : records) {
      // Payments are passed over because only documents can be reversed.
      if (r.method == pay_method::kPayment || r.transaction.Str() != numberText) continue;
      uint32_t d = fileDay;
      // A purchase order's date is its check field, "MM-DD".
      const std::string mmdd = r.CheckFieldText();
      if (order && std::isdigit(uint8_t(mmdd[0])) && std::isdigit(uint8_t(mmdd[3])))
        d += uint32_t(std::stoi(mmdd.substr(0, 2)) * 100 + std::stoi(mmdd.substr(3, 2)));
      // On equal days the record read later replaces the earlier one, so the last entry of a
      // number used twice in a day is taken. *day is compared only once something has been found.
      if (found && d < *day) continue;
      *posted = r;
      *day = d;
      found = true;
    }
  }
  return found;
}

// A document without a record: its journal record and its lines read back.
bool FromCopy(int kind, uint32_t number, Original* o) {
  JournalRecord posted;
  uint32_t day = 0;
  if (!FindPosted(kind, DocumentNumberText(number), &posted, &day)) {
    ShowNotice(kNotPostedNotice);
    return false;
  }
  // FindOriginal makes this test on the record of documents. Here only the journal can tell, by
  // the mark that Post sets on a reversing entry.
  if (posted.IsReversal()) {
    ShowNotice(kReversingNotice);
    return false;
  }
  std::vector<uint8_t> copy;
  const std::string name = g_config.archivePath.Str() + FormatDocumentFileName(int32_t(number), kind);
  if (platform::P().disk().ReadWholeFile(name, &copy) != platform::kIoOk) {
    ShowNotice(kNoLinesNotice, "no lines were kept, and it has no filed copy");
    return false;
  }
  const int side = Side();
  // The lines are accepted only when they print again exactly as in the copy and add up to the
  // journal's amounts, because stock will be moved by their quantities.
  const LinesReadBack back = ReadLinesBack(DocumentSlot(side, kind == kKindPurchaseOrder), side,
                                           std::string(copy.begin(), copy.end()), posted);
  if (!back.exact) {
    ShowNotice(kNoLinesNotice, "filed before its lines were kept:\n" + back.why);
    return false;
  }
  DocumentRecord& r = o->record;
  r.kind = kind;
  r.number = number;
  r.day = day;
  r.method = posted.method;
  r.account = posted.accountNumber;
  r.salesCode = posted.salesCode;
  r.totals = posted.amounts;
  // The journal keeps refunds and credits as positive totals, while the account was posted the
  // opposite: a credit of 50.00 gives an amountToPost of -50.00. Purchase orders keep their sign
  // whatever the method.
  const bool negative = kind != kKindPurchaseOrder &&
                        (posted.method == pay_method::kRefund || posted.method == pay_method::kCredit);
  r.amountToPost = negative ? Negative(posted.amounts[kAmountTotal]) : posted.amounts[kAmountTotal];
  r.lines.resize(back.lines.size());
  for (size_t i = 0; i < back.lines.size(); ++i) r.lines[i].line = back.lines[i];
  o->recorded = false;
  return true;
}

bool FindOriginal(int kind, uint32_t number, Original* o) {
  DocumentOnFile onFile = FindDocumentRecord(kind, number);
  if (onFile.recorded && onFile.record.reverses != 0) {
    ShowNotice(kReversingNotice);
    return false;
  }
  // This is tested before looking whether the document has a record of its own. A document
  // reversed from its copy has none, but its reversing document does, and that is what stops a
  // second reversal.
  if (onFile.reversed) {
    ShowNotice(kReversedNotice);
    return false;
  }
  if (onFile.recorded) {
    o->record = std::move(onFile.record);
    o->recorded = true;
  } else if (!FromCopy(kind, number, o)) {
    return false;
  }
  // A sale over the counter stands on the non-active account.
  o->position = Side() == 0 && o->record.account == 0 ? 0 : PositionOfAccount(o->record.account);
  if (o->position < 0) {
    ShowNotice(kNoAccountNotice);
    return false;
  }
  return true;
}

// --- The reversal ---

struct ItemTakenOff {
  // One entry for each item, however many lines name it. before is the item as read and after the
  // item as it will be written; both wait in memory until Post.
  int position = 0;
  size_t line = 0;  // of the reversing document
  InventoryItem before, after;
};

// Back to what the document found where nothing changed it since; by the
// opposite amount otherwise.
template <typename T>
T PutBack(T now, T before, T after, int low, int high) {
  if (now == after) return before;
  // Stock went from 10 to 7 and is 5 now: 5 + 10 - 7 = 8. The sum is made in int, so it can go
  // below 0 before it is clamped: a payable that took 10 to 15, with 3 left now, gives -2 and so
  // 0.
  return T(std::clamp(int(now) + int(before) - int(after), low, high));
}

void TakeOffItem(InventoryItem& item, const DocumentLine& l, int month) {
  item.stockLevel = PutBack<uint16_t>(item.stockLevel, l.stockBefore, l.stockAfter, 0, 65535);
  int16_t& sold = item.Sold(month);
  if (l.month == month) {
    sold = PutBack<int16_t>(sold, l.soldBefore, l.soldAfter, -32768, 32767);
  } else {
    // The counters kept are those of another month, so only their difference is used. A document
    // that took March from 4 to 6 takes 2 off the current month.
    sold = int16_t(std::clamp(sold + l.soldBefore - l.soldAfter, -32768, 32767));
  }
  int16_t& year = item.Sold(kYearCounter);
  year = PutBack<int16_t>(year, l.yearBefore, l.yearAfter, -32768, 32767);
  // A price set since by something else is left standing.
  if (item.Price(kWholesalePrice) == l.wholesaleAfter) item.Price(kWholesalePrice) = l.wholesaleBefore;
}

// The constructor makes the negative lines and totals; Run then works out the new account and
// items in memory, prints, and writes them in Post. It holds references to the Original, which
// must outlive it.
class Reversal {
 public:
  Reversal(const Original& o, int kind, uint32_t number);
  bool Run();

 private:
  TakenOff AccountTakenOff() const;
  bool TakeOffAccountOf();
  bool TakeOffItems();
  bool Print();
  bool Post();
  DocumentRecord Record() const;

  const Original& o_;
  const DocumentRecord& r_;
  int side_ = Side();
  int kind_;
  bool order_;
  uint32_t number_;
  std::string numberText_;
  std::vector<InvoiceLine> lines_;
  std::array<Real48, 8> totals_{};
  AccountRecord accountAsRead_;
  std::vector<ItemTakenOff> items_;
};

Reversal::Reversal(const Original& o, int kind, uint32_t number)
    : o_(o), r_(o.record), kind_(kind), order_(kind == kKindPurchaseOrder), number_(number),
      numberText_(DocumentNumberText(number)) {
  // The note takes index 0, so line i of the original becomes line i + 1 here. TakeOffItems counts
  // on that shift.
  InvoiceLine note;
  note.text = Fitted("Reverses " + DocumentNumberLabel(kind) + DocumentNumberText(r_.number), 63);
  lines_.push_back(note);
  for (const DocumentLine& l : r_.lines) {
    InvoiceLine line = l.line;
    if (line.quantity != 0) {
      // The quantity stays positive and the price carries the sign. The amounts are therefore
      // formatted again and replace the text from column 37 on, while the code and description
      // before it are kept.
      line.unitPrice = Negative(line.unitPrice);
      const std::string amounts =
          LineAmounts(line.quantity, line.unitPrice, line.text[size_t(kTypeChar)], line.text[size_t(kTaxChar)]);
      if (!amounts.empty()) line.text = Fitted(line.text.substr(0, 37) + amounts, 63);
    }
    lines_.push_back(line);
  }
  for (int t = 1; t <= kPriceTypeCount; ++t) totals_[size_t(t)] = Negative(r_.totals[size_t(t)]);
}

// Call it only after ReadAccount, and before the account is changed: without a record it takes its
// images from g_accounts.record.
TakenOff Reversal::AccountTakenOff() const {
  TakenOff t;
  if (o_.recorded) {
    t.before = r_.before;
    t.after = r_.after;
    t.bucketsKept = true;
    t.added = CentsAdded(r_.before.buckets, r_.after.buckets);
  } else {
    // Only what the document posted is known: a charge added it to
    // currently due, a credit took it off.
    t.before = t.after = AccountImage::Of(g_accounts.record, 0);
    if (r_.method == pay_method::kCharge || r_.method == pay_method::kCredit) t.added.due = Cents(r_.amountToPost);
  }
  t.spent = r_.amountToPost.ToDouble();
  // Without a record the last bill date of that time is unknown, so the document's own day stands
  // in for it.
  const std::string billedThen = o_.recorded ? r_.before.lastBillDate.Str() : DayText(r_.day);
  if (side_ == 0) t.agedSince = BillRunsSince(r_.account, r_.day, billedThen);
  return t;
}

bool Reversal::TakeOffAccountOf() {
  if (!ReadAccount()) return false;
  // Copied before anything is taken off, because Record needs it as the account's image before the
  // reversal.
  accountAsRead_ = g_accounts.record;
  // The four balances are tested before any arithmetic, so a damaged amount ends the reversal
  // while nothing has been written.
  if (!IsMoney(accountAsRead_.due.ToDouble()) || !IsMoney(accountAsRead_.due30.ToDouble()) ||
      !IsMoney(accountAsRead_.due60.ToDouble()) || !IsMoney(accountAsRead_.due90.ToDouble())) {
    ShowNotice(kDamagedAmountNotice);
    return false;
  }
  // A purchase order leaves the account as read, so its before and after images in the record come
  // out equal.
  if (!order_) TakeOffAccount(g_accounts.record, AccountTakenOff(), Month());
  return true;
}

bool Reversal::TakeOffItems() {
  if (order_) return true;
  const int month = Month();
  for (size_t i = 0; i < r_.lines.size(); ++i) {
    const DocumentLine& l = r_.lines[i];
    const std::string id = l.line.text.substr(0, kIdCodeLength);
    // In a recorded document the first line of an item carries the item's whole change, so its
    // other lines are skipped. Lines read back from a copy have no such mark, and each one counts
    // by its own quantity.
    if (id == std::string(kIdCodeLength, ' ') || l.line.quantity == 0 || (o_.recorded && !l.holdsItem)) continue;
    g_item.idCode.Set(id);
    g_tk.panelChar = 0;
    const int found = FindIdPosition();
    // An item deleted since has no stock to put back.
    if (found >= 0) continue;
    // A position found comes back negative. An item already in the list is changed further in
    // memory: two lines of 2 and 3 together move it by 5, while reading it from the file again
    // would lose the first 2.
    auto it = std::find_if(items_.begin(), items_.end(), [&](const ItemTakenOff& c) { return c.position == -found; });
    if (it == items_.end()) {
      ReadItem(-found);
      if (g_tk.errorFlag != 0) return false;
      items_.push_back({-found, i + 1, g_item, g_item});
      // Taken again after push_back, which may have moved the vector's elements.
      it = items_.end() - 1;
    }
    if (o_.recorded) {
      TakeOffItem(it->after, l, month);
    } else {
      CountLine(it->after, side_, -LineQuantity(side_, r_.method, l.line.quantity), month);
    }
  }
  return true;
}

bool Reversal::Print() {
  // The merge reads these lines and totals through pointers into this object. They are cleared
  // whether or not the printing succeeded, so that no later printout follows them after the object
  // is gone.
  g_merge.lines = &lines_;
  g_merge.totals = &totals_;
  const bool printed = PrintDocument(side_, order_, numberText_, FormatDocumentFileName(int32_t(number_), kind_),
                                     r_.salesCode.Str(), r_.method);
  g_merge.lines = nullptr;
  g_merge.totals = nullptr;
  // A later printout's <SA> is not this document's.
  g_merge.salesCode.clear();
  return printed;
}

// Post calls this last, since it reads the account as changed and the sales code from the journal
// entry already prepared.
DocumentRecord Reversal::Record() const {
  DocumentRecord r;
  r.kind = kind_;
  r.number = number_;
  r.day = Today();
  r.reverses = r_.number;
  r.method = r_.method;
  r.account = g_accounts.record.number;
  r.accountName = g_accounts.record.name1;
  r.salesCode = g_journal.record.salesCode;
  for (int t = 1; t <= kPriceTypeCount; ++t) r.totals[size_t(t)] = totals_[size_t(t)];
  r.amountToPost = Negative(r_.amountToPost);
  // Month 0 never reaches a line, because a purchase order has no items taken off.
  const int month = order_ ? 0 : Month();
  r.before = AccountImage::Of(accountAsRead_, month);
  r.after = AccountImage::Of(g_accounts.record, month);
  r.lines.resize(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) r.lines[i].line = lines_[i];
  for (const ItemTakenOff& c : items_) {
    DocumentLine& l = r.lines[c.line];
    InventoryItem before = c.before, after = c.after;
    // l.line is passed through so that the line stored just above survives the assignment.
    l = {l.line, true, uint8_t(month), before.stockLevel, after.stockLevel, before.Sold(month), after.Sold(month),
         before.Sold(kYearCounter), after.Sold(kYearCounter), before.Price(kWholesalePrice),
         after.Price(kWholesalePrice)};
  }
  return r;
}

bool Reversal::Post() {
  for (const ItemTakenOff& c : items_) {
    g_item = c.after;
    // Cleared before each write, so that an error seen afterwards belongs to this item.
    g_tk.errorFlag = 0;
    WriteItemAt(c.position);
    if (g_tk.errorFlag != 0) return false;
  }
  if (!order_) {
    SetAmountToPost(Negative(r_.amountToPost));
    if (!WriteAccount()) return false;
  }
  JournalAmounts totals{};
  for (int t = 1; t <= kPriceTypeCount; ++t) totals[size_t(t)] = totals_[size_t(t)];
  PrepareDocumentEntry(r_.method, r_.salesCode.Str(), numberText_, g_accounts.record.number, totals, order_);
  // Marked after the entry is prepared and before it is posted. FromCopy later recognises a
  // reversing document by this mark.
  g_journal.record.reverses = ReversalMark(kind_);
  g_journal.record.reversed = r_.number;
  // The order matters: the record is built and appended only once the journal entry has been
  // posted.
  if (!PostJournalEntry() || !AppendDocumentRecord(Record())) return false;
  // Moved only after both writes succeeded, then saved with the state file. It takes the number
  // really used, including those NextNumber passed over.
  g_state.documentCounters[size_t(kind_)] = number_;
  SaveViewState();
  WriteStateFile();
  return true;
}

// Read, print, post: one change of the disk, as a document's logging is.
bool Reversal::Run() {
  // Selects the account that TakeOffAccountOf reads and Post writes, and so must stay in place for
  // the whole run.
  AccountSelection account(side_, o_.position);
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_accounts.sides[size_t(side_)].groupTotals);
  NumberOnPaper number(posting, kind_, number_);
  // The first step to fail stops the rest, and Commit is not reached. Printing comes before Post,
  // so a failed printout leaves items, account and journal unwritten.
  if (TakeOffAccountOf() && TakeOffItems() && Print() && Post()) return posting.Commit();
  return false;
}

}  // namespace

void ReverseDocument() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  SaveMainScreen();
  ShowOneKeyHelpBar();
  int kind = kKindInvoice;
  uint32_t number = 0;
  Original original;
  // Esc or a refusal at one step skips the others, but the screen is still restored below.
  if (ChooseKind(Side(), &kind) && AskNumber(kind, &number) && FindOriginal(kind, number, &original)) {
    // Found before the question, because Confirm shows it and the same number must then be printed
    // and posted.
    const uint32_t reversing = NextNumber(kind);
    bool confirmed = false;
    {
      // This selection ends with the block, before Run makes its own and reads the account afresh.
      AccountSelection account(Side(), original.position);
      confirmed = ReadAccount() && Confirm(original, kind, reversing);
    }
    if (confirmed) {
      // The account read in the posting is the drive check this is for.
      RequestDiskFullTest();
      Reversal(original, kind, reversing).Run();
    }
  }
  // Reached on the paths without a reversal too, so the request does not stay on for a later
  // printout.
  g_print.diskFullTest = false;
  RestoreWholeMainScreen();
}

}  // namespace vma
