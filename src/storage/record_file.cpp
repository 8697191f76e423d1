// Records written at an offset or after the last whole record of a file.
#include "storage/record_file.h"

#include <vector>

namespace vma::platform {

namespace {

// A seek that fails skips the write, so the bytes never land at another offset.
int WriteOpenFileAt(DosFile& file, int64_t at, const void* bytes, size_t count) {
  int rc = file.Seek(at);
  if (rc == kIoOk) rc = file.Write(bytes, count);
  if (rc == kIoOk) file.Close();
  return rc;
}

int MakeFile(Disk& disk, const std::string& dosName, const void* bytes, size_t count) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  return disk.WriteWholeFile(dosName, std::vector<uint8_t>(p, p + count));
}

// count bytes, whole records of recordBytes, after the last whole record.
int AppendBytes(Disk& disk, const std::string& dosName, const void* bytes, size_t count, size_t recordBytes,
                int64_t* at) {
  *at = 0;
  DosFile file;
  const int rc = disk.Open(dosName, &file);
  // *at is already 0, which is where the first record of a new file goes.
  if (rc == kIoFileNotFound) return MakeFile(disk, dosName, bytes, count);
  if (rc != kIoOk) return rc;
  // The integer division below drops a torn tail: 300 bytes of 128-byte records give 2 * 128 =
  // 256, and the new record covers the 44 bytes left over.
  const int64_t size = file.Size();
  // Unchecked, a size of -1 would round to offset 0 and the first record would be written over.
  if (size < 0) return kIoReadError;
  *at = size / int64_t(recordBytes) * int64_t(recordBytes);
  return WriteOpenFileAt(file, *at, bytes, count);
}

}  // namespace

int WriteFileAt(Disk& disk, const std::string& dosName, int64_t at, const void* bytes, size_t count) {
  DosFile file;
  const int rc = disk.Open(dosName, &file);
  // At any other offset a missing file is not made: kIoFileNotFound goes back to the caller.
  if (rc == kIoFileNotFound && at == 0) return MakeFile(disk, dosName, bytes, count);
  if (rc != kIoOk) return rc;
  return WriteOpenFileAt(file, at, bytes, count);
}

int AppendRecord(Disk& disk, const std::string& dosName, const void* record, size_t recordBytes, int64_t* at) {
  return AppendBytes(disk, dosName, record, recordBytes, recordBytes, at);
}

// Only the first record's offset is worked out; the second lies at *at + recordBytes.
int AppendRecords(Disk& disk, const std::string& dosName, const std::vector<uint8_t>& records, size_t recordBytes,
                  int64_t* at) {
  return AppendBytes(disk, dosName, records.data(), records.size(), recordBytes, at);
}

}  // namespace vma::platform
