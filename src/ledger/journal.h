// The transaction journal and the yearly totals files. Every completed
// payment, invoice, payable, purchase order and interest charge is appended
// as one record to the journal file of its day (receivables "RCmmddyy.VMA",
// payables "PYmmddyy.VMA") or, for a purchase order, of its year
// ("POyy.VMA"); receivables and payables postings are also added into the
// year's totals file ("TOTRyy.VMA", "TOTPyy.VMA"). PostJournalEntry is the
// only writer; the reports read the files through OpenJournal and
// LoadTotals.
//
// Journal record, 71 bytes, integers little-endian:
//   OFFSET SIZE DESCRIPTION
//        0    9 transaction, ShortString[8]: the document number text,
//               "Interest", or 8 blanks for a payment
//        9    5 check field: a payment's check number as ShortString[4];
//               on a purchase order the five characters "MM-DD" of the
//               posting date, without a length byte
//       14    5 sales code, ShortString[4] (4 blanks for payments, interest)
//       19    2 payment method, signed 16, 0-10
//       21    2 account number, unsigned 16; 0 when no account is concerned
//       23   42 7 x Real48 amounts by price type: Retail, Wholesale, Cost,
//               Labor, Deposit, Tax, Grand total
//       65    1 what a reversal takes back: 'P' a payment, 'I' an invoice,
//               'Y' a payable, 'O' a purchase order, 'C' the charge or the
//               payment of a check to anyone's category; 0 in every other
//               record
//       66    4 of a reversal, unsigned 32: the number of the document it
//               takes back, the date of the payment as YYYYMMDD, or the
//               number of the check to anyone
//       70    1 not used; zero
//
// A reversal is a posting like the others, read by every report as it
// reads them: the same method and account as what it takes back, every
// amount with the other sign. A payment's reversal has "Reversal" as its
// transaction and the payment's check number; a document's is a document
// of its own, whose number is its transaction. Only a reversal has a mark
// at offset 65; the reports do not read the mark, the export names with it
// what a reversal takes back.
//
// A journal file is a plain run of such records. A file whose size is not a
// multiple of 71 (a record torn by a crash or a full disk) is read to its
// last whole record, and the next posting is written at that record's end,
// over the torn bytes: appending after them would shift every later record
// off its 71-byte boundary.
//
// Totals file, exactly one record of 2,520 bytes: a Real48 cell for each
// month m (1-12), price type t (1-7, the order of the journal amounts) and
// payment class c (0-4):
//   OFFSET                              SIZE DESCRIPTION
//   (m-1)*210 + (t-1)*30 + c*6             6 Real48 sum of cell (m, t, c)
// The file is rewritten whole at every posting, in the same change of the
// disk as the journal record, so a crash leaves both as they were or both
// with the posting, never one without the other.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/real48.h"
#include "records/shortstring.h"
#include "storage/disk.h"

namespace vma {

inline constexpr int kJournalRecordBytes = 71;
inline constexpr int kTotalsRecordBytes = 2520;
inline constexpr int kTotalsMonths = 12;
// Row 13 of the totals buffer: the reports' accumulator for a quarter or year.
inline constexpr int kTotalsYearRow = 13;
inline constexpr int kPriceTypeCount = 7;
inline constexpr int kPaymentClassCount = 5;
inline constexpr int kPaymentMethodCount = 11;

// Price types, the index of an amount (slot 0 is not used, as in the
// invoice totals).
inline constexpr int kAmountRetail = 1, kAmountWholesale = 2, kAmountCost = 3, kAmountLabor = 4,
                     kAmountDeposit = 5, kAmountTax = 6, kAmountTotal = 7;

// Payment methods of the journal record.
namespace pay_method {
inline constexpr int kPayment = 0, kCash = 1, kCharge = 2, kRefund = 3, kCredit = 4, kCheck = 5,
                     kVisa = 6, kMasterCard = 7, kAmericanExpress = 8, kDiscover = 9, kOther = 10;
}  // namespace pay_method

// What a reversal takes back (offset 65 of its record).
inline constexpr uint8_t kReversesPayment = 'P', kReversesInvoice = 'I', kReversesPayable = 'Y',
                         kReversesOrder = 'O', kReversesCheckToAnyone = 'C';
// The transaction of a payment's reversal.
inline constexpr const char* kPaymentReversalText = "Reversal";

// Payment classes of the totals file.
inline constexpr int kClassPayment = 0, kClassCash = 1, kClassCharge = 2, kClassRefund = 3,
                     kClassCredit = 4;

using JournalAmounts = std::array<Real48, kPriceTypeCount + 1>;

struct JournalRecord {
  ShortString<8> transaction;
  // The five bytes at offset 9, kept raw: a ShortString[4] or "MM-DD".
  std::array<uint8_t, 5> checkField{};
  ShortString<4> salesCode;
  int16_t method = 0;
  uint16_t accountNumber = 0;
  JournalAmounts amounts{};  // 1-7
  // Of a reversal: what it takes back (kReverses...) and its number or date.
  uint8_t reverses = 0;
  uint32_t reversed = 0;

  bool IsReversal() const { return reverses != 0; }

  // A payment's check number (cut to 4 characters).
  void SetCheckNumber(const std::string& text);
  // The check field read as ShortString[4].
  std::string CheckNumber() const;
  // A purchase order's date: the first five characters of "MM-DD-YY".
  void SetOrderDate(const std::string& date);
  // The check field as five plain characters ("MM-DD" of a purchase order).
  std::string CheckFieldText() const;

  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

// [month 1-13][price type 1-7][class 0-4]; index 0 of month and type unused.
// Where a posted record lies, and the totals cell row it went to, so that a
// later share of the same entry can be added to it.
struct JournalPlace {
  std::string fileName;  // "" when nothing was posted
  int64_t at = 0;
  int side = 0;
  int year = 0;
  int month = 1;
  int paymentClass = 0;
};

using TotalsCells =
    std::array<std::array<std::array<Real48, kPaymentClassCount>, kPriceTypeCount + 1>, kTotalsYearRow + 1>;

struct JournalState {
  // The journal record buffer: the caller fills transaction, check field,
  // sales code, method and account number before PostJournalEntry. It keeps
  // what the last posting left in it.
  JournalRecord record;
  // The price-type amounts area (1-7), cleared by the caller first.
  JournalAmounts amounts{};
  int paymentClass = kClassPayment;
  // Makes the next posting a purchase order; PostJournalEntry clears it, so
  // it never carries over to a later posting.
  bool purchaseOrder = false;
  // The totals buffer that LoadTotals fills, for the posting and reports.
  TotalsCells totals{};
  // Where the last receivables or payables posting went.
  JournalPlace lastPlace;
};

extern JournalState g_journal;

// The 8-character names of payment methods 0-10 ("Payment ", "Cash    ",
// ... "Other   "); 8 blanks for a value outside the table.
std::string PaymentMethodName(int method);
// The class a method is counted in: receivables methods above 4 are Cash.
int PaymentClassOf(int method);
// Classes are named as methods 0-4.
std::string PaymentClassName(int paymentClass);

// A day as YYYYMMDD (the journals' reversal marks and the records of
// payments and documents keep days so); today's; its year; its date as the
// program writes it, "MM-DD-YY".
uint32_t DayNumber(int year, int month, int day);
uint32_t Today();
int YearOf(uint32_t day);
std::string DayText(uint32_t day);
// The day of a daily journal of the side by its file name ("RC031426.VMA";
// years 70 to 99 are 1970 to 1999); false for any other name.
bool JournalFileDay(const std::string& fileName, int side, uint32_t* day);

// Base names (no ".VMA"). A year may be given with four digits or two.
std::string DailyJournalBaseName(int side, int month, int day, int year);  // "RCmmddyy"/"PYmmddyy"
std::string OrderJournalBaseName(int year);                                 // "POyy"
std::string TotalsBaseName(int side, int year);                             // "TOTRyy"/"TOTPyy"
// The journal that a posting on this side today goes to.
std::string JournalBaseName(int side, bool purchaseOrder, const platform::DateTime& date);
// Base name cut to 8 characters + ".VMA"; "" when the base would not stay a
// plain file name of the current directory (a date typed for a report).
std::string DataFileName(const std::string& baseName);

// A journal file open for reading: its whole records in file order, read
// ahead in blocks (a day's file in one read).
class JournalFile {
 public:
  int Open(const std::string& baseName);
  bool IsOpen() const { return file_.IsOpen(); }
  // Whole records in the file when it was opened.
  int RecordCount() const { return count_; }
  // The next whole record; false after the last one, or on a read error
  // (result() then tells which).
  bool Next(JournalRecord* record);
  int result() const { return result_; }
  void Close();

 private:
  // Records per read ahead.
  static constexpr int kBlockRecords = 512;

  platform::DosFile file_;
  std::vector<uint8_t> block_;  // whole records read ahead
  size_t blockAt_ = 0;          // the next record's offset in block_
  int count_ = 0;
  int index_ = 0;
  int result_ = platform::kIoOk;
};

// Opens base name + ".VMA" for reading; the I/O result (kIoFileNotFound for
// a day without postings, kIoInvalidName for a name that is no plain file
// name).
int OpenJournal(const std::string& baseName, JournalFile* file);
// All whole records of a journal file; the I/O result.
int ReadJournal(const std::string& baseName, std::vector<JournalRecord>* records);

// Clears the totals buffer (all 13 rows), then reads base name + ".VMA"
// into months 1-12. The I/O result: kIoFileNotFound leaves zeros; a file
// shorter than one record gives kIoReadError (and zeros).
int LoadTotals(const std::string& baseName);
// A cell of the totals buffer: month 1-13, price type 1-7, class 0-4.
Real48& TotalsCell(int month, int type, int paymentClass);

// Appends the record buffer with the amounts to today's journal of the
// current side (g_state.side) or to the year's purchase-order journal, then,
// unless it is a purchase order, adds the amounts to cell (this month, t,
// payment class) of the side's totals file for the year: one change of the
// disk, joined to the caller's posting when one is under way (tui/posting.h),
// so a posting is whole or not at all. A file that exists but does not open
// is never replaced. Failures are reported as the disk writes of the print
// stream are: a full disk gives "Disk Drive is FULL - Press any key", any
// other error "Disk Drive ERROR - Try Again (Y/N)?", where Y tries that step
// again. True when it stands (or, joined, when its part is ready).
bool PostJournalEntry();
// Adds amounts to the record at a place (g_journal.lastPlace of an earlier
// posting) and to the same totals cells; one change, as PostJournalEntry.
bool AddToJournalEntry(const JournalPlace& place, const JournalAmounts& amounts);

// Fill the record buffer, amounts area and class for the three kinds of
// posting; the caller then calls PostJournalEntry.
// A payment on account: only the Grand total; the check number as 4 digits.
void PreparePaymentEntry(uint16_t accountNumber, int checkNumber, const Real48& amount);
// A payment taken back: as the payment's entry, with "Reversal" as the
// transaction, minus the amount paid, and the payment's date (YYYYMMDD) in
// the reversal's mark.
void PreparePaymentReversal(uint16_t accountNumber, int checkNumber, const Real48& paid, uint32_t paidOn);
// The bill run's interest: Deposit and Grand total.
void PrepareInterestEntry(const Real48& interestTotal);
// A completed invoice, payable or purchase order: totals as the invoice
// totals (slots 1-7). The sales code is upper-cased and blank-padded to 4;
// the check field is blank, or today's "MM-DD" for a purchase order, which
// also sets g_journal.purchaseOrder. The class follows from the method.
void PrepareDocumentEntry(int method, const std::string& salesCode, const std::string& numberText,
                          uint16_t accountNumber, const JournalAmounts& totals, bool purchaseOrder);

void ResetJournalState();

}  // namespace vma
