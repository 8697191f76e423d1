// BANKSTMT.VMA: its record byte for byte, records read back, damaged files
// refused by record, and the keys that recognise a line imported before.
#include <gtest/gtest.h>

#include "bank/import_log.h"

namespace bank_test {
namespace {

using namespace vma::bank;

// The eight bytes of the key all differ, so a wrong byte order shows, and the amount is negative
// so that its sign is tested too.
ImportedLine Sample() {
  ImportedLine r;
  r.key = {KeyKind::kDateAmountText, 0x0123456789ABCDEFull};
  r.action = ImportAction::kEntered;
  r.date = {2025, 3, 31};
  r.cents = -1200;
  r.entry = 251;
  r.imported = {2025, 4, 2};
  r.text.Set("SERVICE CHARGE");
  return r;
}

TEST(ImportLog, RecordIsPackedAsItsTableSays) {
  uint8_t b[kImportRecordBytes];
  // Filled with 0xAA first, so that the zeros expected at the end must have been written by Pack
  // and not left over in the buffer.
  std::fill(std::begin(b), std::end(b), 0xAA);
  Sample().Pack(b);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(std::vector<uint8_t>(b + 2, b + 10), (std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}));
  // A date is packed as the number YYYYMMDD, low byte first: 20250331 is 0x0134FEDB.
  EXPECT_EQ(std::vector<uint8_t>(b + 10, b + 14), (std::vector<uint8_t>{0xDB, 0xFE, 0x34, 0x01}));  // 20250331
  // -1200 as eight bytes of two's complement, 0xFFFFFFFFFFFFFB50, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(b + 14, b + 22), (std::vector<uint8_t>{0x50, 0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(b + 22, b + 26), (std::vector<uint8_t>{251, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b + 26, b + 30), (std::vector<uint8_t>{0x22, 0xFF, 0x34, 0x01}));  // 20250402
  // The length stands before the text, which has bytes 31 to 60.
  EXPECT_EQ(b[30], 14);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 31), 14), "SERVICE CHARGE");
  EXPECT_EQ(std::vector<uint8_t>(b + 61, b + 64), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ImportLog, RecordsReadBackAsWritten) {
  ImportedLine second = Sample();
  second.key = {KeyKind::kBankId, ~0ull};
  second.action = ImportAction::kMarkedBefore;
  // Too large for 32 bits, so an amount narrowed on the way would show.
  second.cents = 123456789012;
  second.entry = 0;
  const std::vector<uint8_t> bytes = PackImportLog({Sample(), second});
  ASSERT_EQ(bytes.size(), 2u * kImportRecordBytes);
  std::vector<ImportedLine> read;
  ASSERT_EQ(ReadImportLog(bytes, &read), "");
  ASSERT_EQ(read.size(), 2u);
  // Packing the result again compares all the packed fields at once, not just those named below.
  EXPECT_EQ(PackImportLog(read), bytes);
  EXPECT_EQ(read[1].key, second.key);
  EXPECT_EQ(read[1].cents, 123456789012);
  EXPECT_EQ(read[0].text.Str(), "SERVICE CHARGE");
}

TEST(ImportLog, DamagedFilesAreRefusedByRecord) {
  struct Damage {
    size_t offset;  // in the second record
    uint8_t byte;
    const char* message;
  };
  // Each row spoils one byte of a good record. 0x35 at offset 12 adds 65536 to 20250331, which
  // gives 20315867, with month 58; 0 at 29 turns 20250402 into 3473186, with month 31. 0x80 at 20
  // makes the amount about -3.6e16 cents. A length of 31 is one more than the text has room for,
  // and offset 63 is one of the closing zeros.
  const Damage kDamages[] = {
      {0, 0, "record 2 of BANKSTMT.VMA: unknown kind of key"},
      {1, 9, "record 2 of BANKSTMT.VMA: unknown action"},
      {12, 0x35, "record 2 of BANKSTMT.VMA: the bank's date is not a date"},
      {29, 0, "record 2 of BANKSTMT.VMA: the day of the import is not a date"},
      {25, 0x80, "record 2 of BANKSTMT.VMA: no register entry"},
      {20, 0x80, "record 2 of BANKSTMT.VMA: an amount beyond any amount"},
      {30, 31, "record 2 of BANKSTMT.VMA: damaged"},
      {63, 1, "record 2 of BANKSTMT.VMA: damaged"},
  };
  for (const Damage& d : kDamages) {
    std::vector<uint8_t> bytes = PackImportLog({Sample(), Sample()});
    bytes[kImportRecordBytes + d.offset] = d.byte;
    // Holds a line beforehand, so finding it empty proves that a refusal clears it and does not
    // hand back the good first record.
    std::vector<ImportedLine> read = {Sample()};
    EXPECT_EQ(ReadImportLog(bytes, &read), d.message);
    EXPECT_TRUE(read.empty());
  }
  std::vector<ImportedLine> read;
  EXPECT_EQ(ReadImportLog(std::vector<uint8_t>(65), &read), "BANKSTMT.VMA is 65 bytes, not whole records of 64");
  // An empty log is no error and has no records.
  EXPECT_EQ(ReadImportLog({}, &read), "");
}

Statement Lines(const std::string& account, std::vector<StatementLine> lines) {
  Statement s;
  s.account = account;
  s.lines = std::move(lines);
  return s;
}

TEST(ImportLog, KeysKnowALineByItsIdOrByWhatItSays) {
  const StatementLine charge{{2025, 3, 31}, -1200, "SERVICE CHARGE", 0, "", 1};
  const StatementLine spaced{{2025, 3, 31}, -1200, " SERVICE   CHARGE ", 0, "", 1};
  const StatementLine other{{2025, 3, 31}, -1200, "SERVICE FEE", 0, "", 1};
  const StatementLine withId{{2025, 3, 31}, -1200, "SERVICE CHARGE", 0, "R1", 1};
  // Lines alike in date, amount and text are told apart by their count within the statement: the
  // two charges and the spaced one are the first, second and third of the same line.
  const std::vector<LineKey> keys = LineKeys(Lines("A", {charge, charge, spaced, other, withId}));
  // The same line twice in one statement is two lines; blanks make no other line.
  EXPECT_NE(keys[0], keys[1]);
  // The third of three spaced lines has the same key as the third here, although the two before it
  // had no extra blanks.
  EXPECT_EQ(keys[2], LineKeys(Lines("A", {spaced, spaced, spaced}))[2]);
  EXPECT_EQ(keys[0].kind, KeyKind::kDateAmountText);
  EXPECT_NE(keys[3], keys[0]);
  EXPECT_EQ(keys[4].kind, KeyKind::kBankId);
  // An id is the same line whatever else the bank changed; not in another account.
  StatementLine renamed = withId;
  renamed.text = "FEE";
  EXPECT_EQ(LineKeys(Lines("A", {renamed}))[0], keys[4]);
  EXPECT_NE(LineKeys(Lines("B", {withId}))[0], keys[4]);
  // The same statement read again gives the same keys.
  EXPECT_EQ(LineKeys(Lines("A", {charge, charge, spaced, other, withId})), keys);
}

}  // namespace
}  // namespace bank_test
