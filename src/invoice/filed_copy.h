// The lines of a document logged before the record of documents kept them
// (document_records.h), read back from its text copy (the archive copy,
// complete.h) with the template of its kind, for a reversal. Only lines read
// back exactly count:
//   - the template must show the lines on its item lines only, each with
//     one DESC, a QTY and a UPRICE and no other field, and the copy must be
//     whole copies of it, as many as the lines need;
//   - every item line of the copy must come out again, character for
//     character, when the line read from it is printed on it;
//   - the price type of each line, which no marker shows, must follow from
//     the document's journal record: its amounts name one price type only
//     (or none, for lines of no amount);
//   - the lines must make the journal record's totals to the cent.
// Otherwise the reason is told, in a few words for the message box.
#pragma once

#include <string>
#include <vector>

#include "ledger/journal.h"
#include "state/line_buffer.h"

namespace vma {

struct LinesReadBack {
  bool exact = false;
  std::vector<InvoiceLine> lines;
  std::string why;  // when not exact: at most 48 characters
};

// The copy's text (every line ended by CR LF) with the template of a slot
// (6 to 8) and the document's journal record.
LinesReadBack ReadLinesBack(int slot, int side, const std::string& copy, const JournalRecord& posted);

}  // namespace vma
