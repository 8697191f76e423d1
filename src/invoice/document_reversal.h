// Reversing a logged document (R on the invoice panel, Manager only): an
// invoice of any method on the receivables side, a payable or a purchase
// order on the payables side, asked for by its number as "Old Invoice"
// asks. The reversal is a document of its own: the next number of its
// kind, printed from its template and filed like any document, its first
// line saying which document it reverses ("Reverses Invoice #00000117"),
// then that document's lines with their prices negative. It is posted with
// exactly the opposite effect of the original, in one change of the disk:
//   - the account: buckets, spending and last bill (account_image.h);
//   - each item of its lines: stock level and sales counters, and the
//     wholesale price a payable set: each put back to what it was when
//     nothing has changed it since, otherwise moved by the opposite amount
//     (the stock never below 0);
//   - the journal and the year's totals: the same method and account, every
//     amount negative, marked as the reversal of that document (journal.h);
//   - the record of documents, which from then on tells that the document
//     is reversed; the document counter and VMA.ENV.
// Nothing goes to the cash drawer. A document is reversed once, and a
// reversing document is never reversed (log the document again instead).
// A document logged before its lines were recorded is reversed only when
// its lines read back exactly from its text copy (filed_copy.h), and then
// by its lines alone: its quantities back into stock, its amount off the
// account, as far as these can be told now; otherwise the message says why
// not.
#pragma once

namespace vma {

// R on the invoice panel.
void ReverseDocument();

}  // namespace vma
