// Invoice entry driven with scripted keys over a start-up-like state with
// two items in the inventory: lines taken through the link or typed freely,
// the Clerk's and the Manager's rights, the stock warning, the totals with
// the sales tax, insertion, deletion, the line search, the new-document
// question and what Esc and bad input leave behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "inventory/inventory_file.h"
#include "invoice/invoice_entry.h"
#include "platform/scripted_backend.h"
#include "records/bytes.h"
#include "state/line_buffer.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "tui/id_code.h"
#include "tui/lists.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::test {
namespace {

std::string Pad(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// One 200-byte inventory record from its offset table: prices at 0 (cost),
// 6 (wholesale) and 12 (retail), stock at 18, ID-code at 160, description
// at 171.
struct Item {
  std::string id, description;
  double cost, wholesale, retail;
  uint16_t stock;
};

std::vector<uint8_t> RecordBytes(const Item& item) {
  std::vector<uint8_t> r(200, 0);
  Real48::Of(item.cost).ToBytes(&r[0]);
  Real48::Of(item.wholesale).ToBytes(&r[6]);
  Real48::Of(item.retail).ToBytes(&r[12]);
  PutU16(&r[18], item.stock);
  r[160] = 10;
  std::string id = Pad(item.id, 10), description = Pad(item.description, 28);
  std::copy(id.begin(), id.end(), r.begin() + 161);
  r[171] = 28;
  std::copy(description.begin(), description.end(), r.begin() + 172);
  return r;
}

const Item kCup{"CUP01", "Blue china cup", 1.25, 2.00, 3.50, 5};
const Item kPlate{"PLATE", "Dinner plate with gold rim", 4.00, 6.00, 10.00, 1};

class InvoiceEntryTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<platform::ScriptedPlatform> p;

  void SetUp() override {
    p = std::make_unique<platform::ScriptedPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    std::vector<uint8_t> file(200, 0);
    for (const Item& item : {kCup, kPlate}) {
      auto r = RecordBytes(item);
      file.insert(file.end(), r.begin(), r.end());
    }
    dir.Write("INVENTRY.VMA", file);
    dir.Write("INVENTRY.KEY", {0, 0, 1, 0, 2, 0});
    LoadInventory();
    RegisterInvoiceList();
    for (int side : {1, 0}) ClearLineBuffer(side);
  }
  void TearDown() override {
    ResetInventoryState();
    ResetListPages();
    platform::SetPlatform(nullptr);
  }

  // The main screen up on a side, the invoice panel active, the inventory
  // cursor on a position (0 the special-order line) and the link as given.
  void MainScreen(int inventoryPosition, int linkMode, int side = 0) {
    g_state.side = int16_t(side);
    g_state.linkMode = int16_t(linkMode);
    g_state.inventoryCursor[size_t(side)] = int16_t(inventoryPosition);
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = kInvoicePanel;
    g_print.lineWidth = 80;
    g_lists.target = kInvoiceList;
  }

  // Lines "L00", "L01"... of quantity 1 at 1.00, type R, taxed.
  void SeedLines(int count, int side = 0) {
    for (int i = 0; i < count; ++i) {
      InvoiceLine line;
      line.quantity = 1;
      line.unitPrice = Real48::Of(1.0);
      std::string id = "L" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      line.text = Pad(id, 10) + " " + Pad("Seeded line", 26) + "    1" + " R+     1.00" + "     1.00";
      PutLine(side, i, line);
    }
    g_state.lineCount[size_t(side)] = int16_t(count);
  }

  // Runs a command; false when it stopped waiting for a key the script
  // does not hold.
  bool Completes(const std::function<void()>& command) {
    try {
      command();
    } catch (const platform::ScriptEnded&) {
      return false;
    }
    return true;
  }
  bool Enter(char letter) { return Completes([letter] { EnterLine(letter); }); }

  InvoiceLine Line(int i, int side = 0) { return GetLine(side, i); }
  double Total(int slot) { return g_invoice.totals[size_t(slot)].ToDouble(); }
  std::string PanelRow(int row) { return p->Text(3 + row, 2, 63); }
  void Keys(std::initializer_list<std::string> keys) { p->Keys(keys); }
};

TEST_F(InvoiceEntryTest, LinkInsertionTakesTheItemUnderTheInventoryCursor) {
  MainScreen(1, 1);
  const int presents = p->presents();
  Keys({"Ctrl-Y"});
  p->Type("2");
  Keys({"Enter", "R", "Enter", "Enter", "Enter"});  // type R, tax defaults yes, price kept
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  ASSERT_EQ(LineCount(), 1);
  const std::string text =
      Pad("CUP01", 10) + " " + Pad("Blue china cup", 26) + "    2" + " R+     3.50" + "     7.00";
  EXPECT_EQ(Line(0).text, text);
  EXPECT_EQ(Line(0).quantity, 2);
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 3.50);
  EXPECT_EQ(PanelRow(0), text);
  // The totals column at the default rate of 10 percent.
  EXPECT_EQ(p->Text(4, 77, 3), "  1");
  EXPECT_EQ(p->Text(6, 66, 14), "Rtl" + std::string(7, ' ') + "7.00");
  EXPECT_EQ(p->Text(11, 66, 14), "Tax" + std::string(7, ' ') + "0.70");
  EXPECT_EQ(p->Text(13, 66, 14), "Tot" + std::string(7, ' ') + "7.70");
  // The link runs from the inventory cursor (position 1, row 16) to the new
  // line (row 3), drawn segment by segment.
  EXPECT_EQ(p->Char(16, 1), 0xC8);
  EXPECT_EQ(p->Char(9, 1), 0xBA);
  EXPECT_EQ(p->Char(3, 1), 0xC9);
  EXPECT_GE(p->presents() - presents, 12);
}

TEST_F(InvoiceEntryTest, UnknownIdCodeMakesAFreeTextLineWithTypedDescriptionAndPrice) {
  MainScreen(0, 1);  // the special-order line: the ID-code is asked
  p->Type("x99");
  Keys({"Enter"});
  p->Type("Delivery to the door");
  Keys({"Enter", "3", "Enter", "L", "Enter", "Enter"});  // L keeps the blank mark: no tax
  p->Type("12.5");
  Keys({"Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(Line(0).text,
            Pad("X99", 10) + " " + Pad("Delivery to the door", 26) + "    3" + " L     12.50" + "    37.50");
  EXPECT_NEAR(Total(4), 37.50, 1e-9);
  EXPECT_NEAR(Total(kTaxSlot), 0.0, 1e-9);
  EXPECT_NEAR(Total(kGrandTotalSlot), 37.50, 1e-9);
  EXPECT_EQ(p->Text(9, 69, 11), "      37.50");
}

TEST_F(InvoiceEntryTest, QuantityZeroKeepsOnlyIdCodeAndDescription) {
  SeedLines(1);
  MainScreen(0, 0);
  p->Type("NOTE");
  Keys({"Enter"});
  p->Type("Thank you");
  Keys({"Enter", "Ctrl-Y", "Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  ASSERT_EQ(LineCount(), 2);
  EXPECT_EQ(Line(1).text, Pad("NOTE", 10) + " " + Pad("Thank you", 26) + Pad("", 26));
  EXPECT_EQ(Line(1).quantity, 0);
  EXPECT_TRUE(Line(1).unitPrice.IsZero());
  EXPECT_NEAR(Total(1), 1.0, 1e-9);  // the seeded line only
  EXPECT_NEAR(Total(kGrandTotalSlot), 1.1, 1e-9);
}

TEST_F(InvoiceEntryTest, TypeRSetsTheTaxMarkAndOtherLettersKeepIt) {
  struct Case {
    char oldMark;
    const char* letter;
    char stored;
  };
  for (const Case& c : {Case{' ', "R", '+'}, Case{'+', "L", '+'}, Case{' ', "L", ' '}, Case{' ', "W", ' '}}) {
    SCOPED_TRACE(std::string(c.letter) + " after mark '" + c.oldMark + "'");
    SeedLines(1);
    InvoiceLine line = Line(0);
    line.text[size_t(kTaxChar)] = c.oldMark;
    PutLine(0, 0, line);
    MainScreen(0, 0);
    // Edit: ID-code, description, quantity kept; the tax question answered
    // with Enter, which gives the current mark.
    Keys({"Enter", "Enter", "Enter", "Ctrl-Y", c.letter, "Enter", "Enter", "Enter"});
    ASSERT_TRUE(Enter('E'));
    EXPECT_EQ(p->PendingKeys(), 0u);
    EXPECT_EQ(Line(0).text[size_t(kTypeChar)], c.letter[0]);
    EXPECT_EQ(Line(0).text[size_t(kTaxChar)], c.stored);
  }
}

TEST_F(InvoiceEntryTest, PriceTypeOfAnInventoryLinePicksTheItemsPrice) {
  struct Case {
    const char* letter;
    double price;
  };
  for (const Case& c : {Case{"R", 10.00}, Case{"W", 6.00}, Case{"C", 4.00}, Case{"L", 0.0}, Case{"D", 0.0}}) {
    SCOPED_TRACE(c.letter);
    ClearLineBuffer(0);
    MainScreen(2, 1);
    Keys({"Enter", "Ctrl-Y", c.letter, "Enter", "N", "Enter"});
    ASSERT_TRUE(Enter('I'));
    EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), c.price);
  }
}

TEST_F(InvoiceEntryTest, ClerkCannotChangeAnItemsDescriptionOrPriceButAManagerEditCan) {
  g_status.accessLevel = kClerk;
  MainScreen(2, 1);
  // Quantity, type and tax only: no description and no price field.
  Keys({"Enter", "Enter", "Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0).text.substr(11, 26), "Dinner plate with gold rim");
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 10.00);

  // The item changes on the disk; the Manager's edit does not read it again.
  auto file = dir.Read("INVENTRY.VMA");
  Real48::Of(99.0).ToBytes(&file[400 + 12]);
  dir.Write("INVENTRY.VMA", file);
  g_config.lowStockWarning = 0;
  g_status.accessLevel = kManager;
  Keys({"Enter", "Ctrl-Y"});
  p->Type("Chipped plate");
  Keys({"Enter", "Enter", "Enter", "Enter", "Ctrl-Y", "8", "Enter"});
  ASSERT_TRUE(Enter('E'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0).text.substr(0, 37), Pad("PLATE", 10) + " " + Pad("Chipped plate", 26));
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 8.00);
  EXPECT_DOUBLE_EQ(g_item.Price(kRetailPrice).ToDouble(), 10.00);

  // A Clerk's edit reads the item again: its description and its price of
  // today come back, and there is still no price field.
  g_status.accessLevel = kClerk;
  Keys({"Enter", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(Enter('E'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0).text.substr(11, 26), "Dinner plate with gold rim");
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 99.00);
}

TEST_F(InvoiceEntryTest, InsertionGoesAfterTheCurrentLine) {
  // Cursor on row 2 of five lines: the new line is line 3 and the rows below
  // move down while the ID-code is asked.
  SeedLines(5);
  MainScreen(0, 0);
  g_lists.cursor[kInvoiceList] = 2;
  ASSERT_FALSE(Enter('I'));
  EXPECT_EQ(g_lists.cursor[kInvoiceList], 3);
  EXPECT_EQ(p->Text(6, 2, 10), std::string(10, char(0xFA)));  // the empty ID-code field
  EXPECT_EQ(PanelRow(4).substr(0, 3), "L03");
  EXPECT_EQ(PanelRow(5).substr(0, 3), "L04");

  // On the last panel row the panel scrolls by one line instead.
  ResetInvoiceState();
  SeedLines(11);
  MainScreen(0, 0);
  g_lists.cursor[kInvoiceList] = 10;
  p->Type("NEW");
  Keys({"Enter", "Enter", "Ctrl-Y", "Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(LineCount(), 12);
  EXPECT_EQ(g_lists.top[kInvoiceList], 1);
  EXPECT_EQ(g_lists.cursor[kInvoiceList], 10);
  EXPECT_EQ(Line(11).text.substr(0, 3), "NEW");
  EXPECT_EQ(PanelRow(0).substr(0, 3), "L01");
  EXPECT_EQ(PanelRow(10).substr(0, 3), "NEW");
  EXPECT_EQ(p->Attr(13, 2), Bright(6));
}

TEST_F(InvoiceEntryTest, HundredLinesAreTheLimit) {
  SeedLines(99);
  MainScreen(0, 0);
  p->Type("LAST");
  Keys({"Enter", "Enter", "Ctrl-Y", "Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(LineCount(), 100);
  EXPECT_EQ(Line(100).text, std::string(63, ' '));  // the spare stays blank

  const auto before = g_lineBuffers;
  EXPECT_FALSE(Enter('I'));
  EXPECT_TRUE(p->Shows("Insufficient File Room - Press any key"));
  Keys({"Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(LineCount(), 100);
  EXPECT_EQ(g_lineBuffers, before);
}

TEST_F(InvoiceEntryTest, DeletingLines) {
  // The only line: the buffer is empty again with count 0.
  SeedLines(1);
  MainScreen(0, 0);
  Keys({"Y"});
  ASSERT_TRUE(Completes(DeleteLine));
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(Line(0).text, std::string(63, ' '));
  EXPECT_EQ(p->Text(4, 77, 3), "  0");
  EXPECT_EQ(PanelRow(0), std::string(63, ' '));

  // The last of twelve, at the bottom of a scrolled panel: the new last
  // line becomes current at the same row.
  SeedLines(12);
  MainScreen(0, 0);
  g_lists.top[kInvoiceList] = 1;
  g_lists.cursor[kInvoiceList] = 10;
  Keys({"Y"});
  ASSERT_TRUE(Completes(DeleteLine));
  EXPECT_EQ(LineCount(), 11);
  EXPECT_EQ(Line(11).text, std::string(63, ' '));
  EXPECT_EQ(CurrentLine(), 10);
  EXPECT_EQ(PanelRow(g_lists.cursor[kInvoiceList]).substr(0, 3), "L10");

  // A middle line: the lines after it move up; N deletes nothing.
  Keys({"N"});
  ASSERT_TRUE(Completes(DeleteLine));
  EXPECT_EQ(LineCount(), 11);
  g_lists.top[kInvoiceList] = 0;
  g_lists.cursor[kInvoiceList] = 3;
  Keys({"Y"});
  ASSERT_TRUE(Completes(DeleteLine));
  EXPECT_EQ(LineCount(), 10);
  EXPECT_EQ(Line(3).text.substr(0, 3), "L04");
  EXPECT_EQ(CurrentLine(), 3);
}

TEST_F(InvoiceEntryTest, TaxIsRoundedToCentsWithTheProgramsRule) {
  struct Case {
    double price, rate, tax;
  };
  for (const Case& c : {Case{10.00, 7.5, 0.75}, Case{0.10, 5.0, 0.01}, Case{9.99, 10.0, 1.00},
                        Case{-10.00, 7.5, -0.75}}) {
    SCOPED_TRACE(c.price);
    InvoiceLine taxed;
    taxed.quantity = 1;
    taxed.unitPrice = Real48::Of(c.price);
    taxed.text = Pad("A", 10) + " " + Pad("", 26) + Pad("", 6) + "R+" + Pad("", 18);
    InvoiceLine untaxed = taxed;
    untaxed.text[size_t(kTaxChar)] = ' ';
    untaxed.text[size_t(kTypeChar)] = 'L';
    PutLine(0, 0, taxed);
    PutLine(0, 1, untaxed);
    g_state.lineCount[0] = 2;
    g_config.salesTax = Real48::Of(c.rate);
    TallyInvoiceTotals();
    EXPECT_NEAR(Total(kTaxSlot), c.tax, 1e-9);
    EXPECT_NEAR(Total(1), c.price, 1e-9);
    EXPECT_NEAR(Total(4), c.price, 1e-9);
    EXPECT_NEAR(Total(kGrandTotalSlot), 2 * c.price + c.tax, 1e-9);
  }
}

TEST_F(InvoiceEntryTest, StockWarningOnTheReceivablesSideOnly) {
  struct Case {
    int side;
    uint8_t warning;
    const char* quantity;
    bool asked;
  };
  // The cup has 5 in stock.
  for (const Case& c : {Case{0, 1, "6", true}, Case{0, 1, "5", false}, Case{0, 0, "6", false},
                        Case{1, 1, "6", false}}) {
    SCOPED_TRACE(std::to_string(c.side) + " " + c.quantity);
    ClearLineBuffer(c.side);
    g_config.lowStockWarning = c.warning;
    MainScreen(1, 1, c.side);
    Keys({"Ctrl-Y", c.quantity, "Enter"});
    EXPECT_FALSE(Enter('I'));
    EXPECT_EQ(p->Shows("Order EXCEEDS Stock on Hand - Continue (Y/N)?"), c.asked);
    // N abandons the line; without the question the line is stored.
    ClearLineBuffer(c.side);
    MainScreen(1, 1, c.side);
    Keys({"Ctrl-Y", c.quantity, "Enter"});
    if (c.asked) {
      Keys({"N"});
    } else {
      Keys({"Enter", "Enter", "Enter"});
    }
    ASSERT_TRUE(Enter('I'));
    EXPECT_EQ(LineCount(c.side), c.asked ? 0 : 1);
  }
  // Y goes on with the line.
  ClearLineBuffer(0);
  g_config.lowStockWarning = 1;
  MainScreen(1, 1);
  Keys({"Ctrl-Y", "6", "Enter", "Y", "Enter", "Enter", "Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(Line(0).quantity, 6);
}

TEST_F(InvoiceEntryTest, EscAtAnyStepLeavesLinesTopAndCursorAsTheyWere) {
  // A free-text insertion from the last panel row (which scrolls the panel)
  // and an edit, each given up at every step.
  // Steps of a free-text line: ID-code, description, quantity, type, tax,
  // price; the keys that pass step k.
  auto pass = [this](int k) {
    if (k == 0) p->Type("A1");
    if (k == 1) p->Type("Thing");
    p->Press("Enter");
  };
  for (char letter : {'I', 'E'}) {
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(std::string(1, letter) + " step " + std::to_string(k));
      SeedLines(12);
      MainScreen(0, 0);
      g_lists.top[kInvoiceList] = 1;
      g_lists.cursor[kInvoiceList] = 10;
      const auto lines = g_lineBuffers;
      const auto screen = p->screen();
      for (int s = 0; s < k; ++s) pass(s);
      Keys({"Esc"});
      ASSERT_TRUE(Enter(letter));
      EXPECT_EQ(p->PendingKeys(), 0u);
      EXPECT_EQ(g_lineBuffers, lines);
      EXPECT_EQ(LineCount(), 12);
      EXPECT_EQ(g_lists.top[kInvoiceList], 1);
      EXPECT_EQ(g_lists.cursor[kInvoiceList], 10);
      EXPECT_TRUE(std::equal(screen.begin() + 160, screen.begin() + 24 * 160, p->screen().begin() + 160));
    }
  }
}

TEST_F(InvoiceEntryTest, BadQuantityAndPriceAreAskedAgain) {
  MainScreen(0, 0);
  p->Type("B1");
  Keys({"Enter", "Enter", "Ctrl-Y"});
  p->Type("-3");
  Keys({"Enter"});  // refused: asked again
  Keys({"Ctrl-Y", "2", "Enter", "Enter", "Enter"});
  p->Type("99999999");
  Keys({"Enter"});  // 99999999.00 does not fit the 8 columns
  Keys({"Ctrl-Y", "5", "Enter"});
  const int beeps = p->beeps();
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_GE(p->beeps(), beeps + 2);
  EXPECT_EQ(Line(0).quantity, 2);
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 5.0);
}

TEST_F(InvoiceEntryTest, UpFromThePriceAsksTheTaxQuestionAgain) {
  MainScreen(0, 0);
  p->Type("C1");
  Keys({"Enter", "Enter", "Enter", "Enter", "Enter"});  // type R: taxed
  Keys({"Ctrl-Y", "4", "Up", "N", "Enter"});            // back to the tax: no
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0).text[size_t(kTaxChar)], ' ');
  EXPECT_DOUBLE_EQ(Line(0).unitPrice.ToDouble(), 4.0);
}

TEST_F(InvoiceEntryTest, UpFromTheTaxAndTheTypeGoesBackAStep) {
  MainScreen(0, 0);
  p->Type("P1");
  Keys({"Enter", "Enter", "Ctrl-Y", "3", "Enter", "L", "Up"});      // type L, Up: the quantity again
  Keys({"Ctrl-Y", "4", "Enter", "Enter", "Up", "W", "Enter", "Y"});  // L kept; Up at the tax: type W
  p->Type("2");
  Keys({"Enter"});
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0).text, Pad("P1", 10) + " " + Pad("", 26) + "    4" + " W+     2.00" + "     8.00");
}

TEST_F(InvoiceEntryTest, ReadFailureWhileTakingAnItemAbandonsTheLine) {
  // Through the link, and for the stock warning of a Manager's edit.
  struct Case {
    const char* name;
    char letter;
    int inventoryPosition;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"link insertion", 'I', 1, {"N"}},
      {"stock check of an edit", 'E', 0, {"Enter", "Enter", "Ctrl-Y", "9", "Enter", "N"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedLines(3);
    InvoiceLine cup = Line(1);
    cup.text.replace(0, 10, Pad("CUP01", 10));
    PutLine(0, 1, cup);
    g_config.lowStockWarning = 1;
    MainScreen(c.inventoryPosition, 1);
    g_lists.cursor[kInvoiceList] = 1;
    const auto lines = g_lineBuffers;
    const auto screen = p->screen();
    p->disk().SetFault([](platform::DiskOp op, const std::string& name) {
      return op == platform::DiskOp::Read && name.find("INVENTRY") != std::string::npos ? platform::kIoReadError
                                                                                       : 0;
    });
    for (const std::string& key : c.keys) p->Press(key);  // N: no new try after "Disk Drive ERROR"
    ASSERT_TRUE(Enter(c.letter));
    p->disk().SetFault(nullptr);
    EXPECT_EQ(p->PendingKeys(), 0u);
    EXPECT_EQ(g_lineBuffers, lines);
    EXPECT_EQ(LineCount(), 3);
    EXPECT_EQ(CurrentLine(), 1);
    EXPECT_TRUE(std::equal(screen.begin() + 160, screen.begin() + 24 * 160, p->screen().begin() + 160));
  }
}

TEST_F(InvoiceEntryTest, PayablesLinesDefaultToCost) {
  MainScreen(1, 1, 1);
  Keys({"Enter", "Enter", "Enter", "Enter"});  // quantity, type C, tax no, price kept
  ASSERT_TRUE(Enter('I'));
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(Line(0, 1).text[size_t(kTypeChar)], 'C');
  EXPECT_EQ(Line(0, 1).text[size_t(kTaxChar)], ' ');
  EXPECT_DOUBLE_EQ(Line(0, 1).unitPrice.ToDouble(), 1.25);
  EXPECT_EQ(LineCount(0), 0);
}

TEST_F(InvoiceEntryTest, FindLineIdBringsTheLineUnderTheCursorRow) {
  SeedLines(20);
  MainScreen(0, 0);
  g_lists.cursor[kInvoiceList] = 4;
  p->Type("l10");
  Keys({"Enter"});
  ASSERT_TRUE(Completes(FindLineId));
  EXPECT_EQ(CurrentLine(), 10);
  EXPECT_EQ(g_lists.cursor[kInvoiceList], 4);
  EXPECT_EQ(g_state.lastLineId[0].Str(), Pad("L10", 10));
  EXPECT_EQ(PanelRow(4).substr(0, 3), "L10");

  // Near the start the top stops at 0 and the cursor row moves instead;
  // the last code is offered again.
  ASSERT_FALSE(Completes(FindLineId));
  EXPECT_EQ(p->Text(8, 32, 3), "L10");
  Keys({"Ctrl-Y"});
  p->Type("L02");
  Keys({"Enter"});
  ASSERT_TRUE(Completes(FindLineId));
  EXPECT_EQ(g_lists.top[kInvoiceList], 0);
  EXPECT_EQ(CurrentLine(), 2);

  // Not found: message 7; N ends with the position unchanged.
  Keys({"Ctrl-Y"});
  p->Type("ZZZ");
  Keys({"Enter"});
  EXPECT_FALSE(Completes(FindLineId));
  EXPECT_TRUE(p->Shows("ID-Code # Cannot be Located - Try Again (Y/N)?"));
  Keys({"Ctrl-Y", "Z", "Enter", "N"});
  ASSERT_TRUE(Completes(FindLineId));
  EXPECT_EQ(CurrentLine(), 2);
}

TEST_F(InvoiceEntryTest, NewDocumentClearsTheSideOnYes) {
  SeedLines(3, 1);
  SeedLines(2, 0);
  MainScreen(0, 0, 1);
  g_lists.cursor[kInvoiceList] = 2;
  EXPECT_FALSE(Completes([] { SaveMainScreen(); NewDocument(); }));
  EXPECT_TRUE(p->Shows("New Payable (Y/N)?"));
  Keys({"N"});
  ASSERT_TRUE(Completes([] { SaveMainScreen(); NewDocument(); RestoreWholeMainScreen(); }));
  EXPECT_EQ(LineCount(1), 3);
  Keys({"Y"});
  ASSERT_TRUE(Completes([] { SaveMainScreen(); NewDocument(); RestoreWholeMainScreen(); }));
  EXPECT_EQ(LineCount(1), 0);
  EXPECT_EQ(CurrentLine(), 0);
  EXPECT_EQ(Line(2, 1).text, std::string(63, ' '));
  EXPECT_EQ(PanelRow(0), std::string(63, ' '));
  EXPECT_EQ(p->Text(13, 69, 11), "       0.00");
  EXPECT_EQ(LineCount(0), 2);  // the other side keeps its document
}

}  // namespace
}  // namespace vma::test

namespace vma::test {
namespace {

// The whole program: the invoice panel's keys in both link modes, and the
// documents of both sides surviving the end of the program.
class InvoicePanelRunTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    std::vector<uint8_t> file(200, 0);
    for (const Item& item : {kCup, kPlate}) {
      auto r = RecordBytes(item);
      file.insert(file.end(), r.begin(), r.end());
    }
    dir.Write("INVENTRY.VMA", file);
    dir.Write("INVENTRY.KEY", {0, 0, 1, 0, 2, 0});
  }
};

TEST_F(InvoicePanelRunTest, DocumentsOfBothSidesAreComposedAndComeBackAfterARestart) {
  const std::string cupLine =
      Pad("CUP01", 10) + " " + Pad("Blue china cup", 26) + "    2" + " R+     3.50" + "     7.00";
  const std::string freightLine =
      Pad("FREIGHT", 10) + " " + Pad("Freight charge", 26) + "    1" + " L      5.00" + "     5.00";
  const std::string payableLine =
      Pad("CUP01", 10) + " " + Pad("Blue china cup", 26) + "    1" + " C      1.25" + "     1.25";
  {
    VmaRun run;
    run.PassBanner();
    // Link mode is on: Down moves the inventory cursor onto the cup.
    run.p().Keys({"Down", "I", "Ctrl-Y", "2", "Enter", "R", "Enter", "Y", "Enter"});
    // The special-order line: a free-text line with its own description and price.
    run.p().Keys({"Home", "I"});
    run.p().Type("freight");
    run.p().Keys({"Enter"});
    run.p().Type("Freight charge");
    run.p().Keys({"Enter", "Enter", "Ctrl-Y", "L", "Enter", "N", "5", "Enter"});
    // The payables side: one line at cost.
    run.p().Keys({"F2", "Down", "I", "Enter", "Enter", "Enter", "Enter"});
    run.p().Keys({"Esc", "Y"});
    ASSERT_EQ(run.Run(), 0);
  }
  const auto env = dir.Read("VMA.ENV");
  ASSERT_EQ(env.size(), 15000u);
  EXPECT_EQ(GetI16(&env[14544 + 336]), 2);  // line counts of both sides
  EXPECT_EQ(GetI16(&env[14544 + 338]), 1);
  EXPECT_EQ(InvoiceLine::Unpack(&env[72]).text, freightLine);

  {
    VmaRun run;
    run.PassBanner();
    EXPECT_EQ(run.Run(), -1);
    EXPECT_EQ(run.Text(1, 38, 7), "Payable");
    EXPECT_EQ(run.Char(1, 36), 0xAF);  // the invoice panel is active
    EXPECT_EQ(run.Text(3, 2, 63), payableLine);
    EXPECT_EQ(run.Text(4, 77, 3), "  1");
    EXPECT_EQ(run.Text(8, 69, 11), "       1.25");
  }
  {
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"F2"});
    EXPECT_EQ(run.Run(), -1);
    EXPECT_EQ(run.Text(1, 38, 7), "Invoice");
    EXPECT_EQ(run.Text(3, 2, 63), cupLine);
    EXPECT_EQ(run.Text(4, 2, 63), freightLine);
    EXPECT_EQ(run.Text(4, 66, 14), "Entries" + std::string(4, ' ') + "  2");
    EXPECT_EQ(run.Text(6, 69, 11), "       7.00");   // Rtl
    EXPECT_EQ(run.Text(9, 69, 11), "       5.00");   // Lbr
    EXPECT_EQ(run.Text(11, 69, 11), "       0.70");  // Tax at the default 10 percent
    EXPECT_EQ(run.Text(13, 69, 11), "      12.70");  // Tot
  }
}

TEST_F(InvoicePanelRunTest, PanelKeysWithAndWithoutTheLink) {
  VmaRun run;
  run.PassBanner();
  // With no lines, E inserts; then F9 turns the link off: the cursor keys
  // move in the lines and Q searches them.
  run.p().Keys({"E"});
  run.p().Type("A1");
  run.p().Keys({"Enter", "Enter", "Ctrl-Y", "Enter"});
  run.p().Keys({"I"});
  run.p().Type("B2");
  run.p().Keys({"Enter", "Enter", "Ctrl-Y", "Enter"});
  run.p().Keys({"F9", "Home", "Q"});
  run.p().Type("b2");
  run.p().Keys({"Enter"});
  // D on the found line, Y: one line is left.
  run.p().Keys({"D", "Y"});
  // N, Y: a new invoice.
  run.p().Keys({"N"});
  EXPECT_EQ(run.Run(), -1);
  EXPECT_TRUE(run.p().Shows("New Invoice (Y/N)?"));
  EXPECT_EQ(run.Text(3, 2, 2), "A1");
  EXPECT_EQ(run.Text(4, 2, 10), std::string(10, ' '));
  EXPECT_EQ(run.Char(14, 1), 0xC4);  // no link line

  VmaRun empty;
  empty.PassBanner();
  // With no lines and no link D and Q only beep.
  empty.p().Keys({"F9", "D", "Q"});
  EXPECT_EQ(empty.Run(), -1);
  EXPECT_EQ(empty.p().beeps(), 2);
}

}  // namespace
}  // namespace vma::test
