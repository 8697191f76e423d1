// The inventory reports G to J printed to disk from byte-level fixtures of
// INVENTRY.VMA and INVENTRY.KEY and compared line for line with expected
// texts (tests/golden/inventory_*.txt), plus the supplier filter, page
// breaks, the pricing totals and the closing of the sales year with every
// way it can fail part-way.
#include "reports/inventory_reports.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "inventory/inventory_file.h"
#include "platform/platform.h"
#include "platform/scripted_backend.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "tui/id_code.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using Screen = std::array<uint8_t, platform::kScreenBytes>;
using Counts = std::array<int16_t, 13>;

// Keeps the screen at every key read, so that boxes taken down again can be
// found afterwards.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    keyScreens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  bool Showed(int row, int col, const std::string& text) const {
    for (const auto& s : keyScreens) {
      std::string out;
      for (size_t i = 0; i < text.size(); ++i) out.push_back(char(s[(row - 1) * 160 + (col - 1 + int(i)) * 2]));
      if (out == text) return true;
    }
    return false;
  }
  std::vector<Screen> keyScreens;
};

// A Real48 from its definition: exponent byte e + 129, a 39-bit fraction
// after the leading 1, least significant byte first, sign in bit 7 of byte 5.
std::array<uint8_t, 6> Real48Bytes(double value) {
  std::array<uint8_t, 6> b{};
  if (value == 0) return b;
  const double a = std::fabs(value);
  int e = std::ilogb(a);
  uint64_t f = uint64_t(std::llround((std::ldexp(a, -e) - 1) * std::ldexp(1.0, 39)));
  if (f == (uint64_t(1) << 39)) {
    f = 0;
    ++e;
  }
  b[0] = uint8_t(e + 129);
  for (int i = 0; i < 5; ++i) b[size_t(1 + i)] = uint8_t(f >> (8 * i));
  if (value < 0) b[5] |= 0x80;
  return b;
}

struct Item {
  std::string id, description;
  double cost = 0, wholesale = 0, retail = 0;
  uint16_t stock = 0, reorder = 0;
  int16_t supplier = 0;
  Counts current{};
  std::array<Counts, 4> previous{};
};

// One 200-byte record from the record's offset table.
std::vector<uint8_t> RecordOf(const Item& item) {
  std::vector<uint8_t> r(200, 0);
  const double prices[3] = {item.cost, item.wholesale, item.retail};
  for (int i = 0; i < 3; ++i) {
    const auto b = Real48Bytes(prices[i]);
    std::copy(b.begin(), b.end(), r.begin() + 6 * i);
  }
  PutU16(&r[18], item.stock);
  PutU16(&r[20], item.reorder);
  for (int c = 0; c < 13; ++c) PutI16(&r[size_t(22 + 2 * c)], item.current[size_t(c)]);
  for (int y = 0; y < 4; ++y) {
    for (int c = 0; c < 13; ++c) PutI16(&r[size_t(48 + 26 * y + 2 * c)], item.previous[size_t(y)][size_t(c)]);
  }
  for (int i = 152; i < 158; ++i) r[size_t(i)] = ' ';
  PutI16(&r[158], item.supplier);
  std::string id = item.id, description = item.description;
  id.resize(10, ' ');
  description.resize(28, ' ');
  r[160] = 10;
  std::copy(id.begin(), id.end(), r.begin() + 161);
  r[171] = 28;
  std::copy(description.begin(), description.end(), r.begin() + 172);
  return r;
}

// The thirteen counters of a year (0 current, 1-4 previous) of a record.
Counts CountsOf(const std::vector<uint8_t>& file, int record, int year) {
  Counts out{};
  for (int c = 0; c < 13; ++c) out[size_t(c)] = GetI16(&file[size_t(200 * record + 22 + 26 * year + 2 * c)]);
  return out;
}

Counts Year(int base) {
  Counts c{};
  int sum = 0;
  for (int m = 0; m < 12; ++m) sum += c[size_t(m)] = int16_t(base + m);
  c[12] = int16_t(sum);
  return c;
}

// The hardware shop's five items in file order; the key order is ANCHOR,
// BOLT-10, NAIL-2IN, SAW, WIDGET01 (records 3, 2, 4, 5, 1).
std::vector<Item> ShopItems() {
  std::vector<Item> items(5);
  items[0] = {"WIDGET01", "Blue widget, large", 2.00, 2.50, 3.00, 12, 5, 7};
  items[1] = {"BOLT-10", "Hex bolt 10 mm", 0.10, 0.15, 0.25, 500, 500, 3};
  items[2] = {"ANCHOR", "Wall anchor", 0.00, 1.00, 1.50, 0, 10, 7};
  items[3] = {"NAIL-2IN", "Common nail 2 inch", 0.02, 0.03, 0.05, 10000, 2000, 3};
  items[4] = {"SAW", "Hand saw 20 inch", 12.40, 15.00, 19.99, 4, 6, 0};
  items[0].current = Year(1);
  items[1].current = Year(100);
  items[2].current = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  items[3].current = {-2, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 12, 15};
  items[4].current = Year(10);
  for (int i = 0; i < 5; ++i) {
    for (int y = 0; y < 4; ++y) items[size_t(i)].previous[size_t(y)] = Year(1000 * (y + 1) + 10 * i);
  }
  return items;
}
const std::vector<int16_t> kShopKey = {0, 3, 2, 4, 5, 1};

// The printed file as lines: CR LF ends a line; form feeds and the
// compressed-print codes are shown as <FF>, <ON> and <OFF>.
std::string Visible(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else if (c == '\f') {
      out += "<FF>";
    } else if (c == '\x0F' && i + 1 < text.size() && text[i + 1] == '\0') {
      out += "<ON>";
      ++i;
    } else if (c == '\x12' && i + 1 < text.size() && text[i + 1] == '\0') {
      out += "<OFF>";
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Visible's text back as the printer gets it.
std::string Raw(const std::string& visible) {
  std::string out;
  for (size_t i = 0; i < visible.size(); ++i) {
    if (visible[i] == '\n') {
      out += "\r\n";
    } else if (visible.compare(i, 4, "<FF>") == 0) {
      out += '\f';
      i += 3;
    } else if (visible.compare(i, 4, "<ON>") == 0) {
      out += std::string("\x0F\0", 2);
      i += 3;
    } else if (visible.compare(i, 5, "<OFF>") == 0) {
      out += std::string("\x12\0", 2);
      i += 4;
    } else {
      out += visible[i];
    }
  }
  return out;
}

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class InventoryReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig = g_config;
    p.keyScreens.clear();
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_status.today = "12-22-26";
    g_status.accessLevel = kManager;
    g_config.archivePath.Set("");
    g_config.ownerName1.Set("Harbour Street Hardware");
    g_state.printDestination = kPrintToDisk;
  }
  void TearDown() override {
    p.disk().SetFault(nullptr);
    ResetPrintState();
    ResetInventoryState();
    ResetListPages();
    g_config = savedConfig;
    platform::SetPlatform(nullptr);
  }

  void Load(const std::vector<Item>& items, const std::vector<int16_t>& key) {
    std::vector<uint8_t> file(200, 0);
    for (const auto& item : items) {
      const auto r = RecordOf(item);
      file.insert(file.end(), r.begin(), r.end());
    }
    dir.Write("INVENTRY.VMA", file);
    dir.Write("INVENTRY.KEY", test::KeyBytes(key));
    LoadInventory();
    DrawMainScreen();
    g_main.screenUp = true;
  }
  void LoadShop() { Load(ShopItems(), kShopKey); }

  // A report as the menu starts it; the keys must all be taken.
  void Run(char letter, const std::string& supplier, std::initializer_list<std::string> more = {}) {
    g_print.lineWidth = 80;
    g_print.abortFlag = 0;
    g_print.archiveCopy = false;
    g_tk.resultCode = 0;
    p.Type(supplier);
    p.Press("Enter");
    p.Keys(more);
    PrintInventoryReport(letter);
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
  std::string Printed(const std::string& file) { return Visible(dir.ReadText(file)); }
  bool MessageShown(int n) { return p.Showed(13, 18, MessageText(n)); }
  bool NotClosedShown() { return p.Showed(13, 18, " Sales NOT Reset for New Year - Press any key "); }
  void ExpectGolden(const std::string& file, const std::string& golden) {
    EXPECT_EQ(Lines(Printed(file)), Lines(Golden(golden))) << golden;
  }

  test::TempDir dir;
  RecordingPlatform p;
  ConfigBlock savedConfig;
};

TEST_F(InventoryReportsTest, InventoryListOfEveryItemInKeyOrder) {
  LoadShop();
  Run('G', "0");
  ExpectGolden("INVENTRY.TXT", "inventory_list.txt");
  EXPECT_TRUE(p.Showed(13, 33, "Supplier #"));
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kNotAsked);
}

TEST_F(InventoryReportsTest, InventoryListOfOneSupplier) {
  LoadShop();
  Run('G', "7");
  const auto lines = Lines(Printed("INVENTRY.TXT"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3], "Supplier #00007             Complete Inventory List");
  EXPECT_EQ(lines[8], "    1. ANCHOR     Wall anchor                      1.50      0       10");
  EXPECT_EQ(lines[9], "    2. WIDGET01   Blue widget, large               3.00     12        5");
  EXPECT_EQ(lines[10], std::string(80, '-'));
  EXPECT_EQ(lines[11], "<FF><OFF>");
}

// Stock equal to the reorder level is listed; above it is not.
TEST_F(InventoryReportsTest, ReorderListHoldsItemsAtOrBelowTheirLevel) {
  LoadShop();
  Run('H', "0");
  ExpectGolden("ORDER.TXT", "inventory_reorder.txt");
}

// Nothing to order: the heading and the closing rule. Unlisted items ahead
// of the only one listed print nothing, not even a rule.
TEST_F(InventoryReportsTest, ReorderListOfFewOrNoItems) {
  auto items = ShopItems();
  items[1].stock = 501;   // BOLT-10
  items[2].stock = 20;    // ANCHOR
  items[3].stock = 2001;  // NAIL-2IN
  items[4].stock = 7;     // SAW
  Load(items, kShopKey);
  Run('H', "3");
  auto lines = Lines(Printed("ORDER.TXT"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], "Supplier #00003              Inventory Reorder List");
  EXPECT_EQ(lines[7], std::string(80, '='));
  EXPECT_EQ(lines[8], std::string(80, '-'));
  EXPECT_EQ(lines[9], "<FF><OFF>");

  items[0].stock = 5;  // WIDGET01, last in key order, at its level
  Load(items, kShopKey);
  Run('H', "0");
  lines = Lines(Printed("ORDER.TXT"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[3].substr(0, 15), std::string(15, ' '));
  EXPECT_EQ(lines[7], std::string(80, '='));
  EXPECT_EQ(lines[8], "    1. WIDGET01   Blue widget, large               3.00      5        5");
  EXPECT_EQ(lines[9], std::string(80, '-'));
  EXPECT_EQ(lines[10], "<FF><OFF>");
}

TEST_F(InventoryReportsTest, PricingListWithMarkupAndGrandTotals) {
  LoadShop();
  Run('J', "0");
  ExpectGolden("PRICES.TXT", "inventory_pricing.txt");
}

TEST_F(InventoryReportsTest, PricingTotalsAreGroupedAndRightAligned) {
  std::vector<Item> items(1);
  items[0] = {"GOLD", "Gold bar", 500000.00, 550000.00, 600000.25, 2, 0, 0};
  Load(items, {0, 1});
  Run('J', "0");
  const auto lines = Lines(Printed("PRICES.TXT"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[8], "    1. GOLD       Gold bar                     500000.00 550000.00 600000.25     2   1000000.00    1100000.00    1200000.50   20.0%");
  EXPECT_EQ(lines[9], std::string(131, '-'));
  EXPECT_EQ(lines[10], "Total Inventory Value" + std::string(62, ' ') + "1,000,000.00  1,100,000.00  1,200,000.50   20.0%");
  EXPECT_EQ(lines[10].size(), 131u);
}

TEST_F(InventoryReportsTest, SalesHistoryWithASupplierNeverAsksToReset) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  Run('I', "3");
  EXPECT_FALSE(p.Showed(13, 28, "Reset for new year (Y/N)?"));
  const auto lines = Lines(Printed("SALES.TXT"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[3].substr(0, 15), "Supplier #00003");
  const std::string gap(7, ' ');
  EXPECT_EQ(lines[8], "    1. BOLT-10    Hex bolt 10 mm              " + gap +
                          "   100   101   102   103   104   105   106   107   108   109   110   111  1266");
  EXPECT_EQ(lines[9], "    2. NAIL-2IN   Common nail 2 inch          " + gap +
                          "    -2     0     5     0     0     0     0     0     0     0     0    12    15");
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
}

// Previous year 1 holds the counts printed, the older years move down one,
// the oldest is dropped, the current year is 0; nothing else of any record
// changes, and the item file stays usable afterwards.
TEST_F(InventoryReportsTest, SalesHistoryClosesTheYearOfEveryItem) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  const auto keyBefore = dir.Read("INVENTRY.KEY");
  Run('I', "0", {"Y"});
  ExpectGolden("SALES.TXT", "inventory_sales.txt");
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kClosed);
  EXPECT_FALSE(NotClosedShown());

  const auto after = dir.Read("INVENTRY.VMA");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 200, before.begin()));
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(CountsOf(after, r, 0), Counts{});
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(CountsOf(after, r, y), CountsOf(before, r, y - 1));
    EXPECT_TRUE(std::equal(after.begin() + 200 * r, after.begin() + 200 * r + 22, before.begin() + 200 * r));
    EXPECT_TRUE(std::equal(after.begin() + 200 * r + 152, after.begin() + 200 * r + 200,
                           before.begin() + 200 * r + 152));
  }
  EXPECT_EQ(dir.Read("INVENTRY.KEY"), keyBefore);

  // The open item file is the new one: a later write lands in it.
  ReadItem(1);
  g_item.stockLevel = 77;
  WriteItemAt(1);
  const auto written = dir.Read("INVENTRY.VMA");
  EXPECT_EQ(GetU16(&written[200 * 3 + 18]), 77);
  EXPECT_EQ(CountsOf(written, 3, 1), CountsOf(before, 3, 0));
}

TEST_F(InventoryReportsTest, SalesHistoryAnsweredNoLeavesTheCounts) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  Run('I', "0", {"N"});
  ExpectGolden("SALES.TXT", "inventory_sales.txt");
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kNotAsked);
}

// A failure while INVENTRY.VMA is written whole leaves every record as it
// was, and the user is told that the year was not closed. The report only
// seeks and reads the open item file, so these faults hit the closing alone.
TEST_F(InventoryReportsTest, ClosingThatFailsChangesNoItemAndSaysSo) {
  // The whole file is one change: a disk that fails before the change is
  // logged, or the file that cannot be read, leaves every item as it was.
  struct Case {
    const char* file;
    platform::DiskOp op;
    int result;
    const char* answer;  // to the message box
    int message;
  };
  const Case cases[] = {
      {".vma.intent", platform::DiskOp::Write, platform::kIoDiskFull, "Enter", msg::kDiskFull},
      {".vma.intent", platform::DiskOp::Sync, platform::kIoDiskFull, "Enter", msg::kDiskFull},
      {".vma.intent", platform::DiskOp::Write, platform::kIoDriveNotReady, "N", msg::kDiskError},
      {kInventoryFile, platform::DiskOp::Open, platform::kIoReadError, "N", msg::kDiskError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " op " << int(c.op) << " result " << c.result);
    TearDown();
    SetUp();
    LoadShop();
    const auto before = dir.Read("INVENTRY.VMA");
    p.disk().SetFault([&](platform::DiskOp op, const std::string& name) {
      return op == c.op && name == c.file ? c.result : 0;
    });
    Run('I', "0", {"Y", c.answer, "Enter"});
    p.disk().SetFault(nullptr);
    EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kNotClosed);
    EXPECT_TRUE(MessageShown(c.message));
    EXPECT_TRUE(NotClosedShown());
    EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
    // The printout itself is whole.
    ExpectGolden("SALES.TXT", "inventory_sales.txt");
  }
}

TEST_F(InventoryReportsTest, ClosingRetriedAfterADiskErrorGoesThrough) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  int failures = 1;
  p.disk().SetFault([&](platform::DiskOp op, const std::string& name) {
    if (op == platform::DiskOp::Write && name == kInventoryFile && failures > 0) {
      --failures;
      return platform::kIoDriveNotReady;
    }
    return 0;
  });
  Run('I', "0", {"Y", "Y"});
  EXPECT_TRUE(MessageShown(msg::kDiskError));
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kClosed);
  EXPECT_EQ(CountsOf(dir.Read("INVENTRY.VMA"), 2, 1), CountsOf(before, 2, 0));
}

// The printer runs out of paper in the third item's line and the user gives
// up: the paper holds two and a half items, no item is closed, and a second
// run closes every item exactly once.
TEST_F(InventoryReportsTest, SalesHistoryStoppedAtThePrinterClosesNothingAndCanRunAgain) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  g_state.printDestination = 0;
  const std::string full = Golden("inventory_sales.txt");
  const size_t third = full.find("    3. NAIL-2IN");
  ASSERT_NE(third, std::string::npos);
  auto& port = p.ports()[0];
  // The paper ends after the third item's count.
  port.failAfter = int(Raw(full.substr(0, third)).size()) + 7;
  Run('I', "0", {"Y", "N", "Enter"});
  EXPECT_TRUE(MessageShown(msg::kPrinterError));
  EXPECT_TRUE(NotClosedShown());
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kNotClosed);
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
  EXPECT_NE(Visible(port.printed).find("    3."), std::string::npos);
  EXPECT_EQ(Visible(port.printed).find("NAIL-2IN"), std::string::npos);

  port = platform::ScriptedPort{};
  Run('I', "0", {"Y"});
  EXPECT_EQ(g_inventoryReports.run.yearClose, YearClose::kClosed);
  EXPECT_EQ(Lines(Visible(port.printed)), Lines(full));
  const auto after = dir.Read("INVENTRY.VMA");
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(CountsOf(after, r, 0), Counts{});
    EXPECT_EQ(CountsOf(after, r, 1), CountsOf(before, r, 0));
    EXPECT_EQ(CountsOf(after, r, 2), CountsOf(before, r, 1));
  }
}

// Print to disk: a full disk under SALES.TXT abandons the job, so the year
// is not closed either.
TEST_F(InventoryReportsTest, SalesHistoryWhoseFileCannotBeWrittenClosesNothing) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  p.disk().SetFault([](platform::DiskOp op, const std::string& name) {
    return op == platform::DiskOp::Write && name == "SALES.TXT" ? platform::kIoDiskFull : 0;
  });
  Run('I', "0", {"Y", "Enter", "Enter"});
  EXPECT_TRUE(MessageShown(msg::kDiskFull));
  EXPECT_TRUE(NotClosedShown());
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
}

// An item that cannot be read ends the report: the items before it are
// printed, the closing rule is not, and with a reset nothing is closed.
TEST_F(InventoryReportsTest, ItemReadFailureEndsTheReport) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  int reads = 0;
  p.disk().SetFault([&](platform::DiskOp op, const std::string& name) {
    return op == platform::DiskOp::Read && name == kInventoryFile && ++reads == 3 ? platform::kIoReadError : 0;
  });
  Run('I', "0", {"Y", "N", "Enter"});
  EXPECT_TRUE(MessageShown(msg::kDiskError));
  EXPECT_TRUE(NotClosedShown());
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
  const auto lines = Lines(Printed("SALES.TXT"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9].substr(0, 15), "    2. BOLT-10 ");
  EXPECT_EQ(lines[10], "<FF><OFF>");
}

TEST_F(InventoryReportsTest, EscapeAtAPromptPrintsNothing) {
  LoadShop();
  const auto before = dir.Read("INVENTRY.VMA");
  p.Press("Esc");
  PrintInventoryReport('G');
  p.Type("0");
  p.Keys({"Enter", "Esc"});
  PrintInventoryReport('I');
  EXPECT_EQ(p.PendingKeys(), 0u);
  EXPECT_FALSE(dir.Exists("INVENTRY.TXT"));
  EXPECT_FALSE(dir.Exists("SALES.TXT"));
  EXPECT_EQ(dir.Read("INVENTRY.VMA"), before);
}

TEST_F(InventoryReportsTest, ClerkMayListTheInventoryButNotCostsOrSales) {
  LoadShop();
  g_status.accessLevel = kClerk;
  for (char letter : {'I', 'J'}) {
    p.Press("Enter");
    PrintInventoryReport(letter);
  }
  EXPECT_EQ(p.PendingKeys(), 0u);
  EXPECT_TRUE(MessageShown(msg::kManagerRequired));
  EXPECT_FALSE(dir.Exists("SALES.TXT"));
  EXPECT_FALSE(dir.Exists("PRICES.TXT"));
  Run('g', "0");
  ExpectGolden("INVENTRY.TXT", "inventory_list.txt");
}

// A page holds 40 items: the 41st starts a new page under a new heading;
// exactly 40 items never leave a page with only its heading.
TEST_F(InventoryReportsTest, PageBreaksAfterEvery40thItem) {
  for (int count : {40, 41, 81}) {
    SCOPED_TRACE(count);
    TearDown();
    SetUp();
    std::vector<Item> items;
    std::vector<int16_t> key = {0};
    for (int i = 1; i <= count; ++i) {
      items.push_back({"ITEM" + std::to_string(1000 + i), "Part", 1, 1, 1, 1, 1, 0});
      key.push_back(int16_t(i));
    }
    Load(items, key);
    Run('G', "0");
    const std::string text = Printed("INVENTRY.TXT");
    const size_t pages = size_t((count + 39) / 40);
    EXPECT_EQ(Occurrences(text, "Complete Inventory List"), pages);
    EXPECT_EQ(Occurrences(text, "<FF>"), pages);
    EXPECT_EQ(Occurrences(text, std::string(80, '-')), size_t(count / 5 + (count % 5 != 0)));
    const auto lines = Lines(text);
    // Each page: its heading of 8 lines, then 40 items with a rule after
    // every fifth; the form feed starts the next heading's first line.
    if (count > 40) {
      EXPECT_EQ(lines[8 + 48 - 1], std::string(80, '-'));
      EXPECT_EQ(lines[8 + 48], "<FF>");
      EXPECT_EQ(lines[8 + 48 + 8].substr(0, 7), "   41. ");
    }
    EXPECT_EQ(lines.back(), "<FF><OFF>");
  }
}

}  // namespace
}  // namespace vma
