// Checks printed from the CHECK template: a supplier payment's check, a
// check written to anyone from the check register, and any check of the
// register printed again. Checks go to the port LPT.CFG names for them
// ("CHECKS=LPT2"), or where every other printout goes.
//
// The markers of the check: PAYEE, PSTREET and PCITY (the payee's name and
// address), CHKAMT (the amount in figures, "*" before it so nothing can be
// written in front: "****1,234.56"), CHKWORDS (the amount in words, "One
// Thousand Two Hundred Thirty-Four and 56/100"), CHKDATE ("MM-DD-YY"), CHK#
// (4 digits) and MEMO.
#pragma once

#include <functional>
#include <string>

#include "ledger/check_printout.h"
#include "records/real48.h"

namespace vma {

// The amount's dollars in words, then " and " and the cents as "56/100".
std::string AmountInWords(const Real48& amount);
// The amount with thousands commas, "*" in front up to 12 characters.
std::string CheckAmountFigures(const Real48& amount);

// The destination checks print to: LPT.CFG's CHECKS= line, or the print
// destination of the status line.
int CheckDestination();
// One check as a job of its own on the checks' destination (to Disk, the
// file CHKnnnn.TXT of the archive path). True when the whole job went
// through; `reached` is called once some of it may have reached paper.
bool PrintCheck(const CheckPrintout& check, const std::function<void()>& reached);
// The check of a register entry (paying money out) printed again: payee
// and address from the check's payee record (a check to anyone) or from the
// supplier of its account number, else its description.
void PrintCheckOfEntry(int position);

// The hooks of the payments and of the register window: print a check
// (when the company has a CHECK template: without one its checks are
// written by hand and nothing is printed), print an entry's check again,
// write a check to anyone.
CheckHooks CheckPrintingHooks();

}  // namespace vma
