// Matching a bank statement against the check register.
//
// A bank line with a check number matches the register's check of that
// number (its last four digits, all the register keeps) and the same amount;
// any other line matches a deposit or debit of the same amount whose date
// lies within kDateWindowDays of the bank's (the register's dates have no
// year: each takes the year that puts it nearest the bank's date). Each line
// matches one entry at most and each entry one line; where the lines and
// entries that could match each other are not one to one, they are a tie
// for the user to settle, never a guess. Only when they are interchangeable
// (as many lines as entries, each of them able to match each other) are
// they paired, in date order: whichever way they pair, the same entries are
// marked.
//
// Entries not reconciled yet are matched first. A line that finds none of
// them is then held against the entries reconciled already, which the
// import log does not account for: an entry the owner marked by hand from a
// paper statement must not come back as a bank line never entered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bank/import_log.h"
#include "bank/statement.h"

namespace vma::bank {

inline constexpr int kDateWindowDays = 5;

enum class EntryKind { kDeposit, kDebit, kCheck, kVoid };

// A line of the check register as the matcher sees it.
struct RegisterEntry {
  int index = 0;  // the entry's record number in CHECKS.VMA
  EntryKind kind = EntryKind::kDeposit;
  int checkNumber = 0;  // 0 when none
  std::string date;     // "MM-DD" as the register holds it (any other text is no date)
  int64_t cents = 0;    // as the register holds it: negative for checks and debits
  bool reconciled = false;
  std::string text;
};

// A bank line (its position in the statement) and a register entry (its index).
struct LineEntry {
  int line = 0;
  int entry = 0;
  bool operator==(const LineEntry&) const = default;
};

struct Tie {
  std::vector<int> lines;    // positions in the statement
  std::vector<int> entries;  // register indexes
  bool operator==(const Tie&) const = default;
};

struct Reconciliation {
  std::vector<LineEntry> matches;        // the entries to mark reconciled
  std::vector<LineEntry> markedBefore;   // lines whose entry is reconciled already
  std::vector<LineEntry> amountDiffers;  // a check the register has, for another amount
  std::vector<Tie> ties;
  std::vector<int> newLines;             // no entry: charges, interest, a deposit never entered
  std::vector<int> imported;             // lines an earlier import dealt with
  std::vector<int> outstanding;          // entries the statement does not show
  std::vector<std::pair<int, int>> voided;  // a check and the void that cancels it
  int64_t reconciledBefore = 0;  // the register's reconciled balance, in cents
  int64_t reconciledAfter = 0;   // the same with the matches marked
  int64_t newLinesTotal = 0;
  std::optional<int64_t> closing;     // the statement's
  std::optional<int64_t> difference;  // closing - reconciledAfter
};

// reconciledBalance: the register's reconciled balance (its carry-over and
// the entries marked); imported: the import log's records.
Reconciliation MatchStatement(const Statement& statement, const std::vector<RegisterEntry>& entries,
                              int64_t reconciledBalance, const std::vector<ImportedLine>& imported);

// The register's "MM-DD" in the year that puts it nearest the given date;
// nothing when the text is no month and day.
std::optional<BankDate> RegisterDateNear(const std::string& mmdd, const BankDate& near);

}  // namespace vma::bank
