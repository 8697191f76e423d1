// The result of a statement's matching as rows of text: what the import
// window lists and velmor reconcile prints.
#include <cstdio>

#include "ledger/check_register.h"
#include "reconcile/statement_import.h"
#include "records/real48.h"
#include "tui/format.h"

namespace vma::reconcile {

namespace {

const char* Tag(RowKind kind) {
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // without a tag. Row gives a tag eight columns, which "Outstand" fills exactly.
  switch (kind) {
    case RowKind::kMatch: return "Match";
    case RowKind::kNewLine: return "New";
    case RowKind::kTie: return "Tie";
    case RowKind::kAmountDiffers: return "Differs";
    case RowKind::kMarkedBefore: return "Marked";
    case RowKind::kImported: return "Done";
    case RowKind::kOutstanding: return "Outstand";
    case RowKind::kVoided: return "Voided";
  }
  return "";
}

std::string Money(int64_t cents, int width) { return FormatMoneyGrouped(double(cents) / 100, width); }

// Gives a pointer into g_checks, or null when the record is not in memory. It uses the same
// arithmetic as PositionOf: record less firstRecord plus 1.
const CheckEntry* EntryOf(int record) {
  const int64_t position = record - g_checks.firstRecord + 1;
  if (position < 1 || position > g_checks.count) return nullptr;
  return &g_checks.entries[size_t(position)];
}

// "1141 03-02 Hardware Supply": the entry's number, date and description.
std::string EntryPart(int record) {
  const CheckEntry* e = EntryOf(record);
  // The row is still listed when its entry is not in memory; only this part stays empty.
  if (e == nullptr) return std::string();
  const std::string text = e->Text();
  // Takes number, date and description and passes over the account number between them, 41
  // characters in all.
  return text.substr(0, 4) + " " + text.substr(5, 5) + " " + text.substr(17, 30);
}

// The columns must agree with kResultHeading: tag at 0, date at 9, amount at 15, bank's text at
// 27, register entry at 52. A line or entry of -1 means that side is absent; with both given, date
// and amount are the bank's.
ResultRow Row(const StatementImport& import, RowKind kind, int line, int entry) {
  ResultRow row{kind, line, entry, {}};
  std::string text = Fitted(Tag(kind), 8) + " ";
  if (line >= 0) {
    const bank::StatementLine& l = import.statement.lines[size_t(line)];
    char date[8];
    std::snprintf(date, sizeof date, "%02d-%02d", l.date.month, l.date.day);
    text += std::string(date) + " " + Money(l.cents, 11) + " " + Fitted(RegisterText(l.text), 24) + " ";
  } else if (const CheckEntry* e = EntryOf(entry)) {
    // An entry without a bank line shows its own date and amount. The 24 blanks hold the place of
    // the bank's text, so the entry part still starts at column 52.
    text += e->Text().substr(5, 5) + " " + Money(CentsOf(e->amount.ToDouble()), 11) + " " +
            Fitted("", 24) + " ";
  }
  if (entry >= 0) text += EntryPart(entry);
  // Of the 76 columns 24 are left for the entry part, so number and date are shown whole and the
  // description is cut to its first 13 characters.
  row.text = Fitted(text, kResultWidth);
  return row;
}

}  // namespace

// The order of the rows matters to the window, whose cursor is an index into this vector. Each row
// also carries its kind, line and entry, so a key can act on it without reading the text.
std::vector<ResultRow> ResultRows(const StatementImport& import) {
  const bank::Reconciliation& r = import.result;
  std::vector<ResultRow> rows;
  for (const bank::LineEntry& m : r.matches) rows.push_back(Row(import, RowKind::kMatch, m.line, m.entry));
  for (int l : r.newLines) rows.push_back(Row(import, RowKind::kNewLine, l, -1));
  // A tie does not say which line belongs to which entry, so each gets a row of its own: two lines
  // and three entries make five rows.
  for (const bank::Tie& t : r.ties) {
    for (int l : t.lines) rows.push_back(Row(import, RowKind::kTie, l, -1));
    for (int e : t.entries) rows.push_back(Row(import, RowKind::kTie, -1, e));
  }
  for (const bank::LineEntry& m : r.amountDiffers) rows.push_back(Row(import, RowKind::kAmountDiffers, m.line, m.entry));
  for (const bank::LineEntry& m : r.markedBefore) rows.push_back(Row(import, RowKind::kMarkedBefore, m.line, m.entry));
  for (int l : r.imported) rows.push_back(Row(import, RowKind::kImported, l, -1));
  for (int e : r.outstanding) rows.push_back(Row(import, RowKind::kOutstanding, -1, e));
  // A voided pair gives two rows, the check first and then the entry that voids it.
  for (const auto& [check, voided] : r.voided) {
    rows.push_back(Row(import, RowKind::kVoided, -1, check));
    rows.push_back(Row(import, RowKind::kVoided, -1, voided));
  }
  return rows;
}

std::string Summary(const StatementImport& import) {
  const bank::Reconciliation& r = import.result;
  std::string text;
  // Counts of zero are left out, and the comma is set only once something stands before it: 12
  // matches and one tie read "12 to mark, 1 tie".
  auto add = [&](size_t count, const char* one, const char* many) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + (count == 1 ? one : many);
  };
  add(r.matches.size(), "to mark", "to mark");
  add(r.newLines.size(), "new bank line", "new bank lines");
  // Counts groups, not rows: a tie of two lines and three entries is one tie here.
  add(r.ties.size(), "tie", "ties");
  add(r.amountDiffers.size(), "amount differs", "amounts differ");
  add(r.imported.size(), "done before", "done before");
  add(r.outstanding.size(), "outstanding", "outstanding");
  return text.empty() ? "Nothing to do" : text;
}

std::string BalanceLine(const StatementImport& import) {
  const bank::Reconciliation& r = import.result;
  // The closing balance and the difference are both optional. A missing closing balance is named
  // as such, a missing difference is left out.
  std::string text = "Closing balance " + (r.closing ? Money(*r.closing, 0) : std::string("not given")) +
                     "   Reconciled balance " + Money(r.reconciledAfter, 0);
  if (r.difference) text += "   Difference " + Money(*r.difference, 0);
  return text;
}

}  // namespace vma::reconcile
