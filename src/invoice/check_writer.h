// A check to anyone who is not a supplier (rent, wages, a utility), written
// from the check register (F10): payee and address, amount, check number,
// memo and, when the user names one, the disbursement category it is spent
// on. One posting prints the check and stores it: the register's entry with
// the next check number (VMA.ENV), its payee record (PAYEES.VMA) and, with
// a category, the payables journal's charge and payment on the non-active
// supplier (account 0), so the payables reports and the profit/loss show
// the expense under its category. The void of such a check in the register
// may take that spending back (TakeBackCheckToAnyone).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/check_payees.h"
#include "ledger/check_register.h"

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

// A check to anyone whose spending was taken back: the day of the void
// that took it back, the check's number and its amount in cents, as the
// reversal of its charge in the payables journal holds them.
struct CheckTakenBack {
  uint32_t day = 0;  // YYYYMMDD
  int checkNumber = 0;
  int64_t cents = 0;
};
std::vector<CheckTakenBack> ChecksToAnyoneTakenBack(int year);

// The check register's void of a check to anyone of this year (the void's
// number and amount those of its payee record, no account on the void).
bool VoidsCheckToAnyone(const CheckEntry& voidEntry);
// For such a check spent on a category and not taken back yet: asks
// whether to take its spending back too; true for Y.
bool AskToTakeBackCheckToAnyone(const CheckEntry& voidEntry);
// Takes that spending back within the void's posting: the reversals of
// its charge and its payment in today's payables journal and totals, and
// the category's spending of the month and the year less the amount.
bool TakeBackCheckToAnyone(const CheckEntry& voidEntry);

}  // namespace vma
