// The reports menu: its boxes and labels on both sides, the Clerk's and the
// Manager's letters, lower case, rejected keys, the entries whose report is
// not in this build, what is reset before every report, the form-letter
// label after a new template, and a list filed to disk from the menu.
#include "reports/reports_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "print/print_stream.h"
#include "reports/account_lists.h"
#include "tui/format.h"

namespace vma::test {
namespace {

// Also notes the purchase-order flag at every key read.
class MenuPlatform : public RecordingPlatform {
 public:
  // The flag is noted before the base class supplies the key, so entry i holds its value while the
  // program waited for key i, not what that key went on to change.
  platform::Key ReadKey() override {
    purchaseOrder.push_back(g_reportsMenu.purchaseOrder);
    return RecordingPlatform::ReadKey();
  }
  std::vector<bool> purchaseOrder;
};

// Each test queues its keys, lets the menu run until it returns, and only then checks the screens
// recorded at the key reads, the printed text and the beeps.
class ReportsMenuTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    auto menu = std::make_unique<MenuPlatform>();
    platform::SetPlatform(menu.get());
    SetUpScreen();
    menu->SetClock(2026, 3, 14, 10, 0, 0);
    // The global pointer already names the new platform here, so the one p held before can be
    // destroyed. Moving the unique_ptr leaves the object where it is, and the pointer given to
    // SetPlatform stays valid.
    p = std::move(menu);
    ResetAccountListState();
    ResetReportsMenuState();
    g_config.diskArchiving = 0;
    g_state.printDestination = 0;
    // The last list puts record 2 before record 1, which is alphabetical order: ADAMS, then SMITH.
    // The form-letter test relies on it.
    WriteFiles(0, {{"SMITH HARDWARE", 1}, {"ADAMS SUPPLY", 2}}, {0, 2, 1});
    WriteFiles(1, {{"ZENITH PARTS", 1}}, {0, 1});
    Load(0);
    MainScreenUp();
  }

  MenuPlatform& menu() { return static_cast<MenuPlatform&>(*p); }

  // Opens the menu, then the keys; the screens seen at the key reads tell.
  void RunMenu(const std::vector<std::string>& keys) {
    // ShowReportsMenu returns only once the menu is left, so every key must be queued beforehand,
    // and each caller's list ends with Esc.
    for (const auto& k : keys) Keys({k});
    ShowReportsMenu();
  }

  // The new code counts only once the access level is evaluated again. A failed ASSERT here leaves
  // this helper, not the test that called it.
  void BecomeClerk() {
    g_config.accessCode.Set("SECRET    ");
    EvaluateAccessLevel();
    ASSERT_FALSE(IsManager());
  }

  static std::string Text(const Screen& s, int row, int col, int n) {
    return RecordingPlatform::TextOf(s, row, col, n);
  }
  // The screen at the first recorded key read, before any key has acted. Call it only after
  // RunMenu, since front() needs a non-empty list.
  const Screen& First() const { return p->seen.front().screen; }
  // Counts key reads, not messages: a message still showing at two reads would count twice.
  int Answers(int message) const {
    int count = 0;
    for (const auto& s : p->seen) count += Text(s.screen, 13, 18, kMessageWidth) == MessageText(message);
    return count;
  }
};

TEST_F(ReportsMenuTest, MenuShowsThreeBoxesOfLabelsAndGivesTheMainScreenBack) {
  // A copy, because the menu draws over the live screen.
  const Screen before = p->screen();
  RunMenu({"Esc"});
  const Screen& s = First();
  EXPECT_EQ(Text(s, 10, 37, 9), " Reports ");
  EXPECT_EQ(RecordingPlatform::AttrOf(s, 10, 37), Reverse(17));
  // The title's last cell: nine characters from column 37 end at column 45.
  EXPECT_EQ(RecordingPlatform::AttrOf(s, 10, 45), Reverse(17));
  struct Label {
    int row, col;
    const char* text;
  } labels[] = {
      {10, 15, "A=Aging Report"},   {11, 15, "B=Customer List"},  {12, 15, "C=Return Labels"},
      {13, 15, "D=Mailing Labels"}, {14, 15, "E=Rolo-Dex Cards"}, {15, 15, "F=Form LETTER  "},
      {11, 33, "G=Inventory List"}, {12, 33, "H=Reorder List"},   {13, 33, "I=Sales History"},
      {14, 33, "J=Pricing List"},   {15, 33, "K=General Ledger"}, {16, 33, "L=Profit/Loss"},
      {12, 51, "M=Monthly Bills"},  {13, 51, "N=Old Bill"},       {14, 51, "O=Acct Receipts"},
      {15, 51, "P=Daily Receipts"}, {16, 51, "Q=Qtrly Receipts"}, {17, 51, "R=Old Invoice"},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(Text(s, l.row, l.col, int(std::string(l.text).size())), l.text);
    EXPECT_EQ(RecordingPlatform::AttrOf(s, l.row, l.col), Bright(17));
    // Only the letter to press is bright; the plain colour starts at the equals sign.
    EXPECT_EQ(RecordingPlatform::AttrOf(s, l.row, l.col + 1), Normal(13));
  }
  // Frames in the menu colours, joined where they cross.
  EXPECT_EQ(Text(s, 9, 13, 1), "\xDA");
  EXPECT_EQ(RecordingPlatform::AttrOf(s, 9, 13), Bright(16));
  EXPECT_EQ(Text(s, 18, 68, 1), "\xD9");
  EXPECT_EQ(Text(s, 10, 32, 1), "\xC1");
  EXPECT_EQ(Text(s, 11, 50, 1), "\xC1");
  EXPECT_EQ(Text(s, 16, 31, 1), "\xB4");
  EXPECT_EQ(Text(s, 17, 49, 1), "\xB4");
  // A dialog: no function keys on row 25.
  EXPECT_EQ(Text(s, 25, 1, 80), std::string(80, ' '));

  for (int row = 2; row <= 24; ++row)
    EXPECT_EQ(Text(p->screen(), row, 1, 80), Text(before, row, 1, 80)) << row;
  EXPECT_EQ(Text(p->screen(), 25, 1, 7), "F1=Help");
}

TEST_F(ReportsMenuTest, PayablesSideShowsItsOwnWords) {
  SwitchSide();
  RunMenu({"Esc"});
  const Screen& s = First();
  EXPECT_EQ(Text(s, 10, 15, 14), "A=Acct Summary");
  EXPECT_EQ(Text(s, 11, 15, 15), "B=Supplier List");
  const char* third[] = {"M=Yrly P-Orders",  "N=Old P-Order",    "O=Acct Payables",
                         "P=Daily Payables", "Q=Qtrly Payables", "R=Old Payable"};
  // Padding to 16 also checks the cells after a short label: "N=Old P-Order" has 13 characters, so
  // three blanks must follow.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(s, 12 + i, 51, 16), Fitted(third[i], 16)) << third[i];
  // No report has run; switching sides and opening the menu are enough to set the captions.
  EXPECT_EQ(g_accountLists.captions[kAgingReport], " Printing Acct Summary");
  EXPECT_EQ(g_accountLists.captions[kInformationReport], "Printing Supplier List ");
}

TEST_F(ReportsMenuTest, ClerkPrintsListsButNeedsTheManagerForTheOthers) {
  BecomeClerk();
  const int beeps = p->beeps();
  // Each Enter answers what its letter brought up. At the bare menu Enter is itself rejected with
  // a beep, which would upset the count below.
  RunMenu({"K", "Enter", "a", "Enter", "r", "Enter", "b", "Enter", "Esc"});
  EXPECT_EQ(Answers(msg::kManagerRequired), 3);
  EXPECT_NE(p->ports()[0].printed.find("Customer Information Report"), std::string::npos);
  EXPECT_NE(p->ports()[0].printed.find("ADAMS SUPPLY"), std::string::npos);
  // Each message beeps once; nothing was rejected.
  EXPECT_EQ(p->beeps(), beeps + 3);
}

TEST_F(ReportsMenuTest, EveryEntryHasItsReportOnBothSides) {
  for (int side : {0, 1}) {
    for (char letter = 'A'; letter <= 'R'; ++letter) {
      EXPECT_TRUE(ReportAvailable(letter, side)) << letter << " side " << side;
    }
  }
}

TEST_F(ReportsMenuTest, OtherKeysAreRejectedAndChangeNothing) {
  const int beeps = p->beeps();
  RunMenu({"Z", "5", "F1", "Enter", "Esc"});
  EXPECT_EQ(p->beeps(), beeps + 4);
  // One read per key shows that no rejected key opened a prompt of its own.
  ASSERT_EQ(p->seen.size(), 5u);
  for (size_t i = 1; i < p->seen.size(); ++i) EXPECT_EQ(p->seen[i].screen, p->seen[0].screen) << i;
  EXPECT_EQ(p->ports()[0].printed, "");
}

TEST_F(ReportsMenuTest, EveryReportStartsFromAFreshPrintStream) {
  // Leftovers such as an abandoned, wider report could leave; the menu has to clear them before
  // printing.
  g_print.abortFlag = 2;
  g_print.archiveCopy = true;
  g_print.lineWidth = 131;
  RunMenu({"B", "Enter", "Esc"});
  // The heading fills the width exactly: 17 characters of name, 55 blanks and 8 of date make 80.
  // The date comes from the clock set in SetUp.
  const std::string& printed = p->ports()[0].printed;
  // Not abandoned, and at 80 columns.
  EXPECT_TRUE(printed.starts_with("\r\nYour Company Name" + std::string(55, ' ') + "03-14-26\r\n"))
      << printed;
  EXPECT_EQ(g_print.abortFlag, 0);
  EXPECT_FALSE(g_print.archiveCopy);
}

TEST_F(ReportsMenuTest, FormEntryShowsTheNewTemplateName) {
  dir.WriteText("MEMO.TEM", "<NAME1>\r\n");
  RunMenu({"F", "Enter", "M", "E", "M", "O", "Enter", "N", "Esc"});
  // The last read is the one that took Esc, with the menu drawn again. The name has eight cells
  // after "F=Form ", so MEMO is followed by four blanks.
  EXPECT_EQ(Text(p->seen.back().screen, 15, 15, 15), "F=Form MEMO    ");
  EXPECT_EQ(p->ports()[0].printed, "ADAMS SUPPLY\r\nSMITH HARDWARE\r\n");
  // The next time the menu opens it still says so.
  p->seen.clear();
  // With the list emptied, First() is this opening's screen and not the earlier one.
  RunMenu({"Esc"});
  EXPECT_EQ(Text(First(), 15, 15, 15), "F=Form MEMO    ");
}

TEST_F(ReportsMenuTest, ListFiledToDiskIsCompleteWhenTheMenuComesBack) {
  g_state.printDestination = kPrintToDisk;
  RunMenu({"B", "Enter", "Esc"});
  const std::string file = dir.ReadText("CUSTOMER.TXT");
  EXPECT_NE(file.find("ADAMS SUPPLY"), std::string::npos);
  // The closing zero byte is added separately, as a string made from a bare literal would stop at
  // it.
  EXPECT_TRUE(file.ends_with(std::string("\f\x12", 2) + std::string(1, '\0')));
  EXPECT_FALSE(g_print.disk.file.IsOpen());
}

}  // namespace
}  // namespace vma::test
