// The inventory file and its key index: the record layout, loading (with
// missing, short or unsound key files and odd file sizes), the ID-code
// search, placing added and edited items, the rebuild with duplicate codes,
// removal, the 260-item limit, and the timing of start-up and look-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/program.h"
#include "inventory/inventory_file.h"
#include "inventory_test_fixture.h"
#include "tui/messages.h"

namespace vma::test {
namespace {

using InventoryFileTest = InventoryFixture;

// The load as start-up makes it: a rebuilt key file is written after it.
void LoadAsAtStartUp() {
  LoadInventory();
  SaveDueInventoryKey();
}

TEST_F(InventoryFileTest, RecordFieldsSitAtTheirOffsetsAndRoundTrip) {
  std::vector<uint8_t> bytes(200);
  // Every byte gets a value of its own, since 7 is odd and there are fewer than 256 of them. A
  // byte that Unpack or Pack drops or puts elsewhere therefore shows up in the final comparison.
  for (int i = 0; i < 200; ++i) bytes[size_t(i)] = uint8_t(i * 7 + 3);
  Real48::Of(12.5).ToBytes(&bytes[0]);
  Real48::Of(20.0).ToBytes(&bytes[6]);
  Real48::Of(29.95).ToBytes(&bytes[12]);
  PutU16(&bytes[18], 65535);
  PutU16(&bytes[20], 7);
  // The sales counters are 16-bit, 13 to a year (twelve months and the year), from byte 22 on.
  // Counter m of year y sits at 22 + 26 * y + 2 * m, so sales[4][12] is at 22 + 104 + 24 = 150.
  PutI16(&bytes[22], -3);  // January
  PutI16(&bytes[46], 41);  // the year
  PutI16(&bytes[48], 5);   // January of the year before
  PutI16(&bytes[150], 9);  // the year, four years back
  bytes[152] = ' ';
  bytes[153] = '7';
  PutI16(&bytes[158], 42);
  // These are the length bytes of the two strings. The ID-code takes 160 to 170 and the
  // description 171 to 199, which ends the 200-byte record.
  bytes[160] = 10;
  bytes[171] = 28;
  InventoryItem item;
  item.Unpack(bytes.data());
  EXPECT_DOUBLE_EQ(item.Price(kCostPrice).ToDouble(), 12.5);
  EXPECT_DOUBLE_EQ(item.Price(kWholesalePrice).ToDouble(), 20.0);
  EXPECT_EQ(item.stockLevel, 65535);
  EXPECT_EQ(item.reorderLevel, 7);
  EXPECT_EQ(item.Sold(1), -3);
  EXPECT_EQ(item.Sold(kYearCounter), 41);
  EXPECT_EQ(item.sales[1][0], 5);
  EXPECT_EQ(item.sales[4][12], 9);
  EXPECT_EQ(item.aisle[1], '7');
  EXPECT_EQ(item.supplier, 42);
  std::vector<uint8_t> again(200);
  item.Pack(again.data());
  EXPECT_EQ(again, bytes);  // filler bytes of the strings included
}

TEST_F(InventoryFileTest, NewInstallationCreatesTheZeroRecordAndNoKeyFile) {
  LoadAsAtStartUp();
  // Record 0 is no item: a file of N items has N + 1 records, and a new one consists of that zero
  // record alone.
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), std::vector<uint8_t>(200, 0));
  EXPECT_FALSE(dir.Exists("INVENTRY.KEY"));
  EXPECT_EQ(g_inventory.itemCount, 0);
  // The index counts as rebuilt although no key file is written for an empty inventory.
  EXPECT_TRUE(g_inventory.indexRebuilt);
  EXPECT_EQ(HighestPosition(kInventoryList), 0);
  EXPECT_EQ(ItemRowText(0), "     ***    Special Order    ***       ");
}

TEST_F(InventoryFileTest, LoadTakesEntriesFromTheRecordsAndOrderFromTheKeyFile) {
  // The slot at position p holds a record number. Here position 1 is record 2 (APPLE), position 2
  // is record 3 (BOLT) and position 3 is record 1 (CHAIR).
  WriteFiles({{"CHAIR", "Oak chair", 3, 17}, {"APPLE", "Red apple"}, {"BOLT", "Hex bolt"}},
             {0, 2, 3, 1});
  LoadAsAtStartUp();
  EXPECT_FALSE(g_inventory.indexRebuilt);
  ASSERT_EQ(g_inventory.itemCount, 3);
  EXPECT_EQ(ItemRowText(1), Id("APPLE") + " " + "Red apple                   ");
  EXPECT_EQ(ItemRowText(3).size(), 39u);
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("APPLE"), Id("BOLT"), Id("CHAIR")}));
  // The entry is bytes 158-199 of the record: supplier number first.
  const uint8_t* entry = InventoryEntry(1);
  // InventoryEntry goes by record number, not list position: entry 1 is CHAIR with supplier 17,
  // although CHAIR stands third in the list.
  EXPECT_EQ(GetI16(entry), 17);
  // In memory the two strings are joined into one row text of 10 + 1 + 28 = 39 characters. Its
  // length replaces the code's own, and a blank replaces the description's length byte at entry
  // offset 13.
  EXPECT_EQ(entry[2], 39);
  EXPECT_EQ(entry[13], ' ');
  EXPECT_EQ(ItemRowText(0), kSpecialOrderText);
}

TEST_F(InventoryFileTest, MissingOrUnsoundKeyFileIsRebuiltFromTheRecords) {
  const std::vector<ItemSpec> items = {{"CHAIR"}, {"APPLE"}, {"BOLT"}};
  struct Case {
    const char* what;
    std::vector<int16_t> key;
    bool present;
  } cases[] = {
      {"missing", {}, false},
      {"short", {0, 2, 3}, true},
      {"one slot too many", {0, 2, 3, 1, 1}, true},
      {"slot above N", {0, 2, 4, 1}, true},
      {"slot 0 in the items", {0, 2, 0, 1}, true},
      {"negative slot", {0, 2, -1, 1}, true},
      {"duplicate slot", {0, 2, 2, 1}, true},
      {"slot 0 not 0", {1, 2, 3, 1}, true},
      {"odd size", {}, true},
      {"every record once, out of order", {0, 1, 2, 3}, true},
  };
  // A key file is accepted when it has N + 1 slots, starts with 0, names every record once and
  // puts the codes in order. Each case breaks one of these rules, and all must end in the same
  // index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The inventory and its list pages are global, so each case clears what the one before has
    // loaded.
    ResetInventoryState();
    ResetListPages();
    dir.Write("INVENTRY.VMA", InventoryBytes(items));
    // The previous case left a freshly rebuilt key file behind, which must not serve this one.
    std::remove(dir.File("INVENTRY.KEY").c_str());
    if (c.present) {
      auto bytes = KeyBytes(c.key);
      // Whole slots cannot make an odd size, so this case writes three raw bytes instead.
      if (c.key.empty()) bytes = {0, 0, 2};
      dir.Write("INVENTRY.KEY", bytes);
    }
    LoadAsAtStartUp();
    EXPECT_TRUE(g_inventory.indexRebuilt);
    EXPECT_EQ(Order(), (std::vector<std::string>{Id("APPLE"), Id("BOLT"), Id("CHAIR")}));
    EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 3, 1}));
    EXPECT_EQ(dir.Size("INVENTRY.VMA"), 800);  // no item lost
  }
}

TEST_F(InventoryFileTest, FileSizeNotAMultipleOf200LoadsItsWholeRecords) {
  auto bytes = InventoryBytes({{"BBB"}, {"AAA"}});
  // The file is now 657 bytes: three whole records, of which record 0 is no item, and 57 bytes
  // that belong to none.
  bytes.resize(bytes.size() + 57, 0xEE);  // a torn third record
  dir.Write("INVENTRY.VMA", bytes);
  LoadAsAtStartUp();
  EXPECT_EQ(g_inventory.itemCount, 2);
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("AAA"), Id("BBB")}));
  // A new item is written whole over the torn end.
  g_item = InventoryItem::Blank();
  g_item.idCode.Set(Id("CCC"));
  // The search must come before the placing, since its result is where the new slot goes;
  // WriteItem then stores g_item under the record number that the index gives it.
  PlaceInIndex(FindIdPosition());
  WriteItem();
  auto after = dir.Read("INVENTRY.VMA");
  // Record 3 starts at byte 600, where the torn part began, so the file ends at 800 without a gap.
  ASSERT_EQ(after.size(), 800u);
  EXPECT_EQ(RecordId(after, 3), Id("CCC"));
}

TEST_F(InventoryFileTest, RebuildWithDuplicateCodesPrefixesDollarsInMemoryOnly) {
  dir.Write("INVENTRY.VMA", InventoryBytes({{"WIDGET", "First"}, {"WIDGET", "Second"}, {"ABC"}}));
  LoadAsAtStartUp();
  ASSERT_EQ(g_inventory.itemCount, 3);
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("$WIDGET"), Id("ABC"), Id("WIDGET")}));
  // The later record's entry: "$" and the first nine characters of its code.
  EXPECT_EQ(ItemRowText(1).substr(0, 10), "$" + Id("WIDGET").substr(0, 9));
  // The "$" goes in front of the whole 39-character row. The description moves one place to the
  // right and the row's last character is cut off.
  EXPECT_EQ(ItemRowText(1), ("$" + Id("WIDGET") + " Second" + std::string(22, ' ')).substr(0, 39));
  auto file = dir.Read("INVENTRY.VMA");
  EXPECT_EQ(RecordId(file, 2), Id("WIDGET"));
  // "$" sorts before the letters, so record 2 comes first, then ABC, then the untouched WIDGET of
  // record 1.
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 3, 1}));
}

TEST_F(InventoryFileTest, TwoDollarsWhenThePrefixedCodeIsTakenToo) {
  // The second X becomes $X. The third finds $X taken as well and gets another "$".
  dir.Write("INVENTRY.VMA", InventoryBytes({{"X"}, {"X"}, {"X"}}));
  LoadAsAtStartUp();
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("$$X"), Id("$X"), Id("X")}));
}

// Once ten "$" fill the code no prefix can make it unique: the item is
// placed after its equal instead of searching for ever.
TEST_F(InventoryFileTest, RebuildEndsWhenDollarsCanNoLongerMakeACodeUnique) {
  // Twelve is the smallest number that gets there: the first eleven items take X with none to ten
  // dollars in front, the last of them having pushed the X out, and the twelfth finds no free
  // code.
  struct Case {
    const char* what;
    std::vector<ItemSpec> items;
  } cases[] = {
      {"twelve items with one code", std::vector<ItemSpec>(12, ItemSpec{"X"})},
      {"two codes of ten dollars", {{"$$$$$$$$$$"}, {"$$$$$$$$$$"}, {"A"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInventoryState();
    ResetListPages();
    dir.Write("INVENTRY.VMA", InventoryBytes(c.items));
    std::remove(dir.File("INVENTRY.KEY").c_str());
    LoadAsAtStartUp();
    const int n = int(c.items.size());
    ASSERT_EQ(g_inventory.itemCount, n);
    auto order = Order();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    auto key = KeySlots(dir.Read("INVENTRY.KEY"));
    ASSERT_EQ(key.size(), size_t(n + 1));
    // Slot 0 stays out of the sort. If the others then read 1 to n, no record was lost or listed
    // twice.
    std::sort(key.begin() + 1, key.end());
    for (int pos = 1; pos <= n; ++pos) EXPECT_EQ(key[size_t(pos)], pos);  // every record once
  }
}

TEST_F(InventoryFileTest, FindIdPositionGivesTheMatchOrTheInsertionPoint) {
  // Ten items, so the search takes real jumps (step 3).
  std::vector<ItemSpec> items;
  // The codes are every second letter, B at position 1 to T at position 10, so a letter between
  // two of them tests an insertion point.
  std::vector<int16_t> key = {0};
  for (int i = 0; i < 10; ++i) {
    items.push_back({std::string(1, char('B' + 2 * i))});  // B D F ... T
    key.push_back(int16_t(i + 1));
  }
  WriteFiles(items, key);
  LoadAsAtStartUp();
  // A match gives its position negated, anything else a place to insert. For a new item that is
  // the final position: C goes to 2. For an edit it is the position after which the item goes, one
  // less: E gives 2, A gives 0. An edited item meeting its own code gets its own position, as J at
  // 5 does, while J typed into item 2 clashes and gives -5.
  struct Case {
    const char* code;
    int letter;
    int position;  // current position for an edit
    int result;
  } cases[] = {
      {"A", 'I', 0, 1},   {"B", 'I', 0, -1},  {"C", 'I', 0, 2},   {"H", 'I', 0, -4},
      {"I", 'I', 0, 5},   {"T", 'I', 0, -10}, {"Z", 'I', 0, 11},  {"B", 'I', 0, -1},
      {"S", 'I', 0, 10},  {"E", 'E', 1, 2},   {"A", 'E', 5, 0},   {"J", 'E', 5, 5},
      {"J", 'E', 2, -5},   {"Z", 'E', 3, 10},  {"F", 'E', 3, 3},   {"F", 'E', 4, -3},
      {"B   ", 'Q', 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + char(c.letter));
    g_tk.panelChar = c.letter;
    // The current position is top plus cursor, so with top at 0 the cursor alone sets it.
    g_lists.top[kInventoryList] = 0;
    g_lists.cursor[kInventoryList] = c.position;
    g_item.idCode.Set(Id(c.code));
    EXPECT_EQ(FindIdPosition(), c.result);
  }
}

TEST_F(InventoryFileTest, ASmallestNewItemGoesToPosition1AsTheLastRecord) {
  // The key puts KKK first, then MMM and ZZZ, so the new AAA has to go in front of every item.
  WriteFiles({{"MMM"}, {"KKK"}, {"ZZZ"}}, {0, 2, 1, 3});
  LoadAsAtStartUp();
  g_tk.panelChar = 'I';
  g_item = InventoryItem::Blank();
  g_item.idCode.Set(Id("AAA"));
  g_item.description.Set("First of all                ");
  g_item.supplier = 9;
  int t = FindIdPosition();
  EXPECT_EQ(t, 1);
  PlaceInIndex(t);
  // Placing the item also moves the highlight to it.
  EXPECT_EQ(CurrentItemPosition(), 1);
  WriteItem();
  SaveInventoryKey();
  EXPECT_EQ(g_inventory.itemCount, 4);
  // The new item becomes record 4 at the end of the file, and only the slots move: 4 goes in at
  // position 1 and the other three shift down by one.
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 4, 2, 1, 3}));
  auto file = dir.Read("INVENTRY.VMA");
  ASSERT_EQ(file.size(), 1000u);
  EXPECT_EQ(RecordId(file, 4), Id("AAA"));
  EXPECT_EQ(ItemRowText(1), Id("AAA") + " First of all                ");
  EXPECT_EQ(GetI16(InventoryEntry(4)), 9);
}

TEST_F(InventoryFileTest, EditingAnIdCodeMovesItsSlotPastItsNeighbours) {
  // Records stay where they are in the file and only slots move. In the first case AAA becomes
  // EEE: slots 2, 3 and 4 each move up one position and slot 1 goes in at position 4.
  struct Case {
    const char* what;
    int position;
    const char* newCode;
    std::vector<std::string> order;
    std::vector<int16_t> key;
  } cases[] = {
      {"down past two", 1, "EEE", {"BBB", "CCC", "DDD", "EEE"}, {0, 2, 3, 4, 1}},
      {"down by one", 2, "CCD", {"AAA", "CCC", "CCD", "DDD"}, {0, 1, 3, 2, 4}},
      {"up past two", 4, "ABC", {"AAA", "ABC", "BBB", "CCC"}, {0, 1, 4, 2, 3}},
      {"up to the top", 3, "0", {"0", "AAA", "BBB", "DDD"}, {0, 3, 1, 2, 4}},
      {"unchanged code", 2, "BBB", {"AAA", "BBB", "CCC", "DDD"}, {0, 1, 2, 3, 4}},
      {"new code, same place", 2, "BAA", {"AAA", "BAA", "CCC", "DDD"}, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInventoryState();
    ResetListPages();
    WriteFiles({{"AAA"}, {"BBB"}, {"CCC"}, {"DDD"}}, {0, 1, 2, 3, 4});
    LoadAsAtStartUp();
    g_tk.panelChar = 'E';
    g_lists.top[kInventoryList] = 0;
    g_lists.cursor[kInventoryList] = c.position;
    // The whole record is read into g_item before its code is changed, because WriteItem stores
    // the complete item, not just the code.
    ReadItem(c.position);
    ASSERT_EQ(g_tk.errorFlag, 0);
    g_item.idCode.Set(Id(c.newCode));
    int t = FindIdPosition();
    // A negative result would mean that another item has the code, and PlaceInIndex needs a real
    // place. Zero is valid and means the top of the list.
    ASSERT_GE(t, 0);
    PlaceInIndex(t);
    WriteItem();
    SaveInventoryKey();
    std::vector<std::string> expected;
    for (auto& code : c.order) expected.push_back(Id(code));
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), c.key);
    // The highlight has followed the item to its new position.
    EXPECT_EQ(ItemRowText(CurrentItemPosition()).substr(0, 10), Id(c.newCode));
    EXPECT_EQ(dir.Size("INVENTRY.VMA"), 1000);
  }
}

TEST_F(InventoryFileTest, RemovingAnItemMovesTheLastRecordIntoTheHole) {
  struct Case {
    const char* what;
    int position;
    std::vector<std::string> records;  // ID-codes of records 1 to N-1 afterwards
    std::vector<int16_t> key;
  } cases[] = {
      // Records: 1 CCC, 2 AAA, 3 DDD, 4 BBB; order AAA BBB CCC DDD.
      {"the last record", 2, {"CCC", "AAA", "DDD"}, {0, 2, 1, 3}},
      {"an earlier record", 1, {"CCC", "BBB", "DDD"}, {0, 2, 1, 3}},
      {"the first record", 3, {"BBB", "AAA", "DDD"}, {0, 2, 1, 3}},
  };
  // The slots start as 0, 2, 4, 1, 3. Removing position 1 takes out record 2, leaving 0, 4, 1, 3.
  // Record 4 (BBB) is copied into the hole, so its slot 4 becomes 2, giving 0, 2, 1, 3. When
  // position 2 goes, the record removed is the last one and nothing needs to be copied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInventoryState();
    ResetListPages();
    WriteFiles({{"CCC"}, {"AAA"}, {"DDD"}, {"BBB"}}, {0, 2, 4, 1, 3});
    LoadAsAtStartUp();
    g_lists.top[kInventoryList] = 0;
    g_lists.cursor[kInventoryList] = c.position;
    RemoveItem(c.position);
    EXPECT_EQ(g_inventory.itemCount, 3);
    auto file = dir.Read("INVENTRY.VMA");
    ASSERT_EQ(file.size(), 800u);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(RecordId(file, r), Id(c.records[size_t(r - 1)])) << r;
    auto key = KeySlots(dir.Read("INVENTRY.KEY"));
    EXPECT_EQ(key.size(), 4u);
    // Record 4 no longer exists, so a slot still naming it would point past the end of the file.
    for (int pos = 1; pos <= 3; ++pos) EXPECT_LT(key[size_t(pos)], 4);
    // Whatever record moved, the list reads in order from the key.
    std::vector<std::string> order;
    for (int pos = 1; pos <= 3; ++pos) order.push_back(RecordId(file, key[size_t(pos)]));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(Order(), order);
    // The slot given up behind the last position is marked with -1.
    EXPECT_EQ(g_inventory.keyIndex[4], -1);
  }
}

TEST_F(InventoryFileTest, RemovingTheLastPositionMovesTheCursorUp) {
  WriteFiles({{"AAA"}, {"BBB"}}, {0, 1, 2});
  LoadAsAtStartUp();
  g_lists.cursor[kInventoryList] = 2;
  // Position 2 disappears with its item, so the highlight drops to 1, and after the next removal
  // to 0, the special-order row that cannot be removed with the items.
  RemoveItem(2);
  EXPECT_EQ(CurrentItemPosition(), 1);
  RemoveItem(1);
  EXPECT_EQ(CurrentItemPosition(), 0);
  EXPECT_EQ(g_inventory.itemCount, 0);
  EXPECT_EQ(dir.Size("INVENTRY.VMA"), 200);
  // An emptied inventory keeps record 0 in the file and its one slot in the key file.
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0}));
}

std::vector<ItemSpec> ManyItems(int count) {
  std::vector<ItemSpec> items;
  for (int i = 0; i < count; ++i) {
    char code[11];
    // 7919 shares no factor with 100000, so the codes do not repeat at these counts. They also
    // come out of order: item 12 is IT95028 and item 13 wraps to IT02947, which gives a rebuild
    // real sorting to do.
    std::snprintf(code, sizeof code, "IT%05d", (i * 7919) % 100000);
    items.push_back({code, "Item"});
  }
  return items;
}

TEST_F(InventoryFileTest, PagesFollowTheItemCountUpAndDown) {
  dir.Write("INVENTRY.VMA", InventoryBytes(ManyItems(21)));
  LoadAsAtStartUp();
  EXPECT_EQ(InventoryPages().pageCount(), 3);  // 10 counted per page
  g_lists.cursor[kInventoryList] = 0;
  // Position 1 is removed each time because the next item moves up into it. Eleven removals leave
  // 10 of the 21.
  for (int i = 0; i < 11; ++i) RemoveItem(1);
  EXPECT_EQ(g_inventory.itemCount, 10);
  // Entries 0-10 fit page 0.
  EXPECT_EQ(InventoryPages().pageCount(), 1);
  EXPECT_EQ(Order().size(), 10u);
}

TEST_F(InventoryFileTest, A261stRecordEndsTheStartUpWithNoFileRoom) {
  dir.Write("INVENTRY.VMA", InventoryBytes(ManyItems(261)));
  // The key is scripted beforehand because the message waits for it inside LoadInventory, which
  // then ends by an exception.
  p->Press("Enter");  // closes "Insufficient File Room"
  EXPECT_THROW(LoadInventory(), ProgramExit);
  // The refused file keeps its size: 261 items and record 0.
  EXPECT_EQ(dir.Size("INVENTRY.VMA"), 262 * 200);
}

TEST_F(InventoryFileTest, AFailedRecordWriteIsReportedAndLeavesTheFile) {
  WriteFiles({{"AAA"}}, {0, 1});
  LoadAsAtStartUp();
  // The fault hits writes to the inventory file alone, so the ReadItem below still works.
  p->disk().SetFault([](platform::DiskOp op, const std::string& name) {
    return op == platform::DiskOp::Write && name == "INVENTRY.VMA" ? platform::kIoDiskFull : 0;
  });
  p->Press("Enter");  // "Disk Drive is FULL - Press any key"
  // The flag is cleared so that the 1 found later must come from the failed write.
  g_tk.errorFlag = 0;
  ReadItem(1);
  g_item.stockLevel = 5;
  g_lists.cursor[kInventoryList] = 1;
  WriteItem();
  EXPECT_EQ(g_tk.errorFlag, 1);
  // Record 1 starts at byte 200 and its stock level is at offset 18. It still reads 0, so the 5
  // did not reach the disk.
  EXPECT_EQ(GetU16(&dir.Read("INVENTRY.VMA")[200 + 18]), 0);
}

// Start-up with a full inventory and one look-up by ID-code; run by hand
// with --gtest_also_run_disabled_tests --gtest_filter='InventoryBench.*'.
using InventoryBench = InventoryFixture;

TEST_F(InventoryBench, DISABLED_StartUpAndLookUp) {
  auto items = ManyItems(260);
  dir.Write("INVENTRY.VMA", InventoryBytes(items));
  using Clock = std::chrono::steady_clock;
  constexpr int kLoads = 200;
  double rebuildMs = 0, loadMs = 0;
  for (int i = 0; i < kLoads; ++i) {
    ResetInventoryState();
    ResetListPages();
    // Without the key file the first load has to rebuild and write it; the second load then finds
    // it and is timed apart.
    std::remove(dir.File("INVENTRY.KEY").c_str());
    auto t0 = Clock::now();
    LoadAsAtStartUp();  // no key file: the index is rebuilt and written
    auto t1 = Clock::now();
    ResetInventoryState();
    ResetListPages();
    LoadAsAtStartUp();  // the key file of the run before
    auto t2 = Clock::now();
    rebuildMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    loadMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  ASSERT_EQ(g_inventory.itemCount, 260);
  constexpr int kLookUps = 200000;
  long found = 0;
  // In this mode a match is reported as a negative position, which the loop counts.
  g_tk.panelChar = 'Q';
  auto t0 = Clock::now();
  for (int i = 0; i < kLookUps; ++i) {
    g_item.idCode.Set(Id(items[size_t(i % 260)].id));
    // The sum proves that every look-up found its item, and using the result keeps the loop from
    // being optimised away. The time includes building the padded code.
    found += FindIdPosition() < 0;
  }
  auto t1 = Clock::now();
  EXPECT_EQ(found, kLookUps);
  double lookUpUs = std::chrono::duration<double, std::micro>(t1 - t0).count() / kLookUps;
  std::printf("start-up load of 260 items: %.3f ms with INVENTRY.KEY, %.3f ms rebuilding it\n",
              loadMs / kLoads, rebuildMs / kLoads);
  std::printf("one look-up by ID-code among 260 items: %.3f us\n", lookUpUs);
}

}  // namespace
}  // namespace vma::test
