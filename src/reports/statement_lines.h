// What a monthly bill lists: the account's documents and payments since its
// last bill, read from the receivables journals, with the balance brought
// forward and the new balance.
//
// The lines are the journal entries of the account (its number) that
// changed what it owes: invoices charged to it, credit memos, payments.
// They come from the journals of the days after the date of its last bill
// up to today, oldest first, each day's in the order posted; an account
// never billed lists every journal the company directory holds. The day of
// the last bill itself is counted as billed: what was posted on it shows
// in the balance brought forward. That balance is the account's balance
// now less the lines, so brought forward, lines and interest always add up
// to the new balance, which is the bill's total.
#pragma once

#include "accounts/account_record.h"
#include "invoice/template_merge.h"

namespace vma {

// The lines of one account's bill: `balance` before the bill's interest.
StatementLines StatementOf(const AccountRecord& account, double balance, double interest);
// A bill run reads each journal once; a new run reads them again.
void ForgetStatementJournals();

// "MM-DD-YY" as yyyymmdd (years 80-99 in the 1900s); -1 when it is none.
int DateKey(const std::string& date);

}  // namespace vma
