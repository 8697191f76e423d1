// A bank statement brought into the check register: the file read and
// matched against the entries in memory, the result shown as rows of text
// (the same on the screen and from the shell), and, once the user has seen
// it, the matched entries marked reconciled and the bank's lines that have
// no entry entered. Each of these is one posting: the register's entries
// and the import log's records (BANKSTMT.VMA) change together or not at all,
// so a statement imported again marks and enters nothing twice.
#pragma once

#include <string>
#include <vector>

#include "bank/import_log.h"
#include "bank/reconcile.h"
#include "bank/statement.h"

namespace vma::reconcile {

struct StatementImport {
  std::string fileName;  // as the user gave it
  bank::Statement statement;
  std::vector<bank::LineKey> keys;
  bank::Reconciliation result;
};

// Reads the statement file (a path of the machine's, as typed), with the
// company's BANKCSV.CFG for a CSV, and matches it against the register and
// the import log. The message when the file, the layout or the log is
// refused ("line 14: ..."), empty when the import is ready; nothing is
// written either way.
std::string ReadStatementFile(const std::string& path, StatementImport* import);
// Matches the statement again against the register and the log as they are
// now; the message when the log cannot be read.
std::string Rematch(StatementImport* import);

// The matched entries marked reconciled, with a log record for each and for
// each line whose entry was marked by hand before: one posting. True when
// it stands (or there was nothing to do); the import is matched again.
bool MarkMatches(StatementImport* import);
// A bank line with no entry (one of result.newLines) entered as a deposit
// or a debit of the bank's date, amount and text, reconciled, with its log
// record: one posting. True when it stands; the import is matched again.
bool EnterBankLine(StatementImport* import, int line);

// What a row of the result stands for.
enum class RowKind { kMatch, kNewLine, kTie, kAmountDiffers, kMarkedBefore, kImported, kOutstanding, kVoided };

struct ResultRow {
  RowKind kind = RowKind::kMatch;
  int line = -1;   // the bank line, -1 for an entry alone
  int entry = -1;  // the register entry's record number, -1 for a line alone
  std::string text;  // code page 437, kResultWidth characters
};

inline constexpr int kResultWidth = 76;

// Every line of the statement and every entry it concerns, the ones to act
// on first: matches, new lines, ties, amounts that differ, entries marked
// by hand before, lines imported before, outstanding entries, voided pairs.
std::vector<ResultRow> ResultRows(const StatementImport& import);
// The columns' heading of the rows.
inline constexpr const char* kResultHeading =
    "What     Date       Amount Bank's text              Register entry";
// "12 to mark, 2 new bank lines, 3 outstanding, 1 tie" and the like.
std::string Summary(const StatementImport& import);
// The statement's closing balance, the register's reconciled balance with
// the matches marked, and the difference.
std::string BalanceLine(const StatementImport& import);

// The bank's text as the register holds it: UTF-8 (or, failing that, bytes
// of Latin-1) turned into code page 437, what it lacks as "?".
std::string RegisterText(const std::string& bankText);

}  // namespace vma::reconcile
