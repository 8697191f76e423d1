// A company's files read for export, and nothing written: the accounts of
// both sides, the group and disbursement tables, the items, the check
// register, the payees of checks written to anyone, the deposits made from
// the receipts and every journal record with the date its file gives it (a
// day its month does not have, as in RC023025.VMA, which the general ledger
// counts in its month, is the month's last day). The record layouts are
// those of the program (account_record.h, groups.h, inventory_file.h,
// check_register.h, check_payees.h, receipts_deposit.h, journal.h); a missing
// file is an empty one, as it is for the program at its first start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/account_record.h"
#include "inventory/inventory_file.h"
#include "ledger/check_payees.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "ledger/journal.h"

namespace vma::exporting {

struct Date {
  int year = 0, month = 0, day = 0;
  auto operator<=>(const Date&) const = default;
  std::string Iso() const;  // "2026-03-05"
};

int DaysInMonth(int year, int month);
// Days since 1 January 1970 (proleptic Gregorian), and back.
long DayNumber(const Date& date);
Date FromDayNumber(long number);

// "03-05-26" as the program writes dates: years 70 to 99 are 1970 to 1999,
// 00 to 69 are 2000 to 2069. False for text that is no calendar date.
bool ParseProgramDate(int month, int day, int yy, Date* date);
// "2026-03-05"; false for anything else.
bool ParseIsoDate(const std::string& text, Date* date);

// Inclusive; an empty range is every date.
struct DateRange {
  Date from{0, 0, 0};
  Date to{9999, 12, 31};
  bool Holds(const Date& date) const { return from <= date && date <= to; }
};

enum class Side { kReceivables = 0, kPayables = 1 };

struct JournalEntry {
  Date date;
  Date named;  // the day its file is named for, which may not exist
  Side side = Side::kReceivables;
  bool purchaseOrder = false;
  std::string file;  // the journal file it was read from
  int index = 0;     // its place in that file, from 0
  JournalRecord record;
};

struct CompanyData {
  // Record 0 (the non-active account) first, then records 1 to count.
  std::array<std::vector<AccountRecord>, 2> accounts;
  std::array<std::array<GroupEntry, kGroupCount>, 2> groups;
  std::vector<InventoryItem> items;  // records 1 to N
  std::vector<CheckEntry> checks;    // every record of CHECKS.VMA
  std::vector<PayeeRecord> payees;   // the checks written to anyone, PAYEES.VMA
  // Sorted by date, then receivables before payables, then file order.
  std::vector<JournalEntry> journal;
  // Journal files whose names hold no date, left out.
  std::vector<std::string> skippedFiles;
  // Daily journals named for a day their month does not have (day 29 to 31),
  // their records dated the month's last day.
  struct Redated {
    std::string file;
    Date named, date;
  };
  std::vector<Redated> redatedFiles;
  // The deposits made from the receipts (F9 of the check register), as
  // DEPOSITS.VMA records them: the methods of the receipts taken in (cash,
  // checks, a card, other), their first and last day, the amount and the
  // deposit's record in CHECKS.VMA.
  struct LoggedDeposit {
    std::vector<int> methods;
    Date first, last;
    int64_t cents = 0;
    int entry = -1;
  };
  std::vector<LoggedDeposit> deposits;
  // Why DEPOSITS.VMA, which is there, was not read; its deposits are then
  // matched as any other.
  std::string depositLogProblem;
};

// "RC023025.VMA is named for 02-30-25, a day February 2025 does not have; ..."
std::string RedatedNote(const CompanyData::Redated& file);

// Reads the company in the current directory. False, with the reason, when
// a file that is there cannot be read whole, or when VMA left a change or a
// restore unfinished (its next start finishes it), or may have: its log of
// changes is there but cannot be read.
bool LoadCompany(CompanyData* company, std::string* problem);

// The record on a side with this account number (the first one, in record
// order); nullptr when there is none. Number 0 on the receivables side is
// record 0, where counter sales without an account are kept.
const AccountRecord* AccountByNumber(const CompanyData& company, Side side, uint16_t number);

}  // namespace vma::exporting
