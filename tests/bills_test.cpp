// The monthly bill run and old bills: the interest and aging rules, a whole
// run printed to a port with its statement copies, account records, journal
// entry and totals; the Disk destination; single bills, group filters and
// the groups never billed; zero balances; a missing template; failures part
// way (full disk at an account, at the journal, at a statement copy, a
// printer given up, a pause) and the rerun that finishes the run without
// charging anyone twice; and the reprint of a statement copy.
#include "reports/bills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "invoice/template_merge.h"
#include "ledger/journal.h"
#include "print/print_stream.h"
#include "settings/config_block.h"

namespace vma {
namespace {

using platform::DiskOp;
using test::AccountSpec;

// Each marker on a line of its own width, so no value runs into the next.
constexpr const char* kTemplate =
    "BILL <ACT#>   <NAME1>\r\n"
    "CURRENT <LATE>\r\n"
    "30 DAYS <LATE30>    <INT30>\r\n"
    "60 DAYS <LATE60>    <INT60>\r\n"
    "90 DAYS <LATE90>    <INT90>\r\n"
    "<BAL/CREDIT>   <TOTAL>\r\n"
    "*\r\n"
    "NOT PRINTED\r\n";

// 10 percent on 100.00 and 50.00: 15.00 of interest on a balance of 170.00.
const AccountSpec kAdams{"ADAMS HARDWARE", 1, 1, 20, 100, 50, 0, 0, {0, 0, 5}, 5};
// A credit: 0.33 gives 0.03, 10.00 gives 1.00; -40 + 1.03 stays current.
const AccountSpec kDiaz{"DIAZ & SONS", 4, 1, -40, 0.33, 0, 10};
// Group 97 is one of the groups that are not billed, so this balance of 500 has to come through a
// run untouched.
const AccountSpec kBaker{"BAKER SUPPLY", 2, 97, 500};
// No amounts are given, so the balance is zero and whether Carson is billed depends on the zero
// balance switch.
const AccountSpec kCarson{"CARSON LTD", 3, 2};
const AccountSpec kEvans{"EVANS CO", 5, 2, 0, 50};

// The expected text ends before the template's "*" line: that line and what follows it must not
// reach the printer. The balance is 20 + 100 + 50 = 170.00, plus 10.00 and 5.00 of interest.
const std::string kAdamsBill =
    "BILL 01-00001 ADAMS HARDWARE\r\n"
    "CURRENT     20.00\r\n"
    "30 DAYS    100.00       10.00\r\n"
    "60 DAYS     50.00        5.00\r\n"
    "90 DAYS      0.00        0.00\r\n"
    "Balance Due       185.00\r\n";
const std::string kEvansBill =
    "BILL 02-00005 EVANS CO\r\n"
    "CURRENT      0.00\r\n"
    "30 DAYS     50.00        5.00\r\n"
    "60 DAYS      0.00        0.00\r\n"
    "90 DAYS      0.00        0.00\r\n"
    "Balance Due        55.00\r\n";
// The current amount and the balance are credits, yet both print without a sign; the wording
// "Account Credit" carries it. -40 + 0.33 + 10 = -29.67, and 1.03 of interest brings it to -28.64.
const std::string kDiazBill =
    "BILL 01-00004 DIAZ & SONS\r\n"
    "CURRENT     40.00\r\n"
    "30 DAYS      0.33        0.03\r\n"
    "60 DAYS      0.00        0.00\r\n"
    "90 DAYS     10.00        1.00\r\n"
    "Account Credit     28.64\r\n";

// Decodes the six-byte real that starts at this offset of a file's raw bytes, so that journal and
// totals files are checked as stored and not through the code that wrote them.
double RealAt(const std::vector<uint8_t>& bytes, size_t at) { return Real48::FromBytes(&bytes.at(at)).ToDouble(); }

// The cases fix where rounding turns: 0.33 at 1.5 percent is 0.495 cent and becomes 0.01, where
// plain half-cent rounding would give 0, while 0.32 gives 0.48 cent and becomes 0. The negative
// case shows that the sign only mirrors the result.
TEST(BillRulesTest, InterestIsRoundedAwayFromZeroFrom0Point49Cent) {
  struct Case {
    double amount, rate, interest;
  } cases[] = {
      {100, 10, 10.00}, {50, 10, 5.00},  {0, 10, 0},          {0.33, 1.5, 0.01},
      {-0.33, 1.5, -0.01}, {0.32, 1.5, 0}, {12.34, 10, 1.23}, {12.35, 10, 1.24},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(BillInterest(Real48::Of(c.amount), Real48::Of(c.rate)).ToDouble(), c.interest, 1e-9)
        << c.amount << " at " << c.rate;
  }
}

// The current amount plus the interest moves to 30 days, 30 moves to 60, and 60 is added to what
// is already in 90. In the first case 20 + 15 = 35 goes to 30 days; in the second 20 + 30 = 50
// gathers in 90. When current plus interest is below zero it stays current and 30 days becomes 0,
// as with -40 + 1.03 = -38.97.
TEST(BillRulesTest, AgingMovesEveryBucketOnAndKeepsACreditCurrent) {
  struct Case {
    double due, d30, d60, d90, sum;
    double newDue, new30, new60, new90;
  } cases[] = {
      {20, 100, 50, 0, 15, 0, 35, 100, 50},
      {0, 10, 20, 30, 3, 0, 3, 10, 50},
      {-40, 0.33, 0, 10, 1.03, -38.97, 0, 0.33, 10},
      {-5, 0, 0, 0, 5, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    AccountRecord r = AccountRecord::Blank();
    r.due = Real48::Of(c.due);
    r.due30 = Real48::Of(c.d30);
    r.due60 = Real48::Of(c.d60);
    r.due90 = Real48::Of(c.d90);
    r.interest = Real48::Of(2);
    AgeAccount(r, c.sum);
    EXPECT_NEAR(r.due.ToDouble(), c.newDue, 1e-9) << c.due;
    EXPECT_NEAR(r.due30.ToDouble(), c.new30, 1e-9) << c.due;
    EXPECT_NEAR(r.due60.ToDouble(), c.new60, 1e-9) << c.due;
    EXPECT_NEAR(r.due90.ToDouble(), c.new90, 1e-9) << c.due;
    // The interest field accumulates: it starts at 2, so an AgeAccount that overwrote it with the
    // new sum would fail here.
    EXPECT_NEAR(r.interest.ToDouble(), 2 + c.sum, 1e-9);
  }
  // The number is padded with zeros to five digits, and the tests below find a copy by this name.
  EXPECT_EQ(StatementFileName(125), "00125.STM");
  EXPECT_EQ(StatementFileName(0), "00000.STM");
}

// Sets up a customer file, its name key and the settings in a test directory, then lets the tests
// queue keys, run the bills and read the results back from the files. Tests change settings and
// faults freely because SetUp and TearDown put them back.
class BillsTest : public test::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    g_config.archivePath.Set("");
    g_config.diskArchiving = 1;
    g_config.zeroBalanceBills = 0;
    g_config.keyboardBeeper = 1;
    // One round rate for the three aged amounts keeps the expected interest easy to check: a tenth
    // of the amount.
    for (Real48* rate : {&g_config.interest30, &g_config.interest60, &g_config.interest90}) *rate = Real48::Of(10);
    g_state.printDestination = 0;
    dir.WriteText("STATMENT.TEM", kTemplate);
  }
  void TearDown() override {
    // A fault callback may hold references to locals of the test body, which are gone by now, so
    // it is removed before the base class does any further work.
    p->disk().SetFault(nullptr);
    AccountFixture::TearDown();
  }

  // Customers in file order (records 1 to n) with their key in name order;
  // a last bill date per record where given.
  void Start(const std::vector<AccountSpec>& accounts, const std::vector<std::string>& billDates = {}) {
    // The file opens with a blank record 0, which puts customer record r at byte 450 * r, the
    // offset Record() reads from.
    std::vector<uint8_t> file = test::BlankRecordBytes();
    for (size_t i = 0; i < accounts.size(); ++i) {
      auto r = test::AccountBytes(accounts[i]);
      // The date goes into the raw record after it is built; accounts beyond the end of billDates
      // keep the one AccountBytes gave them.
      if (i < billDates.size()) test::PutShort(r, 293, 8, billDates[i]);
      file.insert(file.end(), r.begin(), r.end());
    }
    dir.Write("CUSTOMER.VMA", file);
    std::vector<int> order;
    for (size_t i = 0; i < accounts.size(); ++i) order.push_back(int(i) + 1);
    // Sorts record numbers, not accounts, by name. For Diaz, Adams, Carson, Baker the order
    // becomes 2, 4, 3, 1, so a test can tell file order from name order.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return accounts[size_t(a - 1)].name < accounts[size_t(b - 1)].name; });
    // Entry 0 is a filler that makes the key count from 1, in step with the positions passed to
    // Select().
    std::vector<int16_t> key{0};
    for (int r : order) key.push_back(int16_t(r));
    dir.Write("CUSTOMER.KEY", test::KeyBytes(key));
    // Both files must be on disk before this point, since loading takes the accounts from them.
    Load(0);
    MainScreenUp();
  }

  // Reads the record from the file and not from memory, so a comparison before and after a run
  // shows whether anything was written to the account, down to a single byte.
  std::vector<uint8_t> Record(int r) {
    auto file = dir.Read("CUSTOMER.VMA");
    return std::vector<uint8_t>(file.begin() + 450 * r, file.begin() + 450 * (r + 1));
  }
  AccountRecord Stored(int r) {
    AccountRecord a;
    a.Unpack(Record(r).data());
    return a;
  }

  // The interest entries of today's receipts journal, in posting order.
  std::vector<double> InterestPosted() {
    std::vector<double> out;
    // A missing journal counts as no entries, which lets ExpectPosted({}) stand for "nothing was
    // posted".
    if (!dir.Exists("RC031426.VMA")) return out;
    auto bytes = dir.Read("RC031426.VMA");
    // Entries are 71 bytes long with nothing between them; a remainder would mean an entry was cut
    // short.
    EXPECT_EQ(bytes.size() % 71, 0u);
    for (size_t at = 0; at + 71 <= bytes.size(); at += 71) {
      // The text is stored with its length in front: one byte holding 8, then the eight letters,
      // nine bytes in all.
      EXPECT_EQ(std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 9), "\x08Interest");
      EXPECT_EQ(bytes[at + 19], 2);  // Charge
      EXPECT_EQ(bytes[at + 21] | bytes[at + 22], 0);
      // The amounts are six bytes each from offset 23, so 59 = 23 + 6 * 6 is the seventh and last
      // of them.
      out.push_back(RealAt(bytes, at + 59));
    }
    return out;
  }

  void ExpectPosted(const std::vector<double>& expected) {
    const auto posted = InterestPosted();
    // ASSERT and not EXPECT: with unequal lengths the loop below could read past the end of
    // expected.
    ASSERT_EQ(posted.size(), expected.size());
    for (size_t i = 0; i < posted.size(); ++i) EXPECT_NEAR(posted[i], expected[i], 1e-9) << i;
  }

  std::set<std::string> Statements() {
    // The directory is listed in no fixed order; a set lets the result be compared with a plain
    // list of names.
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      std::string name = e.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".STM") out.insert(name);
    }
    return out;
  }

  // Looks through all the recorded screens and 25 rows, for notices whose position a test does not
  // need to know. ShowedMessage() is stricter and wants the text at row 13, column 18.
  bool ShowedAnywhere(const std::string& text) {
    for (const auto& s : p->seen)
      for (int row = 1; row <= 25; ++row)
        if (test::RecordingPlatform::TextOf(s.screen, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
  bool ShowedMessage(int n) { return p->Showed(13, 18, MessageText(n)); }

  void Bills(std::initializer_list<std::string> keys) {
    Keys(keys);
    PrintMonthlyBills();
    // A key left over means the run asked fewer questions or showed fewer notices than the test
    // expected, so the number of keys queued is part of what is tested.
    EXPECT_EQ(p->PendingKeys(), 0u);
  }
};

TEST_F(BillsTest, RunPrintsKeepsCopiesAgesAndPostsTheInterestOnce) {
  // File order Diaz, Adams, Carson, Baker; name order Adams, Baker, Carson, Diaz.
  Start({kDiaz, kAdams, kCarson, kBaker});
  const auto baker = Record(4), carson = Record(3);
  // Carson is third in name order. The run walks through other accounts, and the check near the
  // end wants this selection back.
  Select(3);
  // N declines the bill for the selected account alone; Enter then accepts the group question
  // without a number, which bills all groups but the excluded ones.
  Bills({"N", "Enter"});

  EXPECT_EQ(p->ports()[0].printed, kAdamsBill + kDiazBill);
  // Copies are named by account number, not record number: Diaz is record 1 but account 4.
  EXPECT_EQ(Statements(), (std::set<std::string>{"00001.STM", "00004.STM"}));
  EXPECT_EQ(dir.ReadText("00001.STM"), kAdamsBill);
  EXPECT_EQ(dir.ReadText("00004.STM"), kDiazBill);

  AccountRecord adams = Stored(2);
  EXPECT_NEAR(adams.due.ToDouble(), 0, 1e-9);
  EXPECT_NEAR(adams.due30.ToDouble(), 35, 1e-9);
  EXPECT_NEAR(adams.due60.ToDouble(), 100, 1e-9);
  EXPECT_NEAR(adams.due90.ToDouble(), 50, 1e-9);
  EXPECT_NEAR(adams.interest.ToDouble(), 15, 1e-9);
  // Months count from 0, so index 2 is March. The interest is added to the month and to the year
  // as a charge: 5 + 15 = 20 in both.
  EXPECT_NEAR(adams.months[2].ToDouble(), 20, 1e-9);
  EXPECT_NEAR(adams.year.ToDouble(), 20, 1e-9);
  EXPECT_NEAR(adams.lastBill.ToDouble(), 185, 1e-9);
  EXPECT_EQ(adams.lastBillDate.Str(), "03-14-26");

  AccountRecord diaz = Stored(1);
  EXPECT_NEAR(diaz.due.ToDouble(), -38.97, 1e-9);
  EXPECT_NEAR(diaz.due30.ToDouble(), 0, 1e-9);
  EXPECT_NEAR(diaz.due60.ToDouble(), 0.33, 1e-9);
  EXPECT_NEAR(diaz.due90.ToDouble(), 10, 1e-9);
  // The stored last bill keeps its sign, unlike the printed one: -29.67 + 1.03 = -28.64.
  EXPECT_NEAR(diaz.lastBill.ToDouble(), -28.64, 1e-9);
  EXPECT_EQ(Record(3), carson);  // zero balance
  EXPECT_EQ(Record(4), baker);   // group 97

  // One entry: Deposit and Grand total 16.03, the other amounts 0.
  auto journal = dir.Read("RC031426.VMA");
  ASSERT_EQ(journal.size(), 71u);
  // The run posts one sum for its accounts, not one entry per bill: 15.00 for Adams and 1.03 for
  // Diaz.
  ExpectPosted({16.03});
  EXPECT_EQ(std::string(journal.begin() + 14, journal.begin() + 19), "\x04    ");
  for (int t = 1; t <= 7; ++t) {
    const double expected = t == kAmountDeposit || t == kAmountTotal ? 16.03 : 0;
    EXPECT_NEAR(RealAt(journal, size_t(23 + 6 * (t - 1))), expected, 1e-9) << t;
  }
  auto totals = dir.Read("TOTR26.VMA");
  // Twelve blocks of 210 bytes, each with seven rows of five six-byte reals. The two offsets below
  // pick the third block, rows 4 and 6 counted from 0 (the deposit and grand total amounts), and
  // the third real in the row.
  ASSERT_EQ(totals.size(), 2520u);
  EXPECT_NEAR(RealAt(totals, 2 * 210 + 4 * 30 + 2 * 6), 16.03, 1e-9);
  EXPECT_NEAR(RealAt(totals, 2 * 210 + 6 * 30 + 2 * 6), 16.03, 1e-9);
  // The 5 is what Adams brought with him in his month and year figures; the interest of both
  // accounts, which share group 1, is added to it.
  EXPECT_NEAR(GroupTotalsOf(0, 1)[2].ToDouble(), 5 + 16.03, 1e-9);
  EXPECT_NEAR(GroupTotalsOf(0, 1)[12].ToDouble(), 5 + 16.03, 1e-9);

  EXPECT_EQ(SelectedAccountPosition(), 3);
  EXPECT_EQ(g_bills.end, BillRunEnd::kCompleted);
}

TEST_F(BillsTest, ToDiskOnlyStatementCopiesAreWrittenAndOldBillRefuses) {
  g_state.printDestination = kPrintToDisk;
  // With archiving off the copies must still appear, because on this destination the copy is the
  // bill itself.
  g_config.diskArchiving = 0;
  Start({kAdams});
  Bills({"N", "Enter"});
  EXPECT_EQ(dir.ReadText("00001.STM"), kAdamsBill);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().extension().string(), ".TXT") << e.path();
  ExpectPosted({15});

  // The last Enter dismisses the refusal; the first one ends the account number.
  Keys({"1", "Enter", "Enter"});
  PrintOldBill();
  EXPECT_TRUE(ShowedMessage(msg::kStreamIsDisk));
}

TEST_F(BillsTest, SingleBillsGroupFiltersAndTheGroupsNeverBilled) {
  struct Case {
    const char* what;
    int selected;
    std::vector<std::string> keys;
    std::set<std::string> statements;
    bool beep;
  } cases[] = {
      {"single bill", 1, {"Y"}, {"00001.STM"}, false},
      {"single bill of the non-active row", 0, {"Y"}, {}, true},
      {"single bill of group 97", 2, {"Y"}, {}, false},
      {"group 2 only", 1, {"N", "2", "Enter"}, {"00005.STM"}, false},
      {"all groups", 1, {"N", "0", "Enter"}, {"00001.STM", "00005.STM"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Statements() returns a finished set of names, so files can be removed inside the loop
    // without disturbing a directory listing. Copies left by an earlier case would otherwise be
    // counted in this one.
    for (const auto& name : Statements()) std::filesystem::remove(dir.File(name));
    Start({kAdams, kBaker, kEvans});
    Select(c.selected);
    // The platform's beep count runs on from case to case, so only a rise during this run means
    // anything.
    const int beeps = p->beeps();
    for (const auto& k : c.keys) Keys({k});
    PrintMonthlyBills();
    EXPECT_EQ(Statements(), c.statements);
    EXPECT_EQ(p->beeps() > beeps, c.beep);
    // Record 2 is Baker of group 97, who stays unbilled in each case, even when selected for a
    // single bill.
    EXPECT_EQ(Stored(2).lastBillDate.Str(), "  -  -  ");
    std::filesystem::remove(dir.File("RC031426.VMA"));
  }
}

TEST_F(BillsTest, ZeroBalanceBillsSwitchBillsBalancesBelowOneCent) {
  // Sub-cent amounts come only from files the program did not write; a
  // balance below one cent either way is zero, however it would round.
  struct Case {
    double due, due30;
    bool owes;
  } cases[] = {
      {0.004, 0, false}, {0.006, 0, false}, {-0.006, 0, false}, {0.005, 0.004, false},
      {0.01, 0, true},   {-0.01, 0, true},  {0.006, 0.004, true},
  };
  // Amounts are added before the test against one cent: 0.006 + 0.004 makes 0.01 and is owed,
  // 0.005 + 0.004 makes 0.009 and is zero. With the switch on, both kinds are billed.
  for (const auto& c : cases) {
    for (int zeroBills : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.due << " + " << c.due30 << ", zero balance bills " << zeroBills);
      g_config.zeroBalanceBills = uint8_t(zeroBills);
      std::filesystem::remove(dir.File("00006.STM"));
      Start({{"FOX INC", 6, 1, c.due, c.due30}});
      Bills({"N", "Enter"});
      const bool billed = c.owes || zeroBills == 1;
      EXPECT_EQ(dir.Exists("00006.STM"), billed);
      EXPECT_EQ(Stored(1).lastBillDate.Str(), billed ? "03-14-26" : "  -  -  ");
      // Aged only when billed: the sub-cent amounts stay where they were.
      if (!billed) {
        EXPECT_NEAR(Stored(1).due.ToDouble(), c.due, 1e-9);
      }
      // No interest, so no journal entry.
      EXPECT_FALSE(dir.Exists("RC031426.VMA"));
    }
  }
}

TEST_F(BillsTest, MissingTemplateChangesNothingNotEvenACopy) {
  std::filesystem::remove(dir.File("STATMENT.TEM"));
  dir.WriteText("00001.STM", "LAST MONTH\r\n");
  Start({kAdams});
  const auto before = dir.Read("CUSTOMER.VMA");
  // The second Enter dismisses the notice about the template.
  Bills({"N", "Enter", "Enter"});
  EXPECT_TRUE(p->Showed(13, 18, "STATMENT.TEM Cannot Be Located - Press any key"));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
  EXPECT_EQ(dir.ReadText("00001.STM"), "LAST MONTH\r\n");
  EXPECT_TRUE(p->ports()[0].printed.empty());
  EXPECT_FALSE(dir.Exists("RC031426.VMA"));
}

TEST_F(BillsTest, FullDiskAtAnAccountStopsThereAndARerunFinishesWithoutChargingTwice) {
  // Name order Adams, Diaz, Evans; the disk is full when the second
  // account's change is logged.
  Start({kAdams, kDiaz, kEvans});
  const auto diaz = Record(2), evans = Record(3);
  int writes = 0;
  p->disk().SetFault([&](DiskOp op, const std::string& name) {
    // The name and operation are tested first, so the counter moves only on writes to the intent
    // file. Only the second such write fails; later ones succeed, which leaves the run able to
    // post the interest of Adams after it stops.
    return op == DiskOp::Write && name == ".vma.intent" && ++writes == 2 ? platform::kIoDiskFull : 0;
  });
  Bills({"N", "Enter", "Enter", "Enter"});
  EXPECT_TRUE(ShowedMessage(msg::kDiskFull));
  EXPECT_TRUE(ShowedAnywhere("Stopped After 1 Bill(s)"));
  EXPECT_TRUE(ShowedAnywhere("Run Again Today to Finish"));
  EXPECT_EQ(g_bills.end, BillRunEnd::kWriteFailed);
  EXPECT_EQ(Stored(1).lastBillDate.Str(), "03-14-26");
  // The change was refused while being logged, so the record itself must be identical to the byte,
  // though the bill had already gone to the printer.
  EXPECT_EQ(Record(2), diaz);
  EXPECT_EQ(Record(3), evans);
  // The bill printed for Diaz was not charged: its copy goes.
  EXPECT_EQ(Statements(), std::set<std::string>{"00001.STM"});
  // Adams was charged, so his interest is in the journal already.
  ExpectPosted({15});

  p->disk().SetFault(nullptr);
  const auto adams = Record(1);
  // Emptied so that the comparison below sees the rerun's output alone.
  p->ports()[0].printed.clear();
  Bills({"N", "Enter", "Enter"});
  EXPECT_TRUE(ShowedAnywhere("1 Already Billed Today"));
  EXPECT_EQ(Record(1), adams);
  EXPECT_EQ(p->ports()[0].printed, kDiazBill + kEvansBill);
  EXPECT_NEAR(Stored(3).due30.ToDouble(), 5, 1e-9);  // 0 current + 5.00 interest
  EXPECT_EQ(Statements(), (std::set<std::string>{"00001.STM", "00004.STM", "00005.STM"}));
  // The rerun posts a second entry for its own accounts only: 1.03 for Diaz and 5.00 for Evans.
  // Adams, known by today's last bill date, adds nothing.
  ExpectPosted({15, 1.03 + 5});
}

TEST_F(BillsTest, ADiskErrorAtAnAccountOffersATryAgainAndNChangesNothingOfIt) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    const bool retry = std::string(answer) == "Y";
    std::filesystem::remove(dir.File("RC031426.VMA"));
    std::filesystem::remove(dir.File("00001.STM"));
    Start({kAdams});
    const auto before = dir.Read("CUSTOMER.VMA");
    int failures = 0;
    p->disk().SetFault([&](DiskOp op, const std::string& name) {
      // Fails one write and then lets the rest through, so that answering Y leads to a retry that
      // succeeds.
      if (op != DiskOp::Write || name != ".vma.intent" || failures > 0) return 0;
      ++failures;
      return platform::kIoReadError;
    });
    Bills({"N", "Enter", answer});
    EXPECT_TRUE(ShowedMessage(msg::kDiskError));
    if (retry) {
      ExpectPosted({15});
      EXPECT_EQ(Stored(1).lastBillDate.Str(), "03-14-26");
      EXPECT_EQ(dir.ReadText("00001.STM"), kAdamsBill);
      EXPECT_EQ(g_bills.end, BillRunEnd::kCompleted);
    } else {
      ExpectPosted({});
      EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
      EXPECT_TRUE(Statements().empty());
      EXPECT_EQ(g_bills.end, BillRunEnd::kWriteFailed);
    }
    // The callback refers to this pass's failures counter, so it has to go before the pass ends
    // and the counter with it.
    p->disk().SetFault(nullptr);
  }
}

TEST_F(BillsTest, PrinterGivenUpMidBillLeavesTheAccountAndItsLastCopyAsTheyWere) {
  dir.WriteText("00001.STM", "LAST MONTH\r\n");
  Start({kAdams, kDiaz});
  const auto before = dir.Read("CUSTOMER.VMA");
  // The first line of the bill takes 30 bytes with its line end, so the printer stops ten
  // characters into the CURRENT line.
  p->ports()[0].failAfter = 40;
  p->ports()[0].failMode = platform::PortMode::OutOfPaper;
  Bills({"N", "Enter", "N"});
  EXPECT_TRUE(ShowedMessage(msg::kPrinterError));
  EXPECT_EQ(p->ports()[0].printed, kAdamsBill.substr(0, 40));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
  // Not billed, so last month's bill is still the one to reprint.
  EXPECT_EQ(Statements(), std::set<std::string>{"00001.STM"});
  EXPECT_EQ(dir.ReadText("00001.STM"), "LAST MONTH\r\n");
  EXPECT_FALSE(dir.Exists("RC031426.VMA"));
  EXPECT_EQ(g_bills.end, BillRunEnd::kPrintFailed);
}

TEST_F(BillsTest, ACopyThatCannotBeMadeStopsTheCopiesButNotTheBills) {
  Start({kAdams, kDiaz});
  // The archive directory went away after the start.
  g_config.archivePath.Set("GONE\\");
  // One N for two accounts: after the first copy fails no further copy is tried, so the question
  // does not come up for Diaz. The bills are on paper, so both accounts are charged.
  Bills({"N", "Enter", "N"});
  EXPECT_TRUE(ShowedMessage(msg::kDiskError));
  EXPECT_EQ(p->ports()[0].printed, kAdamsBill + kDiazBill);
  EXPECT_EQ(Stored(1).lastBillDate.Str(), "03-14-26");
  EXPECT_EQ(Stored(2).lastBillDate.Str(), "03-14-26");
  EXPECT_TRUE(Statements().empty());
  ExpectPosted({16.03});
}

TEST_F(BillsTest, AFullDiskOnTheDiskDestinationEndsTheRunUncharged) {
  g_state.printDestination = kPrintToDisk;
  dir.WriteText("00001.STM", "LAST MONTH\r\n");
  Start({kAdams});
  const auto before = dir.Read("CUSTOMER.VMA");
  // Room for the drive check, not for the bill.
  p->disk().SetFreeSpace(3000);
  Bills({"N", "Enter", "Enter"});
  // Lifts the limit before the files are examined. Without a printed bill or a copy the customer
  // has nothing in hand, so unlike a failed copy beside a printed bill, this failure must leave
  // the account uncharged.
  p->disk().SetFreeSpace(std::nullopt);
  EXPECT_TRUE(ShowedMessage(msg::kDiskFull));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
  EXPECT_EQ(dir.ReadText("00001.STM"), "LAST MONTH\r\n");
  EXPECT_FALSE(dir.Exists("RC031426.VMA"));
}

// A damaged settings block or record can hold amounts no field could: no
// bill is charged on them, and nothing is written.
TEST_F(BillsTest, RatesAndAmountsNoFieldCouldHoldChargeNothing) {
  AccountSpec damaged = kDiaz;
  damaged.due60 = 1e17;
  struct Case {
    const char* what;
    double rate;
    AccountSpec second;
    const char* notice;
  } cases[] = {
      {"a rate of 1e30", 1e30, kDiaz, "Interest Rate Out of Range - Press any key"},
      {"an aging amount of 1e17", 10, damaged, "Amount in the File is Damaged - Press any key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.File("RC031426.VMA"));
    for (const auto& name : Statements()) std::filesystem::remove(dir.File(name));
    g_config.interest60 = Real48::Of(c.rate);
    Start({kAdams, c.second});
    const auto second = Record(2);
    // Separates the two cases. A rate is checked before the first bill, so nobody is charged; a
    // damaged amount is found only on reaching its account, after Adams has been billed and his
    // 15.00 posted.
    const bool rateSound = c.rate < 1000;
    // The notice; with a sound rate the run's "Stopped After 1 Bill(s)" too.
    if (rateSound) {
      Bills({"N", "Enter", "Enter", "Enter"});
    } else {
      Bills({"N", "Enter", "Enter"});
    }
    const std::string notice = c.notice;
    // Notices are centered in 46 columns from column 18. The rate notice has 42 characters and
    // starts at 18 + 4 / 2 = 20; the amount notice has 45 and starts at 18, as the half column is
    // dropped.
    EXPECT_TRUE(p->Showed(13, 18 + int(46 - notice.size()) / 2, notice));
    EXPECT_EQ(Record(2), second);
    // Adams, billed first, is billed only when the rates are sound.
    EXPECT_EQ(Stored(1).lastBillDate.Str(), rateSound ? "03-14-26" : "  -  -  ");
    ExpectPosted(rateSound ? std::vector<double>{15} : std::vector<double>{});
    g_config.interest60 = Real48::Of(10);
  }
}

TEST_F(BillsTest, EscPausesTheRunAndOnlyYGoesOn) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    Start({kAdams});
    Keys({"N", "Enter"});
    // Esc is queued apart from the answers so that the run meets it while printing, not as a reply
    // to its opening questions.
    p->TypeAhead({"Esc"});
    Keys({answer});
    PrintMonthlyBills();
    EXPECT_TRUE(ShowedMessage(msg::kPrintingPaused));
    const bool goOn = std::string(answer) == "Y";
    // After N the account is not charged, so a later run would still bill it. Start() has
    // rewritten the customer file, so the date from the Y pass cannot show here.
    EXPECT_EQ(Stored(1).lastBillDate.Str(), goOn ? "03-14-26" : "  -  -  ");
    EXPECT_EQ(g_bills.end, goOn ? BillRunEnd::kCompleted : BillRunEnd::kPaused);
  }
}

TEST_F(BillsTest, AnAccountBilledTodayIsNotBilledAgain) {
  Start({kAdams}, {"03-14-26"});
  const auto before = dir.Read("CUSTOMER.VMA");
  Select(1);
  // The Enter answers the notice that the account was skipped. The second half of the test queues
  // no such key, because there the bill simply prints.
  Bills({"Y", "Enter"});
  EXPECT_TRUE(ShowedAnywhere("1 Already Billed Today"));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
  EXPECT_TRUE(p->ports()[0].printed.empty());

  // Billed on another day: billed again.
  Start({kAdams}, {"02-14-26"});
  Select(1);
  Bills({"Y"});
  EXPECT_EQ(p->ports()[0].printed, kAdamsBill);
}

// A journal record as the offset table lays it out: transaction, check
// field, method, account number and the grand total.
std::vector<uint8_t> JournalEntry(const std::string& transaction, const std::string& check, int method,
                                  uint16_t account, double total) {
  std::vector<uint8_t> r(71, 0);
  test::PutShort(r, 0, 8, transaction);
  test::PutShort(r, 9, 4, check);
  test::PutShort(r, 14, 4, "    ");
  PutI16(&r[19], int16_t(method));
  PutU16(&r[21], account);
  test::PutReal(r, 23 + 6 * 6, total);
  return r;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> records) {
  std::vector<uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

// Billed on 02-14-26 for 200.00 (now 30 days past due); since then two
// invoices, a credit memo and a payment, which left 200.35 current and
// 100.00 at 30 days. What the last bill's day and other accounts posted,
// and a cash sale that owed nothing, are no lines of this bill.
TEST_F(BillsTest, AStatementListsWhatItBillsAndReAddsToTheAgingFigures) {
  Start({{"Carter", 30, 0, 200.35, 100.00}}, {"02-14-26"});
  dir.WriteText("STATMENT.TEM",
                "BF <BFWD>\r\n<LDATE>   <LNUM>    <LKIND>   <LAMT>\r\nNEW <NEWBAL>\r\n"
                "AGED <LATE>   <LATE30>   <LATE60>   <LATE90>\r\nINT <INT30>   <INT60>   <INT90>\r\n");
  dir.Write("RC021426.VMA", JournalEntry("00000099", "    ", pay_method::kCharge, 30, 55.00));
  dir.Write("RC022026.VMA", Joined({JournalEntry("00000101", "    ", pay_method::kCharge, 30, 150.25),
                                    JournalEntry("00000104", "    ", pay_method::kCharge, 31, 999.00)}));
  dir.Write("RC030226.VMA", Joined({JournalEntry("00000102", "    ", pay_method::kCharge, 30, 80.10),
                                    JournalEntry("00000103", "    ", pay_method::kCredit, 30, 30.00),
                                    JournalEntry("00000105", "    ", pay_method::kCash, 30, 12.00)}));
  dir.Write("RC031026.VMA", JournalEntry("        ", "0777", pay_method::kPayment, 30, 100.00));
  Select(1);
  Bills({"Y"});
  const std::string bill = p->ports()[0].printed;
  EXPECT_EQ(bill,
            "BF    200.00\r\n"
            "02-20-26  00000101  Invoice      150.25\r\n"
            "03-02-26  00000102  Invoice       80.10\r\n"
            "03-02-26  00000103  Credit       -30.00\r\n"
            "03-10-26  0777      Payment     -100.00\r\n"
            "NEW    310.35\r\n"
            "AGED    200.35   100.00       0.00       0.00\r\n"
            "INT     10.00      0.00      0.00\r\n");
  // Re-added from the printout alone: brought forward and the lines are the
  // aging figures, and with the interest the new balance, to the cent.
  std::vector<double> numbers;
  std::istringstream lines(bill);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
    numbers.push_back(std::stod(fields.back()));
  }
  const double listed = numbers[0] + numbers[1] + numbers[2] + numbers[3] + numbers[4];
  const double aged = 200.35 + 100.00;
  EXPECT_EQ(std::llround(listed * 100), std::llround(aged * 100));
  EXPECT_EQ(std::llround((aged + 10.00) * 100), std::llround(numbers[5] * 100));
  // The brought forward is the last bill's total.
  EXPECT_EQ(std::llround(numbers[0] * 100), 20000);
}

// A reversal's record: what it takes back (offset 65) and its number or
// the day of the payment (66).
std::vector<uint8_t> Reversal(std::vector<uint8_t> record, char what, uint32_t reversed) {
  record[65] = uint8_t(what);
  PutU32(&record[66], reversed);
  return record;
}

// A payment and an invoice, each taken back: the reversals read
// "Reversal", their amounts the other way round, and the lines still add
// up to what the account owes.
TEST_F(BillsTest, AStatementListsAReversalAsItself) {
  Start({{"Carter", 30, 0, 0, 200.00}}, {"02-14-26"});
  dir.WriteText("STATMENT.TEM", "BF <BFWD>\r\n<LDATE>   <LNUM>    <LKIND>   <LAMT>\r\n");
  dir.Write("RC022026.VMA", JournalEntry("00000101", "    ", pay_method::kCharge, 30, 150.25));
  dir.Write("RC031026.VMA", JournalEntry("        ", "0777", pay_method::kPayment, 30, 100.00));
  dir.Write("RC031226.VMA",
            Joined({Reversal(JournalEntry("Reversal", "0777", pay_method::kPayment, 30, -100.00), 'P', 20260310),
                    Reversal(JournalEntry("00000106", "    ", pay_method::kCharge, 30, -150.25), 'I', 101)}));
  Select(1);
  Bills({"Y"});
  EXPECT_EQ(p->ports()[0].printed,
            "BF    200.00\r\n"
            "02-20-26  00000101  Invoice      150.25\r\n"
            "03-10-26  0777      Payment     -100.00\r\n"
            "03-12-26  0777      Reversal     100.00\r\n"
            "03-12-26  00000106  Reversal    -150.25\r\n");
}

TEST_F(BillsTest, OldBillReprintsTheStatementCopy) {
  const std::string copy = "STATEMENT OF 00125\r\nBALANCE 10.00\r\n";
  struct Case {
    const char* what;
    int destination;
    bool kept;
    std::vector<std::string> keys;
    int message;
  } cases[] = {
      {"reprinted", 0, true, {"1", "2", "5", "Enter"}, -1},
      {"never billed", 0, false, {"1", "2", "5", "Enter", "Enter"}, msg::kFileNotFound},
      {"stream set to disk", kPrintToDisk, true, {"1", "2", "5", "Enter", "Enter"}, msg::kStreamIsDisk},
      {"Esc", 0, true, {"Esc"}, -1},
  };
  // Only account 1 is on file, while the cases ask for 125: an old bill is found by its copy alone
  // and needs no customer record.
  Start({kAdams});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p->ports()[0].printed.clear();
    // Without this a message shown in an earlier case would satisfy ShowedMessage() in this one.
    p->seen.clear();
    std::filesystem::remove(dir.File("00125.STM"));
    if (c.kept) dir.WriteText("00125.STM", copy);
    g_state.printDestination = int16_t(c.destination);
    for (const auto& k : c.keys) Keys({k});
    PrintOldBill();
    EXPECT_EQ(p->PendingKeys(), 0u);
    // The Esc case also expects no message, so its single key is what tells it from a real
    // reprint.
    const bool printed = c.message < 0 && c.keys.size() > 1;
    EXPECT_EQ(p->ports()[0].printed, printed ? copy : "");
    if (c.message >= 0) {
      EXPECT_TRUE(ShowedMessage(c.message));
    }
    if (printed) {
      EXPECT_EQ(p->Text(13, 27, 28), "Printing Old Bill for #00125");
    }
  }
}

}  // namespace
}  // namespace vma
