// Editing an account field by field, saving a new or changed account, and
// deleting one whose balance is zero.
#include <cstdio>
#include <string>
#include <vector>

#include "accounts/account_screen.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/main_view.h"
#include "state/state_record.h"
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

// The fields of the edit cycle.
enum class Field {
  kName1, kName2, kStreet1, kCity1, kPhone1, kStreet2, kCity2, kPhone2, kGroup,
  kCreditLimit, kDue, kDue30, kDue60, kDue90,  // receivables
  kCheck, kAssigned, kBalanceDue,              // payables
  kMonth,
};

bool Payables() { return g_state.side == 1; }

// The cycle: the name and address block and the group; at manager access
// the credit fields of the side follow.
std::vector<Field> FieldCycle() {
  std::vector<Field> cycle = {Field::kName1,   Field::kName2, Field::kStreet1,
                              Field::kCity1,   Field::kPhone1, Field::kStreet2,
                              Field::kCity2,   Field::kPhone2, Field::kGroup};
  if (!IsManager()) return cycle;
  if (Payables()) {
    cycle.insert(cycle.end(), {Field::kCheck, Field::kAssigned, Field::kBalanceDue, Field::kMonth});
  } else {
    cycle.insert(cycle.end(), {Field::kCreditLimit, Field::kDue, Field::kDue30, Field::kDue60,
                               Field::kDue90, Field::kMonth});
  }
  return cycle;
}

struct Place {
  int row, col, width;
};

Place PlaceOf(Field field) {
  const int pay = Payables() ? 1 : 0;
  switch (field) {
    case Field::kName1: return {3, 41, 38};
    case Field::kName2: return {4, 41, 38};
    case Field::kStreet1: return {5, 41, 38};
    case Field::kCity1: return {6, 41, 38};
    case Field::kPhone1: return {7, 41, 24};
    case Field::kStreet2: return {8, 41, 38};
    case Field::kCity2: return {9, 41, 38};
    case Field::kPhone2: return {10, 41, 24};
    case Field::kGroup: return {11, 41, 2};
    case Field::kCreditLimit: return {13, 27, 10};
    case Field::kDue: return {14, 27, 10};
    case Field::kDue30: return {15, 27, 10};
    case Field::kDue60: return {16, 27, 10};
    case Field::kDue90: return {17, 27, 10};
    case Field::kCheck: return {13, 27, 4};
    case Field::kAssigned: return {14, 27, 10};
    case Field::kBalanceDue: return {15, 27, 10};
    case Field::kMonth: return {pay ? 16 : 19, 27, 10};
  }
  return {3, 41, 38};
}

// The text fields of the record, by field.
template <typename Fn>
void WithText(Field field, Fn fn) {
  AccountRecord& a = g_accounts.record;
  switch (field) {
    case Field::kName1: fn(a.name1); break;
    case Field::kName2: fn(a.name2); break;
    case Field::kStreet1: fn(a.street1); break;
    case Field::kCity1: fn(a.city1); break;
    case Field::kPhone1: fn(a.phone1); break;
    case Field::kStreet2: fn(a.street2); break;
    case Field::kCity2: fn(a.city2); break;
    case Field::kPhone2: fn(a.phone2); break;
    case Field::kAssigned: fn(a.assignedNumber); break;
    default: break;
  }
}

bool IsText(Field field) { return field <= Field::kPhone2 || field == Field::kAssigned; }

int CurrentMonth() {
  int month = platform::P().Now().month;
  return month >= 1 && month <= 12 ? month : 1;
}

Real48* AmountOf(Field field) {
  AccountRecord& a = g_accounts.record;
  switch (field) {
    case Field::kCreditLimit: return &a.creditLimit;
    case Field::kDue:
    case Field::kBalanceDue: return &a.due;
    case Field::kDue30: return &a.due30;
    case Field::kDue60: return &a.due60;
    case Field::kDue90: return &a.due90;
    case Field::kMonth: return &a.months[size_t(CurrentMonth() - 1)];
    default: return nullptr;
  }
}

void RecomputeYear() {
  double year = 0;
  for (const Real48& month : g_accounts.record.months) year += month.ToDouble();
  g_accounts.record.year = Real48::Of(year);
}

// An integer field asked until its value lies in range (or Esc).
int32_t EnterIntegerIn(const Place& at, int32_t low, int32_t high) {
  for (;;) {
    int32_t value = EnterInteger(at.row, at.col, at.width);
    if (g_tk.exitCode == kExitEsc || (value >= low && value <= high)) return value;
    RejectKey();
  }
}

// Edits one field from the value in the buffer and stores what was typed
// unless the field was left with Esc.
void EditOne(Field field) {
  const Place at = PlaceOf(field);
  AccountRecord& a = g_accounts.record;
  if (IsText(field)) {
    WithText(field, [&](auto& text) {
      FillRow(at.row, at.col, at.width, 250, Bright(4));
      PutText(at.row, at.col, text.Str());
      EditField(at.row, at.col, at.width);
      if (g_tk.exitCode != kExitEsc) text.Set(g_tk.workString);
    });
    return;
  }
  if (field == Field::kGroup) {
    PutText(at.row, at.col, TwoDigits(a.group));
    int32_t group = EnterIntegerIn(at, 0, kGroupCount - 1);
    if (g_tk.exitCode != kExitEsc) a.group = uint8_t(group);
    return;
  }
  if (field == Field::kCheck) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", a.checkNumber);
    PutText(at.row, at.col, digits);
    int32_t check = EnterIntegerIn(at, 0, 9999);
    if (g_tk.exitCode != kExitEsc) a.checkNumber = int16_t(check);
    return;
  }
  Real48* amount = AmountOf(field);
  // Each field starts from the stored amount, whatever the window showed.
  PutAttrText(at.row, at.col, Bright(4), FormatMoney(*amount, at.width));
  Real48 value = EnterAmount(at.row, at.col, at.width);
  if (g_tk.exitCode == kExitEsc) return;
  *amount = value;
  if (field == Field::kMonth) RecomputeYear();
}

// The name just stored: it must begin with a letter and be new (an
// account's own name is allowed when editing).
bool NameAccepted(bool inserting) {
  const std::string name = g_accounts.record.name1.Str();
  bool notALetter = false;
  int position = name.empty() ? 0 : FindNamePosition(name, !inserting, &notALetter);
  if (name.empty() || notALetter) {
    ShowMessage(msg::kFirstLetter);
    return false;
  }
  if (position < 0) {
    ShowMessage(msg::kDuplicateName);
    return false;
  }
  return true;
}

}  // namespace

int EditAccount(bool inserting) {
  g_accountEdit.inserting = inserting;
  g_accountEdit.keptGroup = g_accounts.record.group;
  g_accountEdit.keptSpent = g_accounts.record.Spent();
  const std::vector<Field> cycle = FieldCycle();
  const size_t last = cycle.size() - 1;
  size_t index = 0;
  for (;;) {
    const Field field = cycle[index];
    EditOne(field);
    const int exit = g_tk.exitCode;
    if (exit == kExitEsc) return kExitEsc;
    if (field == Field::kName1 && !NameAccepted(inserting)) continue;
    // The whole window again, which shows the group's name.
    if (field == Field::kGroup) RedrawAccountWindow();
    if (field > Field::kGroup) ShowCreditValues();
    switch (exit) {
      case kExitSave: return kExitSave;
      case kExitF2: index = 0; break;
      case kExitPrevious: index = index == 0 ? 0 : index - 1; break;
      default: index = index == last ? 0 : index + 1; break;
    }
  }
}

void InsertOrEditAccount(bool inserting) {
  const int selected = SelectedAccountPosition();
  if (!inserting && (selected < 1 || selected > AccountCount())) return;
  // A new account needs a name list slot: another page when the list is full.
  if (inserting && AccountCount() >= AccountCapacity() && !GrowList(AccountPages(g_state.side)))
    return;
  if (!ShowAccount(inserting)) return;
  ShowFormHelpBar();
  if (EditAccount(inserting) == kExitEsc || !CheckCurrentDrive()) {
    RestoreWholeMainScreen();
    return;
  }
  AccountRecord& a = g_accounts.record;
  bool notALetter = false;
  const int position = FindNamePosition(a.name1.Str(), !inserting, &notALetter);
  if (notALetter || position < 0) {
    RestoreWholeMainScreen();
    return;
  }
  // The record and the key file change together, or neither does.
  Posting posting;
  if (!posting.Began()) {
    RestoreWholeMainScreen();
    return;
  }
  posting.PutBackWith([before = TakeAccountSnapshot()] { RestoreAccountSnapshot(before); });
  AccountSide& accounts = CurrentAccounts();
  if (inserting) accounts.highestNumber = a.number;
  RecomputeYear();
  AddToGroupTotals(g_state.side, g_accountEdit.keptGroup, g_accountEdit.keptSpent, -1);
  AddToGroupTotals(g_state.side, a.group, a.Spent(), 1);
  ShowSaving();
  PlaceKey(position, !inserting);
  if (!WriteAccount() || !SaveKeyFile() || !posting.Commit()) {
    // No file changed: the index and the lists stay as they were.
    posting.Abandon();
    RestoreWholeMainScreen();
    return;
  }
  RedrawAccountPanel();
  RestoreWholeMainScreen();
}

void DeleteAccount() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  const int selected = SelectedAccountPosition();
  if (selected < 1 || selected > AccountCount()) return;
  if (!ShowAccount(false)) return;
  if (!BalanceBelowOneCent()) {
    ShowMessage(msg::kMustBeZeroBalance);
    RestoreWholeMainScreen();
    return;
  }
  AskDelete();
  if (g_tk.resultCode != 'Y') {
    RestoreWholeMainScreen();
    return;
  }
  ShowSaving();
  RemoveAccount();
  RestoreWholeMainScreen();
}

}  // namespace vma
