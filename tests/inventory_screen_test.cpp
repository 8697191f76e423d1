// The inventory window and the inventory panel's commands, driven with
// scripted keys over a start-up-like state: the add and edit form for the
// Manager and the Clerk, the ID-code rules, the look-up, the stock
// adjustment and the deletion.
#include <gtest/gtest.h>

#include <filesystem>

#include "inventory/inventory_file.h"
#include "inventory/inventory_screen.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "inventory_test_fixture.h"
#include "tui/keyboard.h"

namespace vma::test {
namespace {

// Drives the inventory commands from queued keys to their results on disk and on the screen. A
// test may write byte images of the two files; Start loads them and draws the main screen, Command
// puts a letter into g_tk, and InventoryPanelCommand, EditItem or LookUpId then consumes the keys.
// The keys must be queued before that call, since it runs to its end in the same thread. When the
// script runs dry, ScriptEnded is thrown and StopsWaiting turns it into true, leaving the open
// form or message on the screen for inspection.
class InventoryScreenTest : public InventoryFixture {
 protected:
  // Loads the files and puts the main screen up with the cursor on a
  // position of the inventory panel.
  void Start(int position = 0) {
    LoadInventory();
    // Puts an index rebuilt during loading onto the disk, so that a test can read the sorted
    // INVENTRY.KEY straight after Start.
    SaveDueInventoryKey();
    MainScreenUp();
    // With the top at 0 the cursor equals the position: position 0 is the special-order line on
    // screen row 15, position 1 the first item on row 16.
    g_lists.top[kInventoryList] = 0;
    g_lists.cursor[kInventoryList] = position;
  }
  // A command as the panel loop starts it: the key results of its letter.
  void Command(char letter) {
    g_tk.character = letter;
    g_tk.rawChar = letter;
    // Cleared on each call, so a test of an Alt key must set its scan code after Command, not
    // before.
    g_tk.scanCode = 0;
    g_tk.panelChar = letter;
  }
  // Reads the file afresh on each call, so it shows what was saved and not what is in memory. r
  // counts records in file order, with record 0 as the zero header; the file must be at least 200
  // * (r + 1) bytes long.
  std::vector<uint8_t> Record(int r) {
    auto file = dir.Read("INVENTRY.VMA");
    return std::vector<uint8_t>(file.begin() + 200 * r, file.begin() + 200 * (r + 1));
  }
  uint16_t StockOf(int r) { return GetU16(&Record(r)[18]); }
  std::string Str(const std::vector<uint8_t>& r, int offset, int n) {
    return std::string(r.begin() + offset, r.begin() + offset + n);
  }
};

TEST_F(InventoryScreenTest, ManagerAddsAnItemThroughEveryField) {
  Start();
  Command('I');
  p->Type("cup01");
  p->Press("Enter");
  p->Type("Blue china cup");
  p->Press("Enter");
  p->Type("42");
  p->Press("Enter");
  // The three places are two columns each, filled from the right and in upper case: "b" becomes "
  // B" and "c3" fills its field, which gives the six bytes " 1 BC3" at offset 152.
  for (const char* place : {"1", "b", "c3"}) {
    p->Type(place);
    p->Press("Enter");
  }
  p->Type("12");
  p->Press("Enter");
  p->Type("4");
  p->Press("Enter");
  p->Type("1.25");
  p->Press("Enter");
  p->Type("2");
  p->Press("Enter");
  p->Type("3.5");
  // F3 saves from the field being edited, so the 3.5 has to be taken without an Enter after it.
  p->Press("F3");
  ASSERT_TRUE(InventoryPanelCommand());
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(dir.Size("INVENTRY.VMA"), 400);
  // The key file is a row of 16-bit slots, low byte first: slot 0 holds 0 and slot 1 names record
  // 1.
  EXPECT_EQ(dir.Read("INVENTRY.KEY"), (std::vector<uint8_t>{0, 0, 1, 0}));
  auto r = Record(1);
  // The three prices are sums of powers of two, so they survive the six-byte format exactly and
  // can be compared without a tolerance.
  EXPECT_EQ(Real48::FromBytes(&r[0]).ToDouble(), 1.25);
  EXPECT_EQ(Real48::FromBytes(&r[6]).ToDouble(), 2.0);
  EXPECT_EQ(Real48::FromBytes(&r[12]).ToDouble(), 3.5);
  EXPECT_EQ(GetU16(&r[18]), 12);
  EXPECT_EQ(GetU16(&r[20]), 4);
  EXPECT_EQ(Str(r, 152, 6), " 1 BC3");  // "1" typed as aisle is stored " 1"
  EXPECT_EQ(GetI16(&r[158]), 42);
  EXPECT_EQ(r[160], 10);
  EXPECT_EQ(Str(r, 161, 10), "CUP01     ");
  EXPECT_EQ(r[171], 28);
  EXPECT_EQ(Str(r, 172, 28), "Blue china cup              ");
  // The panel lists it, upper case, at the cursor; the windows are gone.
  EXPECT_EQ(CurrentItemPosition(), 1);
  EXPECT_EQ(p->Text(16, 2, 39), "CUP01      Blue china cup              ");
  EXPECT_EQ(p->Attr(16, 2), Bright(6));
  EXPECT_EQ(p->Attr(15, 2), Normal(1));
  EXPECT_EQ(p->Text(2, 1, 9), "  ID-Code");
  EXPECT_EQ(p->Text(25, 1, 7), "F1=Help");
  EXPECT_EQ(p->Text(24, 17, 5), "    1");
  EXPECT_EQ(p->Text(24, 26, 5), "    1");
  // The stored copy of the main screen needs the new row as well; otherwise restoring it after a
  // later window would bring the old row back.
  EXPECT_EQ(g_scr.mainCopy[size_t(CellOffset(16, 2))], 'C');
}

TEST_F(InventoryScreenTest, NewItemsTakeTheirPlaceInIdCodeOrder) {
  WriteFiles({{"BBB"}, {"DDD"}}, {0, 1, 2});
  Start();
  // The codes go to the middle, the front and the end of the order. Records are only appended, as
  // 3 (CCC), 4 (AAA) and 5 (EEE), while the key slots are shifted, so the sorted order AAA, BBB,
  // CCC, DDD, EEE reads 4, 1, 3, 2, 5.
  for (const char* code : {"ccc", "aaa", "eee"}) {
    Command('I');
    p->Type(code);
    p->Press("F3");
    InventoryPanelCommand();
  }
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("AAA"), Id("BBB"), Id("CCC"), Id("DDD"), Id("EEE")}));
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 4, 1, 3, 2, 5}));
  EXPECT_EQ(CurrentItemPosition(), 5);
  for (int row = 0; row < 6; ++row) EXPECT_EQ(p->Text(15 + row, 2, 3), ItemRowText(row).substr(0, 3));
}

TEST_F(InventoryScreenTest, AnItemSavedOffThePanelIsBroughtIntoView) {
  std::vector<ItemSpec> items;
  std::vector<int16_t> key = {0};
  for (int i = 1; i <= 20; ++i) {
    items.push_back({"M" + std::to_string(10 + i)});
    key.push_back(int16_t(i));
  }
  WriteFiles(items, key);
  Start(2);
  Command('I');
  p->Type("zzz");
  p->Press("F3");
  InventoryPanelCommand();
  EXPECT_EQ(CurrentItemPosition(), 21);
  // The list has 22 lines, the special-order line and 21 items, and the panel shows 9 (rows 15 to
  // 23), so the last page starts at 22 - 9 = 13. Position 21 then falls on row 15 + 21 - 13 = 23.
  EXPECT_EQ(g_lists.top[kInventoryList], 13);  // the last page of the list
  EXPECT_EQ(p->Text(23, 2, 3), "ZZZ");
  EXPECT_EQ(p->Attr(23, 2), Bright(6));
  // Row 17 held the cursor before the command (15 + 2); its highlight must not stay behind after
  // the jump.
  EXPECT_EQ(p->Attr(17, 2), Normal(1));
}

TEST_F(InventoryScreenTest, ClerkFormCyclesFromShelfBackToTheIdCode) {
  g_status.accessLevel = kClerk;
  Start();
  Command('I');
  p->Type("abc");
  for (int field = 0; field < 6; ++field) p->Press("Enter");  // ID-code to shelf
  // The sixth Enter leaves the shelf. For the Clerk it leads back to the ID-code at row 3, column
  // 31, where the Manager would go on to the stock level.
  EXPECT_TRUE(StopsWaiting([] { EditItem(); }));
  EXPECT_EQ(p->CursorRow(), 3);
  EXPECT_EQ(p->CursorCol(), 31);
  EXPECT_EQ(p->Text(11, 19, 22), std::string(22, ' '));  // no cost line
  EXPECT_EQ(p->Text(12, 19, 12), "Wholesale  $");
}

TEST_F(InventoryScreenTest, ClerkAddSavesStockReorderAndPricesAsZero) {
  g_status.accessLevel = kClerk;
  Start();
  Command('I');
  p->Type("abc");
  p->Press("Enter");
  p->Type("Clerk's item");
  for (int field = 0; field < 5; ++field) p->Press("Enter");
  p->Type("Z");  // back on the ID-code: overwrites its first character
  p->Press("F3");
  InventoryPanelCommand();
  auto r = Record(1);
  EXPECT_EQ(Str(r, 161, 10), Id("ZBC"));
  // Bytes 0 to 151 hold the prices, stock, reorder level and sales history. A zero price is six
  // zero bytes, so one comparison covers the fields the Clerk cannot reach and the history.
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 152), std::vector<uint8_t>(152, 0));
}

TEST_F(InventoryScreenTest, CostIsShownToTheManagerOnly) {
  auto bytes = InventoryBytes({{"AAA"}});
  Real48::Of(9.87).ToBytes(&bytes[200]);
  Real48::Of(12.34).ToBytes(&bytes[206]);
  // Only the record file is written, so loading has to build the index itself before position 1
  // can be edited.
  dir.Write("INVENTRY.VMA", bytes);
  for (int level : {kManager, kClerk}) {
    ResetInventoryState();
    ResetListPages();
    g_status.accessLevel = level;
    Start(1);
    Command('E');
    EXPECT_TRUE(StopsWaiting([] { EditItem(); }));
    EXPECT_EQ(p->Shows("9.87"), level == kManager);
    EXPECT_EQ(p->Text(12, 31, 10), "     12.34");
    EXPECT_EQ(p->Text(2, 34, 11), " Inventory ");
    EXPECT_EQ(p->Text(6, 48, 15), " Sales History ");
    EXPECT_EQ(p->Text(7, 50, 3), "Jan");
    EXPECT_EQ(p->Text(20, 50, 4), "Year");
  }
}

TEST_F(InventoryScreenTest, SalesHistoryShowsTheCurrentYear) {
  auto bytes = InventoryBytes({{"AAA"}});
  for (int m = 0; m < 12; ++m) PutI16(&bytes[size_t(200 + 22 + 2 * m)], int16_t(m + 1));
  PutI16(&bytes[200 + 22], -4);  // January: more returned than sold
  // The months as stored add up to 73, not 74, so this value proves that the Year line is read
  // from the record and not summed on the screen.
  PutI16(&bytes[200 + 46], 74);
  PutI16(&bytes[200 + 48], 999);  // a previous year: not shown
  dir.Write("INVENTRY.VMA", bytes);
  Start(1);
  Command('E');
  EXPECT_TRUE(StopsWaiting([] { EditItem(); }));
  EXPECT_EQ(p->Text(7, 50, 3), "Jan");
  EXPECT_EQ(p->Text(7, 56, 5), "   -4");
  EXPECT_EQ(p->Text(8, 56, 5), "    2");
  EXPECT_EQ(p->Text(18, 50, 3), "Dec");
  EXPECT_EQ(p->Text(18, 56, 5), "   12");
  EXPECT_EQ(p->Text(20, 56, 5), "   74");
  EXPECT_FALSE(p->Shows("999"));
}

TEST_F(InventoryScreenTest, IdCodeRulesSendTheCursorBackToTheIdCode) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"aaa", "Duplicate ID-Code - Press any key"},
      {"*abc", "First Character Cannot be \"*\" - Press any key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetInventoryState();
    ResetListPages();
    WriteFiles({{"AAA"}, {"BBB"}}, {0, 1, 2});
    Start();
    Command('I');
    p->Type(c.typed);
    p->Press("Enter");
    EXPECT_TRUE(StopsWaiting([] { EditItem(); }));
    EXPECT_TRUE(p->Shows(c.message));
    // Closed, then the code is changed and saved.
    ResetInventoryState();
    ResetListPages();
    Start();
    Command('I');
    p->Type(c.typed);
    // The first Enter leaves the field and raises the message, the second closes it, and Home
    // returns to the first column. The C then overwrites one character, giving CAA or CABC, and
    // both sort after BBB into position 3.
    p->Keys({"Enter", "Enter", "Home"});
    p->Type("C");
    p->Press("F3");
    InventoryPanelCommand();
    EXPECT_EQ(g_inventory.itemCount, 3);
    EXPECT_EQ(ItemRowText(3).substr(0, 1), "C");
  }
}

TEST_F(InventoryScreenTest, EditingACodeToAnotherItemsCodeSavesNothing) {
  WriteFiles({{"AAA"}, {"BBB"}}, {0, 1, 2});
  Start(2);
  Command('E');
  p->Type("AAA");
  p->Keys({"Enter", "Esc", "Esc"});  // message 16, closed; then leave the form
  InventoryPanelCommand();
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Order(), (std::vector<std::string>{Id("AAA"), Id("BBB")}));
  EXPECT_EQ(RecordId(dir.Read("INVENTRY.VMA"), 2), Id("BBB"));
}

TEST_F(InventoryScreenTest, EditingThroughEveryFieldUnchangedKeepsTheRecord) {
  auto bytes = InventoryBytes({{"BBB", "Brass hinge", 65535, 42}, {"AAA"}});
  std::vector<uint8_t> item(bytes.begin() + 200, bytes.begin() + 400);
  Real48::Of(1234567.89).ToBytes(&item[0]);
  Real48::Of(0.05).ToBytes(&item[6]);
  Real48::Of(19.99).ToBytes(&item[12]);
  PutU16(&item[20], 40000);
  // The 65 signed values fill bytes 22 to 151 completely. They start at -30000, and the last two
  // exceed 32767 and wrap to negative numbers (33808 becomes -31728), so both signs and nearly the
  // whole range pass through the form.
  for (int c = 0; c < 65; ++c) PutI16(&item[size_t(22 + 2 * c)], int16_t(c * 997 - 30000));
  const std::string places = " 7 A 3";
  std::copy(places.begin(), places.end(), item.begin() + 152);
  std::copy(item.begin(), item.end(), bytes.begin() + 200);
  dir.Write("INVENTRY.VMA", bytes);
  // BBB is record 1 but sorts second, so position 2 selects the prepared record. A mix-up of
  // position and record number would edit AAA instead.
  dir.Write("INVENTRY.KEY", KeyBytes({0, 2, 1}));
  Start(2);
  Command('E');
  for (int field = 0; field < 11; ++field) p->Press("Enter");  // round to the ID-code again
  p->Press("F3");
  InventoryPanelCommand();
  EXPECT_EQ(p->PendingKeys(), 0u);
  // Compares all 200 bytes. Prices such as 0.05 and 19.99 have no exact binary form, so a careless
  // trip through the displayed text could change their last bits; the unsigned stock of 65535 must
  // not turn negative either.
  EXPECT_EQ(Record(1), item);
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 1}));
}

TEST_F(InventoryScreenTest, F2ReturnsToTheIdCodeKeepingWhatWasTyped) {
  Start();
  Command('I');
  p->Type("new");
  p->Press("Enter");
  p->Type("Widget");
  p->Press("Enter");
  p->Type("7");
  p->Press("F2");
  EXPECT_TRUE(StopsWaiting([] { EditItem(); }));
  EXPECT_EQ(p->CursorRow(), 3);
  EXPECT_EQ(p->Text(3, 31, 3), "NEW");
  EXPECT_EQ(p->Text(4, 31, 6), "Widget");
  EXPECT_EQ(p->Text(5, 31, 5), "00007");
}

TEST_F(InventoryScreenTest, StockAndReorderOutsideSixteenBitsAreAskedAgain) {
  WriteFiles({{"AAA"}}, {0, 1});
  struct Case {
    const char* refused;
    const char* accepted;
    uint16_t stock;
  } cases[] = {{"70000", "65535", 65535}, {"-1", "0", 0}, {"99999", "5", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    // The files are written once before the loop, so each pass starts with the stock saved by the
    // one before, such as 65535 in the second. The typed values must therefore replace whatever
    // the field shows.
    ResetInventoryState();
    ResetListPages();
    Start(1);
    Command('E');
    int beeps = p->beeps();
    // Six Enters pass the ID-code, description, supplier and three places, and stop on the stock
    // level.
    for (int field = 0; field < 6; ++field) p->Press("Enter");
    p->Press("Ctrl-Y");
    p->Type(c.refused);
    // After a refusal the cursor stays in the same field and Ctrl-Y empties it. If the bad value
    // were accepted, the next keys would land in the reorder level and the checks below would
    // fail.
    p->Keys({"Enter", "Ctrl-Y"});
    p->Type(c.accepted);
    p->Press("Enter");
    p->Press("Ctrl-Y");
    p->Type(c.refused);  // the reorder level too
    p->Keys({"Enter", "Ctrl-Y"});
    p->Type("3");
    p->Press("F3");
    InventoryPanelCommand();
    EXPECT_EQ(p->PendingKeys(), 0u);
    EXPECT_EQ(StockOf(1), c.stock);
    EXPECT_EQ(GetU16(&Record(1)[20]), 3);
    EXPECT_GT(p->beeps(), beeps);
  }
}

// The record and the key file are one change: an error before its log is
// written adds nothing; one after it has the item finished from the log.
TEST_F(InventoryScreenTest, AFailedSaveIsWholeOrNotAtAll) {
  for (const char* failing : {".vma.intent", "INVENTRY.KEY"}) {
    SCOPED_TRACE(failing);
    const bool logged = std::string(failing) != ".vma.intent";
    WriteFiles({{"BBB"}}, {0, 1});
    Start(1);
    // Fails only writes to the one named file, so the first pass breaks off before the change is
    // logged and the second after the log is written but before the key file is.
    p->disk().SetFault([failing](platform::DiskOp op, const std::string& name) {
      return op == platform::DiskOp::Write && name == failing ? platform::kIoReadError : 0;
    });
    Command('I');
    p->Type("aaa");
    p->Keys({"F3", "N"});  // "Disk Drive ERROR - Try Again (Y/N)?"
    InventoryPanelCommand();
    p->disk().SetFault(nullptr);
    EXPECT_EQ(p->PendingKeys(), 0u);
    if (!logged) {
      EXPECT_EQ(g_inventory.itemCount, 1);
      EXPECT_EQ(Order(), (std::vector<std::string>{Id("BBB")}));
      EXPECT_EQ(CurrentItemPosition(), 1);
      EXPECT_EQ(dir.Size("INVENTRY.VMA"), 400);
      EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 1}));
      continue;
    }
    // Once the log exists the item counts as added, so the list in memory already shows it
    // although the key file could not be written.
    EXPECT_EQ(Order(), (std::vector<std::string>{Id("AAA"), Id("BBB")}));
    // Recover finishes the change from the log: 600 bytes are the header and two records, and AAA,
    // appended as record 2, takes the first key slot.
    ASSERT_EQ(p->disk().Recover().io, platform::kIoOk);
    EXPECT_EQ(dir.Size("INVENTRY.VMA"), 600);
    EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 1}));
  }
}

TEST_F(InventoryScreenTest, AFullInventoryRefusesTheAddForm) {
  std::vector<ItemSpec> items;
  std::vector<int16_t> key = {0};
  for (int i = 1; i <= kMaxItems; ++i) {
    // Starting at 1001 keeps all the numbers four digits long, so text order equals file order and
    // the ascending key list is valid.
    items.push_back({"ID" + std::to_string(1000 + i)});
    key.push_back(int16_t(i));
  }
  WriteFiles(items, key);
  Start();
  Command('I');
  p->Press("Enter");  // "Insufficient File Room - Press any key"
  EXPECT_TRUE(InventoryPanelCommand());
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(g_inventory.itemCount, 260);
  EXPECT_EQ(InventoryPages().pageCount(), 26);
  EXPECT_EQ(p->Text(2, 1, 9), "  ID-Code");  // no window was opened
}

TEST_F(InventoryScreenTest, LookUpMakesTheItemCurrentAndRemembersTheCode) {
  std::vector<ItemSpec> items;
  std::vector<int16_t> key = {0};
  for (int i = 1; i <= 20; ++i) {
    items.push_back({"C" + std::to_string(10 + i)});
    key.push_back(int16_t(i));
  }
  WriteFiles(items, key);
  Start(3);
  Command('Q');
  p->Type("c25");
  p->Press("Enter");
  ASSERT_TRUE(InventoryPanelCommand());
  EXPECT_EQ(CurrentItemPosition(), 15);
  EXPECT_EQ(g_state.lastLookupId[0].Str(), Id("C25"));
  // The row follows from the cursor because the panel may scroll to any top that shows position
  // 15.
  int row = 15 + g_lists.cursor[kInventoryList];
  EXPECT_EQ(p->Text(row, 2, 3), "C25");
  EXPECT_EQ(p->Attr(row, 2), Bright(6));
  EXPECT_EQ(p->Text(24, 17, 5), "   15");
  // Q again offers the code; A does not.
  Command('Q');
  EXPECT_TRUE(StopsWaiting([] { LookUpId(); }));
  EXPECT_EQ(p->Text(19, 20, 3), "C25");
  EXPECT_EQ(p->Text(19, 12, 7), "ID-Code");
  EXPECT_EQ(p->Text(25, 38, 7), "F1=Help");
  Command('A');
  EXPECT_TRUE(StopsWaiting([] { LookUpId(); }));
  EXPECT_EQ(p->Text(19, 20, 10), std::string(10, '\xFA'));  // an empty field
}

TEST_F(InventoryScreenTest, LookUpOfAMissingCodeAsksToTryAgain) {
  WriteFiles({{"AAA"}}, {0, 1});
  Start();
  Command('Q');
  p->Type("zzz");
  p->Press("Enter");
  EXPECT_TRUE(StopsWaiting([] { LookUpId(); }));
  EXPECT_TRUE(p->Shows("ID-Code # Cannot be Located - Try Again (Y/N)?"));
  Start();
  Command('Q');
  p->Type("zzz");
  // Y opens the field again with the failed code still in it, hence the Ctrl-Y before the next
  // code.
  p->Keys({"Enter", "Y", "Ctrl-Y"});
  p->Type("aaa");
  p->Press("Enter");
  LookUpId();
  EXPECT_EQ(g_tk.exitCode, kExitAccepted);
  EXPECT_EQ(CurrentItemPosition(), 1);
  Command('Q');
  p->Type("zzz");
  p->Keys({"Enter", "N"});
  LookUpId();
  EXPECT_EQ(g_tk.exitCode, kExitEsc);
  EXPECT_EQ(CurrentItemPosition(), 1);
}

TEST_F(InventoryScreenTest, AdjustStockReplacesTheLevel) {
  WriteFiles({{"AAA", "", 3}, {"BBB", "", 8}}, {0, 1, 2});
  struct Case {
    std::vector<std::string> keys;  // after the look-up
    int record;
    uint16_t stock;
  } cases[] = {
      {{"2", "5", "Enter"}, 2, 25},
      {{"Enter"}, 2, 0},                              // an empty entry means 0
      {{"7", "0", "0", "0", "0", "Enter", "Ctrl-Y", "9", "Enter"}, 2, 9},  // refused first
      {{"4", "Esc"}, 2, 8},                           // Esc writes nothing
  };
  for (const auto& c : cases) {
    ResetInventoryState();
    ResetListPages();
    // Written anew for each case, so that BBB has its stock of 8 again and the Esc case can show
    // that it is untouched.
    WriteFiles({{"AAA", "", 3}, {"BBB", "", 8}}, {0, 1, 2});
    Start(1);
    Command('A');
    p->Type("bbb");
    p->Press("Enter");
    for (const auto& k : c.keys) p->Press(k);
    ASSERT_TRUE(InventoryPanelCommand());
    EXPECT_EQ(p->PendingKeys(), 0u);
    EXPECT_EQ(StockOf(c.record), c.stock);
    EXPECT_EQ(StockOf(1), 3);
    // The look-up itself moves the cursor to BBB, so the position is 2 even when the quantity is
    // given up with Esc.
    EXPECT_EQ(CurrentItemPosition(), 2);
  }
}

TEST_F(InventoryScreenTest, AdjustStockWithABlankCodeUsesTheItemAtTheCursor) {
  WriteFiles({{"AAA", "", 3}}, {0, 1});
  Start(1);
  Command('A');
  // The first Enter accepts the empty ID-code, which stands for AAA at the cursor; 6 and Enter
  // then set its level.
  p->Keys({"Enter", "6", "Enter"});
  InventoryPanelCommand();
  EXPECT_EQ(StockOf(1), 6);
  // On the special-order line the command stops after the look-up.
  Start(0);
  Command('A');
  p->Press("Enter");
  InventoryPanelCommand();
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(p->Text(2, 1, 9), "  ID-Code");
}

TEST_F(InventoryScreenTest, ClerkCannotAdjustOrDelete) {
  WriteFiles({{"AAA"}}, {0, 1});
  g_status.accessLevel = kClerk;
  for (char letter : {'A', 'D'}) {
    Start(1);
    Command(letter);
    EXPECT_TRUE(StopsWaiting([] { InventoryPanelCommand(); }));
    EXPECT_TRUE(p->Shows("Manager Access Required - Press any key"));
    EXPECT_NE(p->Text(2, 34, 11), " Inventory ");  // no item window
  }
  EXPECT_EQ(dir.Size("INVENTRY.VMA"), 400);
}

TEST_F(InventoryScreenTest, DeleteNeedsZeroStockAndAYes) {
  WriteFiles({{"AAA", "", 2}, {"BBB"}, {"CCC"}}, {0, 1, 2, 3});
  Start(1);
  Command('D');
  EXPECT_TRUE(StopsWaiting([] { InventoryPanelCommand(); }));
  EXPECT_TRUE(p->Shows("Must be Zero Stock to Delete - Press any key"));
  Start(2);
  Command('D');
  p->Press("N");
  InventoryPanelCommand();
  EXPECT_EQ(g_inventory.itemCount, 3);
  Command('D');
  p->Press("Y");
  InventoryPanelCommand();
  EXPECT_EQ(g_inventory.itemCount, 2);
  // The record is taken out of the file and not just out of the index: 800 bytes shrink to 600,
  // the header and two items.
  EXPECT_EQ(dir.Size("INVENTRY.VMA"), 600);
  EXPECT_EQ(p->Text(16, 2, 3), "AAA");
  EXPECT_EQ(p->Text(17, 2, 3), "CCC");
  EXPECT_EQ(p->Text(18, 2, 3), "   ");
  // Its code is gone.
  Command('Q');
  p->Type("bbb");
  p->Press("Enter");
  EXPECT_TRUE(StopsWaiting([] { LookUpId(); }));
  EXPECT_TRUE(p->Shows("ID-Code # Cannot be Located - Try Again (Y/N)?"));
}

TEST_F(InventoryScreenTest, CommandsThatAreNotAvailableAreLeftToTheCaller) {
  Start();
  // With no items loaded, each letter must return false without waiting for a key; a command that
  // opened a field would end the script with an exception.
  for (char letter : {'E', 'D', 'A', 'Q', 'S', 'X'}) {
    Command(letter);
    EXPECT_FALSE(InventoryPanelCommand()) << letter;
  }
  Command(0);
  g_tk.scanCode = scan::kAltS;
  EXPECT_FALSE(InventoryPanelCommand());
  ResetInventoryState();
  ResetListPages();
  WriteFiles({{"AAA"}}, {0, 1});
  Start(0);  // the special-order line
  // Only E and D are tried here, as they need an item under the cursor. Q and A start with the
  // ID-code field and would wait for keys.
  for (char letter : {'E', 'D'}) {
    Command(letter);
    EXPECT_FALSE(InventoryPanelCommand()) << letter;
  }
}

TEST_F(InventoryScreenTest, AltSRebuildsTheIndexAndRedrawsThePanel) {
  WriteFiles({{"CCC"}, {"AAA"}, {"BBB"}}, {0, 1, 2, 3});  // a key file out of order
  Start(1);
  // Not trusted: the start rebuilt it already.
  EXPECT_EQ(p->Text(16, 2, 3), "AAA");
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 3, 1}));
  // With the file gone, the slots read below can only come from the rebuild by Alt-S, not from the
  // one done in Start.
  std::filesystem::remove(dir.File("INVENTRY.KEY"));
  Command(0);
  g_tk.scanCode = scan::kAltS;
  ASSERT_TRUE(InventoryPanelCommand());
  EXPECT_EQ(KeySlots(dir.Read("INVENTRY.KEY")), (std::vector<int16_t>{0, 2, 3, 1}));
  EXPECT_EQ(p->Text(16, 2, 3), "AAA");
  EXPECT_EQ(p->Text(18, 2, 3), "CCC");
  EXPECT_FALSE(p->Shows("Sorting"));
  EXPECT_EQ(p->Text(25, 1, 7), "F1=Help");
}

}  // namespace
}  // namespace vma::test
