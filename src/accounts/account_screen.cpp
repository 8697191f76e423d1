// Drawing the account window and the Credit Information window, and the
// quick search by account number.
#include "accounts/account_screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ledger/groups.h"
#include "platform/platform.h"
#include "state/main_view.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Draws the account and credit windows from the shared record buffer, and selects an account by
// its typed number. ShowAccount fills the buffer first, because both the window title and the
// values come from it, then saves the main screen and draws frames and labels before values. The
// credit part is drawn only with manager access. FindAccountNumber changes the panel's selection
// but does not load the record; it reports its outcome both as its result and in g_tk.exitCode.
AccountEditState g_accountEdit;

namespace {

constexpr uint8_t kFieldDot = 250;
constexpr int kValueCol = 41;
constexpr int kCreditLabelCol = 9;
constexpr int kCreditValueCol = 27;

// The Credit Information labels; the payables window starts three rows
// further down the same table, whose rows 3 and 4 the side decides.
const char* CreditLabel(int row) {
  static const char* const kLabels[8] = {
      "Credit Limit     $", "   Currently Due $", "30 Days Past Due $", "60 Days Past Due $",
      "90 Days Past Due $", "   Balance       $", "Spent this Month $", "Spent this Year  $"};
  // Table rows 3 and 4 change meaning with the side, so ShowCreditValues must fill them by side in
  // the same way.
  if (g_state.side == 1 && row == 3) return "Last Check Used  #";
  if (g_state.side == 1 && row == 4) return "Assigned Account #";
  return kLabels[row];
}

// The first table row the side's window shows, and its last screen row.
int FirstCreditLabel() { return g_state.side == 1 ? 3 : 0; }
// One row below the last label, number 7: that is 13 + 7 - 0 = 20 for customers and 13 + 7 - 3 =
// 17 for suppliers.
int CreditBottom() { return g_state.side == 1 ? 18 : 21; }
// The screen row of a table row.
int CreditRow(int label) { return 13 + label - FirstCreditLabel(); }

std::string FiveDigits(unsigned number) {
  char text[8];
  // The remainder limits the text to five digits, the width of the search field.
  std::snprintf(text, sizeof text, "%05u", number % 100000);
  return text;
}

std::string FourDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

// A field over its width in dots, its value written over them.
void ShowField(int row, int col, int width, const std::string& value) {
  FillRow(row, col, width, kFieldDot, Bright(4));
  PutText(row, col, value.substr(0, size_t(width)));
}

void ShowAmount(int row, int col, double value) { PutAttrText(row, col, Bright(4), FormatMoney(value, 10)); }

int CurrentMonth() {
  // A month outside 1 to 12 falls back to January, so that the index month - 1 stays inside the
  // record's twelve months.
  int month = platform::P().Now().month;
  return month >= 1 && month <= 12 ? month : 1;
}

void DrawCreditWindow() {
  DrawWindow(12, 7, CreditBottom(), 38, Normal(7), Reverse(8));
  PutAttrText(12, 13, Reverse(7), " Credit Information ");
  for (int label = FirstCreditLabel(); label < 8; ++label)
    PutText(CreditRow(label), kCreditLabelCol, CreditLabel(label));
}

void DrawAccountWindow() {
  const bool payables = g_state.side == 1;
  DrawWindow(2, 32, 14, 80, Normal(7), Bright(3));
  PutAttrText(2, 48, Reverse(7),
              std::string(payables ? " Supplier #" : " Customer #") + FiveDigits(g_accounts.record.number) + " ");
  PutText(3, 34, "Name");
  PutText(5, 34, "Addr1");
  PutText(7, 34, "Phone");
  PutText(8, 34, "Addr2");
  PutText(10, 34, "Phone");
  PutText(11, 34, payables ? "Disb. #" : "Group #");
  PutText(12, kValueCol, payables ? "Last Payable    -  -   for $" : "Last Billing    -  -   for $");
  PutText(13, kValueCol, "Last Payment    -  -   for $");
  if (IsManager()) DrawCreditWindow();
}

}  // namespace

bool ShowAccount(bool inserting) {
  if (inserting) {
    g_accounts.record = AccountRecord::Blank();
    // The number is only proposed in the buffer here; highestNumber itself stays as it is, so
    // drawing a new account uses up no number.
    g_accounts.record.number = uint16_t(CurrentAccounts().highestNumber + 1);
    // Called for its effect on g_accounts.balance, which would otherwise still hold the balance of
    // the account shown before.
    AccountBalance();
  } else if (!ReadAccount()) {
    // Leaves before any drawing, so a failed read does not change the screen here.
    return false;
  }
  // The visible screen is the true main screen: list moves draw there.
  if (g_main.screenUp) SaveMainScreen();
  RedrawAccountWindow();
  return true;
}

void RedrawAccountWindow() {
  DrawAccountWindow();
  ShowAccountValues();
}

void ShowAccountValues() {
  const AccountRecord& a = g_accounts.record;
  ShowField(3, kValueCol, 38, a.name1.Str());
  ShowField(4, kValueCol, 38, a.name2.Str());
  ShowField(5, kValueCol, 38, a.street1.Str());
  ShowField(6, kValueCol, 38, a.city1.Str());
  ShowField(7, kValueCol, 24, a.phone1.Str());
  ShowField(8, kValueCol, 38, a.street2.Str());
  ShowField(9, kValueCol, 38, a.city2.Str());
  ShowField(10, kValueCol, 24, a.phone2.Str());
  ShowField(11, kValueCol, 2, TwoDigits(a.group));
  PutAttrText(11, 50, Bright(4), GroupName(g_state.side, a.group));
  ShowField(12, 55, 8, a.lastBillDate.Str());
  ShowAmount(12, 69, a.lastBill.ToDouble());
  ShowField(13, 55, 8, a.lastPaymentDate.Str());
  ShowAmount(13, 69, a.lastPayment.ToDouble());
  ShowCreditValues();
}

void ShowCreditValues() {
  // Without manager access this also leaves g_editor.lastAmount and g_accounts.balance untouched.
  if (!IsManager()) return;
  const AccountRecord& a = g_accounts.record;
  const double balance = AccountBalance();
  // The window leaves the balance it shows in the amount field's value,
  // which the <INV/CREDIT> marker of the templates reads.
  g_editor.lastAmount = Real48::Of(balance);
  if (g_state.side == 1) {
    ShowField(CreditRow(3), kCreditValueCol, 4, FourDigits(a.checkNumber));
    ShowField(CreditRow(4), kCreditValueCol, 10, a.assignedNumber.Str());
  } else {
    ShowAmount(CreditRow(0), kCreditValueCol, a.creditLimit.ToDouble());
    // Currently due shows as 0.00 unless the whole balance is positive. With -50.00 currently due
    // and 20.00 at 30 days, the balance is -30.00: this row shows 0.00 and the balance row shows
    // 30.00 as a credit.
    ShowAmount(CreditRow(1), kCreditValueCol, balance > 0 ? a.due.ToDouble() : 0.0);
    ShowAmount(CreditRow(2), kCreditValueCol, a.due30.ToDouble());
    ShowAmount(CreditRow(3), kCreditValueCol, a.due60.ToDouble());
    ShowAmount(CreditRow(4), kCreditValueCol, a.due90.ToDouble());
  }
  const int balanceRow = CreditRow(5);
  // The label is written again first, because the word goes into its blanks: columns 20 to 25,
  // between "Balance" and the dollar sign in column 26.
  PutText(balanceRow, kCreditLabelCol, CreditLabel(5));
  const char* word = balance < 0 ? "Cred. " : (g_state.side == 1 ? "Owed " : "Due   ");
  PutText(balanceRow, 20, word);
  const uint8_t colour = balance > 0 ? Reverse(0) : (balance == 0 ? Bright(0) : Normal(3));
  // The sign is dropped because the word before the amount already tells a credit from a debt.
  PutAttrText(balanceRow, kCreditValueCol, colour, FormatMoney(std::fabs(balance), 10));
  ShowAmount(CreditRow(6), kCreditValueCol, a.months[size_t(CurrentMonth() - 1)].ToDouble());
  ShowAmount(CreditRow(7), kCreditValueCol, a.year.ToDouble());
}

bool FindAccountNumber(bool fromPanel) {
  // Any side other than 1 counts as 0, which keeps the index into lastAccountNumber valid.
  const int side = g_state.side == 1 ? 1 : 0;
  if (g_main.screenUp) SaveMainScreen();
  DrawWindow(17, 51, 21, 72, Bright(11), Bright(10));
  PutText(19, 55, side == 1 ? "Supplier #" : "Customer #");
  ShowOneKeyHelpBar();
  FillRow(19, 65, 5, kFieldDot, Bright(11));
  if (fromPanel) PutText(19, 65, g_state.lastAccountNumber[side].Str());
  for (;;) {
    EditField(19, 65, 5);
    if (g_tk.exitCode == kExitEsc) break;
    StripSeparators();
    const std::string typed = g_tk.workString;
    // An empty field ends the search just as Esc does, with the same exit code for the caller.
    if (typed.empty()) {
      g_tk.exitCode = kExitEsc;
      break;
    }
    // Must come before std::stoul, which throws when the text does not start with a number.
    if (typed.find_first_not_of("0123456789") != std::string::npos) {
      RejectKey();
      continue;
    }
    const unsigned long number = std::stoul(typed);
    // Stored before the lookup, so a number that is not found is offered again next time too.
    // Typing 42 stores "00042".
    g_state.lastAccountNumber[side].Set(FiveDigits(unsigned(number)));
    // Five digits reach 99999, beyond a 16-bit account number. Without the test, 70000 would wrap
    // to 4464 and could select the wrong account.
    const int position = number <= 65535 ? PositionOfAccount(uint16_t(number)) : -1;
    if (position > 0) {
      // The selection is top plus cursor row, so the cursor stays and the list moves under it:
      // position 30 with the cursor on 5 gives top 25. Position 2 would give -3, which
      // RedrawAccountPanel brings back into range.
      g_lists.top[kAccountList] = position - g_lists.cursor[kAccountList];
      // The redraw shows the panel from the main-screen copy, which takes
      // the window down too.
      RedrawAccountPanel();
      g_tk.exitCode = kExitAccepted;
      return true;
    }
    ShowMessage(msg::kAccountNotFound);
    // Only 'Y' goes back to the field for another number; any other answer ends the search as Esc.
    if (g_tk.resultCode == 'Y') continue;
    g_tk.exitCode = kExitEsc;
    break;
  }
  RestoreMainScreen();
  return false;
}

void ResetAccountScreenState() { g_accountEdit = AccountEditState{}; }

}  // namespace vma
