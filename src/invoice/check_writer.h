// A check to anyone who is not a supplier (rent, wages, a utility), written
// from the check register (F10): payee and address, amount, check number,
// memo and, when the user names one, the disbursement category it is spent
// on. One posting prints the check and stores it: the register's entry with
// the next check number (VMA.ENV), its payee record (PAYEES.VMA) and, with
// a category, the payables journal's charge and payment on the non-active
// supplier (account 0), so the payables reports and the profit/loss show
// the expense under its category.
#pragma once

#include <string>

#include "ledger/check_payees.h"

namespace vma {

// The window; true when a check was posted.
bool WriteCheckToAnyone();

// The posting of a check to anyone, payee record in hand (its number, date
// and amount set); true when it stands.
bool PostCheckToAnyone(const PayeeRecord& payee);

// Start-up, after the suppliers are loaded: this year's checks to anyone
// with a category added to the payables group totals of their months, as
// the suppliers' own spending is from their records.
void AddPayeeCategoriesToGroupTotals();

// The journal's transaction text of a check to anyone ("Chk 1042").
std::string CheckTransactionText(int checkNumber);

}  // namespace vma
