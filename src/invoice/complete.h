// Completing the document of the invoice panel (F6, "Log Invoice"): the
// method of payment, the amount received and the change, the sales code and
// the document number; the charge or credit to the account under the
// account panel's cursor, the printed document with its archive copy, the
// stock levels and sales counts of its items, the journal posting and the
// document counter. Also the reprint of an old document from its archive
// copy.
//
// Archive copy: the archive path of the settings block + the number in
// 8 digits + ".INV", ".PAY" or ".PO", e.g. 00001234.INV. It holds exactly
// the lines printed for the document (every copy of the template), each
// ended by CR LF. A later completion with the same number replaces it.
//
// Order of the work: ask, check, print, post.
//   1. questions (method, amount, sales code, number): Esc changes nothing;
//   2. reads and checks: the account (with the free-space test), the credit
//      limit, every item the lines name; the account and the items are
//      changed in memory only;
//   3. printing, with the archive copy;
//   4. the items, the account, the journal with the year's totals, the
//      record of the document with its lines (document_records.h), the
//      document counter and VMA.ENV.
// Steps 2 to 4 are one change of the disk (tui/posting.h): nothing reaches
// a file before the whole document is ready, so a printout that failed, a
// disk that refused, or a crash at any instant leaves the document posted
// whole or not at all, and its number is offered again only when it was
// not used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accounts/account_record.h"
#include "inventory/inventory_file.h"
#include "records/real48.h"
#include "storage/posting.h"

namespace vma {

// Document kinds: the side, plus one for a purchase order.
inline constexpr int kKindInvoice = 0;
inline constexpr int kKindPayable = 1;
inline constexpr int kKindPurchaseOrder = 2;

struct CompletionState {
  // Makes the document a purchase order: set by the choice P, and by the
  // reports menu before the old purchase-order reprint. Cleared when
  // LogInvoice and ReprintDocument end.
  bool purchaseOrder = false;
  // The completion under way (and the last one, for the tests and reports).
  int method = 0;              // journal method code, 1-10
  std::string salesCode;       // upper case, 4 characters; "" when none
  Real48 amountReceived;
  Real48 change;
  Real48 amountToPost;         // the grand total, negated for refunds and credits
  uint32_t documentNumber = 0;
  std::string numberText;      // 8 digits
  std::string fileName;        // number text + extension, no path
  // The side whose document is logged while the new document is not yet
  // asked for and answered; -1 otherwise. VMA.ENV then holds that side as
  // a new document leaves it, so that a run ended meanwhile (a crash, a
  // hang-up) never offers the posted document to be logged again.
  int awaitingNewDocument = -1;
};

extern CompletionState g_completion;

// side + purchase-order flag, 0 to 2.
int DocumentKind(int side, bool purchaseOrder);
std::string DocumentLabel(int kind);        // "Invoice", "Payable", "P-Order"
std::string DocumentNumberLabel(int kind);  // "Invoice #", ...
std::string ArchiveExtension(int kind);     // ".INV", ".PAY", ".PO"

// The journal method code a key chooses on a side (upper-case letter), or
// -1 when the key is no method there. P on the payables side is the
// purchase order (method 10).
int MethodForKey(int side, int key);

// The "Printing" window and the document printed from its template (slot
// 6 + side + purchase order) as many times as its lines need, into its
// archive copy (fileName, no path) too when documents are filed. True when
// every line was printed: only then is a document posted.
bool PrintDocument(int side, bool purchaseOrder, const std::string& numberText, const std::string& fileName,
                   const std::string& salesCode, int method);

// While it lives, a posting's document whose printout may have reached
// paper keeps its number, posted or not: the kind's counter takes it and
// VMA.ENV says so at once; a posting given up before that puts the counter
// back.
class NumberOnPaper {
 public:
  NumberOnPaper(Posting& posting, int kind, uint32_t number);
  ~NumberOnPaper();
  NumberOnPaper(const NumberOnPaper&) = delete;
  NumberOnPaper& operator=(const NumberOnPaper&) = delete;

 private:
  void Use();

  int kind_;
  uint32_t number_;
  // Shared with what the posting puts back, which may run after this ends.
  std::shared_ptr<bool> used_;
};

// What a line of a quantity does to its item: positive sells (receivables
// sales, refunds and credits taken back), negative brings in (payables,
// refunds and credits); the opposite sign takes the line back.
int LineQuantity(int side, int method, int quantity);
// The item's sales counters of the month and the year (receivables side)
// and its stock level, which never goes below 0.
void CountLine(InventoryItem& item, int side, int quantity, int month);

// "Change $" at row 13 column 33 and the change at column 41.
void ShowChange();

// Takes a credit from the receivables buckets: currently due, then 30, 60
// and 90 days; what is left after the fourth comes off currently due.
void ApplyCredit(AccountRecord& account, double credit);

// F6 on the main screen.
void LogInvoice();
// The reports menu's "R=Old Invoice"/"R=Old Payable", and with the
// purchase-order flag set "N=Old P-Order": asks for the number and prints
// the archive copy again.
void ReprintDocument();
// "N=Old P-Order" on the payables side: ReprintDocument with the
// purchase-order flag set.
void ReprintPurchaseOrder();

// Start-up, after VMA.ENV is read: the document counters checked against
// the numbers this year's journals of each kind and its archive copies
// hold. A counter is raised to the highest of them when VMA.ENV may lag
// behind what was posted (`stale`: the last run did not end normally, or
// the file did not hold the counters), or when the number it offers is
// one of them already; otherwise it stands as the user left it (a number
// typed below the last one carries on from there).
void ReconcileDocumentCounters(bool stale);

void ResetCompletionState();

}  // namespace vma
