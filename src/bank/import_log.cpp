// The records of BANKSTMT.VMA and the keys of a statement's lines.
#include "bank/import_log.h"

#include <map>
#include <tuple>

#include "bank/statement_values.h"
#include "records/real48.h"
#include "records/bytes.h"

namespace vma::bank {

namespace {

// Gives statement lines keys by which a later import can recognise them, and packs and reads the
// log records that hold those keys. LineKeys joins the account to the bank's id, or to date,
// cents, cleaned text and occurrence, and hashes the result with Fnv1a. RecordOf ties such a key
// to the action taken and Pack lays it out; ReadImportLog goes the other way, through Unpack and
// then Fault. Stored hashes are compared with freshly computed ones, so changing the hash, the key
// text or the byte offsets breaks logs already written.
uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The text as a key: blanks at the ends and runs of blanks inside do not
// make another line (banks are not consistent in them between downloads).
std::string KeyText(std::string_view text) {
  std::string key;
  for (char c : Trimmed(text)) {
    // Tabs become spaces as they are added, so a look at the last character is enough to catch
    // mixed runs: "A \t B" gives "A B".
    if ((c == ' ' || c == '\t') && !key.empty() && key.back() == ' ') continue;
    key += c == '\t' ? ' ' : c;
  }
  return key;
}

// Keeps neighbouring fields apart in the hashed text: without it account "12" with id "34" would
// hash like account "1" with id "234".
constexpr char kUnit = '\x1f';

}  // namespace

std::vector<LineKey> LineKeys(const Statement& statement) {
  std::vector<LineKey> keys;
  std::map<std::tuple<uint32_t, int64_t, std::string>, int> seen;
  for (const StatementLine& line : statement.lines) {
    std::string key = statement.account + kUnit;
    if (!line.id.empty()) {
      keys.push_back(LineKey{KeyKind::kBankId, Fnv1a(key + line.id)});
      continue;
    }
    const std::string text = KeyText(line.text);
    // Two equal lines without ids get 0 and 1, hence different keys. Lines with an id never reach
    // this counter.
    const int occurrence = seen[{line.date.Number(), line.cents, text}]++;
    key += std::to_string(line.date.Number()) + kUnit + std::to_string(line.cents) + kUnit + text + kUnit +
           std::to_string(occurrence);
    keys.push_back(LineKey{KeyKind::kDateAmountText, Fnv1a(key)});
  }
  return keys;
}

// keys must be what LineKeys gave for this same statement, since line indexes both.
ImportedLine RecordOf(const Statement& statement, const std::vector<LineKey>& keys, int line,
                      ImportAction action, int32_t entry, BankDate today) {
  const StatementLine& l = statement.lines[size_t(line)];
  ImportedLine r;
  r.key = keys[size_t(line)];
  r.action = action;
  r.date = l.date;
  r.cents = l.cents;
  r.entry = entry;
  r.imported = today;
  r.text.Set(l.text);
  return r;
}

void ImportedLine::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.U8(0, uint8_t(key.kind));
  w.U8(1, uint8_t(action));
  w.U32(2, uint32_t(key.hash));
  w.U32(6, uint32_t(key.hash >> 32));
  w.U32(10, date.Number());
  // The cast to unsigned keeps the two's complement bits, so -1 cent is stored as two words of
  // 0xFFFFFFFF and Unpack gets the sign back.
  w.U32(14, uint32_t(uint64_t(cents)));
  w.U32(18, uint32_t(uint64_t(cents) >> 32));
  w.I32(22, entry);
  w.U32(26, imported.Number());
  w.Str(30, text);
  w.U8(61, 0);
  w.U8(62, 0);
  w.U8(63, 0);
}

void ImportedLine::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  key.kind = KeyKind(r.U8(0));
  action = ImportAction(r.U8(1));
  key.hash = uint64_t(r.U32(2)) | (uint64_t(r.U32(6)) << 32);
  date = BankDate::FromNumber(r.U32(10));
  cents = int64_t(uint64_t(r.U32(14)) | (uint64_t(r.U32(18)) << 32));
  entry = r.I32(22);
  imported = BankDate::FromNumber(r.U32(26));
  text = r.Str<30>(30);
}

namespace {

// Why a record is not one the program writes; empty when it is.
std::string Fault(const ImportedLine& r, const uint8_t* bytes) {
  if (r.key.kind != KeyKind::kBankId && r.key.kind != KeyKind::kDateAmountText) return "unknown kind of key";
  if (r.action != ImportAction::kMarked && r.action != ImportAction::kEntered &&
      r.action != ImportAction::kMarkedBefore) {
    return "unknown action";
  }
  if (!IsValidDate(r.date.year, r.date.month, r.date.day)) return "the bank's date is not a date";
  if (!IsValidDate(r.imported.year, r.imported.month, r.imported.day)) return "the day of the import is not a date";
  // This also catches the -1 that a new ImportedLine starts with.
  if (r.entry < 0) return "no register entry";
  if (double(r.cents) > kMoneyLimit * 100 || double(r.cents) < -kMoneyLimit * 100) return "an amount beyond any amount";
  if (bytes[30] > 30 || bytes[61] != 0 || bytes[62] != 0 || bytes[63] != 0) return "damaged";
  return {};
}

}  // namespace

// All or nothing: one bad record empties *records. An empty file is a valid log without records.
// Records are counted from 1 in messages, so offset 128 is record 3.
std::string ReadImportLog(const std::vector<uint8_t>& bytes, std::vector<ImportedLine>* records) {
  records->clear();
  if (bytes.size() % kImportRecordBytes != 0) {
    return std::string(kImportLogName) + " is " + std::to_string(bytes.size()) + " bytes, not whole records of " +
           std::to_string(kImportRecordBytes);
  }
  for (size_t at = 0; at < bytes.size(); at += kImportRecordBytes) {
    ImportedLine r;
    r.Unpack(bytes.data() + at);
    if (std::string fault = Fault(r, bytes.data() + at); !fault.empty()) {
      records->clear();
      return "record " + std::to_string(at / kImportRecordBytes + 1) + " of " + kImportLogName + ": " + fault;
    }
    records->push_back(r);
  }
  return {};
}

std::vector<uint8_t> PackImportLog(const std::vector<ImportedLine>& records) {
  std::vector<uint8_t> bytes(records.size() * kImportRecordBytes);
  for (size_t i = 0; i < records.size(); ++i) records[i].Pack(bytes.data() + i * kImportRecordBytes);
  return bytes;
}

}  // namespace vma::bank
