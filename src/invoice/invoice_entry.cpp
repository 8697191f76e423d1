// Invoice entry: the composition of a line step by step, the insertion,
// edit, search and deletion of lines, the new-document question and the
// totals column of the main screen.
#include "invoice/invoice_entry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "accounts/account_file.h"
#include "inventory/inventory_file.h"
#include "inventory/inventory_screen.h"
#include "invoice/document_reversal.h"
#include "platform/platform.h"
#include "settings/config_block.h"
#include "state/main_view.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/id_code.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

InvoiceState g_invoice;

namespace {

constexpr int kFirstRow = 3;
constexpr int kLastRow = kInvoiceRows - 1;
constexpr int kTextWidth = 63;
constexpr int kIdWidth = 10;
constexpr int kDescriptionWidth = 26;
// Screen columns of the fields of a line's row.
constexpr int kIdCol = 2;
constexpr int kDescriptionCol = 13;
constexpr int kQuantityCol = 40;
constexpr int kTypeCol = 45;
constexpr int kPriceCol = 48;
// Character indexes of the amounts part and of the shown unit price.
constexpr int kAmountsChar = 37;
constexpr int kPriceChar = 45;
constexpr int kTotalsCol = 69;

// Menu names of the price types, in the order of kPriceTypes.
constexpr const char* kTypeNames[5] = {"Retail   ", "WholeSale", "Cost     ", "Labor    ", "Deposit  "};

int Side() { return g_state.side == 1 ? 1 : 0; }
int& Top() { return g_lists.top[kInvoiceList]; }
int& Cursor() { return g_lists.cursor[kInvoiceList]; }

void SetLineCount(int count) { g_state.lineCount[size_t(Side())] = int16_t(count); }

std::string Blanks(int n) { return std::string(size_t(n), ' '); }

int TypeIndex(char letter) {
  const char* at = letter == 0 ? nullptr : std::strchr(kPriceTypes, letter);
  return at == nullptr ? 0 : int(at - kPriceTypes) + 1;
}

char DefaultType() { return Side() == 0 ? 'R' : 'C'; }

// Top and cursor row back in range, the current line kept under the
// highlight where the list allows (a top below 0 or beyond the last page).
void FitInvoicePosition() {
  const int n = LineCount();
  const int used = std::clamp(n, 0, kInvoiceRows);
  const int maxTop = n - used;
  int& t = Top();
  int& c = Cursor();
  if (t < 0) {
    c += t;
    t = 0;
  }
  if (t > maxTop) {
    c += t - maxTop;
    t = maxTop;
  }
  c = std::clamp(c, 0, std::max(used - 1, 0));
}

void PaintHighlight() {
  for (int r = 0; r < kInvoiceRows; ++r) {
    FillAttr(kFirstRow + r, 2, kTextWidth, r == Cursor() ? ListHighlightAttr(kInvoiceList)
                                                         : ListNormalAttr(kInvoiceList));
  }
}

// Restores the main screen as it was when a command began, with its key bar
// and status line.
void CloseCommand() { RestoreWholeMainScreen(); }

// The screen area under a window, put back when the window is taken down.
class UnderWindow {
 public:
  UnderWindow(int top, int left, int bottom, int right)
      : top_(top), left_(left), bottom_(bottom), count_(right - left + 1),
        cells_(size_t((bottom - top + 1) * count_ * kCellBytes)) {
    SaveStrips(cells_.data(), top_, bottom_, left_, count_);
  }
  void Restore() { RestoreStrips(cells_.data(), top_, bottom_, left_, count_); }

 private:
  int top_, left_, bottom_, count_;
  std::vector<uint8_t> cells_;
};

// The Y/N window of a new document and of a deletion.
void AskInWindow(const char* question) {
  DrawWindow(5, 19, 11, 46, Reverse(3), Reverse(3));
  PutText(8, 24, question);
  g_tk.dialogMode = true;
  AskYesNo();
}

constexpr int kNoGap = 1 << 20;

// The panel's rows from its top with an empty row at line index gap, as
// they will be once the new line is stored (kNoGap: the lines as they are).
void ShowRowsWithGap(int gap) {
  const int side = Side();
  const int n = LineCount();
  for (int r = 0; r < kInvoiceRows; ++r) {
    const int p = Top() + r;
    std::string text = Blanks(kTextWidth);
    if (p < gap && p < n) text = GetLine(side, p).text;
    if (p > gap && p - 1 < n) text = GetLine(side, p - 1).text;
    PutText(kFirstRow + r, 2, text);
  }
}

// One run of EnterLine.
class LineEntry {
 public:
  explicit LineEntry(bool insertion) : insertion_(insertion) {}
  void Run();

 private:
  enum class Step { kId, kDescription, kQuantity, kType, kTax, kPrice, kCompose, kStore, kAbandon };

  int ScreenRow() const { return kFirstRow + Cursor(); }
  void ShowRow() { PutText(ScreenRow(), kIdCol, row_); }
  void Put(int index, const std::string& text) { row_.replace(size_t(index), text.size(), text); }
  void ShowQuantity() {
    const uint16_t q = g_invoice.workLine.quantity;
    Put(kAmountsChar, q == 0 ? Blanks(5) : FormatLong(q, 5));
  }

  void Begin();
  bool TakeItem(int position);
  Step AfterId();
  Step IdStep();
  Step DescriptionStep();
  Step QuantityStep();
  bool StockAllows();
  Step TypeStep();
  Step TaxStep();
  Step PriceStep();
  Step Compose();
  void Store();
  Step Back(Step from);

  const bool insertion_;
  int savedTop_ = 0, savedCursor_ = 0;
  int index_ = 0;             // the line's index once stored
  bool idStep_ = true;        // false when the link gave the item
  bool fromInventory_ = false;
  int itemPosition_ = 0;
  bool useItem_ = false;      // description and prices come from the item buffer
  bool priceRight_ = true;
  bool priceLeftWithUp_ = false;
  std::string row_ = Blanks(kTextWidth);  // what the line's row shows
};

void LineEntry::Begin() {
  const int side = Side();
  const int n = LineCount();
  g_tk.panelChar = insertion_ ? 'I' : 'H';  // never an item edit for the search
  // A position saved beyond the lines is brought back first.
  if (n > 0 && (CurrentLine() < 0 || CurrentLine() >= n)) {
    FitInvoicePosition();
    ShowRowsWithGap(kNoGap);
    PaintHighlight();
  }
  InvoiceLine& work = g_invoice.workLine;
  if (insertion_) {
    if (n == 0) {
      Top() = 0;
      Cursor() = 0;
    } else {
      // The new line goes after the current one.
      const int oldRow = Cursor();
      if (oldRow >= kLastRow) {
        ++Top();
      } else {
        ++Cursor();
      }
      ShowRowsWithGap(CurrentLine());
      FillAttr(kFirstRow + oldRow, 2, kTextWidth, ListNormalAttr(kInvoiceList));
      FillAttr(ScreenRow(), 2, kTextWidth, ListHighlightAttr(kInvoiceList));
      DrawLinkLine(0);
    }
    index_ = CurrentLine();
    work = InvoiceLine{};
    work.quantity = 1;
    g_invoice.workId = Blanks(kIdWidth);
    g_invoice.workDescription = Blanks(kDescriptionWidth);
    g_invoice.typeLetter = DefaultType();
    g_invoice.taxMark = ' ';
    row_ = Blanks(kTextWidth);
    ShowRow();
  } else {
    index_ = CurrentLine();
    work = GetLine(side, index_);
    row_ = work.text;
    g_invoice.workId = row_.substr(0, kIdWidth);
    g_invoice.workDescription = row_.substr(11, kDescriptionWidth);
    // A text-only line has no letter: it gets the side's first choice.
    g_invoice.typeLetter = TypeIndex(row_[kTypeChar]) != 0 ? row_[kTypeChar] : DefaultType();
    g_invoice.taxMark = row_[kTaxChar] == '+' ? '+' : ' ';
  }
}

// Reads the item at a list position and takes its ID-code and description.
bool LineEntry::TakeItem(int position) {
  ReadItem(position);
  if (g_tk.errorFlag != 0) return false;
  if (insertion_ && g_state.linkMode == 1) {
    // The link runs from the inventory cursor to the new line.
    g_state.linkMode = 0;
    DrawLinkLine(0);
    g_state.linkMode = 1;
    platform::P().Present();
    platform::P().Sleep(150);
    DrawLinkLine(10);
  }
  g_invoice.workId = Fitted(g_item.idCode.Str(), kIdWidth);
  g_invoice.workDescription = Fitted(g_item.description.Str(), kDescriptionWidth);
  Put(0, g_invoice.workId);
  Put(11, g_invoice.workDescription);
  ShowRow();
  return true;
}

LineEntry::Step LineEntry::AfterId() {
  const bool manager = IsManager();
  priceRight_ = !(fromInventory_ && !manager);
  useItem_ = fromInventory_ && (insertion_ || !manager);
  if (useItem_) {
    if (!TakeItem(itemPosition_)) return Step::kAbandon;
    return Step::kQuantity;
  }
  return Step::kDescription;
}

LineEntry::Step LineEntry::IdStep() {
  EnterIdCode(ScreenRow(), kIdCol);
  if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
  const bool repeat = g_tk.exitCode == kExitPrevious;
  g_invoice.workId = g_tk.workString;
  Put(0, g_invoice.workId);
  ShowRow();
  if (repeat) return Step::kId;
  g_item.idCode.Set(g_invoice.workId);
  fromInventory_ = false;
  if (!g_idCode.empty) {
    const int result = FindIdPosition();
    if (result < 0) {
      fromInventory_ = true;
      itemPosition_ = -result;
    }
  }
  return AfterId();
}

LineEntry::Step LineEntry::DescriptionStep() {
  EditField(ScreenRow(), kDescriptionCol, kDescriptionWidth);
  if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
  g_invoice.workDescription = Fitted(g_tk.workString, kDescriptionWidth);
  Put(11, g_invoice.workDescription);
  ShowRow();
  return g_tk.exitCode == kExitPrevious ? Back(Step::kDescription) : Step::kQuantity;
}

// Where Up leads from a step: the nearest earlier step that this line has.
LineEntry::Step LineEntry::Back(Step from) {
  if (from == Step::kQuantity && !useItem_) return Step::kDescription;
  if (idStep_) return Step::kId;
  return from;
}

LineEntry::Step LineEntry::QuantityStep() {
  InvoiceLine& work = g_invoice.workLine;
  for (;;) {
    ShowQuantity();
    ShowRow();
    const int32_t typed = EnterInteger(ScreenRow(), kQuantityCol, 4);
    if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
    // Quantities are unsigned: a negative one is refused, not wrapped.
    if (typed < 0 || typed > 0xFFFF) {
      RejectKey();
      continue;
    }
    work.quantity = uint16_t(typed);
    ShowQuantity();
    ShowRow();
    if (g_tk.exitCode == kExitPrevious) return Back(Step::kQuantity);
    break;
  }
  if (work.quantity == 0) {
    work.unitPrice = Real48();
    priceLeftWithUp_ = false;
    return Step::kCompose;
  }
  if (!StockAllows()) return Step::kAbandon;
  return Step::kType;
}

// The stock warning of the receivables side; false when the line is given up.
bool LineEntry::StockAllows() {
  if (Side() != 0 || g_config.lowStockWarning == 0 || !fromInventory_) return true;
  if (!useItem_) {
    ReadItem(itemPosition_);
    if (g_tk.errorFlag != 0) return false;
  }
  if (g_invoice.workLine.quantity <= g_item.stockLevel) return true;
  ShowMessage(msg::kExceedsStock);
  return g_tk.resultCode == 'Y';
}

LineEntry::Step LineEntry::TypeStep() {
  const int row = ScreenRow();
  row_[size_t(kTypeChar)] = g_invoice.typeLetter;
  ShowRow();
  UnderWindow under(5, 25, 11, 38);
  DrawWindow(5, 25, 11, 38, Normal(9), Bright(5));
  for (int i = 0; i < 5; ++i) {
    PutText(6 + i, 27, kTypeNames[i]);
    FillAttr(6 + i, 27, 1, Bright(9));
  }
  char letter = 0;
  for (;;) {
    EditField(row, kTypeCol, 1);
    if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
    if (g_tk.exitCode == kExitPrevious) {
      under.Restore();
      ShowRow();
      return Step::kQuantity;
    }
    UpcaseWork();
    letter = g_tk.workString.empty() ? 0 : g_tk.workString[0];
    if (TypeIndex(letter) != 0) break;
    RejectKey();
    PutText(row, kTypeCol, std::string(1, g_invoice.typeLetter));
  }
  under.Restore();
  g_invoice.typeLetter = letter;
  if (letter == 'R') g_invoice.taxMark = '+';
  row_[size_t(kTypeChar)] = letter;
  row_[size_t(kTaxChar)] = g_invoice.taxMark;
  ShowRow();
  if (useItem_ && (letter == 'R' || letter == 'W' || letter == 'C')) {
    const int price = letter == 'R' ? kRetailPrice : letter == 'W' ? kWholesalePrice : kCostPrice;
    g_invoice.workLine.unitPrice = g_item.Price(price);
  }
  return Step::kTax;
}

LineEntry::Step LineEntry::TaxStep() {
  row_[size_t(kTaxChar)] = g_invoice.taxMark;
  ShowRow();
  UnderWindow under(6, 17, 10, 44);
  DrawWindow(6, 17, 10, 44, Reverse(3), Reverse(3));
  PutText(8, 19, "Charge Sales Tax (Y/N)?");
  AskYesNoForm(g_invoice.taxMark);
  under.Restore();
  ShowOneKeyHelpBar();
  if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
  if (g_tk.exitCode == kExitPrevious) return Step::kType;
  g_invoice.taxMark = g_tk.resultCode == 'Y' ? '+' : ' ';
  row_[size_t(kTaxChar)] = g_invoice.taxMark;
  ShowRow();
  return Step::kPrice;
}

LineEntry::Step LineEntry::PriceStep() {
  priceLeftWithUp_ = false;
  if (!priceRight_) return Step::kCompose;
  Real48& price = g_invoice.workLine.unitPrice;
  // The field starts with the price when it is above 0 and fits it.
  const std::string shown = FormatMoney(price, 8);
  const bool fits = price.ToDouble() > 0 && shown.size() <= 8;
  Put(kPriceChar, " " + (fits ? shown : Blanks(8)));
  ShowRow();
  const Real48 typed = EnterAmount(ScreenRow(), kPriceCol, 8);
  if (g_tk.exitCode == kExitEsc) return Step::kAbandon;
  if (!g_tk.workString.empty()) price = typed;  // an empty entry keeps the price
  priceLeftWithUp_ = g_tk.exitCode == kExitPrevious;
  return Step::kCompose;
}

LineEntry::Step LineEntry::Compose() {
  InvoiceLine& work = g_invoice.workLine;
  std::string amounts = Blanks(26);
  if (work.quantity != 0) {
    amounts = LineAmounts(work.quantity, work.unitPrice, g_invoice.typeLetter, g_invoice.taxMark);
    // An amount wider than its column would push the line out of shape.
    if (amounts.empty()) {
      RejectKey();
      return priceRight_ ? Step::kPrice : Step::kQuantity;
    }
  }
  work.text = Fitted(Fitted(g_invoice.workId, kIdWidth) + " " + Fitted(g_invoice.workDescription, kDescriptionWidth) +
                         amounts,
                     kTextWidth);
  row_ = work.text;
  ShowRow();
  if (priceLeftWithUp_) {
    priceLeftWithUp_ = false;
    return Step::kTax;
  }
  return Step::kStore;
}

void LineEntry::Store() {
  const int side = Side();
  const int n = LineCount();
  if (insertion_) {
    // Lines index..n-1 move down one place; line n (blank) takes the last.
    std::memmove(LineBytes(side, index_ + 1), LineBytes(side, index_), size_t(n - index_) * kLineBytes);
    SetLineCount(n + 1);
  }
  PutLine(side, index_, g_invoice.workLine);
  DrawInvoicePanelInCopy();
}

void LineEntry::Run() {
  savedTop_ = Top();
  savedCursor_ = Cursor();
  SaveMainScreen();
  ShowOneKeyHelpBar();
  Begin();
  Step step = Step::kId;
  if (insertion_ && g_state.linkMode == 1) {
    const int position = CurrentItemPosition();
    if (position >= 1 && position <= g_inventory.itemCount) {
      idStep_ = false;
      fromInventory_ = true;
      itemPosition_ = position;
      step = AfterId();
    }
  }
  for (;;) {
    switch (step) {
      case Step::kId: step = IdStep(); break;
      case Step::kDescription: step = DescriptionStep(); break;
      case Step::kQuantity: step = QuantityStep(); break;
      case Step::kType: step = TypeStep(); break;
      case Step::kTax: step = TaxStep(); break;
      case Step::kPrice: step = PriceStep(); break;
      case Step::kCompose: step = Compose(); break;
      case Step::kStore:
        Store();
        CloseCommand();
        return;
      case Step::kAbandon:
        Top() = savedTop_;
        Cursor() = savedCursor_;
        CloseCommand();
        return;
    }
  }
}

}  // namespace

std::string LineAmounts(uint16_t quantity, const Real48& unitPrice, char type, char taxMark) {
  const double extended = double(quantity) * unitPrice.ToDouble();
  const std::string price = FormatMoney(unitPrice, 12);
  const std::string total = FormatMoney(extended, 9);
  if (price.size() > 12 || total.size() > 9) return "";
  std::string amounts = FormatLong(quantity, 5) + price + total;
  amounts[6] = type;
  amounts[7] = taxMark;
  return amounts;
}

int LineCount(int side) { return std::clamp<int>(g_state.lineCount[size_t(side == 1 ? 1 : 0)], 0, kMaxLines); }
int LineCount() { return LineCount(Side()); }
int CurrentLine() { return Top() + Cursor(); }

std::string LineRowText(int position) {
  if (position < 0 || position >= LineCount()) return "";
  return GetLine(Side(), position).text;
}

void RegisterInvoiceList() {
  SetListSource(kInvoiceList, {LineRowText, [] { return LineCount() - 1; }});
}

void NewDocument() {
  AskInWindow(Side() == 0 ? "New Invoice (Y/N)?" : "New Payable (Y/N)?");
  if (g_tk.resultCode != 'Y') return;
  ClearLineBuffer(Side());
  Top() = 0;
  Cursor() = 0;
  DrawInvoicePanelInCopy();
}

void EnterLine(char commandLetter) {
  const bool insertion = commandLetter == 'I';
  if (insertion && LineCount() >= kMaxLines) {
    ShowMessage(msg::kNoFileRoom);
    return;
  }
  // Editing needs a line; without one the command is an insertion.
  LineEntry entry(insertion || LineCount() == 0);
  entry.Run();
}

void DeleteLine() {
  const int n = LineCount();
  if (n == 0) return;
  SaveMainScreen();
  AskInWindow("Delete Item (Y/N)?");
  if (g_tk.resultCode == 'Y') {
    const int side = Side();
    const int i = std::clamp(CurrentLine(), 0, n - 1);
    std::memmove(LineBytes(side, i), LineBytes(side, i + 1), size_t(n - i) * kLineBytes);
    PutLine(side, n - 1, InvoiceLine{});  // every line from the count on is blank
    SetLineCount(n - 1);
    // The new last line becomes current when the last one went.
    if (n - 1 > 0 && i > n - 2) --Top();
    DrawInvoicePanelInCopy();
  }
  CloseCommand();
}

void FindLineId() {
  const int n = LineCount();
  if (n == 0) return;
  const int side = Side();
  SaveMainScreen();
  DrawWindow(6, 20, 10, 45, Bright(11), Bright(10));
  ShowOneKeyHelpBar();
  PutText(8, 24, "ID-Code");
  PutText(8, 32, Fitted(g_state.lastLineId[size_t(side)].Str(), kIdWidth));
  for (;;) {
    EnterIdCode(8, 32);
    if (g_tk.exitCode == kExitEsc || g_idCode.empty) break;
    const std::string code = g_tk.workString;
    g_state.lastLineId[size_t(side)].Set(code);
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i) {
      if (GetLine(side, i).text.compare(0, kIdWidth, code) == 0) found = i;
    }
    if (found >= 0) {
      Top() = found - Cursor();
      DrawInvoicePanelInCopy();
      break;
    }
    ShowMessage(msg::kIdNotFound);
    if (g_tk.resultCode != 'Y') break;
  }
  CloseCommand();
}

void TallyInvoiceTotals() {
  std::array<double, 8> sum{};
  const int side = Side();
  const int n = LineCount();
  for (int i = 0; i < n; ++i) {
    const InvoiceLine line = GetLine(side, i);
    const double extended = double(line.quantity) * line.unitPrice.ToDouble();
    const int k = TypeIndex(line.text[size_t(kTypeChar)]);
    if (k != 0) sum[size_t(k)] += extended;
    if (line.text[size_t(kTaxChar)] == '+') sum[kTaxSlot] += extended;
  }
  sum[kTaxSlot] = RoundCents(sum[kTaxSlot] * g_config.salesTax.ToDouble());
  for (int k = 1; k <= kTaxSlot; ++k) sum[kGrandTotalSlot] += sum[size_t(k)];
  for (int k = 1; k <= kGrandTotalSlot; ++k) g_invoice.totals[size_t(k)] = Real48::Of(sum[size_t(k)]);
}

void ComputeInvoiceTotals() {
  TallyInvoiceTotals();
  PutText(4, 77, FormatLong(LineCount(), 3));
  for (int k = 1; k <= kTaxSlot; ++k) PutText(5 + k, kTotalsCol, FormatMoney(g_invoice.totals[size_t(k)], 11));
  PutText(13, kTotalsCol, FormatMoney(g_invoice.totals[kGrandTotalSlot], 11));
}

void DrawInvoicePanelInCopy() {
  uint8_t* const drawTarget = g_scr.drawTarget;
  const int listTarget = g_lists.target;
  DrawToMainCopy();
  g_lists.target = kInvoiceList;
  FitInvoicePosition();
  DrawList();
  PaintHighlight();
  ComputeInvoiceTotals();
  DrawLinkLine(0);
  g_lists.target = listTarget;
  g_scr.drawTarget = drawTarget;
}

void RedrawPanel() {
  switch (g_lists.target) {
    case kAccountList:
      RedrawAccountPanel();
      return;
    case kInventoryList:
      RedrawInventoryPanel();
      return;
    case kInvoiceList: {
      const bool visible = g_scr.drawTarget != g_scr.mainCopy.data();
      if (visible) SaveMainScreen();
      DrawInvoicePanelInCopy();
      if (visible) RestoreMainScreen();
      return;
    }
    default:
      DrawList();
      return;
  }
}

bool InvoicePanelCommand() {
  if (g_tk.character == 0) return false;
  const bool lines = LineCount() > 0;
  const bool linked = g_state.linkMode == 1;
  switch (g_tk.character) {
    case 'N':
      SaveMainScreen();
      NewDocument();
      RestoreWholeMainScreen();
      return true;
    case 'I':
      EnterLine('I');
      return true;
    case 'E':
      EnterLine(lines ? 'E' : 'I');
      return true;
    case 'D':
      if (!lines) return false;
      DeleteLine();
      return true;
    case 'Q':
      if (linked) {
        g_lists.target = kInventoryList;
        LookUpId();
        RestoreKeyBar();
        g_lists.target = kInvoiceList;
        return true;
      }
      if (!lines) return false;
      FindLineId();
      return true;
    case 'R':
      // A logged document reversed: the panel's own document stays as it is.
      ReverseDocument();
      return true;
    case 'S':
      // In link mode the search runs over the inventory.
      if (linked) {
        g_lists.target = kInventoryList;
        SearchMainList(g_inventory.itemCount);
        g_lists.target = kInvoiceList;
        return true;
      }
      if (!lines) return false;
      SearchMainList(LineCount());
      return true;
    default:
      return false;
  }
}

void ResetInvoiceState() { g_invoice = InvoiceState{}; }

}  // namespace vma
