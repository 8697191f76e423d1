// What the bank's statements have already done to the check register, so
// that a statement imported again (or the next one, overlapping it) never
// marks or enters a line twice. A bank line is known by the bank's own
// transaction id where the file gives one (OFX FITID, CAMT reference, a
// CSV id column), otherwise by its date, amount and text and how many lines
// of the same date, amount and text came before it in the statement.
//
// Only lines that did something are kept: a line left for later (a tie
// not settled, a charge not entered yet) is offered again next time.
//
// BANKSTMT.VMA: no header, 64-byte records in the order imported; the file
// is never shortened. Integers little-endian.
//   OFFSET SIZE DESCRIPTION
//        0    1 how the line is known: 1 by the bank's transaction id,
//               2 by its date, amount, text and occurrence
//        1    1 what it did: 1 marked its register entry reconciled,
//               2 entered as a new register entry (reconciled),
//               3 stood for an entry that was marked by hand before
//        2    8 key: FNV-1a 64 of the account and what the line is known by
//               (LineKeys), unsigned 64
//       10    4 the bank's date of the line, YYYYMMDD, unsigned 32
//       14    8 amount in cents, signed 64: positive money in
//       22    4 the register entry's record number in CHECKS.VMA, signed 32
//       26    4 the day of the import, YYYYMMDD, unsigned 32
//       30   31 the bank's text, ShortString[30] (its first 30 bytes)
//       61    3 zero
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/statement.h"
#include "records/shortstring.h"

namespace vma::bank {

inline constexpr const char* kImportLogName = "BANKSTMT.VMA";
inline constexpr int kImportRecordBytes = 64;

enum class KeyKind : uint8_t { kBankId = 1, kDateAmountText = 2 };
enum class ImportAction : uint8_t { kMarked = 1, kEntered = 2, kMarkedBefore = 3 };

struct LineKey {
  KeyKind kind = KeyKind::kBankId;
  uint64_t hash = 0;
  bool operator==(const LineKey&) const = default;
};

struct ImportedLine {
  LineKey key;
  ImportAction action = ImportAction::kMarked;
  BankDate date;
  int64_t cents = 0;
  int32_t entry = -1;
  BankDate imported;
  ShortString<30> text;

  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

// The key of every line of the statement, in the order of its lines.
std::vector<LineKey> LineKeys(const Statement& statement);

// The record for a line that the user's confirmation acted on.
ImportedLine RecordOf(const Statement& statement, const std::vector<LineKey>& keys, int line,
                      ImportAction action, int32_t entry, BankDate today);

// The file's records; a message naming the record when it is not whole
// records of the known kinds (the log is then not to be trusted).
std::string ReadImportLog(const std::vector<uint8_t>& bytes, std::vector<ImportedLine>* records);
// The records' bytes, to be appended to the file.
std::vector<uint8_t> PackImportLog(const std::vector<ImportedLine>& records);

}  // namespace vma::bank
