// The account files and their key index: loading at start-up, reading and
// writing the record buffer, the name search, placing and removing keys,
// the key file and the rebuild of the index from the names.
#include "accounts/account_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/main_view.h"
#include "state/state_record.h"
#include "storage/posting.h"
#include "tui/format.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

AccountState g_accounts;

namespace {

constexpr char kNonActiveName[] = "   ***    Non-Active Account    ***   ";

// A name list entry: the name (always 38 characters), group and number.
//   OFFSET  SIZE DESCRIPTION
//        0    39 name, ShortString[38] of length 38
//       39     1 group number
//       40     2 account number
struct NameEntry {
  std::string name;
  uint8_t group = 0;
  uint16_t number = 0;
};

int SideIndex(int side) { return side == 1 ? 1 : 0; }
int CurrentSide() { return SideIndex(g_state.side); }

std::string Padded(const std::string& text) {
  std::string name = text.substr(0, kAccountNameLength);
  name.resize(kAccountNameLength, ' ');
  return name;
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

NameEntry GetNameEntry(int side, int k) {
  NameEntry entry;
  const ListPages& pages = AccountPages(side);
  if (!pages.Holds(k)) {
    entry.name = std::string(kAccountNameLength, ' ');
    return entry;
  }
  ByteReader r(pages.Entry(k));
  entry.name = Padded(r.Str<kAccountNameLength>(0).Str());
  entry.group = r.U8(39);
  entry.number = r.U16(40);
  return entry;
}

void PutNameEntry(int side, int k, const NameEntry& entry) {
  ListPages& pages = AccountPages(side);
  if (!pages.Holds(k)) return;
  ByteWriter w(pages.Entry(k));
  w.Str(0, ShortString<kAccountNameLength>(Padded(entry.name)));
  w.U8(39, entry.group);
  w.U16(40, entry.number);
}

NameEntry EntryFromRecord(const AccountRecord& record) {
  return {Padded(record.name1.Str()), record.group, record.number};
}

// The upper-cased name at a key position, as the search compares it.
std::string SortName(int side, int position) {
  return Upper(GetNameEntry(side, g_accounts.sides[side].keys[position]).name);
}


int64_t RecordOffset(int record) { return int64_t(record) * kAccountRecordBytes; }

int ReadRecordBytes(platform::DosFile& file, int record, uint8_t* bytes) {
  int io = file.Seek(RecordOffset(record));
  if (io != platform::kIoOk) return io;
  size_t got = 0;
  io = file.Read(bytes, kAccountRecordBytes, &got);
  if (io != platform::kIoOk) return io;
  return got == size_t(kAccountRecordBytes) ? platform::kIoOk : platform::kIoReadError;
}

// Every record write is made durable at once.
int WriteRecordBytes(platform::DosFile& file, int record, const uint8_t* bytes) {
  int io = file.Seek(RecordOffset(record));
  if (io == platform::kIoOk) io = file.Write(bytes, kAccountRecordBytes);
  if (io == platform::kIoOk) io = file.Sync();
  return io;
}

// Creates the side's file anew with the blank record as record 0.
void CreateAccountFile(int side) {
  AccountSide& s = g_accounts.sides[side];
  s.file.Close();
  if (platform::P().disk().Create(AccountFileName(side), &s.file) != platform::kIoOk) return;
  uint8_t bytes[kAccountRecordBytes];
  AccountRecord::Blank().Pack(bytes);
  WriteRecordBytes(s.file, 0, bytes);
}

// True when positions 1 to count hold each record 1 to count exactly once.
bool KeysArePermutation(const AccountSide& s) {
  std::vector<bool> seen(size_t(s.count) + 1, false);
  for (int p = 1; p <= s.count; ++p) {
    int r = s.keys[p];
    if (r < 1 || r > s.count || seen[size_t(r)]) return false;
    seen[size_t(r)] = true;
  }
  return true;
}

// The name a key position sorts by: upper case, and with the "X" that the
// rebuild puts before a name that does not begin with a letter.
std::string IndexName(int side, int position) {
  std::string name = SortName(side, position);
  if (name[0] < 'A' || name[0] > 'Z') name = Upper(Padded("X" + name));
  return name;
}

// True when positions 1 to count are in the order of their names.
bool KeysAreInOrder(int side) {
  const AccountSide& s = g_accounts.sides[side];
  for (int p = 2; p <= s.count; ++p) {
    if (IndexName(side, p - 1) > IndexName(side, p)) return false;
  }
  return true;
}

// Reads the key file into the index; false when it is missing or cannot be
// trusted: too short, a record number outside 1 to count or one twice, or
// out of the order of the names (a key file older than the records, say,
// after a crash between the two).
bool ReadKeyFile(int side) {
  AccountSide& s = g_accounts.sides[side];
  std::vector<uint8_t> bytes;
  if (platform::P().disk().ReadWholeFile(KeyFileName(side), &bytes) != platform::kIoOk) return false;
  int words = std::min<int>(int(bytes.size() / 2), kKeyIndexSize);
  if (words < s.count + 1) return false;
  for (int p = 0; p <= s.count; ++p) s.keys[p] = GetI16(bytes.data() + 2 * p);
  if (!KeysArePermutation(s) || !KeysAreInOrder(side)) {
    s.keys.fill(-1);
    s.keys[0] = 0;
    return false;
  }
  return true;
}

int SearchPosition(int side, const std::string& name, bool editing, bool* notALetter);
void PlaceKeyOf(int side, int position, bool editing, bool rebuilding);
bool SaveKeyFileOf(int side);

// Sorts the index again from the name list, behind the "Sorting" box; the
// key file is written when save is set.
void RebuildKeyIndexOf(int side, bool save = true) {
  AccountSide& s = g_accounts.sides[side];
  // The box goes up over the banner during start-up; keep what it covers.
  std::vector<uint8_t> covered(7 * 28 * 2);
  SaveStrips(covered.data(), 10, 16, 27, 28);
  ShowSortingNotice(side);
  const int n = s.count;
  const int top = g_lists.top[kAccountList];
  for (int i = 1; i <= n; ++i) {
    // The count goes into the image only: the notice was shown once, and a
    // terminal update per name would cost more than the sorting.
    PutText(14, 42, FormatLong(i, 3));
    s.count = i - 1;
    NameEntry entry = GetNameEntry(side, i);
    for (;;) {
      bool notALetter = false;
      int position = SearchPosition(side, entry.name, false, &notALetter);
      if (!notALetter && position > 0) {
        PlaceKeyOf(side, position, false, true);
        break;
      }
      // Only the name list changes: the record keeps its name.
      std::string marked = Padded("X" + entry.name);
      if (marked == entry.name) {
        // A name of 38 X's cannot be told apart: it goes after its twin.
        PlaceKeyOf(side, -position + 1, false, true);
        break;
      }
      entry.name = marked;
      PutNameEntry(side, i, entry);
    }
  }
  s.count = n;
  g_lists.top[kAccountList] = top;
  if (save) SaveKeyFileOf(side);
  if (g_main.screenUp) {
    RestoreWholeMainScreen();
  } else {
    RestoreStrips(covered.data(), 10, 16, 27, 28);
  }
}

int SearchPosition(int side, const std::string& name, bool editing, bool* notALetter) {
  const AccountSide& s = g_accounts.sides[side];
  if (notALetter) *notALetter = false;
  const std::string sought = Upper(Padded(name));
  if (sought[0] < 'A' || sought[0] > 'Z') {
    if (notALetter) *notALetter = true;
    return 0;
  }
  const int count = s.count;
  if (count == 0) return 1;
  if (editing) {
    int selected = SelectedAccountPosition();
    if (selected >= 1 && selected <= count && SortName(side, selected) == sought) return selected;
  }
  int step = JumpStep(count);
  int i = 1;
  for (;;) {
    int rest = count - i;
    i += step;
    if (i > count) {
      i = count;
      step = rest;
      break;
    }
    if (SortName(side, i) >= sought) break;
  }
  int j = i;
  while (j >= i - step) {
    int order = SortName(side, j).compare(sought);
    if (order > 0) {
      --j;
      continue;
    }
    if (order == 0) return -j;
    break;
  }
  return editing ? j : j + 1;
}

void PlaceKeyOf(int side, int position, bool editing, bool rebuilding) {
  AccountSide& s = g_accounts.sides[side];
  int p = position;
  int r;
  if (editing) {
    int o = SelectedAccountPosition();
    r = s.keys[o];
    if (o < p) {
      for (int k = o; k < p; ++k) s.keys[k] = s.keys[k + 1];
    } else if (o > p) {
      ++p;
      for (int k = o; k > p; --k) s.keys[k] = s.keys[k - 1];
    }
  } else {
    r = ++s.count;
    for (int k = s.count; k > p; --k) s.keys[k] = s.keys[k - 1];
  }
  s.keys[p] = int16_t(r);
  if (rebuilding) return;
  g_lists.top[kAccountList] = p - g_lists.cursor[kAccountList];
  PutNameEntry(side, r, EntryFromRecord(g_accounts.record));
}

bool SaveKeyFileOf(int side) {
  const AccountSide& s = g_accounts.sides[side];
  std::vector<uint8_t> bytes(size_t(s.count + 1) * 2);
  for (int p = 0; p <= s.count; ++p) PutI16(bytes.data() + 2 * p, s.keys[p]);
  for (;;) {
    int io = platform::P().disk().WriteWholeFile(KeyFileName(side), bytes);
    if (io == platform::kIoOk) return true;
    if (!RetryDiskCall(io)) return false;
  }
}

std::string AccountRowText(int position) {
  NameEntry entry = GetNameEntry(CurrentSide(), RecordAt(position));
  if (position == 0) return entry.name;
  return entry.name.substr(0, 32) + " " + AccountNumberText(entry.number);
}

int HighestAccountPosition() { return AccountCount(); }

}  // namespace

std::string AccountFileName(int side) { return side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA"; }
std::string KeyFileName(int side) { return side == 1 ? "SUPPLIER.KEY" : "CUSTOMER.KEY"; }

AccountSide& CurrentAccounts() { return g_accounts.sides[CurrentSide()]; }
int AccountCount() { return CurrentAccounts().count; }
int AccountCapacity() { return AccountPages(CurrentSide()).capacity(); }

int SelectedAccountPosition() { return g_lists.top[kAccountList] + g_lists.cursor[kAccountList]; }

int RecordAt(int position) {
  if (position < 0 || position >= kKeyIndexSize) return -1;
  return CurrentAccounts().keys[position];
}

int OpenAccountFile(int side) {
  AccountSide& s = g_accounts.sides[SideIndex(side)];
  s.file.Close();
  return platform::P().disk().Open(AccountFileName(side), &s.file);
}

void LoadAccountIndex(int side) {
  side = SideIndex(side);
  AccountSide& s = g_accounts.sides[side];
  ListPages& pages = AccountPages(side);
  pages.ReleaseAll();
  GrowList(pages);
  s.count = 0;
  s.highestNumber = 0;
  s.indexRebuilt = false;
  s.keyFileDue = false;
  for (auto& group : s.groupTotals) group.fill(Real48{});

  auto& disk = platform::P().disk();
  const std::string fileName = AccountFileName(side);
  int io = OpenAccountFile(side);
  // A file that exists but cannot be opened for writing is read as it is,
  // never replaced; the writes report the error.
  if (io != platform::kIoOk && disk.Exists(fileName)) io = disk.OpenRead(fileName, &s.file);
  if (io == platform::kIoOk && s.file.Size() >= kAccountRecordBytes) {
    // A trailing part of a record is not a record.
    int records = int(std::min<int64_t>(s.file.Size() / kAccountRecordBytes, kKeyIndexSize));
    s.count = records - 1;
    while (pages.capacity() < s.count && GrowList(pages)) {
    }
    s.count = std::min(s.count, pages.capacity());
  } else if (io == platform::kIoOk || !disk.Exists(fileName)) {
    CreateAccountFile(side);
  }

  // The scan takes record 0 too on the receivables side.
  const int first = side == 0 ? 0 : 1;
  std::vector<uint8_t> chunk(size_t(kLoadChunkRecords) * kAccountRecordBytes);
  if (s.file.IsOpen()) s.file.Seek(0);
  for (int k = 0; k <= s.count && s.file.IsOpen();) {
    size_t got = 0;
    if (s.file.Read(chunk.data(), chunk.size(), &got) != platform::kIoOk) break;
    int records = int(got / kAccountRecordBytes);
    if (records == 0) break;
    for (int i = 0; i < records && k <= s.count; ++i, ++k) {
      if (k < first) continue;
      AccountRecord record;
      record.Unpack(chunk.data() + size_t(i) * kAccountRecordBytes);
      PutNameEntry(side, k, EntryFromRecord(record));
      AddToGroupTotals(side, record.group, record.Spent(), 1);
      if (record.number >= s.highestNumber) s.highestNumber = record.number;
    }
  }

  EnsureFreeMemory();
  s.keys.fill(-1);
  s.keys[0] = 0;  // before a rebuild writes the key file
  if (s.count > 0) {
    if (!ReadKeyFile(side)) {
      RebuildKeyIndexOf(side, false);
      s.keyFileDue = true;
      s.indexRebuilt = true;
    }
  } else {
    s.indexRebuilt = true;
  }
  NameEntry nonActive = side == 0 ? GetNameEntry(side, 0) : NameEntry{};
  nonActive.name = kNonActiveName;
  PutNameEntry(side, 0, nonActive);
  PutNameEntry(side, -1, NameEntry{std::string(kAccountNameLength, ' '), 0, 0});
  s.keys[0] = 0;
  RegisterAccountList();
}

bool ReadAccount() {
  if (!CheckCurrentDrive()) return false;
  int r = RecordAt(SelectedAccountPosition());
  if (r < 0) {
    g_tk.errorFlag = 1;
    return false;
  }
  uint8_t bytes[kAccountRecordBytes];
  for (;;) {
    int io = ReadRecordBytes(CurrentAccounts().file, r, bytes);
    if (io == platform::kIoOk) break;
    if (!RetryDiskCall(io)) return false;
  }
  g_accounts.record.Unpack(bytes);
  AccountBalance();
  return true;
}

void SetAmountToPost(const Real48& amount) {
  g_accounts.postPending = true;
  g_accounts.amountToPost = amount;
}

bool WriteAccount() {
  bool post = g_accounts.postPending;
  g_accounts.postPending = false;
  if (!CheckCurrentDrive()) return false;
  AccountRecord& a = g_accounts.record;
  for (Real48* bucket : {&a.due, &a.due30, &a.due60, &a.due90})
    *bucket = Real48::Of(RoundCents(bucket->ToDouble() * 100));
  double year = 0;
  for (const Real48& month : a.months) year += month.ToDouble();
  a.year = Real48::Of(year);
  int r = RecordAt(SelectedAccountPosition());
  if (r < 0) {
    g_tk.errorFlag = 1;
    return false;
  }
  uint8_t bytes[kAccountRecordBytes];
  a.Pack(bytes);
  for (;;) {
    int io = WriteRecordBytes(CurrentAccounts().file, r, bytes);
    if (io == platform::kIoOk) break;
    if (!RetryDiskCall(io)) return false;
  }
  if (post) {
    std::array<double, kSpentValues> spent{};
    int month = platform::P().Now().month;
    spent[size_t(std::clamp(month, 1, 12) - 1)] = g_accounts.amountToPost.ToDouble();
    spent[12] = g_accounts.amountToPost.ToDouble();
    AddToGroupTotals(CurrentSide(), a.group, spent, 1);
  }
  return true;
}

double AccountBalance() {
  const AccountRecord& a = g_accounts.record;
  double sum = a.due.ToDouble() + a.due30.ToDouble() + a.due60.ToDouble() + a.due90.ToDouble();
  // The buckets hold whole cents; the sum is put back on the cent so that a
  // zero balance compares equal to 0 (a sum no field holds stays as it is).
  g_accounts.balance = IsMoney(sum) ? double(CentsOf(sum)) / 100.0 : sum;
  return g_accounts.balance;
}

bool BalanceBelowOneCent() {
  const AccountRecord& a = g_accounts.record;
  const double sum = a.due.ToDouble() + a.due30.ToDouble() + a.due60.ToDouble() + a.due90.ToDouble();
  // Whole cents held in Real48 come back a little off; the margin keeps a
  // sum that is one cent from counting as less.
  constexpr double kMargin = 1e-4;
  return std::fabs(sum) < 0.01 - kMargin;
}

int JumpStep(int count) { return int(std::lround(std::sqrt(double(count)))); }

int FindNamePosition(const std::string& name, bool editing, bool* notALetter) {
  return SearchPosition(CurrentSide(), name, editing, notALetter);
}

void PlaceKey(int position, bool editing) { PlaceKeyOf(CurrentSide(), position, editing, false); }

bool SaveKeyFile() { return SaveKeyFileOf(CurrentSide()); }

bool SaveDueKeyFile(int side) {
  AccountSide& s = g_accounts.sides[SideIndex(side)];
  if (!s.keyFileDue) return true;
  s.keyFileDue = false;
  return SaveKeyFileOf(SideIndex(side));
}

void RebuildKeyIndex() { RebuildKeyIndexOf(CurrentSide()); }

bool RemoveAccount() {
  const int side = CurrentSide();
  AccountSide& s = g_accounts.sides[side];
  const int p = SelectedAccountPosition();
  const int n = s.count;
  if (p < 1 || p > n) return false;
  const int r = s.keys[p];
  // The file and the key file change together: the last record moves into
  // the hole, the file is cut, and the keys are written again.
  Posting posting;
  if (!posting.Began()) return false;
  posting.PutBackWith([before = TakeAccountSnapshot()] { RestoreAccountSnapshot(before); });
  if (r != n) {
    uint8_t bytes[kAccountRecordBytes];
    for (;;) {
      int io = ReadRecordBytes(s.file, n, bytes);
      if (io == platform::kIoOk) io = WriteRecordBytes(s.file, r, bytes);
      if (io == platform::kIoOk) break;
      if (!RetryDiskCall(io)) return false;
    }
  }
  if (s.file.Seek(RecordOffset(n)) != platform::kIoOk || s.file.Truncate() != platform::kIoOk) return false;

  for (int k = p; k <= n; ++k) s.keys[k] = s.keys[k + 1];
  for (int k = 1; k < n; ++k) {
    if (s.keys[k] == n) {
      s.keys[k] = int16_t(r);
      break;
    }
  }
  if (r != n) PutNameEntry(side, r, GetNameEntry(side, n));
  s.keys[n] = -1;
  s.count = n - 1;
  if (p > s.count) --g_lists.top[kAccountList];
  if (!SaveKeyFileOf(side) || !posting.Commit()) {
    posting.Abandon();
    RedrawAccountPanel();
    return false;
  }
  // A page goes only when the entries left fit the lowered capacity.
  ListPages& pages = AccountPages(side);
  if (pages.pageCount() > 1 && s.count / kListEntriesPerPage < pages.lastPage() &&
      s.count <= pages.capacity() - kListCountedPerPage)
    pages.ReleaseLastPage();
  RedrawAccountPanel();
  return true;
}

uint16_t AccountNumberAt(int position) { return GetNameEntry(CurrentSide(), RecordAt(position)).number; }

int PositionOfAccount(uint16_t number) {
  for (int position = 1; position <= AccountCount(); ++position) {
    if (AccountNumberAt(position) == number) return position;
  }
  return -1;
}

AccountSelection::AccountSelection(int side, int position)
    : side_(g_state.side),
      top_(g_lists.top[kAccountList]),
      cursor_(g_lists.cursor[kAccountList]),
      record_(g_accounts.record) {
  g_state.side = int16_t(SideIndex(side));
  g_lists.top[kAccountList] = position;
  g_lists.cursor[kAccountList] = 0;
}

AccountSelection::~AccountSelection() {
  g_state.side = side_;
  g_lists.top[kAccountList] = top_;
  g_lists.cursor[kAccountList] = cursor_;
  g_accounts.record = record_;
}

std::string NameAt(int position) { return GetNameEntry(CurrentSide(), RecordAt(position)).name; }

uint8_t GroupAt(int position) { return GetNameEntry(CurrentSide(), RecordAt(position)).group; }

const std::array<Real48, kSpentValues>& GroupTotalsOf(int side, int group) {
  return g_accounts.sides[SideIndex(side)].groupTotals[size_t(std::clamp(group, 0, kGroupCount - 1))];
}

void AddToGroupTotals(int side, int group, const std::array<double, kSpentValues>& spent, int sign) {
  // A group number beyond the table (a damaged record) has no totals.
  if (group < 0 || group >= kGroupCount) return;
  auto& totals = g_accounts.sides[SideIndex(side)].groupTotals[size_t(group)];
  for (int i = 0; i < kSpentValues; ++i)
    totals[size_t(i)] = Real48::Of(totals[size_t(i)].ToDouble() + sign * spent[size_t(i)]);
}

void RegisterAccountList() { SetListSource(kAccountList, {AccountRowText, HighestAccountPosition}); }

void RedrawAccountPanel() {
  int target = g_lists.target;
  uint8_t* drawTarget = g_scr.drawTarget;
  DrawToMainCopy();
  g_lists.target = kAccountList;
  FitRecalledPosition(&g_lists.top[kAccountList], &g_lists.cursor[kAccountList], AccountCount(),
                      Geometry(kAccountList).rows);
  DrawList();
  g_scr.drawTarget = drawTarget;
  g_lists.target = target;
  if (g_scr.drawTarget == VisibleScreen()) RestoreMainScreen();
}

AccountSnapshot TakeAccountSnapshot() {
  const int side = CurrentSide();
  AccountSide& s = g_accounts.sides[side];
  AccountSnapshot snapshot;
  snapshot.count = s.count;
  snapshot.highestNumber = s.highestNumber;
  snapshot.keys = s.keys;
  snapshot.groupTotals = s.groupTotals;
  const ListPages& pages = AccountPages(side);
  for (int k = 0; k <= s.count + 1 && pages.Holds(k); ++k) {
    std::array<uint8_t, kListSlotBytes> entry;
    std::memcpy(entry.data(), pages.Entry(k), kListSlotBytes);
    snapshot.entries.push_back(entry);
  }
  snapshot.top = g_lists.top[kAccountList];
  return snapshot;
}

void RestoreAccountSnapshot(const AccountSnapshot& snapshot) {
  const int side = CurrentSide();
  AccountSide& s = g_accounts.sides[side];
  s.count = snapshot.count;
  s.highestNumber = snapshot.highestNumber;
  s.keys = snapshot.keys;
  s.groupTotals = snapshot.groupTotals;
  ListPages& pages = AccountPages(side);
  for (size_t k = 0; k < snapshot.entries.size(); ++k)
    std::memcpy(pages.Entry(int(k)), snapshot.entries[k].data(), kListSlotBytes);
  g_lists.top[kAccountList] = snapshot.top;
}

void ResetAccountState() {
  // The files may belong to a platform that is gone: dropping them closes
  // the descriptors without asking it.
  g_accounts = AccountState{};
}

}  // namespace vma
