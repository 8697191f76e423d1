// The check register's records, CHECKS.VMA loaded and saved, the supplier
// payment's check appended, and the rows of the register's list.
#include "ledger/check_register.h"
#include "ledger/check_printout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/toolkit_state.h"

namespace vma {

// Keeps the newest records of the check file in memory as a table whose slot 0 carries the balance
// of everything older, and writes that table back over its own records. Loading fills the table
// and works the carry-over out from entry 1. An append takes its balance from the entry before and
// goes through the save, which carries the balances on past the window's position, writes within a
// posting and only then drops the oldest entry. firstRecord ties slot 1 to its place in the file,
// so it must move whenever the table shifts. The search for a void reads the whole file instead,
// since a check may be older than the table.
CheckRegisterState g_checks;

namespace {

CheckHooks g_checkHooks;

constexpr int kCarryOverColumn = 18;  // character of the display line
constexpr const char* kCarryOverText = "---   Carry-over Balance   --- ";

platform::Disk& TheDisk() { return platform::P().disk(); }

// The state file keeps the carry-over too; this copy is the one in use.
void SetCarryOver(const Real48& value) {
  g_checks.carryOver = value;
  // Entry 0 serves as the entry before entry 1, so the balance sums need no special case for the
  // first entry.
  g_checks.entries[0].balance = value;
  g_state.checkCarryOver = value;
}

void FillTemplates() {
  for (auto& entry : g_checks.entries) entry = CheckEntry::Blank();
  std::string text(kCheckLineLength, ' ');
  // The column counts from 1: the 31 characters fill indexes 17 to 47, so the line stays 48 long.
  text.replace(kCarryOverColumn - 1, std::string(kCarryOverText).size(), kCarryOverText);
  g_checks.entries[0].SetText(text);
}

// The carry-over balance stands for everything before entry 1.
void ComputeCarryOver() {
  if (g_checks.count == 0) {
    SetCarryOver(Real48());
    return;
  }
  const CheckEntry& first = g_checks.entries[1];
  // Worked backwards: a first entry of -50.00 with a balance of 250.00 gives a carry-over of
  // 300.00.
  SetCarryOver(CheckCents(first.balance.ToDouble() - first.amount.ToDouble()));
}

// The last-line position of the window.
void PlaceAtLastEntry() {
  // 199 entries give top 191 and cursor 8; 5 entries give top 0 and cursor 5.
  g_checks.top = std::max(g_checks.count - (kCheckWindowRows - 1), 0);
  g_checks.cursor = std::min(g_checks.count, kCheckWindowRows - 1);
}


// Opens the file for writing; only a missing file is created, so that a file
// that exists but will not open is never replaced by an empty one.
int OpenForWriting(platform::DosFile* file) {
  const int io = TheDisk().Open(kCheckFileName, file);
  if (io != platform::kIoFileNotFound) return io;
  const int created = TheDisk().Create(kCheckFileName, file);
  // A new file has no records before entry 1; an old record number would make the write start
  // beyond its end.
  if (created == platform::kIoOk) g_checks.firstRecord = 0;
  return created;
}

int WriteEntries(const std::vector<uint8_t>& bytes) {
  platform::DosFile file;
  int io = OpenForWriting(&file);
  if (io == platform::kIoOk) io = file.Seek(g_checks.firstRecord * kCheckRecordBytes);
  if (io == platform::kIoOk) io = file.Write(bytes.data(), bytes.size());
  const int closed = file.IsOpen() ? file.Close() : platform::kIoOk;
  // The first error is the one reported, but a failed close alone also makes the write fail.
  return io != platform::kIoOk ? io : closed;
}

void DropOldestEntry() {
  auto& e = g_checks.entries;
  // Entries 2 to 201 move down one place, so the blank template lands in slot 200 and slot 0 stays
  // where it is.
  std::move(e.begin() + 2, e.end(), e.begin() + 1);
  e[kCheckTemplate] = CheckEntry::Blank();
  g_checks.count = kCheckEntriesKept;
  g_checks.top = kCheckEntriesKept - (kCheckWindowRows - 1);
  ++g_checks.firstRecord;
  // Needs the table already shifted: the new entry 1's balance less its amount now takes in the
  // dropped entry.
  ComputeCarryOver();
}

std::string Blanks(int n) { return std::string(size_t(n), ' '); }

}  // namespace

void SetCheckHooks(const CheckHooks& hooks) { g_checkHooks = hooks; }
const CheckHooks& GetCheckHooks() { return g_checkHooks; }

CheckEntry CheckEntry::Blank() {
  CheckEntry entry;
  entry.line.Set(Blanks(kCheckLineLength));
  return entry;
}

std::string CheckEntry::Text() const {
  // Whatever length byte a file gave, the row shows the 48 characters.
  std::string text(reinterpret_cast<const char*>(line.bytes().data() + 1), kCheckLineLength);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return text;
}

void CheckEntry::SetText(const std::string& text) {
  std::string padded = text;
  padded.resize(kCheckLineLength, ' ');
  line.Set(padded);
}

int CheckEntry::CheckNumber() const {
  std::string digits = Text().substr(0, 4);
  // Blanks go wherever they stand, so "12  " and "  12" both become "12".
  digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
  auto number = ParseInteger(digits);
  return number && *number > 0 ? *number : 0;
}

bool CheckEntry::Reconciled() const { return Text()[kCheckLineLength - 1] == '*'; }

void CheckEntry::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Str(0, line);
  w.U16(49, account);
  w.Real(51, amount);
  w.Real(57, balance);
  w.U8(63, uint8_t(sign));
}

void CheckEntry::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  line = r.Str<48>(0);
  account = r.U16(49);
  amount = r.Real(51);
  balance = r.Real(57);
  sign = int8_t(r.U8(63));
}

// Sums are formed as doubles and pass through here before they are stored, so fractions of a cent
// do not pile up from entry to entry.
Real48 CheckCents(double value) { return Real48::Of(RoundCents(value * 100)); }

void ComputeReconciledBalance() {
  double sum = g_checks.carryOver.ToDouble();
  for (int i = 1; i <= g_checks.count; ++i) {
    const CheckEntry& entry = g_checks.entries[size_t(i)];
    if (entry.Reconciled()) sum += entry.amount.ToDouble();
  }
  g_checks.reconciled = CheckCents(sum);
}

void LoadCheckRegister() {
  ResetCheckRegisterState();
  // Clears the state record's copy too, so the early returns below leave both copies at zero.
  SetCarryOver(Real48());
  RegisterCheckList();
  platform::DosFile file;
  const int opened = TheDisk().OpenRead(kCheckFileName, &file);
  if (opened != platform::kIoOk) {
    g_checks.unreadable = opened != platform::kIoFileNotFound;
    return;
  }
  // Whole records only: a torn last record is written over by the next entry.
  const int64_t size = file.Size();
  const int64_t records = size > 0 ? size / kCheckRecordBytes : 0;
  // With 250 records in the file, first is 51 and entries 1 to 199 are records 51 to 249.
  const int64_t first = std::max<int64_t>(records - kCheckEntriesKept, 0);
  const int n = int(std::min<int64_t>(records, kCheckEntriesKept));
  std::vector<uint8_t> bytes(size_t(n) * kCheckRecordBytes);
  size_t got = 0;
  int io = file.Seek(first * kCheckRecordBytes);
  if (io == platform::kIoOk && n > 0) io = file.Read(bytes.data(), bytes.size(), &got);
  file.Close();
  if (io != platform::kIoOk || got != bytes.size()) {
    // A register loaded in part would write its entries over the wrong
    // records; it stays empty and the file is left alone.
    g_checks.unreadable = true;
    return;
  }
  g_checks.firstRecord = first;
  g_checks.count = n;
  for (int i = 0; i < n; ++i) {
    g_checks.entries[size_t(i + 1)].Unpack(bytes.data() + size_t(i) * kCheckRecordBytes);
  }
  PlaceAtLastEntry();
  // Must precede the reconciled balance, which starts from the carry-over.
  ComputeCarryOver();
  ComputeReconciledBalance();
}

bool SaveCheckRegister() {
  auto& e = g_checks.entries;
  const int n = std::min(g_checks.count, kCheckTemplate - 1);
  // The entry at the window's position must already have its right balance; only those after it
  // are recomputed, each from the one before.
  for (int i = std::max(g_checks.top + g_checks.cursor + 1, 1); i <= n; ++i) {
    const double before = e[size_t(i - 1)].balance.ToDouble();
    e[size_t(i)].balance = CheckCents(before + e[size_t(i)].amount.ToDouble());
  }
  ComputeReconciledBalance();
  if (g_checks.unreadable) {
    ShowMessage(msg::kFileNotFound);
    return false;
  }
  if (!CheckCurrentDrive()) return false;
  std::vector<uint8_t> bytes(size_t(n) * kCheckRecordBytes);
  for (int i = 1; i <= n; ++i) e[size_t(i)].Pack(bytes.data() + size_t(i - 1) * kCheckRecordBytes);
  // The entries rewritten are one change: none of them or all.
  Posting posting;
  if (!posting.Began()) return false;
  // Each retry opens the file and seeks afresh, so a half-done write is simply written over from
  // the same record.
  for (;;) {
    const int io = WriteEntries(bytes);
    if (io == platform::kIoOk) break;
    if (!RetryDiskCall(io)) return false;
  }
  if (!posting.Commit()) return false;
  // Only after the commit, since the 200 records just written include the oldest entry.
  if (g_checks.count > kCheckEntriesKept) {
    DropOldestEntry();
    // The carry-over now includes the dropped entry whether it was marked or not, so the
    // reconciled balance can change here.
    ComputeReconciledBalance();
  }
  g_state.checkCarryOver = g_checks.carryOver;
  return true;
}

bool AppendEntry(CheckEntry entry, int64_t* record) {
  if (g_checks.count > kCheckEntriesKept) {
    // Only a save that failed outside this module leaves the table full.
    ShowMessage(msg::kNoFileRoom);
    return false;
  }
  // The old count is the index of the entry before and, added to firstRecord, the new record's
  // number counted from 0: 51 and 199 give 250.
  const int n = g_checks.count;
  const double previous = g_checks.entries[size_t(n)].balance.ToDouble();
  entry.balance = CheckCents(previous + entry.amount.ToDouble());
  g_checks.entries[size_t(n + 1)] = entry;
  g_checks.count = n + 1;
  // Taken before the save drops the oldest entry from memory.
  *record = g_checks.firstRecord + n;
  return SaveCheckRegister();
}

namespace {

// A supplier's check (sign -1) or its void (sign 1) appended and saved.
bool AppendSupplierEntry(int checkNumber, uint16_t account, const std::string& description, const Real48& paid,
                         int8_t sign) {
  // The memory keeps what the file holds.
  Posting posting;
  if (!posting.Began()) return false;
  // Must come before the append changes the table, or the changed table would be the one kept.
  posting.Keep(g_checks);
  CheckEntry entry = CheckEntry::Blank();
  char number[8];
  // Check 12345 is entered as "2345", and 7 as "0007".
  std::snprintf(number, sizeof number, "%04d", std::abs(checkNumber) % 10000);
  std::string desc = description.substr(0, 30);
  desc.resize(30, ' ');
  // 4+1+5+1+5+1+30+1 characters make 48, provided the account text is 5 wide; the last blank
  // leaves the entry unmarked.
  entry.SetText(std::string(number) + " " + g_status.today.substr(0, 5) + " " +
                AccountNumberText(account) + " " + desc + " ");
  entry.account = account;
  entry.sign = sign;
  entry.amount = CheckCents(sign * paid.ToDouble());
  int64_t record = 0;
  return AppendEntry(entry, &record) && posting.Commit();
}

// Whole cents compare exactly, where doubles might differ in the last bits.
int64_t Cents(const Real48& amount) { return CentsOf(amount.ToDouble()); }

}  // namespace

bool AppendCheck(int checkNumber, uint16_t account, const std::string& description,
                 const Real48& paid) {
  return AppendSupplierEntry(checkNumber, account, description, paid, -1);
}

bool AppendVoid(int checkNumber, uint16_t account, const std::string& description, const Real48& paid) {
  return AppendSupplierEntry(checkNumber, account, description, paid, 1);
}

bool CheckIsVoided(int checkNumber, uint16_t account, const Real48& paid) {
  std::vector<uint8_t> bytes;
  // A file that is missing or cannot be read counts as holding no void.
  if (TheDisk().ReadWholeFile(kCheckFileName, &bytes) != platform::kIoOk) return false;
  const int64_t cents = Cents(paid);
  bool written = false;
  for (size_t at = 0; at + kCheckRecordBytes <= bytes.size(); at += kCheckRecordBytes) {
    CheckEntry e;
    e.Unpack(bytes.data() + at);
    if (e.CheckNumber() != checkNumber) continue;
    const bool sameAccount = e.account == account;
    if (e.sign < 0 && sameAccount && Cents(e.amount) == -cents) written = true;
    // A void counts only once its check has been met earlier in the file: for 75.00 paid, -7500
    // cents first, then 7500.
    if (e.sign > 0 && written && (sameAccount || e.account == 0) && Cents(e.amount) == cents) return true;
  }
  return false;
}

// 48 characters and three columns of 10 make the 78; a payment is shown without its minus, and an
// amount of zero leaves both amount columns blank.
std::string CheckEntryRow(const CheckEntry& entry) {
  const double amount = entry.amount.ToDouble();
  return entry.Text() + (amount < 0 ? FormatMoney(-amount, 10) : Blanks(10)) +
         (amount > 0 ? FormatMoney(amount, 10) : Blanks(10)) + FormatMoney(entry.balance, 10);
}

std::string CheckRowText(int position) {
  if (position < 0 || position > g_checks.count) return std::string();
  return CheckEntryRow(g_checks.entries[size_t(position)]);
}

void RegisterCheckList() {
  // The count is read at each call, so the list follows appends without being registered again.
  SetListSource(kCheckList, {CheckRowText, [] { return g_checks.count; }});
}

void ResetCheckRegisterState() {
  g_checks = CheckRegisterState{};
  FillTemplates();
}

}  // namespace vma
