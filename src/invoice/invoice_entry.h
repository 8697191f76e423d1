// Invoice entry: composing the document of the current side line by line,
// from the inventory item under the link or as free text, with quantity,
// price type, tax mark and unit price; inserting, editing, finding and
// deleting lines; the running totals by price type with the sales tax.
//
// Display text of a line, characters 1 to 63 (shown from screen column 2):
//    1-10 ID-code            11 blank           12-37 description
//   38-42 quantity           43 first price character (12-character prices)
//      44 price type letter  45 tax mark "+"    46-54 unit price (last 9)
//   55-63 extended amount (quantity times unit price)
// A text-only line has quantity 0, price 0 and characters 38-63 blank.
#pragma once

#include <array>
#include <string>

#include "records/real48.h"
#include "state/line_buffer.h"

namespace vma {

// At most 100 lines are in use; line 100 is the spare of an insertion.
inline constexpr int kMaxLines = 100;
inline constexpr int kInvoiceRows = 11;  // screen rows 3 to 13
inline constexpr char kPriceTypes[] = "RWCLD";
// Character indexes (0-based) of the type letter and the tax mark.
inline constexpr int kTypeChar = 43;
inline constexpr int kTaxChar = 44;

// Totals slots: 1-5 the price types R, W, C, L, D; 6 the tax; 7 the grand
// total. Slot 0 is not used.
inline constexpr int kTaxSlot = 6;
inline constexpr int kGrandTotalSlot = 7;

struct InvoiceState {
  std::array<Real48, 8> totals{};
  // The work line: the line being composed.
  InvoiceLine workLine;
  std::string workId = std::string(10, ' ');
  std::string workDescription = std::string(26, ' ');
  char typeLetter = 'R';
  char taxMark = ' ';
};

extern InvoiceState g_invoice;

// Characters 38-63 of a line with a quantity: the quantity, the unit price
// and the extended amount, with the type letter and the tax mark; "" when
// an amount is wider than its column.
std::string LineAmounts(uint16_t quantity, const Real48& unitPrice, char type, char taxMark);

// Lines in use on a side (0 to 100).
int LineCount(int side);
int LineCount();  // the current side
// The current line: the invoice panel's top plus its cursor row.
int CurrentLine();

// The panel's row text of a line (its 63 characters; "" beyond the count).
std::string LineRowText(int position);
// Registers the line texts and the highest position (count - 1) as list
// target 3. Needed after every reset of the list state.
void RegisterInvoiceList();

// Asks "New Invoice (Y/N)?" or "New Payable (Y/N)?"; Y clears the side's
// lines and draws the empty panel with its totals into the main-screen
// copy. The caller saves the main screen before and restores it after.
void NewDocument();
// Composes a line: command letter 'I' inserts one after the current line
// (message 12 when 100 are in use), any other letter edits the current one.
// Esc at any step leaves lines, top and cursor row as they were.
void EnterLine(char commandLetter);
// Asks "Delete Item (Y/N)?" and removes the current line.
void DeleteLine();
// Finds a line by its ID-code and brings it under the cursor row.
void FindLineId();

// Recomputes the seven totals from the lines of the current side.
void TallyInvoiceTotals();
// Recomputes the totals and shows the entry count and the totals in the
// totals column of the draw target.
void ComputeInvoiceTotals();
// Draws the invoice panel (top and cursor brought into range), its totals
// and the link line into the main-screen copy.
void DrawInvoicePanelInCopy();
// Redraws the panel of the list target; for the invoice panel also the
// totals. For use when no window covers the main screen.
void RedrawPanel();

// Runs the invoice panel command of the last key read (N, I, E, D, Q) when
// it is available now. False when it is not one of them or not available
// (D without lines; Q without lines in link mode 0): the caller then treats
// the key as any other.
bool InvoicePanelCommand();

void ResetInvoiceState();

}  // namespace vma
