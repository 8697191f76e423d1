// The account window over the right of the main screen, the Credit
// Information window beside it (manager access only), the field-by-field
// edit of an account, its insertion and deletion, and the quick search by
// account number.
#pragma once

#include <array>
#include <cstdint>

#include "accounts/account_file.h"

namespace vma {

// What an edit keeps from the record as it was, so that the group totals
// can be corrected when it is saved.
struct AccountEditState {
  bool inserting = false;
  uint8_t keptGroup = 0;
  std::array<double, kSpentValues> keptSpent{};
};

extern AccountEditState g_accountEdit;

// Draws the account window for the selected position: a new account (the
// blank record numbered highest + 1) or the record read from the file;
// false with the error flag set when the read failed.
bool ShowAccount(bool inserting);
// The field values of the account window, then ShowCreditValues.
void ShowAccountValues();
// The window and its values again from the buffer, without reading.
void RedrawAccountWindow();
// The values of the Credit Information window (manager access only).
void ShowCreditValues();
// The edit cycle; returns the exit code: kExitSave to save, kExitEsc to
// discard.
int EditAccount(bool inserting);
// The Insert and Edit actions of the account panel.
void InsertOrEditAccount(bool inserting);
// The Delete action: manager only, balance exactly 0, confirmed.
void DeleteAccount();
// The Quick search action (fromPanel: the side's last number is offered),
// also the first step of a payment. True when an account was found and
// selected; otherwise the exit code is Esc.
bool FindAccountNumber(bool fromPanel);

void ResetAccountScreenState();

}  // namespace vma
