// The journal record, the journal and totals file names, reading journals
// and totals, and PostJournalEntry: the append and the year's totals as one
// change of the disk.
#include "ledger/journal.h"

#include <algorithm>
#include <cstdio>

#include "records/bytes.h"
#include "state/state_record.h"
#include "storage/posting.h"
#include "storage/record_file.h"

namespace vma {

// Builds journal entries in shared state, appends them to dated files and adds their amounts to a
// yearly table of sums by month, price type and payment class. A Prepare function fills g_journal
// first, then PostJournalEntry writes the record and, except for purchase orders, the totals, both
// inside one Posting. It also notes where the record went, so that AddToJournalEntry can later
// raise the same record and the same totals cells. LoadTotals and the posting share
// g_journal.totals, so each posting that reaches the totals replaces what was loaded there before.
JournalState g_journal;

namespace {

// Byte offsets within a record on disk. The amounts fill 23 to 64, seven values of six bytes, so
// moving one offset makes existing journals unreadable.
constexpr int kTransactionAt = 0, kCheckAt = 9, kSalesCodeAt = 14, kMethodAt = 19, kAccountAt = 21,
              kAmountsAt = 23, kReversesAt = 65, kReversedAt = 66, kSpareAt = 70;
// The totals nest class within type within month: five classes of 6 bytes make 30, and seven types
// of 30 make 210.
constexpr int kMonthBytes = 210, kTypeBytes = 30, kCellBytes = 6;

// Indexed by payment method, and the first entries also serve PaymentClassName, so their order
// must match both numberings. Each name is padded to 8 characters.
const char* const kMethodNames[kPaymentMethodCount] = {"Payment ", "Cash    ", "Charge  ", "Refund  ",
                                                       "Credit  ", "Check   ", "Visa    ", "MstrCard",
                                                       "Am. Exp.", "Discover", "Other   "};

platform::Disk& TheDisk() { return platform::P().disk(); }

// The double remainder brings negative values into 0 to 99 as well: 2024 gives 24 and -3 gives 97.
std::string TwoDigitText(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  return text;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Month and type count from 1 but the class from 0: month 2, type 3, class 1 lies at 210 + 60 + 6
// = 276.
int CellOffset(int month, int type, int paymentClass) {
  return (month - 1) * kMonthBytes + (type - 1) * kTypeBytes + paymentClass * kCellBytes;
}

// Writes the whole table in g_journal.totals, so it must hold the year's loaded sums before the
// call. The unused month 0 and type 0 cells are not stored.
int SaveTotals(const std::string& baseName) {
  const std::string fileName = DataFileName(baseName);
  if (fileName.empty()) return platform::kIoInvalidName;
  std::vector<uint8_t> bytes(kTotalsRecordBytes);
  ByteWriter w(bytes.data());
  for (int m = 1; m <= kTotalsMonths; ++m) {
    for (int t = 1; t <= kPriceTypeCount; ++t) {
      for (int c = 0; c < kPaymentClassCount; ++c) w.Real(CellOffset(m, t, c), g_journal.totals[m][t][c]);
    }
  }
  return TheDisk().WriteWholeFile(fileName, bytes);
}


std::string TodayMonthDay() {
  const platform::DateTime now = platform::P().Now();
  return TwoDigitText(now.month) + "-" + TwoDigitText(now.day);
}

}  // namespace

// --- The record ---

void JournalRecord::SetCheckNumber(const std::string& text) {
  // A check number is stored as a length byte and up to four characters, which fills the five-byte
  // field. SetOrderDate uses the same bytes without a length.
  ShortString<4> check(text);
  check.Pack(checkField.data());
}

// Meaningful only for a field written by SetCheckNumber; an order's date would have its first
// character taken as the length.
std::string JournalRecord::CheckNumber() const {
  ShortString<4> check;
  check.Unpack(checkField.data());
  return check.Str();
}

// Puts five plain characters such as 03-05 over the whole field, so CheckFieldText is the way to
// read them back.
void JournalRecord::SetOrderDate(const std::string& date) {
  const std::string mmdd = Padded(date.substr(0, checkField.size()), checkField.size());
  for (size_t i = 0; i < checkField.size(); ++i) checkField[i] = uint8_t(mmdd[i]);
}

std::string JournalRecord::CheckFieldText() const {
  return std::string(checkField.begin(), checkField.end());
}

void JournalRecord::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Str(kTransactionAt, transaction);
  w.Raw(kCheckAt, checkField.data(), checkField.size());
  w.Str(kSalesCodeAt, salesCode);
  w.I16(kMethodAt, method);
  w.U16(kAccountAt, accountNumber);
  for (int t = 1; t <= kPriceTypeCount; ++t) w.Real(kAmountsAt + (t - 1) * kCellBytes, amounts[t]);
  w.U8(kReversesAt, reverses);
  // The day is written only with a reversal mark, so a leftover value in an ordinary record never
  // reaches the file.
  w.U32(kReversedAt, reverses != 0 ? reversed : 0);
  w.U8(kSpareAt, 0);
}

void JournalRecord::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  transaction = r.Str<8>(kTransactionAt);
  r.Raw(kCheckAt, checkField.data(), checkField.size());
  salesCode = r.Str<4>(kSalesCodeAt);
  method = r.I16(kMethodAt);
  accountNumber = r.U16(kAccountAt);
  // Amounts are numbered from 1 and slot 0 is not on disk, so it is cleared to keep a reused
  // record from carrying an old value.
  amounts[0] = Real48();
  for (int t = 1; t <= kPriceTypeCount; ++t) amounts[t] = r.Real(kAmountsAt + (t - 1) * kCellBytes);
  reverses = r.U8(kReversesAt);
  reversed = r.U32(kReversedAt);
}

// --- Names ---

std::string PaymentMethodName(int method) {
  // An unknown method gives eight blanks, the width of the real names, so columns stay aligned.
  if (method < 0 || method >= kPaymentMethodCount) return std::string(8, ' ');
  return kMethodNames[method];
}

// The low method numbers are their own class, while the later ones, such as checks and cards,
// count as cash. A negative method counts as a payment.
int PaymentClassOf(int method) {
  if (method < 0) return kClassPayment;
  return method > kClassCredit ? kClassCash : method;
}

std::string PaymentClassName(int paymentClass) {
  if (paymentClass < 0 || paymentClass >= kPaymentClassCount) return std::string(8, ' ');
  return kMethodNames[paymentClass];
}

// Packs the date as decimal digits, so 5 March 2024 is 20240305. Later dates compare greater, but
// the difference of two values is not a number of days.
uint32_t DayNumber(int year, int month, int day) { return uint32_t(year * 10000 + month * 100 + day); }

uint32_t Today() {
  const platform::DateTime now = platform::P().Now();
  return DayNumber(now.year, now.month, now.day);
}

int YearOf(uint32_t day) { return int(day / 10000); }

std::string DayText(uint32_t day) {
  return TwoDigitText(int(day / 100 % 100)) + "-" + TwoDigitText(int(day % 100)) + "-" + TwoDigitText(YearOf(day));
}

// Takes apart the names DailyJournalBaseName makes: RC030524.VMA on side 0 gives 20240305. Years
// 70 to 99 fall in the 1900s and 00 to 69 in the 2000s. When it returns false, the day is left
// untouched.
bool JournalFileDay(const std::string& fileName, int side, uint32_t* day) {
  const std::string& n = fileName;
  if (n.size() != 12 || n.compare(0, 2, side == 1 ? "PY" : "RC") != 0 || n.compare(8, 4, ".VMA") != 0) return false;
  // With all six characters known to be digits, the std::stoi calls below cannot throw.
  for (int i = 2; i < 8; ++i) {
    if (n[size_t(i)] < '0' || n[size_t(i)] > '9') return false;
  }
  const int month = std::stoi(n.substr(2, 2)), date = std::stoi(n.substr(4, 2)), yy = std::stoi(n.substr(6, 2));
  if (month < 1 || month > 12 || date < 1 || date > 31) return false;
  *day = DayNumber(yy + (yy < 70 ? 2000 : 1900), month, date);
  return true;
}

// The name carries month, day and year in that order, so side 1 on 5 March 2024 gives PY030524;
// sorting by name does not sort by date across years.
std::string DailyJournalBaseName(int side, int month, int day, int year) {
  return std::string(side == 1 ? "PY" : "RC") + TwoDigitText(month) + TwoDigitText(day) + TwoDigitText(year);
}

// All purchase orders of a year share one journal, unlike the daily files.
std::string OrderJournalBaseName(int year) { return "PO" + TwoDigitText(year); }

std::string TotalsBaseName(int side, int year) {
  return std::string(side == 1 ? "TOTP" : "TOTR") + TwoDigitText(year);
}

// For a purchase order the side plays no part in the name.
std::string JournalBaseName(int side, bool purchaseOrder, const platform::DateTime& date) {
  if (purchaseOrder) return OrderJournalBaseName(date.year);
  return DailyJournalBaseName(side, date.month, date.day, date.year);
}

// Cuts the base to eight characters and returns an empty string for an unusable name, which
// callers turn into kIoInvalidName before touching the disk.
std::string DataFileName(const std::string& baseName) {
  const std::string base = baseName.substr(0, 8);
  // A dot or wildcard would make another name than the one asked for.
  if (base.find_first_of(".*?") != std::string::npos) return std::string();
  const std::string name = base + ".VMA";
  return platform::IsPlainFileName(name) && !base.empty() ? name : std::string();
}

// --- Reading ---

int JournalFile::Open(const std::string& baseName) {
  // Closing first clears the block and the counters, so one object can read several journals in
  // turn.
  Close();
  result_ = platform::kIoOk;
  const std::string fileName = DataFileName(baseName);
  if (fileName.empty()) return result_ = platform::kIoInvalidName;
  result_ = TheDisk().OpenRead(fileName, &file_);
  if (result_ != platform::kIoOk) return result_;
  const int64_t size = file_.Size();
  if (size < 0) {
    file_.Close();
    return result_ = platform::kIoReadError;
  }
  // A partial record at the end of the file is not counted.
  count_ = int(size / kJournalRecordBytes);
  return result_;
}

// Reads the file in blocks and unpacks one record per call; index_ counts the records handed out
// and blockAt_ is the byte offset in the current block. False means either the end or an error,
// and result() tells which.
bool JournalFile::Next(JournalRecord* record) {
  if (!file_.IsOpen() || index_ >= count_ || result_ != platform::kIoOk) return false;
  if (blockAt_ >= block_.size()) {
    // The last block is cut to the records left, so a short read below means that the file shrank.
    const int wanted = std::min(count_ - index_, kBlockRecords);
    block_.resize(size_t(wanted) * kJournalRecordBytes);
    blockAt_ = 0;
    size_t got = 0;
    const int rc = file_.Read(block_.data(), block_.size(), &got);
    if (rc != platform::kIoOk) {
      block_.clear();
      // Keeping the error makes each later call return false until the file is opened again.
      result_ = rc;
      return false;
    }
    // The file was cut while it was read: only whole records count.
    const int whole = int(got / kJournalRecordBytes);
    if (whole < wanted) count_ = index_ + whole;
    block_.resize(size_t(whole) * kJournalRecordBytes);
    if (whole == 0) return false;
  }
  record->Unpack(block_.data() + blockAt_);
  blockAt_ += kJournalRecordBytes;
  ++index_;
  return true;
}

// The result code is left alone, so an error can still be read after closing.
void JournalFile::Close() {
  if (file_.IsOpen()) file_.Close();
  block_.clear();
  blockAt_ = 0;
  count_ = 0;
  index_ = 0;
}

int OpenJournal(const std::string& baseName, JournalFile* file) { return file->Open(baseName); }

// Records read before an error stay in the vector, so the return code must be checked before the
// list is taken as complete.
int ReadJournal(const std::string& baseName, std::vector<JournalRecord>* records) {
  records->clear();
  JournalFile file;
  const int rc = file.Open(baseName);
  if (rc != platform::kIoOk) return rc;
  JournalRecord record;
  while (file.Next(&record)) records->push_back(record);
  const int result = file.result();
  file.Close();
  return result;
}

int LoadTotals(const std::string& baseName) {
  // Cleared before anything can fail, so after an error the cells are zero and not another year's
  // sums.
  g_journal.totals = TotalsCells{};
  const std::string fileName = DataFileName(baseName);
  if (fileName.empty()) return platform::kIoInvalidName;
  std::vector<uint8_t> bytes;
  const int rc = TheDisk().ReadWholeFile(fileName, &bytes);
  if (rc != platform::kIoOk) return rc;
  // A damaged file is reported, never read as sums it does not hold.
  if (bytes.size() < size_t(kTotalsRecordBytes)) return platform::kIoReadError;
  ByteReader r(bytes.data());
  for (int m = 1; m <= kTotalsMonths; ++m) {
    for (int t = 1; t <= kPriceTypeCount; ++t) {
      for (int c = 0; c < kPaymentClassCount; ++c) g_journal.totals[m][t][c] = r.Real(CellOffset(m, t, c));
    }
  }
  return platform::kIoOk;
}

// The at calls throw std::out_of_range for an index outside the table, where plain indexing would
// touch other memory.
Real48& TotalsCell(int month, int type, int paymentClass) {
  return g_journal.totals.at(size_t(month)).at(size_t(type)).at(size_t(paymentClass));
}

// --- Posting ---

namespace {

// Adds the amounts to cell (month, t, class) of the side's totals of the
// year; false when the totals could not be read (the message was shown).
bool AddToTotals(int side, int year, int month, const JournalAmounts& amounts, int paymentClass) {
  const std::string totalsBase = TotalsBaseName(side, year);
  for (;;) {
    const int rc = LoadTotals(totalsBase);
    // A missing file starts the year at zero; any other failure keeps the
    // file as it is, since a new one would lose the year's sums.
    if (rc == platform::kIoOk || rc == platform::kIoFileNotFound) break;
    if (!RetryDiskCall(rc)) return false;
  }
  for (int t = 1; t <= kPriceTypeCount; ++t) {
    // The month is held within 1 to 12, since an index outside the stored months would be lost on
    // saving or throw.
    Real48& cell = TotalsCell(std::clamp(month, 1, kTotalsMonths), t, paymentClass);
    cell = Real48::Of(cell.ToDouble() + amounts[t].ToDouble());
  }
  // Only the write is repeated here. The amounts are already in the cells, so a retry does not add
  // them twice.
  for (;;) {
    const int rc = SaveTotals(totalsBase);
    if (rc == platform::kIoOk) return true;
    if (!RetryDiskCall(rc)) return false;
  }
}

}  // namespace

bool PostJournalEntry() {
  // One reading of the clock names both files and the month.
  const platform::DateTime now = platform::P().Now();
  // The side is read once, so the journal and the totals are named for the same one.
  const int side = g_state.side == 1 ? 1 : 0;
  const bool order = g_journal.purchaseOrder;
  // The flag serves one entry and is cleared even if the posting then fails, so it must be set
  // anew for each purchase order.
  g_journal.purchaseOrder = false;
  // Emptied first, so after an early failure or a purchase order AddToJournalEntry finds no file
  // name and refuses.
  g_journal.lastPlace = JournalPlace{};

  // The record and the year's totals are one change, joined to the
  // caller's posting when there is one.
  Posting posting;
  if (!posting.Began()) return false;
  JournalRecord& record = g_journal.record;
  // The Prepare functions fill g_journal.amounts, not the record's own, so the copy has to come
  // before Pack.
  for (int t = 1; t <= kPriceTypeCount; ++t) record.amounts[t] = g_journal.amounts[t];
  uint8_t bytes[kJournalRecordBytes];
  record.Pack(bytes);

  const std::string journalName = DataFileName(JournalBaseName(side, order, now));
  int64_t at = 0;
  for (;;) {
    // Returns in at the position that lastPlace keeps for a later rewrite of this record.
    const int rc = platform::AppendRecord(TheDisk(), journalName, bytes, kJournalRecordBytes, &at);
    if (rc == platform::kIoOk) break;
    if (!RetryDiskCall(rc)) return false;
  }
  // Purchase orders are journalled but not added to the year's totals.
  if (!order) {
    int paymentClass = g_journal.paymentClass;
    // A class outside the table is worked out from the method, so the cell index stays valid.
    if (paymentClass < 0 || paymentClass >= kPaymentClassCount) paymentClass = PaymentClassOf(record.method);
    if (!AddToTotals(side, now.year, now.month, g_journal.amounts, paymentClass)) return false;
    g_journal.lastPlace = {journalName, at, side, now.year, now.month, paymentClass};
  }
  return posting.Commit();
}

// Adds the amounts to a record already posted and to the totals it went into. The year, month and
// class come from the place and not from the clock, so a change made after midnight still reaches
// the original cells.
bool AddToJournalEntry(const JournalPlace& place, const JournalAmounts& amounts) {
  if (place.fileName.empty()) return false;
  Posting posting;
  if (!posting.Began()) return false;
  platform::DosFile file;
  uint8_t bytes[kJournalRecordBytes];
  for (;;) {
    size_t got = 0;
    int rc = TheDisk().Open(place.fileName, &file);
    if (rc == platform::kIoOk) rc = file.Seek(place.at);
    if (rc == platform::kIoOk) rc = file.Read(bytes, sizeof bytes, &got);
    // A partial record counts as a read error, since unpacking and rewriting it would store bytes
    // that never came from the file.
    if (rc == platform::kIoOk && got != sizeof bytes) rc = platform::kIoReadError;
    if (rc == platform::kIoOk) break;
    if (!RetryDiskCall(rc)) return false;
  }
  JournalRecord record;
  record.Unpack(bytes);
  for (int t = 1; t <= kPriceTypeCount; ++t)
    record.amounts[t] = Real48::Of(record.amounts[t].ToDouble() + amounts[t].ToDouble());
  record.Pack(bytes);
  // Reading moved the position past the record, so without this seek the write would land on the
  // one after it.
  if (file.Seek(place.at) != platform::kIoOk || file.Write(bytes, sizeof bytes) != platform::kIoOk) return false;
  file.Close();
  // Gets only the added amounts, not the record's new sums, because the totals already hold the
  // earlier ones.
  if (!AddToTotals(place.side, place.year, place.month, amounts, place.paymentClass)) return false;
  return posting.Commit();
}

void PreparePaymentEntry(uint16_t accountNumber, int checkNumber, const Real48& amount) {
  JournalRecord& r = g_journal.record;
  r.transaction.Set(std::string(8, ' '));
  char digits[8];
  // Keeps the last four digits, so 12345 becomes 2345 and 7 becomes 0007, which fits the
  // four-character check number.
  std::snprintf(digits, sizeof digits, "%04d", ((checkNumber % 10000) + 10000) % 10000);
  r.SetCheckNumber(digits);
  r.salesCode.Set(std::string(4, ' '));
  r.method = pay_method::kPayment;
  r.accountNumber = accountNumber;
  r.reverses = 0;
  r.reversed = 0;
  g_journal.amounts = JournalAmounts{};
  // Only the total slot is filled; the other amounts were just cleared and post as zero.
  g_journal.amounts[kAmountTotal] = amount;
  g_journal.paymentClass = kClassPayment;
  g_journal.purchaseOrder = false;
}

void PreparePaymentReversal(uint16_t accountNumber, int checkNumber, const Real48& paid, uint32_t paidOn) {
  // Runs first because it blanks the transaction text and clears both reversal fields, which are
  // set below. The negated amount takes the payment back out of the totals.
  PreparePaymentEntry(accountNumber, checkNumber, Real48::Of(-paid.ToDouble()));
  JournalRecord& r = g_journal.record;
  r.transaction.Set(kPaymentReversalText);
  // Pack writes the day of the reversed payment only while this mark is nonzero.
  r.reverses = kReversesPayment;
  r.reversed = paidOn;
}

void PrepareInterestEntry(const Real48& interestTotal) {
  JournalRecord& r = g_journal.record;
  r.transaction.Set("Interest");
  r.SetCheckNumber(std::string(4, ' '));
  r.salesCode.Set(std::string(4, ' '));
  r.method = pay_method::kCharge;
  // The entry names no single account, so the number is zero.
  r.accountNumber = 0;
  r.reverses = 0;
  r.reversed = 0;
  g_journal.amounts = JournalAmounts{};
  // The interest goes in both the deposit and the total slot, so each of those two totals rows
  // grows by it.
  g_journal.amounts[kAmountDeposit] = interestTotal;
  g_journal.amounts[kAmountTotal] = interestTotal;
  g_journal.paymentClass = kClassCharge;
  g_journal.purchaseOrder = false;
}

void PrepareDocumentEntry(int method, const std::string& salesCode, const std::string& numberText,
                          uint16_t accountNumber, const JournalAmounts& totals, bool purchaseOrder) {
  JournalRecord& r = g_journal.record;
  // Longer numbers are cut to the eight characters the field holds.
  r.transaction.Set(numberText.substr(0, 8));
  if (purchaseOrder) {
    // An order has no check number, so the same five bytes carry today's month and day.
    r.SetOrderDate(TodayMonthDay());
  } else {
    r.SetCheckNumber(std::string(4, ' '));
  }
  // The code is brought to exactly four characters, and only the letters a to z are raised to
  // capitals.
  std::string code = Padded(salesCode.substr(0, 4), 4);
  for (char& ch : code) {
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  }
  r.salesCode.Set(code);
  r.method = int16_t(method);
  r.accountNumber = accountNumber;
  r.reverses = 0;
  r.reversed = 0;
  g_journal.amounts = JournalAmounts{};
  // Copies from slot 1 on; slot 0 stays zero because no amount is kept there.
  for (int t = 1; t <= kPriceTypeCount; ++t) g_journal.amounts[t] = totals[t];
  g_journal.paymentClass = PaymentClassOf(method);
  g_journal.purchaseOrder = purchaseOrder;
}

// Clears the pending entry, the loaded totals and the last place in memory; the files are
// untouched.
void ResetJournalState() { g_journal = JournalState{}; }

}  // namespace vma
