// The check register as the books' bank account: every line of CHECKS.VMA,
// oldest first, placed in time and tied to the postings it belongs to.
//
// The register's dates are five characters typed (or offered) as "MM-DD",
// with no year. A check that a supplier payment wrote is the same event as
// the payment's record in that day's payables journal, whose file names the
// day with its year: the line takes that date. Every other line takes the
// year that puts its MM-DD nearest the line before it (the register is
// kept in the order things happened); lines before the first such check
// are placed backwards from it the same way, and a register without any
// is placed from the latest journal record (or today, with no journal). A
// line whose date is no MM-DD takes the date of the line before it.
//
// A line counts as reconciled when it is marked "*", or when it is older
// than the 199 lines the register keeps on screen: the register's
// carry-over line holds those, and its reconciled balance counts them.
#pragma once

#include <string>
#include <vector>

#include "export/company_data.h"
#include "export/money.h"

namespace vma::exporting {

struct BankLine {
  int record = 0;       // its place in CHECKS.VMA, from 0
  std::string typed;    // the five characters of its date, as typed (UTF-8)
  Date date;
  enum class Dated { kByPayment, kByTypedDay, kByLineBefore } dated = Dated::kByTypedDay;
  int checkNumber = 0;  // 0: none
  uint16_t account = 0;
  std::string description;  // UTF-8, trimmed
  Money amount, balance;    // negative for checks and debits
  bool marked = false;      // "*" in the register
  bool reconciled = false;  // as the register's reconciled balance counts it
  // Its balance is not the line before's plus its amount: the file was
  // written by something other than the register.
  bool balanceBroken = false;
  int payment = -1;  // the payables payment posted with it (index in the journal)
  int voids = -1;    // the line it voids (a void of a check no payment wrote)
};

// A supplier payment's check number as the register holds it; -1 for none.
int PaymentCheckNumber(const JournalRecord& payment);
// Every line of the register, placed; `reference` dates a register that no
// payment dates (the latest journal record's day, or today).
std::vector<BankLine> PlaceBankLines(const CompanyData& company, const Date& reference);
// The balance before the first line: the carry-over line of a register
// whose every line is on screen.
Money RegisterBase(const std::vector<BankLine>& lines);

}  // namespace vma::exporting
