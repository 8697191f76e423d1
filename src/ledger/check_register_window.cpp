// The Check Register window: the list of the entries in memory with the
// reconciled balance, new deposits, debits and voids, editing an entry on
// its row, and the reconciled marks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ledger/check_register.h"
#include "ledger/check_printout.h"
#include "state/status_line.h"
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

namespace {

constexpr int kWindowTop = 8, kWindowBottom = 20;
constexpr int kFirstRow = 10, kTextCol = 2;
constexpr int kReconciledRow = 19;
constexpr const char* kKeyLine =
    "F1=Help  F2=Edit  F3=Deposit  F4=Debit  F5=Void  F6=Print Register  F7=Reconcile";
// The window's own keys the key line has no room for: their labels on the
// reconciled balance's row, their lines in F1's help below the list keys.
struct OwnKey {
  const char* label;
  const char* help;
};
constexpr OwnKey kOwnKeys[] = {{"F10=Wrt Chk", "F10  Check to anyone"}, {"S-F6=Prt Chk", "S-F6 Reprint check"}};

// Where the fields of an entry stand: screen column, width, and the
// characters of the display line they fill (1-based).
constexpr int kCheckCol = 2, kCheckWidth = 4;
constexpr int kDateCol = 7, kDateWidth = 5, kDateChar = 6;
constexpr int kAccountCol = 13, kAccountWidth = 5, kAccountChar = 12;
constexpr int kDescriptionCol = 19, kDescriptionWidth = 30, kDescriptionChar = 18;
constexpr int kPaymentCol = 51, kDepositCol = 61, kAmountWidth = 9;
constexpr int kBalanceCol = 70;
// The keys handed in from above, then the window's own beyond the key
// line, are named on the reconciled balance's row, left of it: the key line
// holds no more.
constexpr int kMoreKeysCol = 3, kMoreKeysWidth = 44;

std::vector<RegisterKey>& MoreKeys() {
  static std::vector<RegisterKey> keys;
  return keys;
}

enum class Field { kCheck, kDate, kAccount, kDescription, kAmount };

CheckVoidHooks g_voidHooks;

int CurrentPosition() { return g_checks.top + g_checks.cursor; }

void ShowKeyLine() {
  PutText(25, 1, kKeyLine);
  const std::string keys = kKeyLine;
  for (size_t i = 0; i + 2 < keys.size(); ++i) {
    if (keys[i] == 'F' && keys[i + 1] >= '1' && keys[i + 1] <= '9' && keys[i + 2] == '=')
      FillAttr(25, int(i) + 1, 2, Bright(1));
  }
}

// The keys beyond the key line in their order: label and help line.
std::vector<std::pair<std::string, std::string>> KeysBeyondKeyLine() {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const RegisterKey& key : MoreKeys()) keys.emplace_back(key.label, key.help);
  for (const OwnKey& key : kOwnKeys) keys.emplace_back(key.label, key.help);
  return keys;
}

void ShowMoreKeys() {
  int col = kMoreKeysCol;
  for (const auto& [label, help] : KeysBeyondKeyLine()) {
    if (col + int(label.size()) > kMoreKeysCol + kMoreKeysWidth) break;
    PutText(kReconciledRow, col, label);
    FillAttr(kReconciledRow, col, int(label.find('=')), Bright(11));
    col += int(label.size()) + 2;
  }
}

void ShowRegisterHelp() {
  std::vector<std::string> lines;
  for (const auto& [label, help] : KeysBeyondKeyLine()) lines.push_back(help);
  ShowFileHelp(lines);
}

// A key handed in from above; false when the key is none of them.
bool RunMoreKey(int scanCode) {
  for (const RegisterKey& key : MoreKeys()) {
    if (key.scanCode != scanCode) continue;
    key.run();
    return true;
  }
  return false;
}

void ShowReconciledLine() {
  PutAttrText(kReconciledRow, 48, Reverse(14), " * Reconciled Balance ");
  PutAttrText(kReconciledRow, kBalanceCol, Reverse(14), FormatMoney(g_checks.reconciled, 10));
}

// The list operations read the window's positions from the list state.
void SyncListPositions() {
  g_lists.target = kCheckList;
  g_lists.top[kCheckList] = g_checks.top;
  g_lists.cursor[kCheckList] = g_checks.cursor;
}

void PaintCursorBar() {
  const auto& g = Geometry(kCheckList);
  for (int i = 0; i < g.rows; ++i) {
    FillAttr(g.firstRow + i, g.highlightCol, g.highlightWidth,
             i == g_checks.cursor ? ListHighlightAttr(kCheckList) : ListNormalAttr(kCheckList));
  }
}

void DrawRows() {
  SyncListPositions();
  DrawList();
  PaintCursorBar();
  ShowReconciledLine();
}

void DrawRegisterWindow() {
  BlankBars();
  DrawWindow(kWindowTop, 1, kWindowBottom, 80, Normal(11), Bright(12));
  PutAttrText(kWindowTop, 33, Reverse(12), " Check Register ");
  PutAttrText(9, kTextCol, Reverse(13), kCheckHeader);
  ShowKeyLine();
  ShowMoreKeys();
  DrawRows();
}

// Positions kept from an earlier run of the window may lie beyond a list
// that changed since (a payment appends, a save drops the oldest entry).
void FitPositions() {
  const int n = g_checks.count;
  g_checks.cursor = std::clamp(g_checks.cursor, 0, std::min(n, kCheckWindowRows - 1));
  g_checks.top = std::clamp(g_checks.top, 0, std::max(n - g_checks.cursor, 0));
}

// Runs a change of the table and saves it, with whatever else must change
// with it (a payment taken back with its void); when the save fails the
// table is put back, so the window never shows an entry the file does not
// hold.
template <typename Change, typename Also>
bool StoreAndSave(Change change, Also also) {
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_checks);
  change();
  return SaveCheckRegister() && also() && posting.Commit();
}

template <typename Change>
bool StoreAndSave(Change change) {
  return StoreAndSave(change, [] { return true; });
}

std::string Replaced(std::string text, int firstChar, const std::string& part) {
  text.replace(size_t(firstChar - 1), part.size(), part);
  return text;
}

// The text just edited, cut or padded with blanks to the field's width.
std::string EditedText(int width) {
  std::string text = g_tk.workString.substr(0, size_t(width));
  text.resize(size_t(width), ' ');
  return text;
}

// An integer field asked until its value lies in range (or Esc).
int32_t EnterIntegerIn(int row, int col, int width, int32_t low, int32_t high) {
  for (;;) {
    const int32_t value = EnterInteger(row, col, width);
    if (g_tk.exitCode == kExitEsc || (value >= low && value <= high)) return value;
    RejectKey();
  }
}

// The entry being edited, with what it needs from the entries around it.
struct Edit {
  CheckEntry entry;
  bool isNew = false;
  bool isVoid = false;
  double base = 0;  // the balance before the entry
  int row = 0;
};

int AmountColumn(const CheckEntry& entry) { return entry.sign < 0 ? kPaymentCol : kDepositCol; }

void SetAmount(Edit& edit, double unsigned_amount) {
  edit.entry.amount = CheckCents(unsigned_amount * (edit.entry.sign < 0 ? -1 : 1));
  edit.entry.balance = CheckCents(edit.base + edit.entry.amount.ToDouble());
}

// Edits one field of the entry; the exit code tells how it was left. The
// value is stored unless the field was left with Esc.
void EditOne(Field field, Edit& edit) {
  CheckEntry& e = edit.entry;
  const int row = edit.row;
  switch (field) {
    case Field::kCheck: {
      const int32_t number = EnterIntegerIn(row, kCheckCol, kCheckWidth, 0, 9999);
      if (g_tk.exitCode == kExitEsc) return;
      char digits[16];
      std::snprintf(digits, sizeof digits, "%04d", int(number));
      e.SetText(Replaced(e.Text(), 1, number == 0 ? "    " : digits));
      return;
    }
    case Field::kDate:
      // Any text of 5 characters: "12-25" as the program writes today's
      // date, or "12/25", or nothing at all.
      EditField(row, kDateCol, kDateWidth);
      if (g_tk.exitCode == kExitEsc) return;
      e.SetText(Replaced(e.Text(), kDateChar, EditedText(kDateWidth)));
      return;
    case Field::kAccount: {
      const int32_t number = EnterIntegerIn(row, kAccountCol, kAccountWidth, 0, 65535);
      if (g_tk.exitCode == kExitEsc) return;
      e.account = uint16_t(number);
      e.SetText(Replaced(e.Text(), kAccountChar, AccountNumberText(e.account)));
      return;
    }
    case Field::kDescription: {
      EditField(row, kDescriptionCol, kDescriptionWidth);
      if (g_tk.exitCode == kExitEsc) return;
      e.SetText(Replaced(e.Text(), kDescriptionChar, EditedText(kDescriptionWidth)));
      return;
    }
    case Field::kAmount: {
      const int col = AmountColumn(e);
      const double held = std::abs(e.amount.ToDouble());
      PutText(row, col,
              held == 0 ? std::string(kAmountWidth, ' ') : FormatMoney(held, kAmountWidth));
      for (;;) {
        const double typed = EnterAmount(row, col, kAmountWidth).ToDouble();
        if (g_tk.exitCode == kExitEsc) return;
        // The sign comes from the kind of entry; a new entry of nothing
        // would stay in the file for good.
        if (typed > 0 || (typed == 0 && !edit.isNew)) {
          SetAmount(edit, typed);
          return;
        }
        RejectKey();
      }
    }
  }
}

void ShowEditRow(const Edit& edit) {
  PutText(edit.row, kTextCol, CheckEntryRow(edit.entry));
}

// The form on the entry's row; true when it was saved.
bool EditEntry(Edit& edit, const std::vector<Field>& fields, Field start) {
  size_t index = size_t(std::find(fields.begin(), fields.end(), start) - fields.begin());
  const size_t amountIndex = fields.size() - 1;
  ShowFormHelpBar();
  ShowEditRow(edit);
  for (;;) {
    EditOne(fields[index], edit);
    const int exit = g_tk.exitCode;
    ShowEditRow(edit);
    if (exit == kExitEsc) return false;
    if (exit == kExitSave) {
      if (!edit.isNew || !edit.entry.amount.IsZero()) break;
      // Nothing to enter yet: the amount first.
      RejectKey();
      index = amountIndex;
      continue;
    }
    if (exit == kExitF2) {
      index = 0;
    } else if (exit == kExitPrevious) {
      index = index == 0 ? 0 : index - 1;
    } else {
      index = index == amountIndex ? 0 : index + 1;
    }
  }
  // A void of a supplier payment's check may take the payment back too.
  const bool reverse = edit.isVoid && g_voidHooks.askToReverse && g_voidHooks.reverse &&
                       g_voidHooks.askToReverse(&edit.entry);
  const int position = CurrentPosition();
  return StoreAndSave(
      [&] {
        g_checks.entries[size_t(position)] = edit.entry;
        if (edit.isNew) ++g_checks.count;
      },
      [&] { return !reverse || g_voidHooks.reverse(edit.entry); });
}

// F3 deposit, F4 debit, F5 void: a new entry on the last row.
void NewEntry(int scanCode) {
  const int n = g_checks.count;
  if (n > kCheckEntriesKept) {
    ShowMessage(msg::kNoFileRoom);
    return;
  }
  const int oldTop = g_checks.top, oldCursor = g_checks.cursor;
  Edit edit;
  edit.isNew = true;
  edit.isVoid = scanCode == scan::kF5;
  edit.entry = g_checks.entries[kCheckTemplate];
  edit.entry.sign = scanCode == scan::kF4 ? -1 : 1;
  const char* description = scanCode == scan::kF3   ? "Deposit"
                            : scanCode == scan::kF4 ? "Debit  "
                                                    : "Void   ";
  std::string text = Replaced(edit.entry.Text(), kDateChar, g_status.today.substr(0, 5));
  edit.entry.SetText(Replaced(text, kDescriptionChar, description));
  edit.base = g_checks.entries[size_t(n)].balance.ToDouble();
  SetAmount(edit, 0);
  if (n < kCheckWindowRows - 2) {
    g_checks.top = 0;
    g_checks.cursor = n + 1;
  } else {
    g_checks.top = n - (kCheckWindowRows - 2);
    g_checks.cursor = kCheckWindowRows - 1;
  }
  DrawRows();
  edit.row = kFirstRow + g_checks.cursor;
  std::vector<Field> fields = {Field::kDate, Field::kAccount, Field::kDescription, Field::kAmount};
  if (scanCode == scan::kF5) fields.insert(fields.begin(), Field::kCheck);
  if (!EditEntry(edit, fields, Field::kAmount)) {
    g_checks.top = oldTop;
    g_checks.cursor = oldCursor;
  }
}

// F2: the current entry edited from its check number.
void EditCurrentEntry() {
  const int position = CurrentPosition();
  if (position < 1 || position > g_checks.count) return;
  Edit edit;
  edit.entry = g_checks.entries[size_t(position)];
  edit.base = g_checks.entries[size_t(position - 1)].balance.ToDouble();
  edit.row = kFirstRow + g_checks.cursor;
  // The balance follows the one before it, as the save will have it.
  edit.entry.balance = CheckCents(edit.base + edit.entry.amount.ToDouble());
  EditEntry(edit,
            {Field::kCheck, Field::kDate, Field::kAccount, Field::kDescription, Field::kAmount},
            Field::kCheck);
}

// F7: the mark of the current entry toggled.
void ToggleReconciled() {
  const int position = CurrentPosition();
  if (position < 1 || position > g_checks.count) return;
  StoreAndSave([&] {
    CheckEntry& e = g_checks.entries[size_t(position)];
    e.SetText(Replaced(e.Text(), kCheckLineLength, e.Reconciled() ? " " : "*"));
  });
}

// Shift-F6: the check of the current entry printed again; only an entry
// that pays money out has one.
void PrintCheckOfEntry() {
  const int position = CurrentPosition();
  const auto& print = GetCheckHooks().printEntry;
  if (!print || position < 1 || position > g_checks.count || g_checks.entries[size_t(position)].sign >= 0) {
    RejectKey();
    return;
  }
  print(position);
}

// F10: a check to a payee who is no supplier, on the last row once posted.
void WriteCheckToAnyone() {
  const auto& write = GetCheckHooks().writeCheck;
  if (!write) {
    RejectKey();
    return;
  }
  if (g_checks.count > kCheckEntriesKept) {
    ShowMessage(msg::kNoFileRoom);
    return;
  }
  if (write()) {
    g_checks.top = std::max(g_checks.count - (kCheckWindowRows - 1), 0);
    g_checks.cursor = std::min(g_checks.count, kCheckWindowRows - 1);
  }
  FitPositions();
}

// The window after an action: rows, reconciled balance and key line.
void RedrawAfterAction() {
  FitPositions();
  BlankBars();
  ShowKeyLine();
  DrawRows();
}

}  // namespace

void SetCheckVoidHooks(const CheckVoidHooks& hooks) { g_voidHooks = hooks; }

void SetRegisterKey(RegisterKey key) {
  auto& keys = MoreKeys();
  for (RegisterKey& k : keys) {
    if (k.scanCode == key.scanCode) {
      k = std::move(key);
      return;
    }
  }
  keys.push_back(std::move(key));
}

const std::vector<RegisterKey>& RegisterKeys() { return MoreKeys(); }

void ShowCheckRegister() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  if (g_checks.unreadable) {
    ShowMessage(msg::kFileNotFound);
    return;
  }
  RegisterCheckList();
  FitPositions();
  SaveMainScreen();
  DrawRegisterWindow();
  for (;;) {
    if (!WaitListWindowKey()) continue;
    const bool extended = g_tk.character == 0;
    if (!extended) {
      if (g_tk.character == kEsc) break;
      RejectKey();
      continue;
    }
    SyncListPositions();
    switch (g_tk.scanCode) {
      case scan::kF1:
        ShowRegisterHelp();
        continue;
      case scan::kF2:
        EditCurrentEntry();
        break;
      case scan::kF3:
      case scan::kF4:
      case scan::kF5:
        NewEntry(g_tk.scanCode);
        break;
      case scan::kF6:
        PrintCheckRegister();
        DrawRegisterWindow();
        continue;
      case scan::kF7:
        ToggleReconciled();
        break;
      case scan::kShiftF6:
        PrintCheckOfEntry();
        DrawRegisterWindow();
        continue;
      case scan::kF10:
        WriteCheckToAnyone();
        // Its form reaches above the register.
        RestoreMainScreen();
        DrawRegisterWindow();
        continue;
      default:
        if (RunMoreKey(g_tk.scanCode)) {
          // What the key showed may have covered any part of the screen.
          FitPositions();
          RestoreMainScreen();
          DrawRegisterWindow();
          continue;
        }
        if (IsListMovementKey()) {
          const int oldTop = g_checks.top;
          NavigateList(&g_checks.top, &g_checks.cursor, g_checks.count, kCheckWindowRows);
          // The list operations leave the register's rows to the register.
          if (g_checks.top != oldTop) DrawRows();
        } else {
          RejectKey();
        }
        continue;
    }
    RedrawAfterAction();
  }
  RestoreWholeMainScreen();
}

}  // namespace vma
