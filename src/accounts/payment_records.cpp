// SPLITyy.VMA: its records packed, read, appended, and the bill runs it
// tells of.
#include "accounts/payment_records.h"

#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "records/bytes.h"
#include "storage/posting.h"
#include "storage/record_file.h"

namespace vma {

namespace {

// Stores fixed-size payment records in one file per year and counts from them how often the bill
// run has aged an account. NoteAccountAged appends a record that carries little more than account
// and day; BillRunsSince later reads the yearly files and counts those. Each append runs inside a
// Posting and counts as done only once Commit succeeds.
platform::Disk& TheDisk() { return platform::P().disk(); }

std::string TwoDigits(int value) {
  char text[8];
  // The second remainder keeps negative values in range: 2024 gives "24" and -1 gives "99".
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  return text;
}

}  // namespace

void PaymentRecord::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.U8(0, kind);
  w.U8(1, side);
  w.U16(2, account);
  w.U32(4, day);
  w.U32(8, entry);
  w.U32(12, paidOn);
  w.U32(16, paidEntry);
  w.Real(20, amount);
  w.I16(26, checkNumber);
  // Each image takes 66 bytes, so the second starts at 28 + 66 = 94 and ends at 160.
  before.Pack(bytes + 28);
  after.Pack(bytes + 94);
}

void PaymentRecord::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  kind = r.U8(0);
  side = r.U8(1);
  account = r.U16(2);
  day = r.U32(4);
  entry = r.U32(8);
  paidOn = r.U32(12);
  paidEntry = r.U32(16);
  amount = r.Real(20);
  checkNumber = r.I16(26);
  before.Unpack(bytes + 28);
  after.Unpack(bytes + 94);
}

std::string PaymentRecordFileName(int year) { return "SPLIT" + TwoDigits(year) + ".VMA"; }

int ReadPaymentRecords(int year, std::vector<PaymentRecord>* records) {
  records->clear();
  std::vector<uint8_t> bytes;
  const int rc = TheDisk().ReadWholeFile(PaymentRecordFileName(year), &bytes);
  // A year without a file is a year without records: success with an empty list.
  if (rc == platform::kIoFileNotFound) return platform::kIoOk;
  if (rc != platform::kIoOk) return rc;
  // A trailing piece shorter than a whole record is ignored.
  for (size_t at = 0; at + kPaymentRecordBytes <= bytes.size(); at += kPaymentRecordBytes) {
    records->emplace_back();
    records->back().Unpack(bytes.data() + at);
  }
  return platform::kIoOk;
}

bool AppendPaymentRecord(const PaymentRecord& record) {
  Posting posting;
  if (!posting.Began()) return false;
  uint8_t bytes[kPaymentRecordBytes];
  record.Pack(bytes);
  // The record's own day picks the file, not today's date.
  const std::string name = PaymentRecordFileName(YearOf(record.day));
  for (;;) {
    int64_t at = 0;
    const int rc = platform::AppendRecord(TheDisk(), name, bytes, sizeof bytes, &at);
    if (rc == platform::kIoOk) break;
    if (!RetryDiskCall(rc)) return false;
  }
  return posting.Commit();
}

bool NoteAccountAged(uint16_t account) {
  PaymentRecord record;
  record.kind = kAccountAged;
  record.account = account;
  record.day = Today();
  return AppendPaymentRecord(record);
}

int BillRunsSince(uint16_t account, uint32_t day, const std::string& lastBillDate) {
  // Decides whether runs noted on the day itself count. With notes on that day and a month later,
  // the result is 1 when lastBillDate is that day and 2 otherwise.
  const bool billedThatDay = lastBillDate == DayText(day);
  int runs = 0;
  std::vector<PaymentRecord> records;
  // Files are named by two digits of the year: a century names them all.
  const int thisYear = YearOf(Today());
  // Going back at most 99 years reads each two-digit name once; in 2024 the earliest is 1925, as
  // 1924 would open the 2024 file again.
  for (int year = std::max(YearOf(day), thisYear - 99); year <= thisYear; ++year) {
    if (ReadPaymentRecords(year, &records) != platform::kIoOk) continue;
    for (const PaymentRecord& r : records) {
      if (r.kind != kAccountAged || r.side != 0 || r.account != account) continue;
      if (r.day > day || (r.day == day && !billedThatDay)) ++runs;
    }
  }
  return runs;
}

}  // namespace vma
