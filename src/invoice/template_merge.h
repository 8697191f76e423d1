// The template merge: every document whose layout the user may change
// (labels, cards, letters, invoices, payables, purchase orders, bills and
// checks)
// is printed from a ".TEM" text file whose field markers, such as <NAME1>
// or <TOTAL>, are replaced by values of the account, the owner, the
// document being printed or the bill being produced.
//
// Template file: plain text in the current directory, named by the slot
// name with ".TEM". Lines end at CR LF, LF or CR; a Ctrl-Z ends the file.
// Each line is cut to 139 characters. A line starting with "*" ends the
// template. In the document and bill templates (slots 6-9) a final "/"
// makes an item line (printed empty once the document's lines are used up)
// and a final "\" a closing line (printed empty except on the last copy).
//
// A marker spans its "<" to the next ">"; its value is laid in from the
// "<" column, padded with blanks to the marker's width, and a longer value
// runs on over the text after it but never over the next marker's "<".
//
// The caller prepares what the markers read: the account record buffer
// (g_accounts.record), the document values below, the invoice totals
// (g_invoice.totals), the bill-run interest, and the amount received, which
// is the amount field's last value (g_editor.lastAmount: the last amount
// typed, or the balance the account window showed last); it clears the
// abort flag and opens the print stream or its archive copy. After
// PrintTemplate a run stops when g_tk.resultCode is not 0 or the abort flag
// (g_print.abortFlag) is set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ledger/check_printout.h"
#include "records/real48.h"
#include "records/shortstring.h"
#include "state/line_buffer.h"

namespace vma {

inline constexpr int kTemplateSlotCount = 11;
inline constexpr int kTemplateLineLength = 139;
inline constexpr int kTemplateNameLength = 8;

// Template slots.
inline constexpr int kSlotAgingReport = 0;   // report file name only
inline constexpr int kSlotAccountList = 1;   // report file name only
inline constexpr int kSlotReturnLabels = 2;  // "RLABELS"
inline constexpr int kSlotMailingLabels = 3; // "MLABELS"
inline constexpr int kSlotCards = 4;         // "ROLODEX"
inline constexpr int kSlotLetter = 5;        // the letter template name
inline constexpr int kSlotInvoice = 6;       // "Invoice"
inline constexpr int kSlotPayable = 7;       // "Payable"
inline constexpr int kSlotPurchaseOrder = 8; // "P-Order"
inline constexpr int kSlotStatement = 9;     // "STATMENT"
inline constexpr int kSlotCheck = 10;        // "CHECK"

// One line of a statement: a document or payment since the account's last
// bill, as the statement's line markers show it.
struct StatementLine {
  std::string date;    // "MM-DD-YY"
  std::string number;  // the document's number, or the payment's check
  std::string kind;    // "Invoice", "Credit" or "Payment"
  Real48 amount;       // what it did to the balance: a payment below 0
};

struct StatementLines {
  std::vector<StatementLine> lines;
  Real48 broughtForward;  // the balance before the first line
  Real48 newBalance;      // after the lines and this bill's interest
};

struct TemplateMergeState {
  // Starts with the slot names of a fresh start.
  TemplateMergeState();

  std::array<ShortString<kTemplateNameLength>, kTemplateSlotCount> slots;
  // The invoice line that line markers show, and the counter each <DESC>
  // advances; after every template line the cursor moves up to the counter.
  int lineCursor = 0;
  int nextLine = 0;
  // The document being printed, set by document completion: the number
  // text (8 digits) of <INV#>/<PAY#>/<PO#>, the sales code of <SA> and the
  // payment method (0-10) of <TERMS>.
  std::string documentNumber;
  std::string salesCode;
  int paymentMethod = 0;
  // Interest the bill run charges on the 30-, 60- and 90-day amounts.
  std::array<Real48, 3> interest{};
  // A document printed from lines and totals of its own rather than the
  // invoice panel's (a reversing document): the line markers read these
  // while they are set.
  const std::vector<InvoiceLine>* lines = nullptr;
  const std::array<Real48, 8>* totals = nullptr;
  // The check being printed (the CHECK template's markers).
  CheckPrintout check;
  // The bill being printed: its lines, made when a marker first asks for
  // them (the bill run sets the maker for each account), and the line that
  // the line markers show.
  std::function<const StatementLines&()> statement;
  int statementLine = 0;
};

extern TemplateMergeState g_merge;

// Slots as a fresh start has them: 0 and 1 eight blanks, the fixed names,
// slot 5 "LETTER"; cursor, counter and document values cleared.
void ResetTemplateState();

// Slots 0 and 1 for a side: "Aging"/"Customer" or "Summary"/"Supplier".
void SetSideTemplateSlots(int side);
// The letter template name of the state record into slot 5.
void LoadLetterTemplateSlot();
// The letter template name kept in the state record (at most 8 characters).
std::string LetterTemplateName();
// The name typed at "Use Template:  ": blank-trimmed and upper-cased, it
// becomes the letter template name and slot 5. An empty entry keeps the
// name. A name that would not stay a plain file name of the current
// directory is refused with message 19 naming it: false, nothing changed.
bool SetLetterTemplate(const std::string& typed);
// The reports-menu entry: "F=Form " and the letter name padded to 8.
std::string FormLetterLabel();

std::string TemplateSlotName(int slot);
// Slot name (trailing blanks dropped, upper case) + ".TEM".
std::string TemplateFileName(int slot);
// 6 + side + 1 for a purchase order.
int DocumentSlot(int side, bool purchaseOrder);
// The number with 8 digits and leading zeros (its last 8 digits).
std::string DocumentNumberText(uint32_t number);

// The lines the line markers read: the document's own, or the current
// side's panel; a line from the count on is blank.
int MergeLineCount();
InvoiceLine MergeLine(int index);
// The value of a totals marker (slot 1-7).
Real48 MergeTotal(int slot);
// One template line with all its markers merged; false (message 18 shown,
// abort flag set) for an invalid format.
bool MergeTemplateLine(std::string templateLine, std::string* output);

// The lines of the slot's template up to its end mark, as printing reads
// them (cut to 139 characters, the line ends taken off); false when it does
// not open or cannot be read whole.
bool ReadTemplateLines(int slot, std::vector<std::string>* lines);

// Opens the slot's template, merges and prints it line by line, closes it.
// A line holding a statement line's marker (LDATE, LNUM, LKIND, LAMT) is
// printed once for each line of the bill, and not at all when it has none.
// A missing template shows message 19 with its file name; an invalid
// marker message 18. On failure the abort flag is set and the result code
// is non-zero; after a complete template the result code is 0.
void PrintTemplate(int slot);
// Merges the first marker of the template line into the output line and
// blanks its "<" and ">" in the template line. False (message 18 shown,
// abort flag set) for an invalid format.
bool MergeMarker(std::string& templateLine, std::string& outputLine);
// The value of a marker by its upper-cased name; a name that is no marker
// gives the name itself.
std::string MarkerValue(const std::string& name);
// The amount right-aligned in width characters, or width blanks when the
// invoice line under the line cursor has quantity 0.
std::string FormatLineAmount(double value, int width, int decimals);

// A whole document (slots 6-8): cursor and counter to 0, then the template
// as many times as the document's lines need. False when a copy failed
// (abort flag set), or a copy used up no line (message 18).
bool PrintDocumentCopies(int slot);

}  // namespace vma
