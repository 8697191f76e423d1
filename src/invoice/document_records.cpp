// LINESyy.VMA: documents packed with their lines, read, appended and found.
#include "invoice/document_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "invoice/invoice_entry.h"
#include "platform/platform.h"
#include "records/bytes.h"
#include "storage/posting.h"
#include "storage/record_file.h"

namespace vma {

namespace {

constexpr uint8_t kHeadMark = 'D', kLineMark = 'L';
// Offsets within the head. totals[t] lies at kTotalsAt + (t - 1) * 6, so t = 1 is at 64 and t = 7
// at 100, ending at 106 where the posted amount begins.
constexpr int kTotalsAt = 64, kBeforeAt = 118, kAfterAt = 184;

platform::Disk& TheDisk() { return platform::P().disk(); }

// Two digits below 70 belong to the 2000s: 69 gives 2069, 70 gives 1970.
int FullYear(int yy) { return yy + (yy < 70 ? 2000 : 1900); }

// Bytes 99 to 127 are not written here, so the buffer must come zeroed, as Pack hands it over. The
// offsets must stay the same as those in UnpackLine.
void PackLine(const DocumentLine& l, uint8_t* bytes) {
  ByteWriter w(bytes);
  w.U8(0, kLineMark);
  w.U8(1, l.holdsItem ? 1 : 0);
  l.line.Pack(bytes + 2);
  w.U8(74, l.month);
  w.U16(75, l.stockBefore);
  w.U16(77, l.stockAfter);
  w.I16(79, l.soldBefore);
  w.I16(81, l.soldAfter);
  w.I16(83, l.yearBefore);
  w.I16(85, l.yearAfter);
  w.Real(87, l.wholesaleBefore);
  w.Real(93, l.wholesaleAfter);
}

void UnpackLine(const uint8_t* bytes, DocumentLine* l) {
  ByteReader r(bytes);
  l->holdsItem = r.U8(1) == 1;
  l->line = InvoiceLine::Unpack(bytes + 2);
  l->month = r.U8(74);
  l->stockBefore = r.U16(75);
  l->stockAfter = r.U16(77);
  l->soldBefore = r.I16(79);
  l->soldAfter = r.I16(81);
  l->yearBefore = r.I16(83);
  l->yearAfter = r.I16(85);
  l->wholesaleBefore = r.Real(87);
  l->wholesaleAfter = r.Real(93);
}

// The end of the whole document that starts at `at` (its head, and the
// lines it counts); 0 when none does.
size_t DocumentEnd(const std::vector<uint8_t>& bytes, size_t at) {
  // The size is tested first, so a walk that arrives exactly at the end of the file stops here
  // without reading past it.
  if (at + kDocumentHeadBytes > bytes.size() || bytes[at] != kHeadMark) return 0;
  const int count = GetU16(&bytes[at + 2]);
  // Three lines give 256 + 3 * 128 = 640 bytes. A whole document takes at least 384, so 0 is free
  // to mean "none" and a walk from end to end always moves forward.
  const size_t end = at + kDocumentHeadBytes + size_t(count) * kDocumentLineBytes;
  // The end must lie within the bytes before the loop below may look at the line marks.
  if (count < 1 || count > kLinesPerSide || end > bytes.size()) return 0;
  for (int i = 0; i < count; ++i) {
    if (bytes[at + kDocumentHeadBytes + size_t(i) * kDocumentLineBytes] != kLineMark) return 0;
  }
  return end;
}

// Where the whole documents end: the heads walked, each with its lines.
int64_t WholeDocumentsEnd(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (const size_t end = DocumentEnd(bytes, at)) at = end;
  return int64_t(at);
}

}  // namespace

std::vector<uint8_t> DocumentRecord::Pack() const {
  // The record must have 1 to kLinesPerSide lines, because DocumentEnd takes a head with another
  // count for the end of the whole documents.
  std::vector<uint8_t> bytes(kDocumentHeadBytes + lines.size() * kDocumentLineBytes, 0);
  ByteWriter w(bytes.data());
  w.U8(0, kHeadMark);
  w.U8(1, uint8_t(kind));
  w.U16(2, uint16_t(lines.size()));
  w.U32(4, number);
  w.U32(8, day);
  w.U32(12, reverses);
  w.I16(16, int16_t(method));
  w.U16(18, account);
  w.Str(20, accountName);
  w.Str(59, salesCode);
  for (int t = 1; t <= kPriceTypeCount; ++t) w.Real(kTotalsAt + (t - 1) * 6, totals[size_t(t)]);
  w.Real(106, amountToPost);
  w.Real(112, amountReceived);
  before.Pack(bytes.data() + kBeforeAt);
  after.Pack(bytes.data() + kAfterAt);
  for (size_t i = 0; i < lines.size(); ++i) PackLine(lines[i], bytes.data() + kDocumentHeadBytes + i * kDocumentLineBytes);
  return bytes;
}

bool DocumentRecord::Unpack(const std::vector<uint8_t>& bytes, size_t at, size_t* next) {
  // The whole document is checked before a field is set, so on false the record and *next stay as
  // they were. ReadDocumentRecords relies on that to be left with the end of the last whole
  // document.
  const size_t end = DocumentEnd(bytes, at);
  if (end == 0) return false;
  ByteReader r(bytes.data() + at);
  const int count = r.U16(2);
  kind = r.U8(1);
  number = r.U32(4);
  day = r.U32(8);
  reverses = r.U32(12);
  method = r.I16(16);
  account = r.U16(18);
  accountName = r.Str<38>(20);
  salesCode = r.Str<4>(59);
  totals = JournalAmounts{};
  for (int t = 1; t <= kPriceTypeCount; ++t) totals[size_t(t)] = r.Real(kTotalsAt + (t - 1) * 6);
  amountToPost = r.Real(106);
  amountReceived = r.Real(112);
  before.Unpack(bytes.data() + at + kBeforeAt);
  after.Unpack(bytes.data() + at + kAfterAt);
  lines.assign(size_t(count), DocumentLine{});
  for (int i = 0; i < count; ++i) {
    UnpackLine(bytes.data() + at + kDocumentHeadBytes + size_t(i) * kDocumentLineBytes, &lines[size_t(i)]);
  }
  *next = end;
  return true;
}

std::string DocumentRecordFileName(int year) {
  char name[16];
  // 2005 gives "LINES05.VMA". The added 100 keeps the remainder of a negative year from printing a
  // minus sign.
  std::snprintf(name, sizeof name, "LINES%02d.VMA", ((year % 100) + 100) % 100);
  return name;
}

int ReadDocumentRecords(int year, std::vector<DocumentRecord>* records, int64_t* end) {
  records->clear();
  if (end) *end = 0;
  std::vector<uint8_t> bytes;
  const int rc = TheDisk().ReadWholeFile(DocumentRecordFileName(year), &bytes);
  // A year without a file is a success with no records and an end of 0.
  if (rc == platform::kIoFileNotFound) return platform::kIoOk;
  if (rc != platform::kIoOk) return rc;
  size_t at = 0;
  DocumentRecord record;
  while (record.Unpack(bytes, at, &at)) records->push_back(record);
  if (end) *end = int64_t(at);
  return platform::kIoOk;
}

bool AppendDocumentRecord(const DocumentRecord& record) {
  Posting posting;
  if (!posting.Began()) return false;
  // The year comes from the document's day, not from the clock: 20260314 / 10000 is 2026.
  const std::string name = DocumentRecordFileName(int(record.day / 10000));
  const std::vector<uint8_t> bytes = record.Pack();
  for (;;) {
    // Each try reads the file again, so the place to write is worked out from what the disk holds
    // at that moment.
    std::vector<uint8_t> file;
    int rc = TheDisk().ReadWholeFile(name, &file);
    // A missing file leaves the bytes empty, the whole documents then end at 0, and the write
    // starts the file.
    if (rc == platform::kIoFileNotFound) rc = platform::kIoOk;
    if (rc == platform::kIoOk) rc = platform::WriteFileAt(TheDisk(), name, WholeDocumentsEnd(file), bytes.data(), bytes.size());
    if (rc == platform::kIoOk) break;
    if (!RetryDiskCall(rc)) return false;
  }
  return posting.Commit();
}

DocumentOnFile FindDocumentRecord(int kind, uint32_t number) {
  std::vector<int> years;
  for (const std::string& name : TheDisk().Search("LINES??.VMA")) {
    if (std::isdigit(static_cast<unsigned char>(name[5])) && std::isdigit(static_cast<unsigned char>(name[6])))
      years.push_back(FullYear(std::stoi(name.substr(5, 2))));
  }
  // The loop below lets later records win, so the years must run in order of time. By name alone
  // LINES00 would come before LINES99, though 2000 follows 1999.
  std::sort(years.begin(), years.end());
  DocumentOnFile found;
  std::vector<DocumentRecord> records;
  for (int year : years) {
    if (ReadDocumentRecords(year, &records) != platform::kIoOk) continue;
    for (DocumentRecord& r : records) {
      if (r.kind != kind) continue;
      if (r.number == number) {
        // The whole result is replaced, the reversed flag included. If 117 is logged, reversed by
        // 120 and then logged again, the new 117 counts as not reversed.
        found = {true, std::move(r), false, 0};
      } else if (r.reverses == number) {
        found.reversed = true;
        found.reversedBy = r.number;
      }
    }
  }
  return found;
}

}  // namespace vma
