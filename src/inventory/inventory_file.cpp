// The inventory file and its key index: loading at start-up, reading and
// writing item records, the ID-code search, placing an item in the index,
// rebuilding the index and removing an item.
#include "inventory/inventory_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/list_pages.h"
#include "state/main_view.h"
#include "state/program_end.h"
#include "state/state_record.h"
#include "storage/posting.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Keeps the inventory file, the list entries and the key index in step. Items are addressed by
// list position: the position picks a slot of g_inventory.keyIndex, the slot gives a record
// number, and that number finds both the 200 bytes on disk and the entry in memory. Searches
// compare the codes in the entries, so these must be loaded before the index is checked or
// rebuilt. A save runs FindIdPosition, PlaceInIndex, WriteItem and SaveInventoryKey in that order,
// with g_item carrying the record. A record read or write that is given up sets g_tk.errorFlag,
// which callers test.
InventoryItem g_item;
InventoryState g_inventory;

namespace {

constexpr int kPanelRows = 9;
// Entry bytes: the supplier number, then the ShortString[39].
constexpr int kEntryText = 2;
// The record bytes a list entry is taken from.
constexpr int kEntryRecordOffset = 158;

platform::Disk& TheDisk() { return platform::P().disk(); }

// A reference into the state shared with the list panels, so assigning to Top() or Cursor() moves
// the panel itself.
int& Top() { return g_lists.top[kInventoryList]; }
int& Cursor() { return g_lists.cursor[kInventoryList]; }

// The length byte is cut to 39, so a larger value in it cannot lead past the 42 bytes of the
// entry.
std::string EntryText(int record) {
  const uint8_t* e = InventoryEntry(record);
  int length = std::min<int>(e[kEntryText], kItemTextLength);
  return std::string(reinterpret_cast<const char*>(e + kEntryText + 1), size_t(length));
}

// Longer text is cut at 39 characters; shorter text sets a smaller length and leaves the bytes
// after it as they were. The supplier number in front is not touched.
void SetEntryText(int record, const std::string& text) {
  uint8_t* e = InventoryEntry(record);
  size_t n = std::min(text.size(), size_t(kItemTextLength));
  e[kEntryText] = uint8_t(n);
  std::memcpy(e + kEntryText + 1, text.data(), n);
}

// The first 10 characters of the item's list entry: what the index sorts by.
std::string IdAt(int position) { return EntryText(g_inventory.keyIndex[size_t(position)]).substr(0, 10); }

// Record 0, the special-order item, counts as valid. The -1 of an unused slot and a number beyond
// the last record do not, which keeps them from becoming a seek offset.
bool InventoryRecordOk(int record) { return record >= 0 && record <= g_inventory.itemCount; }

// Seeks and writes one record, then makes it reach the disk.
int WriteRecordOnce(int record, const uint8_t* bytes) {
  auto& f = g_inventory.file;
  if (!f.IsOpen()) {
    int open = ReopenInventory();
    if (open != platform::kIoOk) return open;
  }
  // Record 3 starts at byte 600. The seek is repeated in each attempt, so a retry after a partial
  // write starts at the record's first byte again.
  int result = f.Seek(int64_t(record) * kItemBytes);
  if (result == platform::kIoOk) result = f.Write(bytes, kItemBytes);
  if (result == platform::kIoOk) result = f.Sync();
  return result;
}

int ReadRecordOnce(int record, uint8_t* bytes) {
  auto& f = g_inventory.file;
  if (!f.IsOpen()) {
    int open = ReopenInventory();
    if (open != platform::kIoOk) return open;
  }
  int result = f.Seek(int64_t(record) * kItemBytes);
  size_t got = 0;
  if (result == platform::kIoOk) result = f.Read(bytes, kItemBytes, &got);
  // A read that succeeds but brings fewer than 200 bytes is turned into an error, so that
  // ReadRecord does not hand on a half-filled buffer.
  if (result == platform::kIoOk && got != size_t(kItemBytes)) result = platform::kIoReadError;
  return result;
}


// True when the record was written; the error flag is set otherwise.
bool WriteRecord(int record, const uint8_t* bytes) {
  for (;;) {
    int result = WriteRecordOnce(record, bytes);
    if (result == platform::kIoOk) return true;
    if (!RetryDiskCall(result)) {
      g_tk.errorFlag = 1;
      return false;
    }
  }
}

// Repeats the whole attempt, seek included, until it succeeds or RetryDiskCall answers false.
// After a false result the contents of bytes must not be used.
bool ReadRecord(int record, uint8_t* bytes) {
  for (;;) {
    int result = ReadRecordOnce(record, bytes);
    if (result == platform::kIoOk) return true;
    if (!RetryDiskCall(result)) {
      g_tk.errorFlag = 1;
      return false;
    }
  }
}

// The working count is the item count of the index; the rebuild lowers it
// and lets each add raise it again.
int FindIn(const std::string& key, int count, bool edit) {
  int n = count;
  // With no code to compare, the first item belongs at position 1.
  if (n <= 0) return 1;
  if (edit) {
    // An edit that leaves the code as it was finds its own item. It gets its own position back as
    // a positive number, so it is not taken for a duplicate, and PlaceAt then moves nothing.
    int p = CurrentItemPosition();
    if (p >= 1 && p <= n && IdAt(p) == key) return p;
  }
  // Jumps ahead by about the square root of n until a code is not smaller than the key, then scans
  // back over that one step. With n = 9 the step is 3 and positions 4 and 7 are tried; the next
  // jump would reach 10, so the scan starts at 9 with a step of 2 and covers 9, 8 and 7. This
  // needs positions 1 to n in ascending order.
  int step = int(std::lround(std::sqrt(double(n))));
  int i = 1;
  for (;;) {
    int rest = n - i;
    i += step;
    if (i > n) {
      i = n;
      step = rest;
      break;
    }
    if (!(IdAt(i) < key)) break;
  }
  int j = i;
  // The lower end of the scan is position 1 or a position already found smaller. If even position
  // 1 is greater, j ends at 0, and both an added and an edited item then come to stand at position
  // 1.
  for (; j >= i - step; --j) {
    std::string id = IdAt(j);
    if (id > key) continue;
    // The sign marks a match. This works because item positions start at 1, so a match cannot come
    // back as 0.
    if (id == key) return -j;
    break;
  }
  // j is where the scan stopped: the last smaller code, or i - step - 1.
  return edit ? j : j + 1;
}

// For an edit, t is the last position with a smaller code; for an add, it is the position to fill,
// as FindIn returns them. The slots between the old and the new place shift by one, so no record
// number is lost or doubled.
void PlaceAt(int t, bool edit) {
  auto& index = g_inventory.keyIndex;
  int r;
  if (edit) {
    int p = CurrentItemPosition();
    r = index[size_t(p)];
    if (p < t) {
      // Moving towards the end: with p = 2 and t = 4, slots 3 and 4 move to 2 and 3 and the record
      // goes to 4.
      for (int k = p; k < t; ++k) index[size_t(k)] = index[size_t(k + 1)];
      index[size_t(t)] = int16_t(r);
    } else if (p > t) {
      // Moving towards the front, the item goes right after the smaller code: with p = 5 and t =
      // 2, slots 3 and 4 move to 4 and 5 and the record goes to 3. When p equals t the slot is
      // already right.
      ++t;
      for (int k = p; k > t; --k) index[size_t(k)] = index[size_t(k - 1)];
      index[size_t(t)] = int16_t(r);
    }
  } else {
    // The raised item count is the new record's number, so the record is appended to the file. The
    // shift runs from the end backwards; the other direction would copy one slot over the rest.
    int n = ++g_inventory.itemCount;
    r = n;
    for (int k = n; k > t; --k) index[size_t(k)] = index[size_t(k - 1)];
    index[size_t(t)] = int16_t(r);
  }
  // The cursor may land outside the panel rows here. CurrentItemPosition then returns t, which is
  // how WriteItem finds the record; SaveItem puts the panel right afterwards.
  Cursor() = t - Top();
  // During a rebuild g_item does not hold the item being placed, so copying it would put the wrong
  // text into the entry.
  if (!g_inventory.rebuilding) {
    uint8_t* e = InventoryEntry(r);
    PutI16(e, g_item.supplier);
    SetEntryText(r, g_item.idCode.Str() + " " + g_item.description.Str());
  }
}

// Opens INVENTRY.VMA at start-up; a file that exists but will not open is
// never replaced by an empty one.
bool OpenAtStartUp() {
  for (;;) {
    int result = ReopenInventory();
    if (result == platform::kIoOk) return true;
    // A missing file is the one case that returns false and lets LoadInventory create a new one.
    // After another failure the answer Y tries again.
    if (!TheDisk().Exists(kInventoryFile)) return false;
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') EndProgram();
  }
}

// Record 0 is written at once, because the item count is the number of records in the file less
// that one. Each retry creates the file anew instead of continuing a half-written one.
void CreateInventoryFile() {
  g_inventory.file.Close();
  uint8_t zero[kItemBytes] = {};
  for (;;) {
    int result = TheDisk().Create(kInventoryFile, &g_inventory.file);
    if (result == platform::kIoOk) result = g_inventory.file.Write(zero, kItemBytes);
    if (result == platform::kIoOk) result = g_inventory.file.Sync();
    if (result == platform::kIoOk) break;
    if (!RetryDiskCall(result)) break;
  }
  ReopenInventory();
}

// Copies bytes 158-199 of each item record into its list entry.
void LoadListEntries() {
  const int n = g_inventory.itemCount;
  std::vector<uint8_t> block(size_t(kLoadBlockRecords) * kItemBytes);
  auto& f = g_inventory.file;
  int record = 0;
  while (record <= n) {
    // Record 0 is part of the first block, hence n + 1 records in total: with n = 100 the blocks
    // hold 92 and 9 records.
    int wanted = std::min(kLoadBlockRecords, n + 1 - record);
    size_t got = 0;
    if (f.Seek(int64_t(record) * kItemBytes) != platform::kIoOk) break;
    if (f.Read(block.data(), size_t(wanted) * kItemBytes, &got) != platform::kIoOk) break;
    // A short read still yields its whole records, and the next seek continues behind them.
    // Without one whole record the loop could not advance, so it ends.
    int records = int(got / kItemBytes);
    if (records == 0) break;
    for (int k = 0; k < records; ++k, ++record) {
      if (record == 0) continue;
      uint8_t* e = InventoryEntry(record);
      std::memcpy(e, block.data() + size_t(k) * kItemBytes + kEntryRecordOffset, kInventoryEntryBytes);
      // Byte 2 was the ID-code's length and byte 13 (171 - 158) the description's. The first now
      // covers both strings, and the second becomes the blank between them.
      e[kEntryText] = kItemTextLength;
      e[kEntryText + 1 + kIdCodeLength] = ' ';
    }
  }
}

// INVENTRY.KEY as the last run left it, when it fits the file: exactly
// N + 1 slots, slot 0 holding 0 and slots 1 to N each record 1 to N once,
// in the order of their ID-codes.
bool LoadKeyFile() {
  std::vector<uint8_t> bytes;
  if (TheDisk().ReadWholeFile(kInventoryKeyFile, &bytes) != platform::kIoOk) return false;
  const int n = g_inventory.itemCount;
  // Two bytes a slot: three items need exactly 8 bytes.
  if (bytes.size() != size_t(n + 1) * 2) return false;
  std::vector<bool> seen(size_t(n + 1), false);
  auto& index = g_inventory.keyIndex;
  for (int p = 0; p <= n; ++p) {
    int16_t slot = GetI16(bytes.data() + 2 * p);
    // The range is tested before seen is indexed, so a bad slot value cannot reach outside the
    // vector. With n slots, none repeated and none outside 1 to n, no record can be missing.
    bool ok = p == 0 ? slot == 0 : slot >= 1 && slot <= n && !seen[size_t(slot)];
    if (!ok) {
      index.fill(-1);
      return false;
    }
    seen[size_t(slot)] = true;
    index[size_t(p)] = slot;
  }
  // The codes come from the list entries, so LoadListEntries must have run. Equal neighbours pass;
  // a descending pair does not, because the jumps of FindIn could then miss a code.
  for (int p = 2; p <= n; ++p) {
    if (IdAt(p - 1) > IdAt(p)) {
      index.fill(-1);
      return false;
    }
  }
  return true;
}

}  // namespace

void InventoryItem::Pack(uint8_t* out) const {
  ByteWriter w(out);
  for (int i = 0; i < 3; ++i) w.Real(6 * i, prices[size_t(i)]);
  w.U16(18, stockLevel);
  w.U16(20, reorderLevel);
  for (int y = 0; y < kSalesYears; ++y) {
    // A year takes 26 bytes, 13 counters of two. The current year's total is at 22 + 24 = 46, and
    // the five years end at 152, where the aisle begins.
    for (int c = 0; c < 13; ++c) w.I16(22 + 26 * y + 2 * c, sales[size_t(y)][size_t(c)]);
  }
  w.Raw(152, aisle.data(), 2);
  w.Raw(154, section.data(), 2);
  w.Raw(156, shelf.data(), 2);
  w.I16(158, supplier);
  w.Str(160, idCode);
  w.Str(171, description);
}

// Reads the same offsets that Pack writes. A change to one needs the same change in the other, or
// saved records no longer read back.
void InventoryItem::Unpack(const uint8_t* in) {
  ByteReader r(in);
  for (int i = 0; i < 3; ++i) prices[size_t(i)] = r.Real(6 * i);
  stockLevel = r.U16(18);
  reorderLevel = r.U16(20);
  for (int y = 0; y < kSalesYears; ++y) {
    for (int c = 0; c < 13; ++c) sales[size_t(y)][size_t(c)] = r.I16(22 + 26 * y + 2 * c);
  }
  r.Raw(152, aisle.data(), 2);
  r.Raw(154, section.data(), 2);
  r.Raw(156, shelf.data(), 2);
  supplier = r.I16(158);
  idCode = r.Str<10>(160);
  description = r.Str<28>(171);
}

InventoryItem InventoryItem::Blank() {
  InventoryItem item;
  item.aisle = item.section = item.shelf = {' ', ' '};
  // Full-length blanks, because PlaceAt joins the two strings and IdAt takes the first 10
  // characters: a shorter code would draw part of the description into the sort key.
  item.idCode.Set(std::string(kIdCodeLength, ' '));
  item.description.Set(std::string(kDescriptionLength, ' '));
  return item;
}

int CurrentItemPosition() { return Top() + Cursor(); }

int CommandLetter() { return g_tk.panelChar; }

uint8_t* InventoryEntry(int record) { return InventoryPages().Entry(record); }

// An unused slot or an entry whose page is not held gives an empty row instead of a read through a
// bad entry. Position 0 gives the special-order text.
std::string ItemRowText(int position) {
  if (position < 0 || position > g_inventory.itemCount) return "";
  int record = g_inventory.keyIndex[size_t(position)];
  if (!InventoryRecordOk(record) || !InventoryPages().Holds(record)) return "";
  return EntryText(record);
}

void RegisterInventoryList() {
  // The count is read by a function when the list asks for it, so the panel follows adds and
  // removals without being registered again.
  SetListSource(kInventoryList, {ItemRowText, [] { return g_inventory.itemCount; }});
}

// The order matters: the file gives the item count, the pages need room for that many entries, the
// entries give the codes, and the key file is checked or the index rebuilt by those codes.
void LoadInventory() {
  RegisterInventoryList();
  g_inventory.keyFileDue = false;
  auto& pages = InventoryPages();
  pages.ReleaseAll();
  GrowList(pages);

  // A file of 800 bytes gives 800 / 200 - 1 = 3 items; an incomplete last record is not counted. A
  // file too short to hold record 0 is created anew.
  if (OpenAtStartUp() && g_inventory.file.Size() >= kItemBytes) {
    g_inventory.itemCount = int(g_inventory.file.Size() / kItemBytes) - 1;
  } else {
    CreateInventoryFile();
    g_inventory.itemCount = 0;
  }
  while (pages.capacity() < g_inventory.itemCount) {
    if (!GrowList(pages)) EndProgram();
  }

  LoadListEntries();

  EnsureFreeMemory();
  g_inventory.keyIndex.fill(-1);

  if (g_inventory.itemCount > 0) {
    if (!LoadKeyFile()) {
      RebuildInventoryIndex(false);
      g_inventory.keyFileDue = true;
      g_inventory.indexRebuilt = true;
    }
  } else {
    g_inventory.indexRebuilt = true;
  }

  // Set from a constant, since LoadListEntries passes over record 0. Entry -1 below becomes a line
  // of 39 blanks.
  SetEntryText(0, kSpecialOrderText);
  PutI16(InventoryEntry(0), 0);
  uint8_t* blankLine = InventoryEntry(-1);
  std::memset(blankLine, 0, kInventoryEntryBytes);
  SetEntryText(-1, std::string(kItemTextLength, ' '));
  // An empty inventory arrives here with slot 0 still at -1 from the fill, and ReadItem would then
  // refuse position 0.
  g_inventory.keyIndex[0] = 0;
}

void ReadItem(int position) {
  if (!CheckCurrentDrive()) return;
  // A position outside the list becomes -1, so that the one test of the record number catches it
  // together with an unused slot.
  int record = position >= 0 && position <= g_inventory.itemCount
                   ? g_inventory.keyIndex[size_t(position)]
                   : -1;
  if (!InventoryRecordOk(record)) {
    g_tk.errorFlag = 1;
    return;
  }
  uint8_t bytes[kItemBytes];
  // Unpacked after the whole record has arrived in a local buffer, so a failed read leaves g_item
  // as it was.
  if (ReadRecord(record, bytes)) g_item.Unpack(bytes);
}

void WriteItem() { WriteItemAt(CurrentItemPosition()); }

// The record is found through the index, so a new or moved item must be placed there before it is
// written.
void WriteItemAt(int position) {
  int record = position >= 0 && position <= g_inventory.itemCount
                   ? g_inventory.keyIndex[size_t(position)]
                   : -1;
  if (!InventoryRecordOk(record)) {
    g_tk.errorFlag = 1;
    return;
  }
  uint8_t bytes[kItemBytes];
  g_item.Pack(bytes);
  WriteRecord(record, bytes);
}

int ReopenInventory() {
  g_inventory.file.Close();  // an error of the close is of no interest
  return TheDisk().Open(kInventoryFile, &g_inventory.file);
}

void SaveInventoryKey() {
  // The item count decides how many slots are written, so callers bring it up to date first. Three
  // items give slots 0 to 3, or 8 bytes.
  const int n = g_inventory.itemCount;
  std::vector<uint8_t> bytes(size_t(n + 1) * 2);
  for (int p = 0; p <= n; ++p) PutI16(bytes.data() + 2 * p, g_inventory.keyIndex[size_t(p)]);
  for (;;) {
    int result = TheDisk().WriteWholeFile(kInventoryKeyFile, bytes);
    if (result == platform::kIoOk) return;
    if (!RetryDiskCall(result)) {
      g_tk.errorFlag = 1;
      return;
    }
  }
}

int FindIdPosition() {
  return FindIn(g_item.idCode.Str(), g_inventory.itemCount, CommandLetter() == 'E');
}

void PlaceInIndex(int result) { PlaceAt(result, CommandLetter() == 'E'); }

void SaveDueInventoryKey() {
  if (!g_inventory.keyFileDue) return;
  // Cleared before the write, so a failure is reported once through the error flag and a later
  // call does not repeat it.
  g_inventory.keyFileDue = false;
  SaveInventoryKey();
}

// An insertion sort: record i is placed among the i - 1 records already in order. It reads codes
// from the list entries and leaves the item records on disk alone, "$" prefixes included.
void RebuildInventoryIndex(bool save) {
  // During start-up the box stands on the banner; it is put back after.
  std::vector<uint8_t> underBox(size_t(7 * 28 * 2));
  bool screenUp = g_main.screenUp;
  if (!screenUp) SaveStrips(underBox.data(), 10, 16, 27, 28);
  ShowSortingNotice(2);
  // PlaceAt sets the cursor for each item it places, so the user's row is kept here and put back
  // after the loop.
  const int keptCursor = Cursor();
  const int n = g_inventory.itemCount;
  auto& index = g_inventory.keyIndex;
  index.fill(-1);
  index[0] = 0;
  g_inventory.rebuilding = true;
  for (int i = 1; i <= n; ++i) {
    PutText(14, 42, std::to_string(i));
    // PlaceAt raises the count by one and takes the result as the record number, so it must be i -
    // 1 here for record i to be placed.
    g_inventory.itemCount = i - 1;
    std::string id = EntryText(i).substr(0, 10);
    int t = FindIn(id, i - 1, false);
    while (t < 0) {
      // Ten "$" are as far as the prefixes go: such an item stays a
      // duplicate and goes right after its equal.
      if (id == std::string(kIdCodeLength, '$')) {
        t = -t + 1;
        break;
      }
      // The prefix pushes the text one character to the right: "ABC1234567" becomes "$ABC123456"
      // as a key, and the last character of the 39 falls off. The new key may match another item,
      // so it is searched again.
      SetEntryText(i, "$" + EntryText(i));
      id = EntryText(i).substr(0, 10);
      t = FindIn(id, i - 1, false);
    }
    PlaceAt(t, false);
  }
  g_inventory.rebuilding = false;
  g_inventory.itemCount = n;
  Cursor() = keptCursor;
  if (save) SaveInventoryKey();
  if (screenUp) {
    DrawInventoryPanelInCopy();
    RestoreWholeMainScreen();
  } else {
    RestoreStrips(underBox.data(), 10, 16, 27, 28);
  }
}

// With n = 5, p = 2 and record 3 in that slot, record 5 is copied over record 3, slots 3 to 5 move
// to 2 to 4, the slot that held 5 now says 3, and the file is cut to 1000 bytes: record 0 and four
// items.
void RemoveItem(int position) {
  const int p = position;
  const int n = g_inventory.itemCount;
  if (p < 1 || p > n) return;
  ShowSaving();
  auto& index = g_inventory.keyIndex;
  const int r = index[size_t(p)];
  // The file and the key file change together: the last record moves into
  // the hole, the file is cut and the keys are written again.
  Posting posting;
  if (!posting.Began()) return;
  posting.Keep(index);
  posting.Keep(g_inventory.itemCount);
  posting.Keep(Cursor());
  std::array<uint8_t, kInventoryEntryBytes> keptEntry;
  std::memcpy(keptEntry.data(), InventoryEntry(r), kInventoryEntryBytes);
  // Of the list entries just r is overwritten, so it is the one to put back. The bytes are
  // captured by value, as the entry itself will have changed by then.
  posting.PutBackWith([r, keptEntry] { std::memcpy(InventoryEntry(r), keptEntry.data(), kInventoryEntryBytes); });
  g_tk.errorFlag = 0;
  // When the item is itself the last record, cutting the file is enough. Otherwise the last record
  // must be copied before the cut removes it.
  if (r != n) {
    uint8_t bytes[kItemBytes];
    if (!ReadRecord(n, bytes) || !WriteRecord(r, bytes)) return;
    std::memcpy(InventoryEntry(r), InventoryEntry(n), kInventoryEntryBytes);
  }
  for (int k = p; k < n; ++k) index[size_t(k)] = index[size_t(k + 1)];
  // Finds the slot of the record that was moved and gives it the new number. If r was the last
  // record, no slot holds n any more and nothing changes.
  for (int q = 1; q < n; ++q) {
    if (index[size_t(q)] == n) {
      index[size_t(q)] = int16_t(r);
      break;
    }
  }
  index[size_t(n)] = -1;
  auto& f = g_inventory.file;
  if (f.Seek(int64_t(n) * kItemBytes) != platform::kIoOk || f.Truncate() != platform::kIoOk) return;
  // Lowered before SaveInventoryKey, which writes slots 0 to itemCount.
  g_inventory.itemCount = n - 1;
  if (p > g_inventory.itemCount) --Cursor();
  SaveInventoryKey();
  if (g_tk.errorFlag != 0 || !posting.Commit()) return;
  auto& pages = InventoryPages();
  // The page is released after the commit, because putting the old entry back could still need it.
  if (pages.pageCount() > 1 && g_inventory.itemCount / kListEntriesPerPage < pages.lastPage()) {
    pages.ReleaseLastPage();
  }
  DrawInventoryPanelInCopy();
}

void SetInventoryPosition(int position) {
  int c = position - Top();
  if (c >= 0 && c < kPanelRows) {
    Cursor() = c;
  } else {
    // The cursor keeps its row, so the top can become negative: position 2 with cursor row 5 gives
    // -3. DrawInventoryPanelInCopy turns that into top 0 and cursor 2.
    Top() = position - Cursor();
  }
}

// Drawing is switched to the main-screen copy and the former targets are put back at the end, so a
// window on the screen stays as it is.
void DrawInventoryPanelInCopy() {
  uint8_t* target = g_scr.drawTarget;
  int listTarget = g_lists.target;
  g_scr.drawTarget = g_scr.mainCopy.data();
  g_lists.target = kInventoryList;
  // Bring top and cursor into range, keeping the current item under the
  // highlight where the list allows.
  const int n = g_inventory.itemCount;
  int used = std::min(kPanelRows, n + 1);
  int maxTop = n + 1 - used;
  int& top = Top();
  int& cursor = Cursor();
  int position = std::clamp(top + cursor, 0, n);
  cursor = std::clamp(cursor, 0, kPanelRows - 1);
  top = position - cursor;
  if (top < 0) {
    cursor += top;
    top = 0;
  }
  // What the top gives up the cursor gains, so the position stays the same. With n = 20 the
  // highest top is 12: top 15 and cursor 2 become 12 and 5, still position 17.
  if (top > maxTop) {
    cursor += top - maxTop;
    top = maxTop;
  }
  cursor = std::clamp(cursor, 0, std::min(kPanelRows - 1, n));
  DrawList();
  const auto& g = Geometry(kInventoryList);
  // Rows without the cursor are set to the normal colour too, which removes the highlight from its
  // former row.
  for (int row = 0; row < g.rows; ++row) {
    FillAttr(g.firstRow + row, g.highlightCol, g.highlightWidth,
             row == cursor ? ListHighlightAttr(kInventoryList) : ListNormalAttr(kInventoryList));
  }
  DrawLinkLine(0);
  g_lists.target = listTarget;
  g_scr.drawTarget = target;
}

void RedrawInventoryPanel() {
  // The copy is taken from the screen first, so that putting it back changes nothing but the
  // panel.
  SaveMainScreen();
  DrawInventoryPanelInCopy();
  RestoreMainScreen();
}

void ResetInventoryState() {
  // The file may belong to a platform that is gone: dropping it closes the
  // descriptor without asking the platform.
  g_inventory = InventoryState{};
  // A fresh array holds zeros, and 0 is the record number of the special-order item, so unused
  // slots need -1.
  g_inventory.keyIndex.fill(-1);
  g_item = InventoryItem{};
}

}  // namespace vma
