// LogInvoice: the completion of a document, in the order set out in
// complete.h; ReprintDocument: an old document printed from its archive
// copy.
#include "invoice/complete.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/account_image.h"
#include "accounts/payment_records.h"
#include "inventory/inventory_file.h"
#include "invoice/document_records.h"
#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "settings/config_block.h"
#include "state/line_buffer.h"
#include "state/main_view.h"
#include "state/print_state.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

CompletionState g_completion;

namespace {

// The method menus.
constexpr const char* kReceivablesMenu[5] = {"A=Cash    F=Visa    ", "B=Charge  G=MstrCard",
                                             "C=Refund  H=Am. Exp.", "D=Credit  I=Discover",
                                             "E=Check   J=Other   "};
constexpr int kMenuTop = 11, kMenuColumn = 31;

// The cash drawer opens on this character at the first serial port.
constexpr uint8_t kCashDrawerCharacter = '0';

int Side() { return g_state.side == 1 ? 1 : 0; }

bool IsCashClass(int method) { return PaymentClassOf(method) == kClassCash; }
bool TakesAmountReceived(int method) { return method == pay_method::kCash || method == pay_method::kCheck; }
bool IsRefundOrCredit(int method) { return method == pay_method::kRefund || method == pay_method::kCredit; }

int64_t Cents(double amount) { return CentsOf(amount); }

bool AccountAmountsAreMoney(const AccountRecord& a) {
  for (const Real48* amount : {&a.due, &a.due30, &a.due60, &a.due90, &a.creditLimit}) {
    if (!IsMoney(amount->ToDouble())) return false;
  }
  return true;
}
Real48 Money(double amount) { return Real48::Of(RoundCents(amount * 100)); }

// VMA.ENV written now rather than only at the end of the run: it holds the
// document counters and the document in the panel (with a side, that side's
// panel as a new document leaves it).
void KeepWorkState(int newDocumentSide = -1) {
  SaveViewState();
  WriteStateFile(newDocumentSide);
}

int16_t AddCounter(int16_t counter, int q) { return int16_t(std::clamp(counter + q, -32768, 32767)); }

// One item the document changes: as read, and as it will be written; the
// first of the document's lines that names it.
struct ItemChange {
  int position = 0;
  int line = 0;
  InventoryItem before, after;

  bool Changed() const {
    uint8_t a[kItemBytes], b[kItemBytes];
    before.Pack(a);
    after.Pack(b);
    return std::memcmp(a, b, kItemBytes) != 0;
  }
};

class Completion {
 public:
  void Run();

 private:
  bool ChooseMethod();
  bool AskAmountReceived();
  bool AskSalesCode();
  bool AskDocumentNumber();
  bool Log();
  bool ChargeOrCredit();
  bool PrepareStock();
  bool Print();
  bool Post();
  DocumentRecord Record() const;
  void Finish();

  int side_ = Side();
  int position_ = SelectedAccountPosition();
  int kind_ = 0;
  int method_ = 0;
  bool order_ = false;
  double grandTotal_ = 0;
  int salesRow_ = 13;
  AccountRecord accountAsRead_;
  bool accountRead_ = false;
  std::vector<ItemChange> items_;
};

// The menu of the side, and a key that names a method.
bool Completion::ChooseMethod() {
  SaveMainScreen();
  DrawWindow(9, 27, 17, 54, Normal(14), Bright(18));
  PutAttrText(9, 31, Reverse(18), " Methods of Payment ");
  const uint8_t letter = Bright(19);
  if (side_ == 0) {
    for (int i = 0; i < 5; ++i) {
      const int row = kMenuTop + i;
      PutText(row, kMenuColumn, kReceivablesMenu[i]);
      // Charge and Credit need an account: without one their letters stay plain.
      const bool plain = position_ == 0 && (i == 1 || i == 3);
      if (!plain) FillAttr(row, kMenuColumn, 1, letter);
      FillAttr(row, kMenuColumn + 10, 1, letter);
    }
  } else {
    PutText(12, 32, "A=Charge  B=Credit");
    PutText(14, 32, "P=Purchase Order");
    FillAttr(12, 32, 1, letter);
    FillAttr(12, 42, 1, letter);
    FillAttr(14, 32, 1, letter);
  }
  for (;;) {
    WaitCommandKey();
    if (g_tk.character == kEsc) return false;
    const int method = MethodForKey(side_, g_tk.character);
    const bool needsAccount = side_ == 0 && (method == pay_method::kCharge || method == pay_method::kCredit);
    if (method < 0 || (needsAccount && position_ == 0)) {
      RejectKey();
      continue;
    }
    method_ = method;
    order_ = side_ == 1 && g_tk.character == 'P';
    g_completion.purchaseOrder = order_;
    g_completion.method = method_;
    kind_ = DocumentKind(side_, order_);
    return true;
  }
}

// Cash and Check only: the amount received and the change.
bool Completion::AskAmountReceived() {
  if (side_ != 0 || !TakesAmountReceived(method_)) return true;
  PutText(12, 29, "Amount Received $");
  Real48 received = EnterAmount(12, 46, 7);
  if (g_tk.exitCode == kExitEsc) return false;
  if (g_tk.workString.empty()) {
    received = Money(grandTotal_);
    // The <INV/CREDIT> marker reads the amount field's value.
    g_editor.lastAmount = received;
  }
  g_completion.amountReceived = received;
  g_completion.change = Money(received.ToDouble() - grandTotal_);
  PutText(12, 46, FormatMoney(received, 7));
  ShowChange();
  salesRow_ = 14;
  return true;
}

// The sales code, upper case and blank-padded to 4.
bool Completion::AskSalesCode() {
  PutText(salesRow_, 33, "Sales Code");
  EditField(salesRow_, 44, 4);
  if (g_tk.exitCode == kExitEsc) return false;
  UpcaseWork();
  g_completion.salesCode = Fitted(g_tk.workString, 4);
  return true;
}

// The document number: the kind's counter + 1 is offered.
bool Completion::AskDocumentNumber() {
  const uint32_t offer = g_state.documentCounters[size_t(kind_)] + 1;
  DrawCentreWindow();
  PutText(13, 32, DocumentNumberLabel(kind_));
  PutText(13, 41, DocumentNumberText(offer));
  const bool filed = g_config.diskArchiving == 1 || PrintingToDisk();
  int32_t number = 0;
  for (;;) {
    number = EnterInteger(13, 41, 8);
    if (g_tk.exitCode == kExitEsc) return false;
    // A document number is never negative; the name stays 8 digits.
    if (number < 0) {
      RejectKey();
      continue;
    }
    // A number typed over the offer may be one whose filed copy is there:
    // filing this document would write over the only copy of that one.
    if (filed && platform::P().disk().Exists(g_config.archivePath.Str() + FormatDocumentFileName(number, kind_))) {
      ShowNotice(kNumberFiledNotice);
      continue;
    }
    break;
  }
  g_completion.documentNumber = uint32_t(number);
  g_completion.numberText = DocumentNumberText(uint32_t(number));
  g_completion.fileName = FormatDocumentFileName(number, kind_);
  return true;
}

// The account read and charged or credited, in memory only.
bool Completion::ChargeOrCredit() {
  if (!ReadAccount()) return false;
  accountAsRead_ = g_accounts.record;
  accountRead_ = true;
  if (!AccountAmountsAreMoney(accountAsRead_)) {
    ShowNotice(kDamagedAmountNotice);
    return false;
  }
  if (order_) return true;
  AccountRecord& a = g_accounts.record;
  const double amount = g_completion.amountToPost.ToDouble();
  if (method_ == pay_method::kCharge) {
    if (side_ == 0 && Cents(g_accounts.balance + amount) > Cents(a.creditLimit.ToDouble())) {
      ShowMessage(msg::kCreditLimit);
      if (g_tk.resultCode != 'Y') return false;
      if (!IsManager()) {
        ShowMessage(msg::kManagerRequired);
        return false;
      }
    }
    a.due = Real48::Of(a.due.ToDouble() + amount);
    a.lastBill = g_completion.amountToPost;
  } else if (method_ == pay_method::kCredit) {
    const double credit = grandTotal_;
    if (side_ == 0) {
      ApplyCredit(a, credit);
    } else {
      a.due = Real48::Of(a.due.ToDouble() - credit);
    }
  }
  const int month = std::clamp(platform::P().Now().month, 1, 12);
  Real48& spent = a.months[size_t(month - 1)];
  spent = Real48::Of(spent.ToDouble() + amount);
  if (side_ == 1) a.lastBillDate.Set(g_status.today);
  return true;
}

// Reads every item the lines name and works out its new stock level, sales
// counts and (payables) wholesale price; nothing is written yet.
bool Completion::PrepareStock() {
  if (order_) return true;
  const int month = std::clamp(platform::P().Now().month, 1, 12);
  const int count = LineCount(side_);
  for (int i = 0; i < count; ++i) {
    const InvoiceLine line = GetLine(side_, i);
    const std::string id = line.text.substr(0, kIdCodeLength);
    if (id == std::string(kIdCodeLength, ' ')) continue;
    g_item.idCode.Set(id);
    // The look-up is an add's, never an edit's (a method letter E is no edit).
    g_tk.panelChar = 0;
    const int found = FindIdPosition();
    if (found >= 0) continue;
    const int position = -found;
    auto it = std::find_if(items_.begin(), items_.end(),
                           [position](const ItemChange& c) { return c.position == position; });
    if (it == items_.end()) {
      ReadItem(position);
      if (g_tk.errorFlag != 0) return false;
      items_.push_back({position, i, g_item, g_item});
      it = items_.end() - 1;
    }
    InventoryItem& item = it->after;
    CountLine(item, side_, LineQuantity(side_, method_, line.quantity), month);
    if (side_ == 1 && line.text[size_t(kTypeChar)] == 'W') item.Price(kWholesalePrice) = line.unitPrice;
  }
  return true;
}

// A document is a job of its own, named for a port that files each one.
void NameDocumentJob(int kind, uint32_t number) {
  static const char* const kKinds[3] = {"Invoice", "Payable", "PurchaseOrder"};
  static const char* const kTitles[3] = {"Invoice", "Payable", "Purchase Order"};
  const size_t k = size_t(std::clamp(kind, 0, 2));
  NamePrintJob(kKinds[k], std::to_string(number), std::string(kTitles[k]) + " " + std::to_string(number));
}

// The template printed as often as the lines need, and the archive copy
// closed at once.
bool Completion::Print() {
  return PrintDocument(side_, order_, g_completion.numberText, g_completion.fileName, g_completion.salesCode, method_);
}

// Items, account, journal with the year's totals, counter and VMA.ENV:
// all in the change that Log holds.
bool Completion::Post() {
  if (!order_) {
    for (const ItemChange& c : items_) {
      if (!c.Changed()) continue;
      g_item = c.after;
      g_tk.errorFlag = 0;
      WriteItemAt(c.position);
      if (g_tk.errorFlag != 0) return false;
    }
    SetAmountToPost(g_completion.amountToPost);
    if (!WriteAccount()) return false;
  }
  JournalAmounts totals{};
  for (int t = 1; t <= kPriceTypeCount; ++t) totals[size_t(t)] = g_invoice.totals[size_t(t)];
  PrepareDocumentEntry(method_, g_completion.salesCode, g_completion.numberText, g_accounts.record.number,
                       totals, order_);
  if (!PostJournalEntry()) return false;
  if (!AppendDocumentRecord(Record())) return false;
  g_state.documentCounters[size_t(kind_)] = g_completion.documentNumber;
  // Written with the panel cleared: a crash before the new document is
  // answered comes back with the document posted and not offered again.
  KeepWorkState(side_);
  return true;
}

// The document as the record of documents keeps it: its lines, what it did
// to the account (as read, and as written) and to each item.
DocumentRecord Completion::Record() const {
  DocumentRecord r;
  r.kind = kind_;
  r.number = g_completion.documentNumber;
  r.day = Today();
  r.method = method_;
  r.account = g_accounts.record.number;
  r.accountName = g_accounts.record.name1;
  r.salesCode = g_journal.record.salesCode;
  for (int t = 1; t <= kPriceTypeCount; ++t) r.totals[size_t(t)] = g_invoice.totals[size_t(t)];
  r.amountToPost = g_completion.amountToPost;
  r.amountReceived = g_completion.amountReceived;
  const int month = order_ ? 0 : std::clamp(platform::P().Now().month, 1, 12);
  r.before = AccountImage::Of(accountAsRead_, month);
  r.after = AccountImage::Of(g_accounts.record, month);
  r.lines.resize(size_t(LineCount(side_)));
  for (int i = 0; i < LineCount(side_); ++i) r.lines[size_t(i)].line = GetLine(side_, i);
  for (const ItemChange& c : items_) {
    DocumentLine& l = r.lines[size_t(c.line)];
    InventoryItem before = c.before, after = c.after;
    l.holdsItem = true;
    l.month = uint8_t(month);
    l.stockBefore = before.stockLevel;
    l.stockAfter = after.stockLevel;
    l.soldBefore = before.Sold(month);
    l.soldAfter = after.Sold(month);
    l.yearBefore = before.Sold(kYearCounter);
    l.yearAfter = after.Sold(kYearCounter);
    l.wholesaleBefore = before.Price(kWholesalePrice);
    l.wholesaleAfter = after.Price(kWholesalePrice);
  }
  return r;
}

// Check, print, post: one change of the disk, so the document is posted
// whole or not at all. What it changed in memory goes back when it is not.
bool Completion::Log() {
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_accounts.sides[size_t(side_)].groupTotals);
  // A number that reached paper stays used, posted or not.
  NumberOnPaper number(posting, kind_, g_completion.documentNumber);
  posting.Keep(g_completion.awaitingNewDocument);
  if (ChargeOrCredit() && PrepareStock() && Print() && Post()) {
    // Posted from the moment its change is logged, which the end of a run
    // meanwhile tells by the change no longer being held.
    g_completion.awaitingNewDocument = side_;
    if (posting.Commit()) return true;
  }
  return false;
}

// After a document was logged: the change, and the offer of a new one.
void Completion::Finish() {
  if (Cents(g_completion.change.ToDouble()) >= 10) {
    DrawCentreWindow();
    ShowChange();
    WaitKey();
  }
  RestoreMainScreen();
  NewDocument();
  // Answered: the panel as it is now, cleared or kept, is what a crash
  // leaves from here on.
  g_completion.awaitingNewDocument = -1;
  KeepWorkState();
}

void Completion::Run() {
  // A payable needs an account; any document needs lines.
  if (side_ == 1 && position_ == 0) {
    ShowMessage(msg::kMustBeCharged);
    return;
  }
  if (LineCount(side_) == 0) {
    ShowMessage(msg::kNoInvoiceEntries);
    return;
  }
  // Totals that no field could hold come from a damaged rate or item.
  if (!IsRate(g_config.salesTax.ToDouble())) {
    ShowNotice(kTaxRateNotice);
    return;
  }
  ComputeInvoiceTotals();
  for (int t = 1; t <= kPriceTypeCount; ++t) {
    if (!IsMoney(g_invoice.totals[size_t(t)].ToDouble())) {
      ShowNotice(kDamagedAmountNotice);
      return;
    }
  }
  // The next drive check (reading the account) also tests for free space.
  RequestDiskFullTest();
  grandTotal_ = g_invoice.totals[kGrandTotalSlot].ToDouble();
  g_completion.change = Real48();
  g_completion.amountReceived = Real48();
  if (ChooseMethod()) {
    RestoreMainScreen();
    OpenCentreWindow();
    if (AskAmountReceived() && AskSalesCode() && AskDocumentNumber()) {
      if (side_ == 0 && (IsCashClass(method_) || method_ == pay_method::kRefund)) {
        platform::P().SerialSend(kCashDrawerCharacter);
      }
      const bool negate = IsRefundOrCredit(method_) && !order_;
      g_completion.amountToPost = Real48::Of(negate ? -grandTotal_ : grandTotal_);
      if (Log()) {
        Finish();
      } else if (accountRead_) {
        // The buffer shows the account as it is on the disk.
        g_accounts.record = accountAsRead_;
      }
    }
  }
  // A free-space test not used up (Esc before the account was read) must
  // not fall on some later drive check.
  g_print.diskFullTest = false;
  g_completion.salesCode.clear();
  g_merge.salesCode.clear();
  g_completion.purchaseOrder = false;
  RestoreWholeMainScreen();
}

}  // namespace

// Only a document whose every line reached the printer (or the disk file)
// is posted. A failed archive copy beside a printer does not stop the
// printout (the disk message has been shown).
bool PrintDocument(int side, bool purchaseOrder, const std::string& numberText, const std::string& fileName,
                   const std::string& salesCode, int method) {
  DrawCentreWindow();
  PutText(13, 32, " Printing ");
  PutText(13, 42, DocumentLabel(DocumentKind(side, purchaseOrder)));
  g_merge.documentNumber = numberText;
  g_merge.salesCode = salesCode;
  g_merge.paymentMethod = method;
  g_print.archiveCopy = true;
  g_print.abortFlag = 0;
  const bool filed = g_config.diskArchiving == 1 || PrintingToDisk();
  NameDocumentJob(DocumentKind(side, purchaseOrder), uint32_t(std::strtoul(numberText.c_str(), nullptr, 10)));
  // The archive copy is part of the change: a document not posted leaves
  // none, and any copy there was under its number stays as it was.
  if (filed) OpenDiskFile(fileName);
  bool printed = PrintDocumentCopies(DocumentSlot(side, purchaseOrder));
  CloseDiskFile();
  g_print.archiveCopy = false;
  if (g_print.abortFlag != 0) printed = false;
  return printed;
}

NumberOnPaper::NumberOnPaper(Posting& posting, int kind, uint32_t number)
    : kind_(std::clamp(kind, 0, 2)), number_(number), used_(std::make_shared<bool>(false)) {
  posting.PutBackWith([kind = kind_, used = used_, counter = g_state.documentCounters[size_t(kind_)]] {
    if (!*used) g_state.documentCounters[size_t(kind)] = counter;
  });
  // Told by the print stream, for this document's printout only.
  g_print.onJobReached = [this] { Use(); };
}

NumberOnPaper::~NumberOnPaper() { g_print.onJobReached = nullptr; }

// Some of the document may have reached paper: its number is never offered
// again, posted or not, and VMA.ENV says so at once, whatever becomes of
// the change (a printer that fails later on, a crash, a disk that refuses).
void NumberOnPaper::Use() {
  *used_ = true;
  g_state.documentCounters[size_t(kind_)] = number_;
  SaveViewState();
  WriteStateFileNow();
}

int LineQuantity(int side, int method, int quantity) {
  int q = quantity;
  if (side == 1) q = -q;
  if (IsRefundOrCredit(method)) q = -q;
  return q;
}

void CountLine(InventoryItem& item, int side, int q, int month) {
  if (side == 0) {
    item.Sold(month) = AddCounter(item.Sold(month), q);
    item.Sold(kYearCounter) = AddCounter(item.Sold(kYearCounter), q);
  }
  if (q < 0) {
    item.stockLevel = uint16_t(std::min(int(item.stockLevel) - q, 65535));
  } else {
    item.stockLevel = uint16_t(item.stockLevel > q ? item.stockLevel - q : 0);
  }
}

int DocumentKind(int side, bool purchaseOrder) {
  return std::clamp((side == 1 ? 1 : 0) + (purchaseOrder ? 1 : 0), 0, 2);
}

std::string DocumentLabel(int kind) {
  static const char* const kLabels[3] = {"Invoice", "Payable", "P-Order"};
  return kLabels[std::clamp(kind, 0, 2)];
}

std::string DocumentNumberLabel(int kind) { return DocumentLabel(kind) + " #"; }

std::string ArchiveExtension(int kind) {
  static const char* const kExtensions[3] = {".INV", ".PAY", ".PO"};
  return kExtensions[std::clamp(kind, 0, 2)];
}

int MethodForKey(int side, int key) {
  if (side == 0) return key >= 'A' && key <= 'J' ? key - 'A' + 1 : -1;
  switch (key) {
    case 'A': return pay_method::kCharge;
    case 'B': return pay_method::kCredit;
    case 'P': return pay_method::kOther;
    default: return -1;
  }
}

void ShowChange() {
  PutText(13, 33, "Change $");
  PutText(13, 41, FormatMoney(g_completion.change, 7));
}

void ApplyCredit(AccountRecord& account, double credit) {
  double left = credit;
  for (Real48* bucket : {&account.due, &account.due30, &account.due60, &account.due90}) {
    const double owed = bucket->ToDouble();
    if (owed < left) {
      left -= owed;
      *bucket = Real48();
    } else {
      *bucket = Real48::Of(owed - left);
      left = 0;
      break;
    }
  }
  if (left != 0) account.due = Real48::Of(account.due.ToDouble() - left);
}

void LogInvoice() {
  Completion completion;
  completion.Run();
}

void ReprintDocument() {
  const int kind = DocumentKind(Side(), g_completion.purchaseOrder);
  OpenCentreWindow();
  PutText(13, 32, DocumentNumberLabel(kind));
  int32_t number = 0;
  bool chosen = false;
  for (;;) {
    number = EnterInteger(13, 41, 8);
    if (g_tk.exitCode == kExitEsc) break;
    if (number >= 0) {
      chosen = true;
      break;
    }
    RejectKey();
  }
  if (chosen) {
    const std::string numberText = DocumentNumberText(uint32_t(number));
    DrawCentreWindow();
    PutText(13, 30, " Printing Old ");
    PutText(13, 44, DocumentLabel(kind));
    PutText(14, 36, "#");
    PutText(14, 37, numberText);
    platform::P().Present();
    g_print.abortFlag = 0;
    NameDocumentJob(kind, uint32_t(number));
    ReprintTextFile(FormatDocumentFileName(number, kind));
  }
  CloseCentreWindow();
  g_completion.purchaseOrder = false;
}

void ReprintPurchaseOrder() {
  g_completion.purchaseOrder = true;
  ReprintDocument();
}

namespace {

// The number of a document's journal record or archive copy: exactly eight
// digits.
bool DocumentNumberOf(const std::string& text, uint32_t* number) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *number = uint32_t(std::stoul(text));
  return true;
}

}  // namespace

void ReconcileDocumentCounters(bool stale) {
  auto& disk = platform::P().disk();
  const int year = platform::P().Now().year % 100;
  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", year);
  const std::string journals[3] = {std::string("RC????") + yy + ".VMA", std::string("PY????") + yy + ".VMA",
                                    std::string("PO") + yy + ".VMA"};
  for (int kind = 0; kind < 3; ++kind) {
    uint32_t& counter = g_state.documentCounters[size_t(kind)];
    const uint32_t offer = counter + 1;
    uint32_t highest = counter;
    bool offerFiled = false;
    auto note = [&](uint32_t number) {
      highest = std::max(highest, number);
      offerFiled = offerFiled || number == offer;
    };
    uint32_t number = 0;
    // Only the transaction of each record is read: a ShortString[8] at its
    // start, the document's number text.
    std::vector<uint8_t> bytes;
    for (const std::string& name : disk.Search(journals[kind])) {
      if (disk.ReadWholeFile(name, &bytes) != platform::kIoOk) continue;
      for (size_t at = 0; at + kJournalRecordBytes <= bytes.size(); at += kJournalRecordBytes) {
        if (bytes[at] != 8) continue;
        const std::string text(reinterpret_cast<const char*>(&bytes[at + 1]), 8);
        if (DocumentNumberOf(text, &number)) note(number);
      }
    }
    const std::string extension = ArchiveExtension(kind);
    for (const std::string& name : disk.Search(g_config.archivePath.Str() + "*" + extension)) {
      if (DocumentNumberOf(name.substr(0, name.size() - extension.size()), &number)) note(number);
    }
    if (stale || offerFiled) counter = highest;
  }
}

void ResetCompletionState() { g_completion = CompletionState{}; }

}  // namespace vma
