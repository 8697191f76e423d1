// The S key's search over a start-up-like state with customers, suppliers,
// inventory items and invoice lines: where each panel's windows stand and
// what it compares, the permanent first entries never searched, browsing
// among the matches, the pause, the "Try Again" question, the match history
// limit and the last texts kept per side and panel across a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "app/search.h"
#include "inventory/inventory_file.h"
#include "state/state_file.h"
#include "inventory_test_fixture.h"
#include "invoice/invoice_entry.h"
#include "state/line_buffer.h"

namespace vma::test {
namespace {

// Also notes the list position of the list target at every key read.
class SearchPlatform : public RecordingPlatform {
 public:
  platform::Key ReadKey() override {
    const int t = g_lists.target;
    positions.push_back(g_lists.top[t] + g_lists.cursor[t]);
    return RecordingPlatform::ReadKey();
  }
  std::vector<int> positions;
};

std::string Pad(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// An invoice line's 63 characters: quantity 1 at 1.00, type R, taxed; the
// price columns lie beyond the 40 characters a search looks at.
std::string LineText(const std::string& id, const std::string& description) {
  return Pad(id, 10) + " " + Pad(description, 26) + "    1" + " R+     1.00" + "     1.00";
}

// Sorted by name these are positions 1 to 6; three of them hold "hardware"
// in three different cases.
const std::vector<AccountSpec> kCustomers = {
    {"Adams Hardware", 1},  {"Baker & Sons", 2},   {"Carter hardware supply", 3},
    {"Dunn Bakery", 4},     {"EVANS HARDWARE", 5}, {"Fox Tools", 6},
};
const std::vector<AccountSpec> kSuppliers = {{"Baker Mills", 1}, {"Paper Hardware Depot", 2}};
const std::vector<ItemSpec> kItems = {{"BOLT01", "Hex bolt"}, {"NUT01", "Hex nut"}, {"SAW01", "Hand saw"}};

class SearchTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<SearchPlatform> p;

  void SetUp() override {
    WriteAccounts(0, kCustomers);
    WriteAccounts(1, kSuppliers);
    dir.Write("INVENTRY.VMA", InventoryBytes(kItems));
    dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2, 3}));
    Start();
  }
  void TearDown() override {
    ResetAccountState();
    ResetInventoryState();
    ResetListPages();
    ResetPrintState();
    platform::SetPlatform(nullptr);
  }

  void WriteAccounts(int side, const std::vector<AccountSpec>& accounts) {
    dir.Write(side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA", AccountFileBytes(accounts));
  }

  // The tables loaded as start-up loads them, on a fresh platform, with
  // three lines in the receivables invoice.
  void Start() {
    p = std::make_unique<SearchPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_config.keyboardBeeper = 1;
    LoadInventory();
    RegisterInvoiceList();
    LoadAccountIndex(0);
    LoadAccountIndex(1);
    for (int side : {1, 0}) ClearLineBuffer(side);
    g_inventoryMoved = [] { DrawLinkLine(0); };
    const char* lines[3][2] = {{"PB01", "Paint brush"}, {"RL02", "Roller"}, {"PT03", "Paint tray"}};
    for (int i = 0; i < 3; ++i) {
      InvoiceLine line;
      line.quantity = 1;
      line.unitPrice = Real48::Of(1.0);
      line.text = LineText(lines[i][0], lines[i][1]);
      PutLine(0, i, line);
    }
    g_state.lineCount[0] = 3;
  }

  // The main screen up on a side with a panel active and the list target set.
  void MainScreen(int panel, int target, int side = 0) {
    g_state.side = int16_t(side);
    g_state.linkMode = 0;
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = panel;
    g_print.lineWidth = 80;
    g_lists.target = target;
  }

  int LastPosition(int target) {
    switch (target) {
      case kAccountList: return AccountCount();
      case kInventoryList: return g_inventory.itemCount;
      default: return LineCount();
    }
  }

  // One S key on the list target: every scripted key must be used.
  void Search() {
    const int target = g_lists.target;
    try {
      SearchList(LastPosition(target));
    } catch (const platform::ScriptEnded&) {
      ADD_FAILURE() << "the search waited for a key the script does not hold";
    }
    EXPECT_EQ(p->PendingKeys(), 0u);
  }

  int Position() { return g_lists.top[g_lists.target] + g_lists.cursor[g_lists.target]; }

  // The positions under the highlight at the last n key reads.
  std::vector<int> LastPositions(size_t n) {
    return std::vector<int>(p->positions.end() - std::ptrdiff_t(n), p->positions.end());
  }

  // True when a key read found the message box showing message n.
  bool MessageShown(int n) { return p->Showed(13, 18, MessageText(n)); }
};

struct PanelCase {
  int panel, target;
  std::string text;
  int listPosition;       // where the match ends under the highlight
  std::string rowStart;   // what the highlighted row then begins with
  int textTop, textLeft;  // the search text window
  int lookingTop;         // the "Looking" window (columns 31-50)
};

TEST_F(SearchTest, EachPanelSearchesItsOwnTextsInItsOwnWindows) {
  const PanelCase cases[] = {
      {kAccountPanel, kAccountList, "dunn", 4, "Dunn Bakery", 18, 39, 8},
      {kInventoryPanel, kInventoryList, "nut", 2, "NUT01      Hex nut", 18, 1, 8},
      // Invoice line n is search position n, list position n - 1.
      {kInvoicePanel, kInvoiceList, "brush", 0, "PB01       Paint brush", 7, 13, 15},
      {kInvoicePanel, kInvoiceList, "TRAY", 2, "PT03       Paint tray", 7, 13, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    MainScreen(c.panel, c.target);
    p->Type(c.text);
    p->Keys({"Enter", "Esc"});
    Search();

    const Screen& asked = p->seen.front().screen;
    EXPECT_EQ(RecordingPlatform::TextOf(asked, c.textTop, c.textLeft + 15, 13), " Search Text ");
    EXPECT_EQ(RecordingPlatform::TextOf(asked, 25, 38, 7), "F1=Help");
    const Screen& match = p->seen.back().screen;
    EXPECT_EQ(RecordingPlatform::TextOf(match, c.lookingTop + 2, 35, 12), "\x18 Prev Match");
    EXPECT_EQ(RecordingPlatform::TextOf(match, c.lookingTop + 3, 35, 12), "\x19 Next Match");

    EXPECT_EQ(Position(), c.listPosition);
    const auto& g = Geometry(c.target);
    const int row = g.firstRow + g_lists.cursor[c.target];
    EXPECT_EQ(p->Text(row, g.textCol, int(c.rowStart.size())), c.rowStart);
    EXPECT_EQ(p->Attr(row, g.highlightCol), Bright(6));
    // Both windows are gone and the key bar is back.
    EXPECT_FALSE(p->Shows("Prev Match"));
    EXPECT_FALSE(p->Shows("Search Text"));
    EXPECT_EQ(p->Text(25, 1, 7), "F1=Help");
    EXPECT_EQ(g_state.lastSearch[size_t(c.target - 1)].Str(), c.text);
  }
}

TEST_F(SearchTest, PermanentFirstEntriesAndTextPastFortyCharactersAreNotSearched) {
  const struct {
    int panel, target;
    std::string text;
  } cases[] = {
      {kAccountPanel, kAccountList, "non-active"},     // position 0 of the accounts
      {kInventoryPanel, kInventoryList, "special"},    // position 0 of the inventory
      {kInvoicePanel, kInvoiceList, "1.00"},           // the price columns of a line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    MainScreen(c.panel, c.target);
    p->Type(c.text);
    p->Keys({"Enter", "N"});
    Search();
    EXPECT_TRUE(MessageShown(msg::kSearchUnsuccessful));
    EXPECT_EQ(Position(), 0);
  }
}

TEST_F(SearchTest, AfterTheEndUpAndDownStepAmongExactlyTheMatchesFound) {
  MainScreen(kAccountPanel, kAccountList);
  p->Type("hardware");
  // Down at each of the three matches goes on; Fox Tools, the last
  // position, ends the scan with the newest match shown again.
  p->Keys({"Enter", "Down", "Down", "Down"});
  p->Keys({"Down", "Up", "Up", "Up", "Down", "Down", "Down", "Esc"});
  Search();
  EXPECT_EQ(LastPositions(11), (std::vector<int>{1, 3, 5, 5, 5, 3, 1, 1, 3, 5, 5}));
  // Only the end beeps: the ignored Down and Up at either end are silent.
  EXPECT_EQ(p->beeps(), 1);
  EXPECT_EQ(Position(), 5);
}

TEST_F(SearchTest, DownPastTheNewestMatchAfterGoingBackContinuesTheScan) {
  MainScreen(kAccountPanel, kAccountList);
  p->Type("HardWare");
  p->Keys({"Enter", "Down", "Up", "Down", "Down", "Esc"});
  Search();
  EXPECT_EQ(LastPositions(5), (std::vector<int>{1, 3, 1, 3, 5}));
  EXPECT_EQ(p->beeps(), 0);
  EXPECT_EQ(Position(), 5);
}

TEST_F(SearchTest, AKeyDuringTheScanPausesOnlyWhenItIsEsc) {
  const struct {
    std::string typed, answer;
    bool asked;
    int position;
  } cases[] = {
      {"Esc", "N", true, 0},  // the search ends where the list was
      {"Esc", "Y", true, 6},  // the scan goes on to Fox Tools
      {"X", "", false, 6},    // any other key is only discarded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + c.answer);
    Start();
    MainScreen(kAccountPanel, kAccountList);
    p->Type("fox");
    p->Press("Enter");
    p->TypeAhead({c.typed});
    if (!c.answer.empty()) p->Press(c.answer);
    if (c.position != 0) p->Press("Esc");
    Search();
    EXPECT_EQ(MessageShown(msg::kSearchPaused), c.asked);
    EXPECT_EQ(Position(), c.position);
    EXPECT_FALSE(p->Shows("Looking"));
  }
}

TEST_F(SearchTest, NoMatchAsksToTryAgainWithTheTextOffered) {
  MainScreen(kAccountPanel, kAccountList);
  p->Type("zzz");
  p->Keys({"Enter", "Y", "Ctrl-Y"});
  p->Type("fox");
  p->Keys({"Enter", "Esc"});
  Search();
  EXPECT_TRUE(MessageShown(msg::kSearchUnsuccessful));
  // The message came over the "Looking" window, which shows the last
  // position examined above the box; the window asked again with the
  // failed text.
  EXPECT_TRUE(p->Showed(8, 31, "\xDA"));
  EXPECT_TRUE(p->Showed(10, 38, "    6"));
  EXPECT_TRUE(p->Showed(19, 41, "zzz\xFA"));
  EXPECT_EQ(Position(), 6);
  EXPECT_EQ(g_state.lastSearch[0].Str(), "fox");

  // N leaves the screen exactly as it was before S.
  const Screen before = p->screen();
  p->Type("zzz");
  p->Keys({"Enter", "N"});
  Search();
  EXPECT_EQ(p->screen(), before);
  EXPECT_EQ(Position(), 6);
}

TEST_F(SearchTest, TheMatchHistoryKeepsTheNewest127) {
  std::vector<AccountSpec> many;
  for (int i = 1; i <= 130; ++i) {
    std::string n = std::to_string(i);
    many.push_back({"Co " + std::string(3 - n.size(), '0') + n, uint16_t(i)});
  }
  WriteAccounts(0, many);
  std::vector<int16_t> key = {0};
  for (int i = 1; i <= 130; ++i) key.push_back(int16_t(i));
  dir.Write("CUSTOMER.KEY", KeyBytes(key));
  Start();
  ASSERT_EQ(AccountCount(), 130);
  MainScreen(kAccountPanel, kAccountList);
  p->Type("co");
  p->Press("Enter");
  for (int i = 0; i < 130; ++i) p->Press("Down");
  for (int i = 0; i < 130; ++i) p->Press("Up");
  p->Press("Esc");
  Search();
  // Matches 1 to 3 were pushed out: going back stops at the fourth.
  EXPECT_EQ(Position(), 4);
  EXPECT_EQ(LastPositions(5), (std::vector<int>{4, 4, 4, 4, 4}));
}

TEST_F(SearchTest, TheLastTextIsOfferedPerSideAndPanelAlsoAfterARestart) {
  MainScreen(kAccountPanel, kAccountList);
  p->Type("baker");
  p->Keys({"Enter", "Esc"});
  Search();
  EXPECT_EQ(Position(), 2);

  // The payables side's inventory keeps a text of its own.
  MainScreen(kInventoryPanel, kInventoryList, 1);
  p->Type("saw");
  p->Keys({"Enter", "Esc"});
  Search();

  // The offered texts, read at the first key of each window.
  auto offered = [&](int panel, int target, int side, int row, int col) {
    MainScreen(panel, target, side);
    p->seen.clear();
    p->Press("Esc");
    Search();
    return RecordingPlatform::TextOf(p->seen.front().screen, row, col, 6);
  };
  EXPECT_EQ(offered(kAccountPanel, kAccountList, 0, 19, 41), "baker\xFA");
  EXPECT_EQ(offered(kInventoryPanel, kInventoryList, 0, 19, 3), std::string(6, '\xFA'));
  EXPECT_EQ(offered(kAccountPanel, kAccountList, 1, 19, 41), std::string(6, '\xFA'));
  EXPECT_EQ(offered(kInventoryPanel, kInventoryList, 1, 19, 3), "saw\xFA\xFA\xFA");

  // VMA.ENV holds them at (side * 3 + panel - 1) * 40 of the state record.
  WriteStateFile();
  const auto env = dir.Read("VMA.ENV");
  ASSERT_EQ(env.size(), 15000u);
  EXPECT_EQ(std::string(env.begin() + 14544, env.begin() + 14550), "\x05" "baker");
  EXPECT_EQ(std::string(env.begin() + 14544 + 160, env.begin() + 14548 + 160), "\x03" "saw");

  Start();
  ASSERT_TRUE(ReadStateFile());
  EXPECT_EQ(offered(kAccountPanel, kAccountList, 0, 19, 41), "baker\xFA");
  EXPECT_EQ(offered(kInventoryPanel, kInventoryList, 1, 19, 3), "saw\xFA\xFA\xFA");
}

// The whole program: the S keys as the panels hand them over (disabled
// until the panels pass S on to SearchList).
TEST(SearchRunTest, TheLastTextIsOfferedAgainAfterARestart) {
  TempDir dir;
  dir.Write("CUSTOMER.VMA", AccountFileBytes(kCustomers));
  {
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"Left", "S"});  // from the invoice panel to the accounts
    run.p().Type("baker");
    run.p().Keys({"Enter", "Esc", "Esc", "Y"});
    EXPECT_EQ(run.Run(), 0);
  }
  VmaRun run;
  run.PassBanner();
  run.p().Press("S");  // the account panel is active again
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.Text(18, 54, 13), " Search Text ");
  EXPECT_EQ(run.Text(19, 41, 6), "baker\xFA");
  EXPECT_EQ(run.Text(24, 59, 5), "    2");  // Baker & Sons still selected
}

TEST(SearchRunTest, TheInvoicePanelSearchesTheInventoryInLinkModeOnly) {
  TempDir dir;
  dir.Write("INVENTRY.VMA", InventoryBytes(kItems));
  dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2, 3}));
  VmaRun run;
  run.PassBanner();
  run.p().Press("S");
  run.p().Type("saw");
  run.p().Keys({"Enter", "Esc", "F9", "S"});
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.Text(18, 2, 5), "SAW01");
  EXPECT_EQ(run.Text(24, 17, 5), "    3");
  // Without the link and without lines S is refused.
  EXPECT_EQ(run.Text(1, 36, 1), "\xAF");
  EXPECT_FALSE(run.p().Shows("Search Text"));
  EXPECT_EQ(run.p().beeps(), 1);
}

}  // namespace
}  // namespace vma::test
