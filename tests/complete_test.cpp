// Logging a document (F6) over a start-up-like state with two customers, one
// supplier, two items and simple templates: the road of a cash sale, the
// charge, credit and refund, a payable and a purchase order, the credit
// limit question, the refusals, the cash-drawer character, Esc at each
// question, failed printing and a full disk part-way; and the reprint of an
// archived document. Files are checked at their byte offsets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "accounts/account_file.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "inventory/inventory_file.h"
#include "inventory_test_fixture.h"
#include "invoice_test_fixture.h"
#include "invoice/complete.h"
#include "invoice/invoice_entry.h"
#include "ledger/journal.h"
#include "platform/scripted_backend.h"
#include "records/bytes.h"
#include "state/line_buffer.h"
#include "state/print_state.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::test {
namespace {


double RealAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return Real48::FromBytes(&bytes[offset]).ToDouble();
}

// Record offsets: inventory (200 bytes) and account (450 bytes).
constexpr size_t kWholesaleAt = 6, kStockAt = 18, kMarchSoldAt = 22 + 2 * 2, kYearSoldAt = 46;
constexpr size_t kDueAt = 336, kDue30At = 342, kDue60At = 348, kLastBillAt = 324, kLastBillDateAt = 293,
                 kMarchSpentAt = 354 + 6 * 3, kYearSpentAt = 432;
// Journal record (71 bytes).
constexpr size_t kSalesCodeAt = 14, kMethodAt = 19, kAccountAt = 21, kGrandTotalAt = 23 + 6 * 6;
// Documents counters and the line count of side 0 in VMA.ENV.
constexpr size_t kCountersAt = 14544 + 444, kLineCountAt = 14544 + 336;

class CompleteTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<RecordingPlatform> p;

  void SetUp() override { Fresh(); }
  void TearDown() override {
    ResetProgramState();
    platform::SetPlatform(nullptr);
  }

  // An empty company directory with the fixture's files, loaded as start-up
  // loads them; also between the cases of a table.
  void Fresh() {
    if (p) ResetProgramState();  // closes the files of the case before
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
    p = std::make_unique<RecordingPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    LoadConfigBlock();  // archiving on, empty archive path, 10 percent tax
    SetUpScreen();
    ChooseColours(true);
    p->SetClock(2026, 3, 14, 10, 0, 0);
    UpdateToday();

    AccountSpec ann{"ANN LEE", 1, 3, 100, 40, 20, 0, 1000};
    AccountSpec bob{"BOB ROSS", 2, 3, 45, 0, 0, 0, 50};
    dir.Write("CUSTOMER.VMA", AccountFileBytes({ann, bob}));
    dir.Write("CUSTOMER.KEY", KeyBytes({0, 1, 2}));
    dir.Write("SUPPLIER.VMA", AccountFileBytes({{"ACME SUPPLY", 7, 2, 10}}));
    dir.Write("SUPPLIER.KEY", KeyBytes({0, 1}));
    auto inventory = InventoryBytes({{"CUP01", "Blue cup", 5}, {"PLATE", "Plate", 1}});
    Real48::Of(2.00).ToBytes(&inventory[200 * 2 + kWholesaleAt]);
    dir.Write("INVENTRY.VMA", inventory);
    dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2}));
    dir.WriteText("INVOICE.TEM", "INV <INV#>   <TERMS>    <SA>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\nTOTAL <TOTALG>\\\r\n");
    dir.WriteText("PAYABLE.TEM", "PAY <PAY#>   <TERMS>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\n");
    dir.WriteText("P-ORDER.TEM", "PO <PO#>    <NAME1>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\n");

    LoadInventory();
    LoadAccountIndex(0);
    LoadAccountIndex(1);
    RegisterInvoiceList();
    for (int side : {1, 0}) ClearLineBuffer(side);
  }

  // The receivables sale: 2 cups at 3.00 (retail, taxed) and 2 plates at
  // 2.00 (wholesale): Rtl 6.00, Wsl 4.00, Tax 0.60, Tot 10.60.
  void SaleLines() {
    PutLine(0, 0, MakeLine("CUP01", 2, 3.00, 'R', true));
    PutLine(0, 1, MakeLine("PLATE", 2, 2.00, 'W', false));
    g_state.lineCount[0] = 2;
  }
  // The payable: 10 cups at 1.25 (cost) and a plate at 2.50 (wholesale): 15.00.
  void PayableLines() {
    PutLine(1, 0, MakeLine("CUP01", 10, 1.25, 'C', false));
    PutLine(1, 1, MakeLine("PLATE", 1, 2.50, 'W', false));
    g_state.lineCount[1] = 2;
  }

  // The main screen up on a side with the account cursor on a position.
  void MainScreen(int side, int accountPosition) {
    g_state.side = int16_t(side);
    g_state.accountCursor[size_t(side)] = int16_t(accountPosition);
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = kInvoicePanel;
    g_print.lineWidth = 80;
    g_lists.target = kInvoiceList;
  }

  void Keys(std::initializer_list<std::string> names) {
    for (auto& n : names) {
      p->Wait(1);
      p->Press(n);
    }
  }
  void Type(const std::string& text) {
    for (char c : text) Keys({std::string(1, c)});
  }
  // True when LogInvoice ran to its end; false when it waited for a key the
  // script does not hold.
  bool Log() {
    try {
      LogInvoice();
    } catch (const platform::ScriptEnded&) {
      return false;
    }
    return true;
  }

  // Every file of the company directory, to show that nothing was written.
  std::map<std::string, std::vector<uint8_t>> Files() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const std::string& name : platform::P().disk().Search("*.*")) files[name] = dir.Read(name);
    return files;
  }
  bool Showed(int message) const { return p->Showed(13, 18, MessageText(message)); }
  // A line of a message's detail, centred in the box.
  bool ShowedDetail(int row, const std::string& text) const {
    return p->Showed(row, 16 + (50 - int(text.size())) / 2, text);
  }
  const std::string& Printed() { return p->ports()[0].printed; }
  std::vector<uint8_t> Record(const std::string& file, int record, int size) {
    auto bytes = dir.Read(file);
    if (bytes.size() < size_t((record + 1) * size)) return {};
    return std::vector<uint8_t>(bytes.begin() + record * size, bytes.begin() + (record + 1) * size);
  }
};

TEST_F(CompleteTest, ACashSaleIsPrintedFiledPostedAndCounted) {
  SaleLines();
  MainScreen(0, 1);  // ANN LEE
  g_state.documentCounters[0] = 1233;
  Keys({"A"});
  Type("20");
  Keys({"Enter"});
  Type("ab");
  Keys({"Enter", "Enter"});  // the offered number
  Keys({"Enter"});           // the change
  Keys({"Y"});               // a new invoice
  ASSERT_TRUE(Log());

  // Change 9.40 after the amount and again at the end.
  std::vector<bool> changeShown;
  for (const auto& s : p->seen) {
    if (RecordingPlatform::TextOf(s.screen, 13, 33, 15) == "Change $   9.40")
      changeShown.push_back(RecordingPlatform::TextOf(s.screen, 14, 33, 10) == "Sales Code");
  }
  ASSERT_GE(changeShown.size(), 2u);
  EXPECT_TRUE(changeShown.front());
  EXPECT_FALSE(changeShown.back());
  EXPECT_TRUE(p->Showed(12, 46, "  20.00"));
  EXPECT_TRUE(p->Showed(13, 32, "Invoice #1234"));
  EXPECT_EQ(p->serial(), std::vector<uint8_t>{'0'});

  // Printed once, with the document values, and filed as exactly that.
  EXPECT_EQ(Printed(), "INV 00001234 Cash       AB\r\n    2 " + Pad("CUP01", 11) + Pad("Goods", 27) +
                           "+\r\n    2 PLATE      Goods\r\nTOTAL     10.60\r\n");
  EXPECT_EQ(dir.ReadText("00001234.INV"), Printed());

  auto cup = Record("INVENTRY.VMA", 1, 200), plate = Record("INVENTRY.VMA", 2, 200);
  EXPECT_EQ(GetU16(&cup[kStockAt]), 3);
  EXPECT_EQ(GetU16(&plate[kStockAt]), 0);  // 2 sold of 1: never below 0
  EXPECT_EQ(GetI16(&cup[kMarchSoldAt]), 2);
  EXPECT_EQ(GetI16(&plate[kYearSoldAt]), 2);

  // Cash leaves the aging amounts; the month's spending grows.
  auto ann = Record("CUSTOMER.VMA", 1, 450);
  EXPECT_DOUBLE_EQ(RealAt(ann, kDueAt), 100);
  EXPECT_NEAR(RealAt(ann, kMarchSpentAt), 10.60, 1e-9);
  EXPECT_NEAR(RealAt(ann, kYearSpentAt), 10.60, 1e-9);
  EXPECT_NEAR(GroupTotalsOf(0, 3)[2].ToDouble(), 10.60, 1e-9);

  auto journal = dir.Read("RC031426.VMA");
  ASSERT_EQ(journal.size(), 71u);
  EXPECT_EQ(std::string(journal.begin() + 1, journal.begin() + 9), "00001234");
  EXPECT_EQ(std::string(journal.begin() + kSalesCodeAt + 1, journal.begin() + kSalesCodeAt + 5), "AB  ");
  EXPECT_EQ(GetI16(&journal[kMethodAt]), 1);
  EXPECT_EQ(GetU16(&journal[kAccountAt]), 1);
  EXPECT_NEAR(RealAt(journal, kGrandTotalAt), 10.60, 1e-9);
  auto totals = dir.Read("TOTR26.VMA");
  ASSERT_EQ(totals.size(), 2520u);
  EXPECT_NEAR(RealAt(totals, 2 * 210 + 6 * 30 + 1 * 6), 10.60, 1e-9);  // March, Grand total, Cash

  EXPECT_EQ(g_state.documentCounters[0], 1234u);
  EXPECT_EQ(GetU32(&dir.Read("VMA.ENV")[kCountersAt]), 1234u);
  EXPECT_TRUE(p->Showed(8, 24, "New Invoice (Y/N)?"));
  EXPECT_EQ(LineCount(0), 0);
  EXPECT_TRUE(g_completion.salesCode.empty());
}

TEST_F(CompleteTest, ANumberWhoseCopyIsFiledIsAskedAgainAndTheCopyKept) {
  SaleLines();
  MainScreen(0, 1);  // ANN LEE
  g_state.documentCounters[0] = 1233;
  dir.WriteText("00001234.INV", "OLD INVOICE\r\n");
  Keys({"A"});
  Type("20");
  Keys({"Enter", "Enter"});  // no sales code
  Keys({"Enter"});           // the offered 1234 has a filed copy
  Keys({"Enter"});           // the notice
  Keys({"Ctrl-Y"});
  Type("1300");
  Keys({"Enter", "Enter", "Y"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(p->Showed(13, 19, kNumberFiledNotice));
  EXPECT_EQ(dir.ReadText("00001234.INV"), "OLD INVOICE\r\n");
  EXPECT_EQ(dir.ReadText("00001300.INV"), Printed());
  EXPECT_EQ(g_state.documentCounters[0], 1300u);
}

TEST_F(CompleteTest, AnEmptyAmountReceivedIsTheTotalAndShowsNoChangeAtTheEnd) {
  SaleLines();
  MainScreen(0, 0);
  // Amount, sales code and number left as offered; N keeps the document.
  Keys({"A", "Enter", "Enter", "Enter", "N"});
  ASSERT_TRUE(Log());
  EXPECT_NEAR(g_completion.amountReceived.ToDouble(), 10.60, 1e-9);
  EXPECT_NEAR(g_editor.lastAmount.ToDouble(), 10.60, 1e-9);  // <INV/CREDIT> reads it
  EXPECT_EQ(g_completion.change.ToDouble(), 0);
  EXPECT_TRUE(p->Showed(12, 46, "  10.60"));
  EXPECT_EQ(g_state.documentCounters[0], 1u);
  EXPECT_EQ(LineCount(0), 2);
}

TEST_F(CompleteTest, ChargeCreditAndRefundOfTheSaleOnACustomer) {
  struct Case {
    const char* key;
    double due, due30, spent;
    uint16_t cupStock;
    int16_t cupSold;
    double lastBill;
  } cases[] = {
      {"B", 110.60, 40, 10.60, 3, 2, 10.60},   // charge
      {"D", 89.40, 40, -10.60, 7, -2, 0},      // credit from currently due first
      {"C", 100, 40, -10.60, 7, -2, 0},        // refund: the buckets stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Fresh();
    SaleLines();
    MainScreen(0, 1);
    Keys({c.key, "Enter", "Enter", "Y"});
    ASSERT_TRUE(Log());
    auto ann = Record("CUSTOMER.VMA", 1, 450);
    EXPECT_NEAR(RealAt(ann, kDueAt), c.due, 1e-9);
    EXPECT_NEAR(RealAt(ann, kDue30At), c.due30, 1e-9);
    EXPECT_NEAR(RealAt(ann, kMarchSpentAt), c.spent, 1e-9);
    EXPECT_NEAR(RealAt(ann, kLastBillAt), c.lastBill, 1e-9);
    auto cup = Record("INVENTRY.VMA", 1, 200);
    EXPECT_EQ(GetU16(&cup[kStockAt]), c.cupStock);
    EXPECT_EQ(GetI16(&cup[kMarchSoldAt]), c.cupSold);
    // The journal keeps the document's own totals.
    auto journal = dir.Read("RC031426.VMA");
    ASSERT_EQ(journal.size(), 71u);
    EXPECT_NEAR(RealAt(journal, kGrandTotalAt), 10.60, 1e-9);
    EXPECT_EQ(LineCount(0), 0);
  }
}

TEST_F(CompleteTest, ACreditIsTakenFromTheOldestBucketsOnlyAfterTheNewer) {
  struct Case {
    double credit;
    std::array<double, 4> before, after;
  } cases[] = {
      {150, {100, 40, 20, 7}, {0, 0, 10, 7}},
      {200, {100, 40, 20, 5}, {-35, 0, 0, 0}},
      {30, {-10, 40, 0, 0}, {0, 0, 0, 0}},  // an earlier credit adds to this one
  };
  for (const Case& c : cases) {
    AccountRecord a;
    a.due = Real48::Of(c.before[0]);
    a.due30 = Real48::Of(c.before[1]);
    a.due60 = Real48::Of(c.before[2]);
    a.due90 = Real48::Of(c.before[3]);
    ApplyCredit(a, c.credit);
    EXPECT_EQ((std::array<double, 4>{a.due.ToDouble(), a.due30.ToDouble(), a.due60.ToDouble(),
                                     a.due90.ToDouble()}),
              c.after)
        << c.credit;
  }
}

TEST_F(CompleteTest, APayableRaisesStockAndTakesTheWholesalePriceButNoSales) {
  PayableLines();
  MainScreen(1, 1);
  Keys({"A", "Enter", "Enter", "Y"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(p->serial().empty());
  EXPECT_EQ(Printed(), "PAY 00000001 Charge\r\n   10 CUP01      Goods\r\n    1 PLATE      Goods\r\n");
  EXPECT_EQ(dir.ReadText("00000001.PAY"), Printed());
  auto cup = Record("INVENTRY.VMA", 1, 200), plate = Record("INVENTRY.VMA", 2, 200);
  EXPECT_EQ(GetU16(&cup[kStockAt]), 15);
  EXPECT_EQ(GetU16(&plate[kStockAt]), 2);
  EXPECT_EQ(GetI16(&cup[kMarchSoldAt]), 0);
  EXPECT_EQ(GetI16(&cup[kYearSoldAt]), 0);
  EXPECT_DOUBLE_EQ(RealAt(cup, kWholesaleAt), 0);  // a cost line leaves it
  EXPECT_DOUBLE_EQ(RealAt(plate, kWholesaleAt), 2.50);
  auto acme = Record("SUPPLIER.VMA", 1, 450);
  EXPECT_DOUBLE_EQ(RealAt(acme, kDueAt), 25);
  EXPECT_DOUBLE_EQ(RealAt(acme, kLastBillAt), 15);
  EXPECT_EQ(std::string(acme.begin() + kLastBillDateAt + 1, acme.begin() + kLastBillDateAt + 9), "03-14-26");
  auto journal = dir.Read("PY031426.VMA");
  ASSERT_EQ(journal.size(), 71u);
  EXPECT_EQ(GetI16(&journal[kMethodAt]), 2);
  EXPECT_EQ(GetU16(&journal[kAccountAt]), 7);
  EXPECT_TRUE(dir.Exists("TOTP26.VMA"));
  EXPECT_EQ(g_state.documentCounters[1], 1u);
  EXPECT_TRUE(p->Showed(8, 24, "New Payable (Y/N)?"));
}

TEST_F(CompleteTest, APurchaseOrderIsPrintedAndJournalledButChangesNoStockOrAccount) {
  PayableLines();
  MainScreen(1, 1);
  g_state.documentCounters[1] = 40;
  const auto inventory = dir.Read("INVENTRY.VMA");
  const auto suppliers = dir.Read("SUPPLIER.VMA");
  Keys({"P", "Enter"});
  Keys({"Enter"});  // the offer comes from the third counter
  Keys({"N"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(p->Showed(13, 32, "P-Order #1"));
  EXPECT_EQ(Printed(), "PO 00000001 ACME SUPPLY\r\n   10 CUP01      Goods\r\n    1 PLATE      Goods\r\n");
  EXPECT_EQ(dir.ReadText("00000001.PO"), Printed());
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), inventory);
  EXPECT_EQ(dir.Read("SUPPLIER.VMA"), suppliers);
  auto journal = dir.Read("PO26.VMA");
  ASSERT_EQ(journal.size(), 71u);
  EXPECT_EQ(std::string(journal.begin() + 9, journal.begin() + 14), "03-14");
  EXPECT_EQ(GetI16(&journal[kMethodAt]), 10);
  EXPECT_EQ(GetU16(&journal[kAccountAt]), 7);
  EXPECT_FALSE(dir.Exists("TOTP26.VMA"));
  EXPECT_FALSE(dir.Exists("PY031426.VMA"));
  EXPECT_EQ(g_state.documentCounters[2], 1u);
  EXPECT_EQ(g_state.documentCounters[1], 40u);
  EXPECT_FALSE(g_completion.purchaseOrder);
  EXPECT_EQ(LineCount(1), 2);
}

TEST_F(CompleteTest, ACustomerPastTheCreditLimitNeedsYAndTheManager) {
  struct Case {
    const char* answer;
    int level;
    bool posted;
  } cases[] = {{"Y", kManager, true}, {"N", kManager, false}, {"Y", kClerk, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + (c.level == kClerk ? " Clerk" : " Manager"));
    Fresh();
    SaleLines();
    MainScreen(0, 2);  // BOB ROSS: 45.00 owed, limit 50.00
    g_status.accessLevel = c.level;
    const auto before = Files();
    Keys({"B", "Enter", "Enter", c.answer});
    if (c.level == kClerk) Keys({"Enter"});  // message 11
    Keys({"N"});
    ASSERT_TRUE(Log());
    EXPECT_TRUE(Showed(msg::kCreditLimit));
    EXPECT_EQ(Showed(msg::kManagerRequired), c.level == kClerk && !c.posted);
    if (c.posted) {
      EXPECT_NEAR(RealAt(Record("CUSTOMER.VMA", 2, 450), kDueAt), 55.60, 1e-9);
      EXPECT_EQ(g_state.documentCounters[0], 1u);
    } else {
      EXPECT_EQ(Files(), before);
      EXPECT_TRUE(Printed().empty());
      EXPECT_EQ(g_state.documentCounters[0], 0u);
      EXPECT_NEAR(g_accounts.record.due.ToDouble(), 45, 1e-9);
    }
    EXPECT_EQ(LineCount(0), 2);
  }
}

TEST_F(CompleteTest, NoAccountOnThePayablesSideOrNoLinesStopAtOnce) {
  PayableLines();
  MainScreen(1, 0);
  Keys({"Enter"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(Showed(msg::kMustBeCharged));

  MainScreen(0, 1);  // no receivables lines
  Keys({"Enter"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(Showed(msg::kNoInvoiceEntries));
  EXPECT_FALSE(p->Showed(9, 31, " Methods of Payment "));
}

TEST_F(CompleteTest, TheMenuOfEachSideAndTheLettersThatNeedAnAccount) {
  SaleLines();
  MainScreen(0, 0);  // the non-active account: B and D are not offered
  Keys({"B", "D", "Z", "Esc"});
  ASSERT_TRUE(Log());
  const auto& menu = p->seen.front().screen;
  EXPECT_EQ(RecordingPlatform::TextOf(menu, 9, 31, 20), " Methods of Payment ");
  EXPECT_EQ(RecordingPlatform::AttrOf(menu, 9, 31), Reverse(18));
  EXPECT_EQ(RecordingPlatform::TextOf(menu, 12, 31, 20), "B=Charge  G=MstrCard");
  EXPECT_EQ(RecordingPlatform::AttrOf(menu, 11, 31), Bright(19));
  EXPECT_EQ(RecordingPlatform::AttrOf(menu, 12, 31), Normal(14));
  EXPECT_EQ(RecordingPlatform::AttrOf(menu, 12, 41), Bright(19));
  EXPECT_EQ(RecordingPlatform::AttrOf(menu, 14, 31), Normal(14));
  EXPECT_EQ(p->beeps(), 3);

  PayableLines();
  MainScreen(1, 1);
  p->seen.clear();
  Keys({"Esc"});
  ASSERT_TRUE(Log());
  const auto& payables = p->seen.front().screen;
  EXPECT_EQ(RecordingPlatform::TextOf(payables, 12, 32, 18), "A=Charge  B=Credit");
  EXPECT_EQ(RecordingPlatform::TextOf(payables, 14, 32, 16), "P=Purchase Order");
  EXPECT_EQ(RecordingPlatform::AttrOf(payables, 14, 32), Bright(19));
}

TEST_F(CompleteTest, EscAtEachQuestionChangesNothing) {
  const std::vector<std::vector<std::string>> scripts = {
      {"Esc"},                          // the method
      {"A", "Esc"},                     // the amount received
      {"A", "5", "Enter", "Esc"},       // the sales code
      {"E", "Enter", "x", "Enter", "Esc"},  // the document number
      {"P", "Esc"},                     // a purchase order's sales code
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.front() + " then " + std::to_string(script.size() - 1) + " fields");
    Fresh();
    SaleLines();
    PayableLines();
    const int side = script.front() == "P" ? 1 : 0;
    MainScreen(side, 1);
    const auto before = Files();
    std::vector<uint8_t> screenBefore(p->screen().begin() + 160, p->screen().end());
    for (const auto& key : script) Keys({key});
    ASSERT_TRUE(Log());
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(p->serial().empty());
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(g_state.documentCounters, (std::array<uint32_t, 3>{0, 0, 0}));
    EXPECT_EQ(LineCount(side), 2);
    EXPECT_FALSE(g_completion.purchaseOrder);
    EXPECT_FALSE(g_print.diskFullTest);
    EXPECT_EQ(std::vector<uint8_t>(p->screen().begin() + 160, p->screen().end()), screenBefore);
  }
}

TEST_F(CompleteTest, TheCashDrawerOpensForCashTypeSalesAndAFailedPrintPostsNothing) {
  // The printer is not connected: each run ends at the printing with
  // message 21, after the cash drawer had its character.
  const std::string withDrawer = "ACEFGHIJ";
  for (char key : std::string("ABCDEFGHIJ")) {
    SCOPED_TRACE(std::string(1, key));
    Fresh();
    SaleLines();
    MainScreen(0, 1);
    p->ports()[0].mode = platform::PortMode::NotConnected;
    const auto before = Files();
    Keys({std::string(1, key)});
    if (key == 'A' || key == 'E') Keys({"Enter"});  // the amount received
    Keys({"Enter", "Enter", "Enter"});                // sales code, number, message 21
    ASSERT_TRUE(Log());
    const bool drawer = withDrawer.find(key) != std::string::npos;
    EXPECT_EQ(p->serial(), drawer ? std::vector<uint8_t>{'0'} : std::vector<uint8_t>{});
    EXPECT_TRUE(Showed(msg::kPortNotConnected));
    // Nothing stays behind, not even an archive copy of the unposted document.
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(g_state.documentCounters[0], 0u);
    EXPECT_EQ(LineCount(0), 2);
    EXPECT_FALSE(p->Showed(8, 24, "New Invoice (Y/N)?"));
  }
  // No drawer on the payables side.
  Fresh();
  PayableLines();
  MainScreen(1, 1);
  Keys({"A", "Enter", "Enter", "N"});
  ASSERT_TRUE(Log());
  EXPECT_TRUE(p->serial().empty());
}

// A document given up once some of it may have reached paper keeps its
// number: it is never offered again, and VMA.ENV says so at once. One that
// never reached the printer leaves the number to be offered again.
TEST_F(CompleteTest, ADocumentGivenUpAfterItReachedThePrinterKeepsItsNumber) {
  struct Case {
    const char* what;
    platform::PortMode mode;
    int failAfter;
    uint32_t counter;
  } cases[] = {{"out of paper after 10 characters", platform::PortMode::Capture, 10, 1},
               {"no printer at all", platform::PortMode::NotConnected, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    SaleLines();
    MainScreen(0, 1);
    p->ports()[0].mode = c.mode;
    p->ports()[0].failAfter = c.failAfter;
    const auto before = Files();
    Keys({"B", "Enter", "Enter", c.mode == platform::PortMode::Capture ? "N" : "Enter"});
    ASSERT_TRUE(Log());
    EXPECT_EQ(g_state.documentCounters[0], c.counter);
    auto after = Files();
    if (c.counter == 0) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(GetU32(&dir.Read("VMA.ENV")[kCountersAt]), c.counter);
    // Nothing else changed; the document stays to be logged again.
    after.erase("VMA.ENV");
    EXPECT_EQ(after, before);
    EXPECT_EQ(LineCount(0), 2);
    EXPECT_EQ(GetU16(&dir.Read("VMA.ENV")[kLineCountAt]), 2);
  }
}

TEST_F(CompleteTest, AChargePrintedToASpoolerThatFailsIsPostedOnlyWhenItsJobWentThrough) {
  // The command fails at its first run; Y hands it the whole invoice again.
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    Fresh();
    SaleLines();
    MainScreen(0, 1);
    p->UseHostPort(0, "|if [ -e tried ]; then cat >> JOB.TXT; else touch tried; echo tray open >&2; exit 1; fi");
    const auto before = Files();
    Keys({"B", "Enter", "Enter"});  // charge, sales code, number
    // Each answer comes once its question is up, not while the command runs.
    p->Wait(600000);
    Keys({answer});  // the printer error
    p->Wait(600000);
    Keys({"Y"});     // a new invoice
    ASSERT_TRUE(Log());
    EXPECT_TRUE(Showed(msg::kPrinterError));
    EXPECT_TRUE(ShowedDetail(12, "LPT1: exit status 1"));
    EXPECT_TRUE(ShowedDetail(14, "PRINTER.LOG: tray open"));
    // The log the message names keeps what the command said, posted or not.
    EXPECT_NE(dir.ReadText("PRINTER.LOG").find("tray open"), std::string::npos);
    auto after = Files();
    after.erase("TRIED");
    after.erase("PRINTER.LOG");
    if (answer[0] == 'N') {
      // Account, stock, journal and counter as they were; no archive copy.
      EXPECT_EQ(after, before);
      EXPECT_EQ(g_state.documentCounters[0], 0u);
      EXPECT_EQ(LineCount(0), 2);
      EXPECT_FALSE(dir.Exists("JOB.TXT"));
    } else {
      EXPECT_NEAR(RealAt(Record("CUSTOMER.VMA", 1, 450), kDueAt), 110.60, 1e-9);
      EXPECT_EQ(g_state.documentCounters[0], 1u);
      EXPECT_EQ(dir.ReadText("JOB.TXT"), dir.ReadText("00000001.INV"));
      EXPECT_EQ(dir.ReadText("JOB.TXT").substr(0, 4), "INV ");
    }
  }
}

TEST_F(CompleteTest, PortsOfLptCfgNeverWriteACompanyFileAndTheDrawerGoesToCom1) {
  // A FIFO with its reader stands in for the drawer.
  ASSERT_EQ(mkfifo(dir.File("drawer").c_str(), 0600), 0);
  const int drawer = open(dir.File("drawer").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(drawer, 0);
  SaleLines();
  MainScreen(0, 1);
  dir.WriteText("LPT.CFG", "LPT1=CUSTOMER.VMA\nCOM1=" + dir.File("drawer") + "\n");
  p->UseHostPorts();
  const auto before = Files();
  Keys({"A", "Enter", "Enter", "Enter", "Enter"});  // cash, amount, sales code, number, message 21
  ASSERT_TRUE(Log());
  EXPECT_TRUE(Showed(msg::kPortNotConnected));
  EXPECT_TRUE(ShowedDetail(12, "LPT1=CUSTOMER.VMA: a file of this company"));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(g_state.documentCounters[0], 0u);
  char got = 0;
  EXPECT_EQ(read(drawer, &got, 1), 1);
  EXPECT_EQ(got, '0');
  close(drawer);
}

TEST_F(CompleteTest, AnEmptyTemplatePostsNothing) {
  SaleLines();
  MainScreen(0, 1);
  dir.WriteText("INVOICE.TEM", "");
  const auto before = Files();
  Keys({"B", "Enter", "Enter", "Enter"});  // ..., message 18
  ASSERT_TRUE(Log());
  EXPECT_TRUE(Showed(msg::kInvalidTemplate));
  auto after = Files();
  after.erase("00000001.INV");
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_state.documentCounters[0], 0u);
}

TEST_F(CompleteTest, AFullDiskAtAnyCallOfThePostingLeavesItWholeOrUnposted) {
  // The kth call on the files a charge reads and writes (and on the log)
  // fails with a full disk, for every k until a run no longer reaches k
  // calls. The document is then either not posted at all, with the user told
  // and its number used since it printed (and a second try posts it once,
  // under the next number), or posted whole: the log had it, and what a file
  // refused is finished from the log.
  const std::vector<std::string> postingFiles = {".vma.intent",  "INVENTRY.VMA", "CUSTOMER.VMA", "RC031426.VMA",
                                                 "TOTR26.VMA",   "VMA.ENV",      "00000001.INV"};
  for (int k = 1; k < 200; ++k) {
    Fresh();
    SaleLines();
    MainScreen(0, 1);
    const auto before = Files();
    struct Hit {
      int calls = 0;
      std::string what;
    };
    auto hit = std::make_shared<Hit>();
    p->disk().SetFault([=](platform::DiskOp op, const std::string& name) {
      if (std::find(postingFiles.begin(), postingFiles.end(), name) == postingFiles.end()) return 0;
      if (++hit->calls != k) return 0;
      hit->what = name + " call " + std::to_string(int(op));
      return platform::kIoDiskFull;
    });
    // The fourth key closes message 9, or answers message 2 or the
    // new-invoice question.
    Keys({"B", "Enter", "Enter", "N", "N"});
    ASSERT_TRUE(Log()) << hit->what;
    p->disk().SetFault(nullptr);
    if (hit->what.empty()) break;  // no call failed: every point is covered
    SCOPED_TRACE(hit->what);
    const bool posted = p->Showed(8, 24, "New Invoice (Y/N)?");
    const bool printed = !Printed().empty();
    if (!posted) {
      EXPECT_TRUE(Showed(msg::kDiskFull));
      // Where it printed its number is used; nothing else changed.
      EXPECT_EQ(g_state.documentCounters[0], printed ? 1u : 0u);
      auto after = Files();
      after.erase("VMA.ENV");
      auto unchanged = before;
      unchanged.erase("VMA.ENV");
      EXPECT_EQ(after, unchanged);
      EXPECT_NEAR(GroupTotalsOf(0, 3)[2].ToDouble(), 0, 1e-9);
      // Logged again with the disk mended, under the next number if it printed.
      Keys({"B", "Enter", "Enter", "N"});
      ASSERT_TRUE(Log());
    } else {
      // What a file refused, the next start writes from the log.
      ASSERT_EQ(p->disk().Recover().io, platform::kIoOk);
    }
    const uint32_t number = posted || !printed ? 1 : 2;
    EXPECT_EQ(dir.Read("RC031426.VMA").size(), 71u);
    EXPECT_TRUE(dir.Exists("TOTR26.VMA"));
    EXPECT_TRUE(dir.Exists(number == 1 ? "00000001.INV" : "00000002.INV"));
    EXPECT_EQ(GetU16(&Record("INVENTRY.VMA", 1, 200)[kStockAt]), 3);
    EXPECT_EQ(GetU16(&Record("INVENTRY.VMA", 2, 200)[kStockAt]), 0);
    EXPECT_NEAR(RealAt(Record("CUSTOMER.VMA", 1, 450), kDueAt), 110.60, 1e-9);
    EXPECT_NEAR(GroupTotalsOf(0, 3)[2].ToDouble(), 10.60, 1e-9);
    EXPECT_EQ(g_state.documentCounters[0], number);
    EXPECT_EQ(GetU32(&dir.Read("VMA.ENV")[kCountersAt]), number);
    EXPECT_EQ(LineCount(0), 2);
  }
}

TEST_F(CompleteTest, PrintingToAFullDiskPostsNothing) {
  SaleLines();
  MainScreen(0, 1);
  g_state.printDestination = 4;  // Disk: the archive copy is the printout
  const auto before = Files();
  // Room for the drive check, not for the document.
  p->disk().SetFreeSpace(4000);
  Keys({"B", "Enter", "Enter", "Enter"});  // ..., message 9
  ASSERT_TRUE(Log());
  p->disk().SetFreeSpace(std::nullopt);
  EXPECT_TRUE(Showed(msg::kDiskFull));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(g_state.documentCounters[0], 0u);
}

// A damaged settings block or file can hold amounts no field could: such a
// document is refused before anything is asked or written.
TEST_F(CompleteTest, TotalsNoFieldCouldHoldAreRefused) {
  struct Case {
    const char* what;
    double taxRate;
    double price;
    const char* notice;
  } cases[] = {
      {"a tax rate of 1e30", 1e30, 3.00, "Sales Tax Rate Out of Range - Press any key"},
      {"a price of 1e30", 10, 1e30, "Amount in the File is Damaged - Press any key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    g_config.salesTax = Real48::Of(c.taxRate);
    PutLine(0, 0, MakeLine("CUP01", 2, c.price, 'R', true));
    g_state.lineCount[0] = 1;
    MainScreen(0, 1);
    const auto before = Files();
    Keys({"Enter"});
    ASSERT_TRUE(Log());
    const std::string notice = c.notice;
    EXPECT_TRUE(p->Showed(13, 18 + int(46 - notice.size()) / 2, notice));
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(g_state.documentCounters[0], 0u);
    EXPECT_EQ(p->PendingKeys(), 0u);
  }
}

TEST_F(CompleteTest, AnOldDocumentIsPrintedAgainFromItsArchiveCopy) {
  dir.WriteText("00001234.INV", "OLD INVOICE\r\n");
  dir.WriteText("00000077.PO", "OLD ORDER\r\n");
  MainScreen(0, 0);
  Keys({"1", "2", "3", "4", "Enter"});
  ReprintDocument();
  EXPECT_TRUE(p->Showed(13, 32, "Invoice #"));
  EXPECT_EQ(Printed(), "OLD INVOICE\r\n");

  MainScreen(1, 0);
  p->ports()[0].printed.clear();
  g_completion.purchaseOrder = true;  // "N=Old P-Order"
  Keys({"7", "7", "Enter"});
  ReprintDocument();
  EXPECT_EQ(Printed(), "OLD ORDER\r\n");
  EXPECT_FALSE(g_completion.purchaseOrder);

  // A payable that was never filed.
  Keys({"7", "7", "Enter", "Enter"});
  ReprintDocument();
  EXPECT_TRUE(Showed(msg::kFileNotFound));
}

// The whole program: F6 from the account panel charges the customer under
// its cursor; the counter survives the end of the run.
TEST(CompleteRunTest, F6LogsTheDocumentOfTheMainScreen) {
  TempDir dir;
  dir.Write("CUSTOMER.VMA", AccountFileBytes({{"ANN LEE", 1, 3, 100, 0, 0, 0, 1000}}));
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 1}));
  auto inventory = InventoryBytes({{"CUP01", "Blue cup", 5}});
  Real48::Of(3.50).ToBytes(&inventory[200 + 12]);
  dir.Write("INVENTRY.VMA", inventory);
  dir.Write("INVENTRY.KEY", KeyBytes({0, 1}));
  dir.WriteText("INVOICE.TEM", "INVOICE <INV#>   <TERMS>\r\n<QTY> <DESC>/\r\nTOTAL <TOTALG>\\\r\n");
  {
    VmaRun run;
    run.PassBanner();
    // Link mode: Down puts the inventory cursor on the cup; 2 at retail, taxed.
    run.p().Keys({"Down", "I", "Ctrl-Y", "2", "Enter", "R", "Enter", "Y", "Enter"});
    // The account panel's cursor on ANN LEE, then F6: Charge.
    run.p().Keys({"Left", "Down", "F6"});
    run.p().Keys({"B", "Enter", "Enter", "Y"});
    run.p().Keys({"Esc", "Y"});
    ASSERT_EQ(run.Run(), 0) << "F6 must start LogInvoice";
    EXPECT_EQ(run.p().ports()[0].printed, "INVOICE 00000001 Charge\r\n    2 " + Pad("CUP01", 11) +
                                              Pad("Blue cup", 27) + "+\r\nTOTAL      7.70\r\n");
  }
  EXPECT_EQ(dir.ReadText("00000001.INV").substr(0, 16), "INVOICE 00000001");
  EXPECT_NEAR(RealAt(dir.Read("CUSTOMER.VMA"), 450 + kDueAt), 107.70, 1e-9);
  EXPECT_EQ(GetU16(&dir.Read("INVENTRY.VMA")[200 + kStockAt]), 3);
  const auto env = dir.Read("VMA.ENV");
  ASSERT_EQ(env.size(), 15000u);
  EXPECT_EQ(GetU32(&env[kCountersAt]), 1u);
  EXPECT_EQ(GetI16(&env[14544 + 336]), 0);  // the new invoice is empty
}

}  // namespace
}  // namespace vma::test
