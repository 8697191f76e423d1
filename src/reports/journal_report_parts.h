// What the journal reports share among their own files: the line pieces
// (amount columns, the tail of an entry line), the prompt and caption rows
// of the centre window, and reading a journal whole with the drive retry.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ledger/journal.h"

namespace vma::journal_report {

inline constexpr int kPromptRow = 13;
inline constexpr int kSecondPromptRow = 14;
inline constexpr int kAmountWidth = 13;
// The blanks between a payment's check number and its Total, which puts the
// Total in the Total column.
inline constexpr int kPaymentGap = 77;

// Reading a journal gave up on a disk error (the user said no).
inline constexpr int kGaveUp = -1;

int Side();
// "Receipts" or "Payables".
std::string SideTitle(int side);
// The account number with leading zeros.
std::string FiveDigits(uint32_t number);

// The seven amounts, 13 characters each.
std::string AmountColumns(const JournalAmounts& amounts);
std::string AmountColumns(const std::array<double, kPriceTypeCount + 1>& amounts);
// What follows the first 37 characters of an entry line: a payment's check
// number, 77 blanks and its Total; otherwise 3 blanks and the seven amounts.
std::string EntryAmounts(const JournalRecord& record);

// The centre window with the one key its fields know.
void OpenPromptWindow();
// Blanks the inside of the centre window's rows 13 and 14.
void ClearPromptRows();
// Text on row 13 of a cleared window.
void Caption(int col, const std::string& text);

// Every whole record of the journal base name + ".VMA". A file that does not
// open gives its I/O result, unless it was found by a directory search
// (known), when a failure other than its absence is asked about as read
// errors are: "Disk Drive ERROR - Try Again (Y/N)?", Y reads the file again
// from its start; any other answer gives kGaveUp.
int ReadReportJournal(const std::string& baseName, bool known, std::vector<JournalRecord>* records);

// Checks the access level; false (with the Manager message) for a Clerk.
bool ManagerMayPrint();

}  // namespace vma::journal_report
