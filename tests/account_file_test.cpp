// The account files and key index: the record layout, loading (name list,
// group totals, highest number), the name search, placing and removing keys,
// the rebuild from the names, untrustworthy key files, and the writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "account_test_fixture.h"

namespace vma::test {
namespace {

// The tests write raw record and key files into dir, call Load and look at the lists or files that
// result. The loaded accounts, the selection and the record being edited are globals, so a test
// that loads repeatedly calls ResetAccountState in between. An account has a position in the
// sorted list and a record number in the file; the keys map the first to the second, and record 0
// is the blank one.
class AccountFileTest : public AccountFixture {};

// With no accounts the index counts as rebuilt, yet no key file is written for it. The capacity
// already is one page of ten.
TEST_F(AccountFileTest, FirstStartCreatesBothFilesHoldingOnlyTheBlankRecord) {
  Load();
  for (const char* name : {"CUSTOMER.VMA", "SUPPLIER.VMA"}) {
    EXPECT_EQ(dir.Read(name), BlankRecordBytes()) << name;
  }
  EXPECT_FALSE(dir.Exists("CUSTOMER.KEY"));
  for (int side : {0, 1}) {
    g_state.side = int16_t(side);
    EXPECT_EQ(AccountCount(), 0);
    EXPECT_EQ(AccountCapacity(), 10);
    EXPECT_TRUE(CurrentAccounts().indexRebuilt);
    EXPECT_EQ(HighestPosition(kAccountList), 0);
    EXPECT_EQ(GetListSource(kAccountList).rowText(0), "   ***    Non-Active Account    ***   ");
  }
}

TEST_F(AccountFileTest, RecordPacksAtTheOffsetsOfItsTable) {
  AccountRecord a = AccountRecord::Blank();
  EXPECT_EQ([&] {
    std::vector<uint8_t> bytes(450);
    a.Pack(bytes.data());
    return bytes;
  }(), BlankRecordBytes());

  a.name1.Set("Harbour Hardware");
  a.phone2.Set("555-0101");
  a.assignedNumber.Set("A-77");
  a.group = 42;
  a.number = 0xBEEF;
  a.checkNumber = 1041;
  a.due90 = Real48::Of(10.0);
  a.months[11] = Real48::Of(10.0);
  a.interest = Real48::Of(10.0);
  std::vector<uint8_t> bytes(450);
  a.Pack(bytes.data());
  EXPECT_EQ(RecordName(bytes, 0), "Harbour Hardware");
  EXPECT_EQ(bytes[259], 8);
  EXPECT_EQ(std::string(bytes.begin() + 260, bytes.begin() + 268), "555-0101");
  EXPECT_EQ(bytes[302], 4);
  EXPECT_EQ(bytes[313], 42);
  EXPECT_EQ(GetU16(&bytes[314]), 0xBEEF);
  EXPECT_EQ(GetI16(&bytes[316]), 1041);
  // 10.0 as a six-byte real: the exponent byte comes first, 0x84 = 132, and less the bias 129
  // gives 2^3 = 8; the last byte adds 32/128 = 0.25 to the leading 1, so 1.25 * 8 = 10.
  const std::vector<uint8_t> ten = {0x84, 0, 0, 0, 0, 0x20};
  for (int offset : {354, 426, 438}) EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + 6), ten) << offset;

  // Filler bytes after a text's length survive a read and a write.
  std::vector<uint8_t> file = AccountBytes({"SMITH", 7});
  // SMITH takes bytes 1 to 5 behind its length byte, so byte 20 lies in the unused rest of the
  // name; clearing it in Unpack or Pack would fail the comparison.
  file[20] = 'Q';
  AccountRecord b;
  b.Unpack(file.data());
  std::vector<uint8_t> again(450);
  b.Pack(again.data());
  EXPECT_EQ(again, file);
}

TEST_F(AccountFileTest, LoadingBuildsTheNameListGroupTotalsAndHighestNumber) {
  AccountSpec jones{"Jones Plumbing", 40000, 3};
  jones.months[0] = 10.50;
  jones.months[2] = 4.25;
  jones.year = 14.75;
  AccountSpec adams{"Adams", 0, 3};
  adams.months[2] = 1.00;
  adams.year = 1.00;
  AccountSpec baker{std::string(38, 'B') + "EYOND", 7, 9};
  baker.year = 2.00;
  std::vector<uint8_t> file = AccountFileBytes({jones, adams, baker});
  file[450 * 3] = 200;  // a length byte above 38 counts 38
  dir.Write("CUSTOMER.VMA", file);
  // Position 1 is record 2 (Adams), position 2 record 3 (the B's), position 3 record 1 (Jones):
  // already name order, so no rebuild is needed.
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 2, 3, 1}));
  Load();

  EXPECT_EQ(AccountCount(), 3);
  EXPECT_FALSE(CurrentAccounts().indexRebuilt);
  // As a signed 16-bit value 40000 would be -25536 and lose to 7.
  EXPECT_EQ(CurrentAccounts().highestNumber, 40000);  // compared unsigned
  auto row = GetListSource(kAccountList).rowText;
  EXPECT_EQ(row(1), "Adams" + std::string(27, ' ') + "      ");  // number 0: five blanks
  EXPECT_EQ(row(2), std::string(32, 'B') + " 00007");
  EXPECT_EQ(row(3), "Jones Plumbing" + std::string(18, ' ') + " 40000");
  EXPECT_EQ(NameAt(2), std::string(38, 'B'));
  EXPECT_EQ(AccountNumberAt(3), 40000);
  EXPECT_EQ(GroupAt(3), 3);

  // Entries 0 to 11 are the months, 12 the year. Jones and Adams share group 3, so March is 4.25 +
  // 1.00 and the year 14.75 + 1.00. The suppliers' totals are kept apart and stay zero.
  const auto& three = GroupTotalsOf(0, 3);
  EXPECT_DOUBLE_EQ(three[0].ToDouble(), 10.50);
  EXPECT_DOUBLE_EQ(three[2].ToDouble(), 5.25);
  EXPECT_DOUBLE_EQ(three[12].ToDouble(), 15.75);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 9)[12].ToDouble(), 2.00);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(1, 3)[12].ToDouble(), 0.0);
}

TEST_F(AccountFileTest, JumpStepIsTheRoundedSquareRootOfTheCount) {
  for (auto [count, step] : std::vector<std::pair<int, int>>{{100, 10}, {2, 1}, {3, 2}, {1, 1}, {6, 2}, {7, 3}, {260, 16}})
    EXPECT_EQ(JumpStep(count), step) << count;
}

// Accounts NAME000, NAME002, ... (even numbers), stored in reverse order.
void WriteEvenNames(TempDir& dir, int count) {
  std::vector<AccountSpec> accounts;
  std::vector<int16_t> key = {0};
  // For count 3 the records 1 to 3 are NAME004, NAME002, NAME000, and the loop below makes the
  // keys 0, 3, 2, 1: position i + 1 is record count - i.
  for (int i = count - 1; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "NAME%03d", 2 * i);
    accounts.push_back({name, uint16_t(i + 1)});
  }
  for (int i = 0; i < count; ++i) key.push_back(int16_t(count - i));
  dir.Write("CUSTOMER.VMA", AccountFileBytes(accounts));
  dir.Write("CUSTOMER.KEY", KeyBytes(key));
}

// The sign of FindNamePosition carries the answer: minus the position for a name already in the
// list, plus the position where a new name belongs. That may be one past the last account.
TEST_F(AccountFileTest, FindNamePositionFindsEveryNameAndEveryGap) {
  for (int count : {1, 2, 3, 10, 100}) {
    ResetAccountState();
    WriteEvenNames(dir, count);
    Load();
    ASSERT_EQ(AccountCount(), count);
    EXPECT_EQ(FindNamePosition("NAME", false), 1) << count;
    for (int k = 0; k <= 2 * count; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "name%03d", k);
      // Even k below 2 * count is a name of the list, at position k/2 + 1;
      // any other k goes after the ceil(k/2) names below it.
      int expected = k % 2 == 0 && k < 2 * count ? -(k / 2 + 1) : (k + 1) / 2 + 1;
      // With count 3, name002 gives -2, name003 gives 3, and name006, above every name in the
      // list, gives 4.
      EXPECT_EQ(FindNamePosition(name, false), expected) << count << " " << name;
    }
  }
}

// A refused name gives 0, which can be neither a found position nor a place to insert; the flag
// tells the reason.
TEST_F(AccountFileTest, CaseDoesNotCountAndTheFirstCharacterMustBeALetter) {
  WriteFiles(0, {{"SMITHE"}, {"SMITH"}}, {0, 2, 1});
  Load();
  EXPECT_EQ(FindNamePosition("smith", false), -1);
  EXPECT_EQ(FindNamePosition("Smithe", false), -2);
  EXPECT_EQ(FindNamePosition("SMITHB", false), 2);
  EXPECT_EQ(FindNamePosition("SMIT", false), 1);
  for (const char* bad : {"1ABC", " SMITH", "", "*STAR", "\x84RICH"}) {
    bool notALetter = false;
    EXPECT_EQ(FindNamePosition(bad, false, &notALetter), 0) << bad;
    EXPECT_TRUE(notALetter) << bad;
  }
}

class KeyPlacementTest : public AccountFileTest {
 protected:
  // BAKER, JONES, SMITH, WHITE stored as records 4, 2, 1, 3.
  void SetUp() override {
    AccountFileTest::SetUp();
    WriteFiles(0, {{"SMITH", 1}, {"JONES", 2}, {"WHITE", 3}, {"BAKER", 4}}, {0, 4, 2, 1, 3});
    Load();
  }
  // ReadAccount fills the global record, so the new name has to be set after it. Search and
  // placing both run in their editing form (true); a negative answer would mean a clash with
  // another account. A failed ASSERT ends only this helper, not the calling test.
  void Rename(int position, const std::string& name) {
    Select(position);
    ASSERT_TRUE(ReadAccount());
    g_accounts.record.name1.Set(name);
    int found = FindNamePosition(name, true);
    ASSERT_GE(found, 0);
    PlaceKey(found, true);
  }
  // Takes slot 0, the accounts and one slot more, which must read -1. Inside this class the name
  // hides the Keys called with key presses elsewhere.
  std::vector<int16_t> Keys() { return {CurrentAccounts().keys.begin(), CurrentAccounts().keys.begin() + AccountCount() + 2}; }
};

TEST_F(KeyPlacementTest, EditingKeepsAnUnchangedNameAndRenamingMovesTheKey) {
  // Only the case differs from the account's own name, which must not count as a duplicate of
  // itself.
  Rename(3, "Smith");
  EXPECT_EQ(Keys(), (std::vector<int16_t>{0, 4, 2, 1, 3, -1}));
  EXPECT_EQ(SelectedAccountPosition(), 3);

  // Up the list: the keys between shift down one place.
  Rename(3, "ADAMS");
  EXPECT_EQ(Keys(), (std::vector<int16_t>{0, 1, 4, 2, 3, -1}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"ADAMS", "BAKER", "JONES", "WHITE"}));
  EXPECT_EQ(SelectedAccountPosition(), 1);

  // Down the list: the keys between shift up one place.
  Rename(2, "TURNER");
  EXPECT_EQ(Order(), (std::vector<std::string>{"ADAMS", "JONES", "TURNER", "WHITE"}));
  // WHITE stood at 4, but BAKER's key has left position 2, so the place in front of WHITE is now
  // 3.
  EXPECT_EQ(SelectedAccountPosition(), 3);
  Rename(1, "ZED");
  EXPECT_EQ(Order(), (std::vector<std::string>{"JONES", "TURNER", "WHITE", "ZED"}));
  EXPECT_EQ(SelectedAccountPosition(), 4);
}

// The new account becomes record 5, the count plus one, wherever its name falls; only the keys
// from position 3 on move.
TEST_F(KeyPlacementTest, InsertingAppendsTheRecordAndShiftsTheKeysBelow) {
  g_accounts.record = AccountRecord::Blank();
  g_accounts.record.name1.Set("Miller");
  g_accounts.record.number = 9;
  g_lists.cursor[kAccountList] = 2;
  int found = FindNamePosition("Miller", false);
  EXPECT_EQ(found, 3);
  PlaceKey(found, false);
  EXPECT_EQ(AccountCount(), 5);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{0, 4, 2, 5, 1, 3, -1}));
  EXPECT_EQ(GetListSource(kAccountList).rowText(3), "Miller" + std::string(26, ' ') + " 00009");
  EXPECT_EQ(SelectedAccountPosition(), 3);
  EXPECT_EQ(g_lists.top[kAccountList], 1);
}

// Nine accounts A..I; record r holds the r-th name in reverse order.
class RemovalTest : public AccountFileTest {
 protected:
  void SetUp() override {
    AccountFileTest::SetUp();
    std::vector<AccountSpec> accounts;
    std::vector<int16_t> key = {0};
    // Record 1 is INAME and record 9 ANAME, so position pos is record 10 - pos, and position 5 is
    // the only one equal to its record number.
    for (int r = 1; r <= 9; ++r) accounts.push_back({std::string(1, char('A' + 9 - r)) + "NAME", uint16_t(r)});
    for (int pos = 1; pos <= 9; ++pos) key.push_back(int16_t(10 - pos));
    WriteFiles(0, accounts, key);
    before = dir.Read("CUSTOMER.VMA");
    Load();
  }
  std::vector<uint8_t> before;
};

// Record 9 (ANAME) is copied into slot 5 and the file shrinks from 10 records to 9, the blank one
// included. ANAME's key must then change from 9 to 5, or position 1 would point past the end.
TEST_F(RemovalTest, TheLastRecordMovesIntoTheHoleAndTheFileIsCut) {
  Select(5);  // record 5, "ENAME"
  ASSERT_EQ(RecordAt(5), 5);
  ASSERT_TRUE(RemoveAccount());
  auto file = dir.Read("CUSTOMER.VMA");
  ASSERT_EQ(file.size(), 9u * 450);
  EXPECT_TRUE(std::equal(file.begin() + 5 * 450, file.begin() + 6 * 450, before.begin() + 9 * 450));
  auto key = KeySlots(dir.Read("CUSTOMER.KEY"));
  ASSERT_EQ(key.size(), 9u);
  EXPECT_EQ(key[0], 0);
  std::vector<int16_t> records(key.begin() + 1, key.end());
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"ANAME", "BNAME", "CNAME", "DNAME", "FNAME", "GNAME", "HNAME", "INAME"}));
  for (int pos = 1; pos <= 8; ++pos) EXPECT_EQ(RecordName(file, RecordAt(pos)), Order()[size_t(pos - 1)]);
  // The position stays, the account changes: 5 is now FNAME.
  EXPECT_EQ(SelectedAccountPosition(), 5);
  EXPECT_EQ(RecordAt(9), -1);
}

TEST_F(RemovalTest, RemovingTheLastPositionSelectsTheNewLastAccount) {
  Select(9);  // record 1, "INAME": the last record is not the one removed
  ASSERT_TRUE(RemoveAccount());
  EXPECT_EQ(SelectedAccountPosition(), 8);
  EXPECT_EQ(Order().back(), "HNAME");
  EXPECT_EQ(dir.Read("CUSTOMER.VMA").size(), 9u * 450);
  EXPECT_EQ(RecordName(dir.Read("CUSTOMER.VMA"), 1), "ANAME");  // record 9 moved to 1
}

TEST_F(AccountFileTest, PagesAreReleasedOnlyWhenTheAccountsLeftFitTheLowerCapacity) {
  const NumberedAccounts n("N", 22, 2);
  WriteFiles(0, n.accounts, n.key);
  Load();
  ASSERT_EQ(AccountCapacity(), 30);
  std::vector<int> capacities;
  // At 21 the pages in use would allow a release, but 21 accounts do not fit
  // in 20 entries.
  for (int left = 21; left >= 9; --left) {
    Select(1);
    ASSERT_TRUE(RemoveAccount());
    ASSERT_EQ(AccountCount(), left);
    EXPECT_GE(AccountCapacity(), left);
    capacities.push_back(AccountCapacity());
  }
  // One entry for each count from 21 down to 9: a page of ten goes at 20 and at 10, as soon as the
  // rest fits exactly.
  EXPECT_EQ(capacities, (std::vector<int>{30, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 10, 10}));
}

TEST_F(AccountFileTest, AMissingKeyFileIsRebuiltFromTheNamesWithXMarks) {
  WriteFiles(0, {{"smith"}, {"Adams"}, {"SMITH"}, {"1st Choice"}, {"Baker"}}, {});
  const auto file = dir.Read("CUSTOMER.VMA");
  Load();
  EXPECT_TRUE(CurrentAccounts().indexRebuilt);
  // A name gets an X in front for sorting when it does not begin with a letter (record 4) or when
  // an earlier record has it, case aside (record 3 after record 1). Both then sort among the X's,
  // 1 before S.
  EXPECT_EQ(KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 2, 5, 1, 4, 3}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"Adams", "Baker", "smith", "X1st Choice", "XSMITH"}));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);  // the records keep their names
  bool sorting = false;
  // The box is gone again when Load returns, so the screens presented on the way are searched
  // instead of the present one.
  for (const auto& s : p->presented)
    sorting |= RecordingPlatform::TextOf(s, 12, 37, 7) == "Sorting" &&
               RecordingPlatform::TextOf(s, 13, 33, 11) == " Customers ";
  EXPECT_TRUE(sorting);
  EXPECT_NE(p->Text(12, 37, 7), "Sorting");  // the box is gone again
  g_state.side = 1;
  EXPECT_TRUE(CurrentAccounts().indexRebuilt);  // no suppliers at all
}

// The right keys are 2, 3, 1. A key file is kept when its first three keys name each record once
// and in name order; surplus slots are ignored. Otherwise the index is rebuilt and the file
// replaced.
TEST_F(AccountFileTest, KeyFilesThatCannotBeTrustedAreRebuilt) {
  const std::vector<AccountSpec> accounts = {{"CHARLIE"}, {"ALPHA"}, {"BRAVO"}};
  const std::vector<std::pair<const char*, std::vector<int16_t>>> cases = {
      {"sound", {0, 2, 3, 1}},
      {"longer than the count", {0, 2, 3, 1, 7, 7}},
      {"shorter than the count", {0, 2, 3}},
      {"record 0", {0, 2, 0, 1}},
      {"beyond the count", {0, 2, 4, 1}},
      {"negative", {0, 2, -1, 1}},
      {"a record twice", {0, 2, 2, 1}},
      // Every record once, but in the order of names the records no longer
      // have (a key file older than a rename).
      {"out of order", {0, 2, 1, 3}},
  };
  for (const auto& [what, key] : cases) {
    ResetAccountState();
    WriteFiles(0, accounts, key);
    Load();
    bool sound = std::string(what) == "sound" || std::string(what) == "longer than the count";
    EXPECT_EQ(CurrentAccounts().indexRebuilt, !sound) << what;
    EXPECT_EQ(Order(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE"})) << what;
    EXPECT_EQ(RecordAt(4), -1) << what;
    if (!sound) {
      EXPECT_EQ(KeySlots(dir.Read("CUSTOMER.KEY")), (std::vector<int16_t>{0, 2, 3, 1})) << what;
    }
  }
}

// 1350 bytes of whole records and 200 more: 1550 / 450 gives 3, less the blank one 2 accounts,
// which the two keys match.
TEST_F(AccountFileTest, AFileWithAPartRecordAtItsEndLoadsItsWholeRecords) {
  auto file = AccountFileBytes({{"BRAVO", 1}, {"ALPHA", 2}});
  file.resize(file.size() + 200, 'z');
  dir.Write("CUSTOMER.VMA", file);
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 2, 1}));
  Load();
  EXPECT_EQ(AccountCount(), 2);
  EXPECT_FALSE(CurrentAccounts().indexRebuilt);
  EXPECT_EQ(Order(), (std::vector<std::string>{"ALPHA", "BRAVO"}));
}

TEST_F(AccountFileTest, WriteAccountRoundsTheAgingAmountsRecomputesTheYearAndPosts) {
  WriteFiles(0, {{"ALPHA", 1, 4}}, {0, 1});
  Load();
  std::vector<std::string> synced;
  p->disk().SetFault([&](platform::DiskOp op, const std::string& name) {
    if (op == platform::DiskOp::Sync) synced.push_back(name);
    return 0;
  });
  Select(1);
  ASSERT_TRUE(ReadAccount());
  AccountRecord& a = g_accounts.record;
  // In cents, 1000.495 + 0.51 = 1001.005 is cut to 1001, while the next amount, 1000.48 + 0.51 =
  // 1000.99, is cut to 1000. A negative amount is rounded by its size, hence -10.01.
  a.due = Real48::Of(10.00495);    // the 0.51 rule rounds this up
  a.due30 = Real48::Of(10.0048);
  a.due60 = Real48::Of(-10.00495);
  a.due90 = Real48::Of(0.125);
  a.creditLimit = Real48::Of(10.00495);  // not an aging amount
  a.months[1] = Real48::Of(20.0);
  a.months[2] = Real48::Of(2.5);
  // Set wrong on purpose: WriteAccount must replace it by the sum of the months, 20.0 + 2.5.
  a.year = Real48::Of(999.0);
  SetAmountToPost(Real48::Of(7.25));
  ASSERT_TRUE(WriteAccount());
  // Looked at before the second write below can add to it. The key file is not synced here.
  EXPECT_EQ(synced, (std::vector<std::string>{"CUSTOMER.VMA"}));

  auto file = dir.Read("CUSTOMER.VMA");
  ByteReader r(file.data() + 450);
  EXPECT_EQ(r.Real(336), Real48::Of(10.01));
  EXPECT_EQ(r.Real(342), Real48::Of(10.00));
  EXPECT_EQ(r.Real(348), Real48::Of(-10.01));
  EXPECT_EQ(r.Real(354), Real48::Of(0.13));
  EXPECT_EQ(r.Real(330), Real48::Of(10.00495));
  EXPECT_EQ(r.Real(432), Real48::Of(22.5));
  // The posting goes to March (the clock's month) and the year of group 4.
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 4)[2].ToDouble(), 7.25);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 4)[12].ToDouble(), 7.25);
  // Posting adds to the totals, so a mark left standing would make them 14.50.
  ASSERT_TRUE(WriteAccount());  // the pending mark was cleared
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 4)[12].ToDouble(), 7.25);
  // The four aging amounts as rounded, 10.01 + 10.00 - 10.01 + 0.13; the credit limit is left out.
  EXPECT_DOUBLE_EQ(AccountBalance(), 10.13);
}

TEST_F(AccountFileTest, AFullDiskIsReportedAndNothingIsPosted) {
  WriteFiles(0, {{"ALPHA", 1, 4}}, {0, 1});
  Load();
  const auto file = dir.Read("CUSTOMER.VMA");
  Select(1);
  ASSERT_TRUE(ReadAccount());
  p->disk().SetFault([](platform::DiskOp op, const std::string& name) {
    return op == platform::DiskOp::Write && name == "CUSTOMER.VMA" ? platform::kIoDiskFull : 0;
  });
  g_accounts.record.name2.Set("changed");
  SetAmountToPost(Real48::Of(5.0));
  // Given before the write, because the message waits for a key.
  Keys({"Enter"});
  EXPECT_FALSE(WriteAccount());
  EXPECT_EQ(g_tk.errorFlag, 1);
  EXPECT_TRUE(p->Showed(13, 18, "      Disk Drive is FULL - Press any key      "));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), file);
  EXPECT_DOUBLE_EQ(GroupTotalsOf(0, 4)[12].ToDouble(), 0.0);
  // The amount is dropped with the failed write; left pending, it could be posted by a later one.
  EXPECT_FALSE(g_accounts.postPending);
}

TEST_F(AccountFileTest, AFullListHoldsTwoHundredAndSixtyAccountsInTwentySixPages) {
  const NumberedAccounts n("A", 260, 3);
  WriteFiles(1, n.accounts, n.key);
  Load(1);
  // 26 pages of 10 are full to the last entry; position 261 must still give -1.
  EXPECT_EQ(AccountCount(), 260);
  EXPECT_EQ(AccountCapacity(), 260);
  EXPECT_EQ(AccountPages(1).pageCount(), 26);
  EXPECT_EQ(GetListSource(kAccountList).rowText(260), "A260" + std::string(28, ' ') + " 00260");
  EXPECT_EQ(RecordAt(261), -1);
}

// Timings for the notes, not a check: run with --gtest_also_run_disabled_tests
// --gtest_filter='AccountBench.*'.
using AccountBench = AccountFixture;

TEST_F(AccountBench, DISABLED_StartUpAndInsertIntoAFullList) {
  auto writeBoth = [&](int count) {
    const NumberedAccounts n("B", count, 3);
    for (int side : {0, 1}) WriteFiles(side, n.accounts, n.key);
  };
  writeBoth(260);
  using Clock = std::chrono::steady_clock;
  constexpr int kLoads = 200;
  double loadMs = 0, rebuildMs = 0;
  for (int i = 0; i < kLoads; ++i) {
    ResetAccountState();
    auto t0 = Clock::now();
    Load();
    auto t1 = Clock::now();
    // The second timing also counts this removal and the reset. The rebuild writes CUSTOMER.KEY
    // again, so the next round's Load finds a key file and does not time a rebuild.
    std::remove(dir.File("CUSTOMER.KEY").c_str());
    ResetAccountState();
    LoadAccountIndex(0);  // no key file: rebuilt from the names and written
    SaveDueKeyFile(0);
    auto t2 = Clock::now();
    loadMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rebuildMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  constexpr int kInserts = 50;
  double insertMs = 0;
  for (int i = 0; i < kInserts; ++i) {
    // Written anew each round, because the insert fills the list to its 260 places.
    writeBoth(259);
    ResetAccountState();
    Load();
    // The 260th account at position 1: the longest key shift, the record
    // appended with fsync and the key file replaced.
    g_accounts.record = AccountRecord::Blank();
    g_accounts.record.name1.Set("AAA");
    auto t0 = Clock::now();
    // PlaceKey comes first: it gives the new account its record and selects it. WriteAccount then
    // writes the global record there, and SaveKeyFile stores the shifted keys.
    PlaceKey(FindNamePosition("AAA", false), false);
    WriteAccount();
    SaveKeyFile();
    insertMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    ASSERT_EQ(AccountCount(), 260);
  }
  std::printf("start-up load of 260 customers and 260 suppliers: %.3f ms with the key files\n", loadMs / kLoads);
  std::printf("start-up load of 260 customers rebuilding CUSTOMER.KEY: %.3f ms\n", rebuildMs / kLoads);
  std::printf("one insert into the full list (search, shift, write + fsync, key file): %.3f ms\n",
              insertMs / kInserts);
}

}  // namespace
}  // namespace vma::test
