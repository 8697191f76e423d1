// The account window and the Credit Information window, the edit cycle at
// manager and clerk access, inserting and editing with the name checks and
// the group totals, deleting with the zero-balance rule, and the quick
// search by account number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "account_test_fixture.h"
#include "invoice/template_merge.h"
#include "storage/posting.h"
#include "tui/posting_dialog.h"

namespace vma::test {
namespace {

// The tests share one pattern: write the account files, load them, queue the keys, then run the
// command. The keys have to be queued before the command because it reads them while it runs. Its
// windows are closed again by the time it returns, so most checks read the screens recorded at key
// reads, and the rest read the live screen, the lists in memory or the bytes on disk.
class AccountScreenTest : public AccountFixture {
 protected:
  // One line of the account panel in 38 cells: 32 for the name, a blank and five digits of the
  // number.
  std::string Row(int row) { return p->Text(row, 42, 38); }
  // The field rows and columns the edit visited, one per key read.
  std::vector<std::pair<int, int>> Visited() {
    // A key that leaves the cursor where it is adds the same position again, so the result has one
    // entry for each key read, not for each field.
    std::vector<std::pair<int, int>> out;
    for (const auto& s : p->seen) out.push_back({s.row, s.col});
    return out;
  }
  // Sets a non-blank code of ten characters as well as the clerk level. A test that goes on as
  // manager must set the level back itself.
  void BeClerk() {
    g_config.accessCode.Set("SECRET    ");
    g_status.accessLevel = kClerk;
  }
  // Needs at least one key read so far. The result refers into the recorded list, so another key
  // read or a clear() can leave it dangling; finish with it before running the next command.
  const Screen& FirstSeen() { return p->seen.front().screen; }
};

// Text longer than the width is cut, not just padded when short.
std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

TEST_F(AccountScreenTest, ANewAccountTypedInLowerCaseIsSavedWithNumberOne) {
  Load();
  MainScreenUp();
  Type("smith & co");
  // F3 saves straight from the name field, so the other fields keep the values a blank record
  // gives them.
  Keys({"F3"});
  InsertOrEditAccount(true);
  EXPECT_EQ(p->PendingKeys(), 0u);

  // Recorded at the first key read, before a letter was typed, which is why the name field still
  // shows its filler dots and the group its 00.
  const Screen& window = FirstSeen();
  EXPECT_EQ(RecordingPlatform::TextOf(window, 2, 48, 17), " Customer #00001 ");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 3, 34, 4), "Name");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 11, 34, 7), "Group #");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 12, 41, 38), "Last Billing    -  -   for $      0.00");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 13, 41, 28), "Last Payment    -  -   for $");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 3, 41, 3), "\xFA\xFA\xFA");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 11, 41, 2), "00");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 12, 13, 20), " Credit Information ");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 25, 22, 38), "F1=Help     F2=Edit     F3=Save & Quit");
  // In an attribute byte the high digit is the background and the low digit the foreground: 0x1F
  // is colour 15 on colour 1.
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 2, 32), 0x1F);  // frame bright 3
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 3, 33), 0x1B);  // fill normal 7
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 2, 50), 0x71);  // title reverse 7
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 3, 41), 0x1E);  // values bright 4
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 12, 7), 0x4F);  // credit frame reverse 8

  // Two records of 450 bytes: the blank record 0 and the new account as record 1.
  EXPECT_EQ(dir.Size("CUSTOMER.VMA"), 900);
  // The entry at each position is the record number of the account listed there; entry 0 stays 0
  // and stands for no account.
  EXPECT_EQ(KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 1}));
  auto file = dir.Read("CUSTOMER.VMA");
  EXPECT_EQ(RecordName(file, 1), "smith & co");
  // Record 1 starts at byte 450, and the account number is the 16-bit value at offset 314 within a
  // record.
  EXPECT_EQ(GetU16(&file[450 + 314]), 1);
  // The window is gone; the panel lists the account, selected.
  EXPECT_EQ(Row(16), Padded("smith & co", 32) + " 00001");
  EXPECT_EQ(SelectedAccountPosition(), 1);
  EXPECT_EQ(p->Text(14, 56, 11), " Customers ");

  // A second account sorts by its upper-cased name.
  Type("Adams");
  Keys({"F3"});
  InsertOrEditAccount(true);
  // Adams was added to the file as record 2 but is listed first, so the key holds 2 before 1.
  // Records stay where they are; the key file alone carries the order.
  EXPECT_EQ(KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 2, 1}));
  EXPECT_EQ(Row(16), Padded("Adams", 32) + " 00002");
  EXPECT_EQ(Row(17), Padded("smith & co", 32) + " 00001");
  // The selection follows the account just saved: Adams took position 1 and smith & co moved down
  // to 2.
  EXPECT_EQ(SelectedAccountPosition(), 1);
}

TEST_F(AccountScreenTest, NamesMustBeginWithALetterAndBeNew) {
  WriteFiles(0, {{"Smith & Co", 1}}, {0, 1});
  Load();
  const auto file = dir.Read("CUSTOMER.VMA");
  Type("1abc");
  // The first Enter submits 1abc and the second dismisses the message; Ctrl-Y empties the field,
  // and the last two do the same for the empty name.
  Keys({"Enter", "Enter", "Ctrl-Y", "Enter", "Enter"});  // a digit, then an empty name
  Type("SMITH & CO");
  // F3 runs into the duplicate check, which ignores case, Enter dismisses its message and Esc
  // leaves without saving.
  Keys({"F3", "Enter", "Esc"});
  InsertOrEditAccount(true);
  EXPECT_EQ(p->PendingKeys(), 0u);
  int firstLetter = 0, duplicate = 0;
  // Each message waits for a single key, so it is in exactly one recorded screen and counting
  // screens counts messages.
  for (const auto& s : p->seen) {
    std::string text = RecordingPlatform::TextOf(s.screen, 13, 18, 46);
    firstLetter += text == "First Letter MUST be A thru Z - Press any key ";
    duplicate += text == "        Duplicate Name - Press any key        ";
  }
  EXPECT_EQ(firstLetter, 2);
  EXPECT_EQ(duplicate, 1);
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);
  EXPECT_EQ(AccountCount(), 1);
}

TEST_F(AccountScreenTest, TheNextNumberIsTheHighestPresentPlusOneOnEitherSide) {
  for (int side : {0, 1}) {
    // Both sides run in one test, so the state and the recorded screens must be cleared, or
    // FirstSeen() would still return the first side's window.
    ResetAccountState();
    p->seen.clear();
    // The highest number, 7, belongs to the first record and not the last, so counting the
    // accounts would give 3 and following the last record 4; the expected number is 7 + 1 = 8.
    WriteFiles(side, {{"Bravo", 7}, {"Alpha", 3}}, {0, 2, 1});
    Load(side);
    Type("Charlie");
    Keys({"F3"});
    InsertOrEditAccount(true);
    EXPECT_EQ(RecordingPlatform::TextOf(FirstSeen(), 2, 48, 17),
              side == 1 ? " Supplier #00008 " : " Customer #00008 ");
    EXPECT_EQ(RecordingPlatform::TextOf(FirstSeen(), 11, 34, 7), side == 1 ? "Disb. #" : "Group #");
    auto file = dir.Read(side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA");
    ASSERT_EQ(file.size(), 4u * 450);
    // The new account is record 3, after the blank record and the two existing ones, so its number
    // is at 3 * 450 + 314 = 1664.
    EXPECT_EQ(GetU16(&file[3 * 450 + 314]), 8);
    EXPECT_EQ(KeySlots(dir.Read(side == 1 ? "SUPPLIER.KEY" : "CUSTOMER.KEY")), (std::vector<int16_t>{0, 2, 1, 3}));
  }
}

TEST_F(AccountScreenTest, TheEditCycleOfEachAccessLevelAndSide) {
  // Nine rows of name, address and group fields, which both access levels can visit. The credit
  // rows follow them for a manager; the customer list skips row 18, where the balance is shown but
  // not edited.
  const std::vector<std::pair<int, int>> block = {{3, 41}, {4, 41}, {5, 41}, {6, 41}, {7, 41},
                                                  {8, 41}, {9, 41}, {10, 41}, {11, 41}};
  struct Case {
    int side;
    bool manager;
    std::vector<std::pair<int, int>> credit;
  } cases[] = {
      {0, false, {}},
      {1, false, {}},
      {0, true, {{13, 27}, {14, 27}, {15, 27}, {16, 27}, {17, 27}, {19, 27}}},
      {1, true, {{13, 27}, {14, 27}, {15, 27}, {16, 27}}},
  };
  for (const auto& c : cases) {
    ResetAccountState();
    p->seen.clear();
    WriteFiles(c.side, {{"Alpha", 1}}, {0, 1});
    Load(c.side);
    if (!c.manager) BeClerk();
    else g_status.accessLevel = kManager;
    Select(1);
    std::vector<std::pair<int, int>> expected = block;
    expected.insert(expected.end(), c.credit.begin(), c.credit.end());
    // One Enter for each expected field wraps the cursor round to the name, where Esc is read. A
    // customer at manager level has 9 + 6 = 15 fields and so 16 key reads.
    for (size_t i = 0; i < expected.size(); ++i) Keys({"Enter"});
    Keys({"Esc"});
    InsertOrEditAccount(false);
    expected.push_back({3, 41});  // Enter on the last field: the first again
    EXPECT_EQ(Visited(), expected) << c.side << c.manager;
    bool creditWindow = RecordingPlatform::TextOf(FirstSeen(), 12, 13, 20) == " Credit Information ";
    EXPECT_EQ(creditWindow, c.manager);
  }
}

TEST_F(AccountScreenTest, PreviousFieldAndF2StepBackThroughTheCycle) {
  WriteFiles(0, {{"Alpha", 1}}, {0, 1});
  Load();
  Select(1);
  // Tab on the name stays; the street line leaves the block for name 2; the
  // credit limit goes back to the group; F2 goes to the first field.
  Keys({"Tab", "Down", "Down", "Up", "Up", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter",
        "Enter", "Enter", "Tab", "Enter", "F2", "Esc"});
  InsertOrEditAccount(false);
  // Each position is where the key of the same rank was read. Eight Enters run from row 3 to row
  // 11, Tab there steps back to row 10, Enter returns to 11, and F2 jumps to row 3, where Esc ends
  // the edit.
  EXPECT_EQ(Visited(), (std::vector<std::pair<int, int>>{{3, 41}, {3, 41}, {4, 41}, {5, 41}, {4, 41},
                                                         {3, 41}, {4, 41}, {5, 41}, {6, 41}, {7, 41},
                                                         {8, 41}, {9, 41}, {10, 41}, {11, 41}, {10, 41},
                                                         {11, 41}, {3, 41}}));
}

TEST_F(AccountScreenTest, ChangingTheGroupMovesTheSpentAmountsBetweenGroupTotals) {
  // Both accounts start in group 3, so the old group must keep Bravo's share when Alpha leaves it.
  AccountSpec alpha{"Alpha", 1, 3};
  alpha.months[0] = 10.0;
  alpha.months[2] = 5.5;
  alpha.year = 15.5;
  AccountSpec bravo{"Bravo", 2, 3};
  bravo.months[2] = 1.0;
  bravo.year = 1.0;
  WriteFiles(0, {alpha, bravo}, {0, 1, 2});
  Load();
  g_groups.tables[0][7].name.Set("Wholesale      ");
  Select(1);
  // Eight Enters lead from the name in row 3 to the group in row 11.
  for (int i = 0; i < 8; ++i) Keys({"Enter"});
  // Enter accepts the 7 before F3 is read, so the last recorded screen shows the group number
  // together with its name.
  Keys({"Ctrl-Y", "7", "Enter", "F3"});
  InsertOrEditAccount(false);
  EXPECT_EQ(RecordingPlatform::TextOf(p->seen.back().screen, 11, 41, 24), "07       Wholesale      ");
  // Totals 0 to 11 are the months and 12 is the year. For March, group 3 held 5.5 + 1.0 and gives
  // up Alpha's 5.5, which leaves 1.0.
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 3)[0].ToDouble(), 0.0);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 3)[2].ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 3)[12].ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 7)[0].ToDouble(), 10.0);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 7)[2].ToDouble(), 5.5);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 7)[12].ToDouble(), 15.5);
  auto file = dir.Read("CUSTOMER.VMA");
  EXPECT_EQ(file[450 + 313], 7);
  EXPECT_EQ(GroupAt(1), 7);
}

TEST_F(AccountScreenTest, TheCreditFieldsAreStoredAndTheYearFollowsTheMonth) {
  AccountSpec alpha{"Alpha", 1};
  alpha.months[0] = 4.0;
  WriteFiles(0, {alpha}, {0, 1});
  Load();
  Select(1);
  // Nine Enters pass the whole name and address window and land on the first credit field, in row
  // 13.
  for (int i = 0; i < 9; ++i) Keys({"Enter"});
  // The amounts also cover a thousands comma, a missing leading zero and a trailing point.
  for (const char* amount : {"500", "12.34", "1,000.5", ".5", "3."}) {
    Keys({"Ctrl-Y"});
    Type(amount);
    Keys({"Enter"});
  }
  Keys({"Ctrl-Y"});
  Type("6");  // spent this month (March)
  Keys({"F3"});
  InsertOrEditAccount(false);
  const auto file = dir.Read("CUSTOMER.VMA");
  ASSERT_EQ(file.size(), 900u);
  ByteReader r(file.data() + 450);
  // Comparing with Real48::Of rounds the expected value the same way as the stored one; 12.34 has
  // no exact binary form.
  EXPECT_EQ(r.Real(330), Real48::Of(500.0));
  EXPECT_EQ(r.Real(336), Real48::Of(12.34));
  EXPECT_EQ(r.Real(342), Real48::Of(1000.5));
  EXPECT_EQ(r.Real(348), Real48::Of(0.5));
  EXPECT_EQ(r.Real(354), Real48::Of(3.0));
  // Month m is at 354 + 6 * m, so March is at 372. It is the current month because the fixture
  // sets the clock to March.
  EXPECT_EQ(r.Real(354 + 6 * 3), Real48::Of(6.0));
  // The year is summed from the months and not raised by the change: the file had 4.0 for January
  // but 0 for the year, and 4.0 + 6.0 gives 10.0.
  EXPECT_EQ(r.Real(432), Real48::Of(10.0));
  // A customer keeps the ten blanks of the assigned account number.
  EXPECT_EQ(r.Str<10>(302).Str(), "          ");
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 0)[2].ToDouble(), 6.0);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 0)[12].ToDouble(), 10.0);
}

TEST_F(AccountScreenTest, ASuppliersCreditFieldsAreStoredAndTheBalanceRowSetsTheDueAmount) {
  AccountSpec alpha{"Alpha", 1};
  alpha.due = 40.0;
  alpha.due30 = 2.0;  // shown in the balance, not in the field
  WriteFiles(1, {alpha}, {0, 1});
  Load(1);
  Select(1);
  for (int i = 0; i < 9; ++i) Keys({"Enter"});
  // Row 13 of the supplier window, the last check number; the assigned account, the balance and
  // the month's spending follow in rows 14 to 16.
  Keys({"Ctrl-Y"});
  Type("1041");
  Keys({"Enter", "Ctrl-Y"});
  Type("A-77");
  Keys({"Enter", "Ctrl-Y"});
  Type("125.5");  // the balance row
  Keys({"Enter", "Ctrl-Y"});
  Type("6");  // spent this month (March)
  Keys({"F3"});
  InsertOrEditAccount(false);
  // The balance row's field started from the due amount alone.
  EXPECT_TRUE(p->Showed(15, 27, "40.00"));
  const auto file = dir.Read("SUPPLIER.VMA");
  ASSERT_EQ(file.size(), 900u);
  ByteReader r(file.data() + 450);
  EXPECT_EQ(r.I16(316), 1041);
  EXPECT_EQ(r.Str<10>(302).Str(), "A-77");
  // The typed balance replaces the due amount at 336 and leaves the 30-day amount at 342 alone, so
  // the total owed is now 127.5 and not 125.5.
  EXPECT_EQ(r.Real(336), Real48::Of(125.5));
  EXPECT_EQ(r.Real(342), Real48::Of(2.0));
  EXPECT_EQ(r.Real(354 + 6 * 3), Real48::Of(6.0));
  EXPECT_EQ(r.Real(432), Real48::Of(6.0));
  EXPECT_DOUBLE_EQ(GroupTotalsOf(1, 0)[12].ToDouble(), 6.0);
}

TEST_F(AccountScreenTest, TheBalanceShowsItsWordAndColourBySign) {
  struct Case {
    int side;
    double due;
    const char* word;
    uint8_t colour;
    const char* value;
  } cases[] = {
      {0, 25.0, "Due   ", 0x4F, "     25.00"}, {0, 0.0, "Due   ", 0x20, "      0.00"},
      {0, -5.0, "Cred. ", 0x0F, "      5.00"}, {1, 25.0, "Owed  ", 0x4F, "     25.00"},
      {1, 0.0, "Owed  ", 0x20, "      0.00"}, {1, -5.0, "Cred. ", 0x0F, "      5.00"},
  };
  for (const auto& c : cases) {
    ResetAccountState();
    AccountSpec alpha{"Alpha", 1};
    alpha.due = c.due;
    WriteFiles(c.side, {alpha}, {0, 1});
    Load(c.side);
    Select(1);
    // No key is queued and the window stays up, so the checks below read the live screen.
    ASSERT_TRUE(ShowAccount(false));
    const int row = c.side == 1 ? 15 : 18;
    EXPECT_EQ(p->Text(row, 9, 18), std::string("   Balance ") + c.word + "$") << c.side << c.due;
    // The amount is printed without its sign, so the word and the colour have to tell a credit
    // from a debt: -5.00 appears as Cred. with 5.00.
    EXPECT_EQ(p->Text(row, 27, 10), c.value);
    EXPECT_EQ(p->Attr(row, 27), c.colour);
    // The window leaves the balance it shows for the templates' marker.
    EXPECT_EQ(MarkerValue("INV/CREDIT"), c.due < 0 ? "Account Credit" : "Invoices Due  ");
    if (c.side == 0) {
      // Currently due shows 0 while the balance is 0 or a credit.
      EXPECT_EQ(p->Text(14, 27, 10), c.due > 0 ? "     25.00" : "      0.00");
    } else {
      EXPECT_EQ(p->Text(13, 9, 18), "Last Check Used  #");
      EXPECT_EQ(p->Text(14, 9, 18), "Assigned Account #");
      EXPECT_EQ(p->Char(18, 7), 0xC0);  // the payables window ends at row 18
    }
  }
}

TEST_F(AccountScreenTest, DeletingNeedsManagerAccessAndAZeroBalance) {
  AccountSpec credit{"Credit", 1};
  // A credit of a single cent is enough to block the deletion.
  credit.due = -0.01;
  AccountSpec zero{"Zero", 2};
  zero.creditLimit = 500.0;
  // The balance is the sum of the ageing amounts, 20.0 - 20.0 = 0, although neither is zero; the
  // credit limit has no part in it.
  zero.due = 20.0;
  zero.due30 = -20.0;
  WriteFiles(0, {credit, zero}, {0, 1, 2});
  Load();
  const auto file = dir.Read("CUSTOMER.VMA");

  BeClerk();
  // This account could be deleted by its balance, so a refusal here can come from the access level
  // alone.
  Select(2);
  Keys({"Enter"});
  DeleteAccount();
  EXPECT_TRUE(p->Showed(13, 18, "   Manager Access Required - Press any key    "));
  g_status.accessLevel = kManager;
  g_config.accessCode.Set("          ");

  Select(1);
  Keys({"Enter"});
  DeleteAccount();
  EXPECT_TRUE(p->Showed(13, 18, "Must be Zero Balance to Delete - Press any key"));
  Select(2);
  Keys({"N"});
  DeleteAccount();
  EXPECT_TRUE(p->Showed(13, 34, "Delete  (Y/N)?"));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);
  EXPECT_EQ(AccountCount(), 2);

  // Below one cent either way is zero, also where the shown balance rounds
  // it up to a cent; one cent is not.
  struct Case {
    double due;
    bool deletable;
  } subCent[] = {{0.004, true}, {0.006, true}, {-0.006, true}, {0.009, true}, {0.01, false}, {-0.01, false}};
  for (const auto& c : subCent) {
    SCOPED_TRACE(c.due);
    Select(1);
    auto bytes = dir.Read("CUSTOMER.VMA");
    // The due amount of record 1 is changed on disk with no reload, so the outcome shows that
    // deleting reads the record from the file and not a copy in memory.
    Real48::Of(c.due).ToBytes(&bytes[450 + 336]);
    dir.Write("CUSTOMER.VMA", bytes);
    p->seen.clear();
    // Either key ends the command without deleting: N answers the question, Enter dismisses the
    // refusal. The account is thus still there for the next amount.
    Keys({c.deletable ? "N" : "Enter"});
    DeleteAccount();
    EXPECT_EQ(p->Showed(13, 34, "Delete  (Y/N)?"), c.deletable);
    EXPECT_EQ(p->Showed(13, 18, "Must be Zero Balance to Delete - Press any key"), !c.deletable);
    EXPECT_EQ(AccountCount(), 2);
  }
  dir.Write("CUSTOMER.VMA", file);

  Select(2);
  Keys({"Y"});
  DeleteAccount();
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(AccountCount(), 1);
  // The file shrinks by the deleted record, from 1350 bytes to 900.
  EXPECT_EQ(dir.Size("CUSTOMER.VMA"), 900);
  EXPECT_EQ(KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"Credit"}));
  // The deleted account was last in the list, so the selection moves back to the one that remains.
  EXPECT_EQ(SelectedAccountPosition(), 1);
}

TEST_F(AccountScreenTest, QuickSearchFindsTheFirstPositionInNameOrder) {
  // By the key, the order is Adams, Baker, Zed. Baker and Zed share number 42, and Zed comes first
  // in the file, so finding position 2 proves that the search follows the key.
  WriteFiles(0, {{"Zed", 42}, {"Baker", 42}, {"Adams", 5}}, {0, 3, 2, 1});
  Load();
  // Passing true starts the field with this number, shown without its leading zeros; passing false
  // starts it empty.
  g_state.lastAccountNumber[0].Set("00005");
  // Clears the 5 offered from the last search before 42 is typed.
  Keys({"Ctrl-Y"});
  Type("42");
  Keys({"Enter"});
  EXPECT_TRUE(FindAccountNumber(true));
  EXPECT_EQ(RecordingPlatform::TextOf(FirstSeen(), 19, 55, 10), "Customer #");
  EXPECT_EQ(RecordingPlatform::TextOf(FirstSeen(), 19, 65, 5), "5\xFA\xFA\xFA\xFA");
  EXPECT_EQ(SelectedAccountPosition(), 2);
  // The number found is kept padded with zeros to five digits.
  EXPECT_EQ(g_state.lastAccountNumber[0].Str(), "00042");
  EXPECT_EQ(g_tk.exitCode, kExitAccepted);

  // Not found: N gives up with the exit code Esc; Y asks again.
  p->seen.clear();
  Type("7");
  Keys({"Enter", "N"});
  EXPECT_FALSE(FindAccountNumber(false));
  EXPECT_EQ(RecordingPlatform::TextOf(FirstSeen(), 19, 65, 5), "\xFA\xFA\xFA\xFA\xFA");
  EXPECT_TRUE(p->Showed(13, 18, "Account # Cannot be Located - Try Again (Y/N)?"));
  EXPECT_EQ(g_tk.exitCode, kExitEsc);
  // A failed search leaves the earlier selection in place.
  EXPECT_EQ(SelectedAccountPosition(), 2);
  Type("7");
  // After Y the field is cleared before the next number is typed, so that nothing of the 7 is left
  // in front of it.
  Keys({"Enter", "Y", "Ctrl-Y"});
  Type("00005");
  Keys({"Enter"});
  EXPECT_TRUE(FindAccountNumber(false));
  EXPECT_EQ(SelectedAccountPosition(), 1);
  // An empty field ends the search with nothing selected.
  Keys({"Ctrl-Y", "Enter"});
  EXPECT_FALSE(FindAccountNumber(true));
  EXPECT_EQ(g_tk.exitCode, kExitEsc);
}

// The record and the key file are one change: a disk that fails before its
// log is written leaves both (and the lists) as they were; one that fails
// after it has the change finished from the log.
TEST_F(AccountScreenTest, ASaveThatFailsIsWholeOrNotAtAll) {
  struct Case {
    const char* what;
    const char* failing;  // the file whose write fails
    int64_t freeSpace;    // -1: as the disk has it
    const char* message;
    const char* detail;
    bool saved;
  };
  const Case cases[] = {
      {"log full", ".vma.intent", -1, "      Disk Drive is FULL - Press any key      ", kNothingSaved, false},
      {"too little room", "", 3000, "      Disk Drive is FULL - Press any key      ", kNothingSaved, false},
      {"key file fails", "CUSTOMER.KEY", -1, "     Disk Drive ERROR - Try Again (Y/N)?      ", kNoMeansFinishedLater,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from freshly written files, so nothing carries over from the one before.
    WriteFiles(0, {{"Bravo", 1}}, {0, 1});
    Load();
    const auto file = dir.Read("CUSTOMER.VMA");
    const auto key = dir.Read("CUSTOMER.KEY");
    const std::string failing = c.failing;
    // Fails the writes to the named file and lets other operations through; the lambda owns its
    // copy of the name.
    p->disk().SetFault([failing](platform::DiskOp op, const std::string& name) {
      return op == platform::DiskOp::Write && name == failing ? platform::kIoDiskFull : 0;
    });
    if (c.freeSpace >= 0) p->disk().SetFreeSpace(c.freeSpace);
    Type("Alpha");
    // N answers the Try Again question in the last case and serves as the any key of the first
    // two.
    Keys({"F3", "N"});
    InsertOrEditAccount(true);
    // The fault and the space limit must be gone before recovery runs, since it has to write the
    // key file that failed.
    p->disk().SetFault(nullptr);
    p->disk().SetFreeSpace(std::nullopt);
    EXPECT_TRUE(p->Showed(13, 18, c.message));
    // Drops the first character of the detail text and expects the rest centred in the 46 cells of
    // the message; a text of 40 would start at column 18 + 3 = 21.
    const std::string detail = std::string(c.detail).substr(1);  // the line below the message
    EXPECT_TRUE(p->Showed(14, 18 + (46 - int(detail.size())) / 2, detail));
    if (!c.saved) {
      EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);
      EXPECT_EQ(dir.Read("CUSTOMER.KEY"), key);
      EXPECT_EQ(AccountCount(), 1);
      // The highest number must not move either, or the next account would skip number 2.
      EXPECT_EQ(CurrentAccounts().highestNumber, 1);
      EXPECT_EQ(Order(), (std::vector<std::string>{"Bravo"}));
      continue;
    }
    // The list in memory already has the new account although the key file could not be written:
    // once the log is on disk, the change counts as made.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Alpha", "Bravo"}));
    // The next start finishes it from the log, before anything is loaded.
    ASSERT_EQ(p->disk().Recover().io, platform::kIoOk);
    Load();
    EXPECT_EQ(AccountCount(), 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Alpha", "Bravo"}));
    EXPECT_EQ(test::KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 2, 1}));
  }
}

TEST_F(AccountScreenTest, The261stAccountIsRefusedAndNothingIsWritten) {
  // Three digits make A001 to A260 sort in number order, so the key simply counts up and the file
  // holds the full 260 accounts.
  const NumberedAccounts n("A", 260, 3);
  WriteFiles(0, n.accounts, n.key);
  Load();
  MainScreenUp();
  const auto file = dir.Read("CUSTOMER.VMA");
  const auto keyFile = dir.Read("CUSTOMER.KEY");
  // One key is enough, as it dismisses the refusal; the edit window never opens to ask for a name.
  Keys({"Enter"});
  InsertOrEditAccount(true);
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_TRUE(p->Showed(13, 18, "    Insufficient File Room - Press any key    "));
  EXPECT_EQ(g_tk.errorFlag, 1);
  EXPECT_EQ(AccountCount(), 260);
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);
  EXPECT_EQ(dir.Read("CUSTOMER.KEY"), keyFile);
}

}  // namespace
}  // namespace vma::test
