// PAYEES.VMA: its records packed and read, and a check's payee appended.
#include "ledger/check_payees.h"

#include <algorithm>

#include "platform/platform.h"
#include "records/bytes.h"
#include "storage/posting.h"

namespace vma {

void PayeeRecord::Pack(uint8_t* bytes) const {
  std::fill(bytes, bytes + kPayeeRecordBytes, uint8_t(0));
  ByteWriter w(bytes);
  w.U16(0, checkNumber);
  w.Str(2, date);
  w.Str(11, payee);
  w.Str(50, street);
  w.Str(89, city);
  w.Str(128, memo);
  w.U8(167, category);
  w.Real(168, amount);
}

void PayeeRecord::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  checkNumber = r.U16(0);
  date = r.Str<8>(2);
  payee = r.Str<kPayeeTextLength>(11);
  street = r.Str<kPayeeTextLength>(50);
  city = r.Str<kPayeeTextLength>(89);
  memo = r.Str<kPayeeTextLength>(128);
  category = r.U8(167);
  amount = r.Real(168);
}

int ReadPayees(std::vector<PayeeRecord>* records) {
  records->clear();
  std::vector<uint8_t> bytes;
  const int io = platform::P().disk().ReadWholeFile(kPayeeFileName, &bytes);
  if (io == platform::kIoFileNotFound) return platform::kIoOk;
  if (io != platform::kIoOk) return io;
  // A record torn at the end (a disk that filled) is no record.
  for (size_t at = 0; at + kPayeeRecordBytes <= bytes.size(); at += kPayeeRecordBytes) {
    records->emplace_back().Unpack(bytes.data() + at);
  }
  return platform::kIoOk;
}

namespace {

int AppendTo(platform::DosFile& file, const uint8_t* bytes) {
  const int64_t size = file.Size();
  if (size < 0) return platform::kIoReadError;
  // Written over a torn last record, so every record stays on its boundary.
  int io = file.Seek(size - size % kPayeeRecordBytes);
  if (io == platform::kIoOk) io = file.Write(bytes, kPayeeRecordBytes);
  return io;
}

int AppendOnce(const uint8_t* bytes) {
  auto& disk = platform::P().disk();
  platform::DosFile file;
  int io = disk.Open(kPayeeFileName, &file);
  // Only a missing file is made: one that will not open keeps its records.
  if (io == platform::kIoFileNotFound) io = disk.Create(kPayeeFileName, &file);
  if (io == platform::kIoOk) io = AppendTo(file, bytes);
  const int closed = file.IsOpen() ? file.Close() : platform::kIoOk;
  return io != platform::kIoOk ? io : closed;
}

}  // namespace

bool AppendPayee(const PayeeRecord& record) {
  uint8_t bytes[kPayeeRecordBytes];
  record.Pack(bytes);
  Posting posting;
  if (!posting.Began()) return false;
  for (;;) {
    const int io = AppendOnce(bytes);
    if (io == platform::kIoOk) return posting.Commit();
    if (!RetryDiskCall(io)) return false;
  }
}

}  // namespace vma
