// Files of records that only grow: a record written at an offset, and one
// appended after the last whole record, so that a record torn by a crash or
// a full disk is written over rather than left to shift every later record
// off its boundary. Inside a change of the disk (a posting) the writes go
// into the change, as every other write does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/disk.h"

namespace vma::platform {

// Writes the bytes at an offset of the file; a missing file is made with
// them (at offset 0). The I/O result.
int WriteFileAt(Disk& disk, const std::string& dosName, int64_t at, const void* bytes, size_t count);
// Appends one record of recordBytes after the last whole record of the file
// (made when missing); *at is where it went. The I/O result.
int AppendRecord(Disk& disk, const std::string& dosName, const void* record, size_t recordBytes, int64_t* at);
// The same for several records at once (records.size() a multiple of
// recordBytes); *at is where the first went.
int AppendRecords(Disk& disk, const std::string& dosName, const std::vector<uint8_t>& records, size_t recordBytes,
                  int64_t* at);

}  // namespace vma::platform
