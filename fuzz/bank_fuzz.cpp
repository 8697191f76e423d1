// The checks of the bank statement targets.
#include "bank_fuzz.h"

#include <cstdlib>
#include <set>

#include "bank/reconcile.h"

namespace vma::fuzz {

namespace {

using bank::EntryKind;

// Aborts rather than returning a failure, so a broken promise ends the run as a crash the fuzzer
// reports, with the input that led to it.
void Require(bool holds) {
  if (!holds) std::abort();
}

// Checks, deposits and debits around the years and amounts a fuzzed file
// can reach: matches, ties, marked entries and a void among them.
std::vector<bank::RegisterEntry> Register() {
  // The first number of each entry equals its place in the list, 0 to 7. Entries 0 and 1 share
  // check number and amount and differ by one day, so one line can fit both; "xx-yy" is a date
  // that cannot be parsed.
  return {{0, EntryKind::kCheck, 1041, "03-05", -12500, false, "check"},
          {1, EntryKind::kCheck, 1041, "03-06", -12500, false, "again"},
          {2, EntryKind::kDeposit, 0, "01-02", 100, false, "deposit"},
          {3, EntryKind::kDebit, 0, "12-31", -100, true, "by hand"},
          {4, EntryKind::kDeposit, 0, "02-29", 1, false, "leap"},
          {5, EntryKind::kCheck, 1, "01-01", -1, false, "small"},
          {6, EntryKind::kVoid, 1, "01-01", 1, false, "void"},
          {7, EntryKind::kDebit, 0, "xx-yy", -100, false, "no date"}};
}

// Every line is placed once, every entry at most once.
void CheckPlaced(const bank::Statement& s, const bank::Reconciliation& r) {
  // Multisets keep repeats, which the comparison with a plain set below then shows.
  std::multiset<int> lines(r.newLines.begin(), r.newLines.end());
  lines.insert(r.imported.begin(), r.imported.end());
  std::multiset<int> entries(r.outstanding.begin(), r.outstanding.end());
  for (const auto* list : {&r.matches, &r.markedBefore, &r.amountDiffers}) {
    for (const bank::LineEntry& m : *list) {
      lines.insert(m.line);
      entries.insert(m.entry);
    }
  }
  for (const bank::Tie& t : r.ties) {
    lines.insert(t.lines.begin(), t.lines.end());
    entries.insert(t.entries.begin(), t.entries.end());
  }
  // A voided pair uses up two entries, the check and its void.
  for (const auto& [check, void_] : r.voided) entries.insert({check, void_});
  // With three lines placed as 0, 1, 1 the count is right but the set holds only two, so it
  // aborts; a line left out fails the count.
  Require(lines.size() == s.lines.size() && std::set<int>(lines.begin(), lines.end()).size() == lines.size());
  // Entries are checked for repeats only; one that appears in no list is accepted.
  Require(std::set<int>(entries.begin(), entries.end()).size() == entries.size());
}

// Imported whole, the statement leaves nothing to import a second time.
void CheckImportedTwice(const bank::Statement& s) {
  const std::vector<bank::LineKey> keys = bank::LineKeys(s);
  Require(keys.size() == s.lines.size());
  std::vector<bank::ImportedLine> log;
  for (int l = 0; l < int(s.lines.size()); ++l) {
    // Numbers from 100 up keep the records apart from the register's own entries 0 to 7.
    log.push_back(bank::RecordOf(s, keys, l, bank::ImportAction::kEntered, 100 + l, {2025, 4, 2}));
  }
  std::vector<bank::ImportedLine> read;
  // Matching uses the log as read back from its packed bytes, so a loss in packing shows up too.
  // An empty result means the log was taken.
  Require(bank::ReadImportLog(bank::PackImportLog(log), &read).empty() && read.size() == log.size());
  const bank::Reconciliation again = bank::MatchStatement(s, Register(), 0, read);
  Require(again.imported.size() == s.lines.size() && again.matches.empty() && again.newLines.empty());
}

}  // namespace

void CheckStatementRead(const bank::StatementRead& read) {
  if (!read.ok()) {
    Require(read.statements.empty() && read.error.find('\n') == std::string::npos);
    return;
  }
  for (const bank::Statement& s : read.statements) {
    for (const bank::StatementLine& l : s.lines) {
      Require(bank::IsValidDate(l.date.year, l.date.month, l.date.day));
      Require(l.cents > -2 * int64_t(1e12) && l.cents < 2 * int64_t(1e12));
    }
    CheckMatching(s, {});
    CheckImportedTwice(s);
  }
}

void CheckMatching(const bank::Statement& statement, const std::vector<bank::ImportedLine>& log) {
  CheckPlaced(statement, bank::MatchStatement(statement, Register(), 0, log));
}

}  // namespace vma::fuzz
