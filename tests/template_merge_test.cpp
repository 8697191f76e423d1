// The template merge: small templates merged against a fixed account,
// owner and document and printed to a scripted port, every marker kind,
// the file format, documents over several copies, a missing or invalid
// template, typed names that would leave the directory, printing and read
// failures, and the templates shipped in data/, whose words and signs are
// read for every kind of account they can be printed for.
#include "invoice/template_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/account_file.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "invoice/invoice_entry.h"
#include "platform/scripted_backend.h"
#include "state/line_buffer.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

// Keeps the screen at every key read, so the messages shown can be told.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  // The screen is copied before the key is handed over. A message waiting for that key is
  // therefore kept, even if the answer wipes it off the screen at once.
  platform::Key ReadKey() override {
    screens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  // Each row of the screen takes 160 bytes, a character and an attribute for each of 80 columns.
  // The message starts at row 13, column 18, so its first character is byte 12 * 160 + 34 = 1954.
  // One string comes back for each key read, whether or not a message stood there.
  std::vector<std::string> MessagesShown() const {
    std::vector<std::string> shown;
    for (auto& s : screens) {
      std::string text;
      for (int i = 0; i < kMessageWidth; ++i) text.push_back(char(s[12 * 160 + (17 + i) * 2]));
      shown.push_back(text);
    }
    return shown;
  }
  // The list grows with every key read. Tests that count messages over several cases clear it
  // between them.
  std::vector<std::array<uint8_t, platform::kScreenBytes>> screens;
};

// An invoice line as invoice entry lays out its 63 characters.
InvoiceLine Line(const std::string& id, const std::string& description, int quantity, double price,
                 bool taxed) {
  InvoiceLine line;
  std::string text = id;
  // The ID-code fills the first 11 places, and a longer one is cut, so the description always
  // starts at index 11.
  text.resize(11, ' ');
  text += description;
  text.resize(63, ' ');
  // A quantity of 0 makes a line of text only, with no number and no R.
  if (quantity != 0) {
    std::string q = std::to_string(quantity);
    // The number ends at index 41 whatever its length: 2 stands at 41 alone, 10000 takes 37 to 41.
    text.replace(42 - q.size(), q.size(), q);
    text[43] = 'R';
  }
  if (taxed) text[44] = '+';
  line.text = text;
  // The count is kept in 16 bits, so a test quantity must not exceed 65535.
  line.quantity = uint16_t(quantity);
  line.unitPrice = Real48::Of(price);
  return line;
}

// The base of all merge tests. SetUp fills the globals that the merge reads with one known
// account, owner and document; a test changes the few values it is about and prints through Merge
// or Print.
class TemplateMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_print.lineWidth = 80;
    g_state.printDestination = 0;
    g_config.diskArchiving = 0;
    g_status.today = "12-22-26";
    g_config.ownerName1.Set("VELMOR HARDWARE");
    g_config.ownerName2.Set("");
    g_config.ownerStreet.Set("1 MAIN ST");
    g_config.ownerCity.Set("CAPITAL CITY");
    g_config.ownerPhone.Set("555-0000");

    AccountRecord& a = g_accounts.record;
    // The record starts blank, so fields not set below, such as due90, print as zero or empty.
    a = AccountRecord::Blank();
    a.name1.Set("ANN LEE");
    a.name2.Set("LEE HARDWARE");
    a.street1.Set("12 ELM ST");
    a.city1.Set("SPRINGFIELD");
    a.phone1.Set("555-1234");
    a.street2.Set("PO BOX 9");
    a.city2.Set("SHELBYVILLE");
    a.phone2.Set("555-9876");
    a.assignedNumber.Set("A-77");
    a.group = 3;
    a.number = 125;
    // A negative amount due is a credit. LATE prints it as 12.50 without the sign, and BAL/CREDIT
    // turns to "Account Credit".
    a.due = Real48::Of(-12.5);
    a.due30 = Real48::Of(100);
    a.due60 = Real48::Of(50);
    a.lastPayment = Real48::Of(75.25);
    a.lastPaymentDate.Set("11-30-26");
    a.lastBill = Real48::Of(-40);

    g_merge.documentNumber = "00001234";
    g_merge.salesCode = "JO  ";
    g_merge.paymentMethod = 1;
    g_merge.interest = {Real48::Of(10), Real48::Of(5), Real48::Of(0)};
    // Entries 1 to 7 are what TOTALR, TOTALW, TOTALC, TOTALL, TOTALD, TOTALT and TOTALG print. The
    // last is the sum of the others: 10.60 + 2 + 3 + 4 + 5 + 0.64 = 25.24.
    const double totals[8] = {0, 10.60, 2, 3, 4, 5, 0.64, 25.24};
    for (int i = 0; i < 8; ++i) g_invoice.totals[size_t(i)] = Real48::Of(totals[i]);
    // The sign of this amount chooses the words of INV/CREDIT: 20 gives "Invoices Due", a negative
    // one "Account Credit".
    g_editor.lastAmount = Real48::Of(20);
  }
  // The fault goes first, because it may refer to a local variable of a test that has ended. The
  // platform pointer is cleared before p is destroyed.
  void TearDown() override {
    p.disk().SetFault(nullptr);
    platform::SetPlatform(nullptr);
  }

  // Prints a template kept as GOLD.TEM through a slot; what the port got.
  std::string Merge(const std::string& text, int slot = kSlotLetter) {
    dir.WriteText("GOLD.TEM", text);
    g_merge.slots[size_t(slot)].Set("GOLD");
    return Print(slot);
  }
  // The port and the abort flag start afresh, so neither the text nor the failure of an earlier
  // print counts for this one. The output is read from port 0.
  std::string Print(int slot) {
    p.ports()[0] = platform::ScriptedPort{};
    g_print.abortFlag = 0;
    PrintTemplate(slot);
    return p.ports()[0].printed;
  }
  // The buffer is cleared before it is filled, so a shorter list leaves no lines of a longer one
  // behind. The count must be set as well, since the lines alone do not say how many there are.
  void SetLines(int side, const std::vector<InvoiceLine>& lines) {
    ClearLineBuffer(side);
    for (size_t i = 0; i < lines.size(); ++i) PutLine(side, int(i), lines[i]);
    g_state.lineCount[size_t(side)] = int16_t(lines.size());
  }
  // Counts the key reads at which message n was on the screen. Some messages contain a file name,
  // and MessageText gives the present one, so ask before another print changes it.
  int Shown(int n) const {
    int count = 0;
    for (auto& text : p.MessagesShown()) count += text == MessageText(n);
    return count;
  }

  test::TempDir dir;
  RecordingPlatform p;
};

// A value is written from the column of its marker's "<" and covers what follows, up to the next
// marker. In "<DATE>ab|" the marker has 6 characters and the date 8, so "ab" is lost and "|"
// stays. A shorter value is filled with blanks to the marker's width, and an unknown marker prints
// its own name.
TEST_F(TemplateMergeTest, EveryMarkerLaysItsValueIntoTheLine) {
  struct Case {
    const char* line;
    const char* printed;
  } cases[] = {
      // A value as wide as its marker keeps the text after it.
      {"Dear <name1>,", "Dear ANN LEE,"},
      // A longer one runs on over it.
      {"<NAME2>!", "LEE HARDWARE"},
      {"<DATE>ab|", "12-22-26|"},
      {"Acct <ACT#>.", "Acct 03-00125"},
      {"<FOO>.", "FOO  ."},
      {"x<FOO>", "xFOO"},
      // A value stops at the next marker's "<".
      {"<STREET1>|<CITY1>|<PHONE1>", "12 ELM ST|SPRINGFI555-1234"},
      {"<street2>|<city2>|<phone2>", "PO BOX 9 |SHELBYVI555-9876"},
      {"<STREET3>|<STREET>|", "STREET3  |STREET  |"},
      {"<BAL/CREDIT>|", "Account Credit"},
      {"<INV/CREDIT>|", "Invoices Due"},
      {"<INV#>  |<PAY#>  |<PO#>   |", "00001234|00001234|00001234|"},
      {"<INV#> <PAY#>", "000012300001234"},
      {"<INT30>  |<INT60>  |<INT90>  |", "    10.00|     5.00|     0.00|"},
      {"<LATE>   |<LATE30> |<LATE60> |<LATE90> |", "    12.50|   100.00|    50.00|     0.00|"},
      {"<ONAME1>", "VELMOR HARDWARE"},
      {"[<ONAME2>]", "[        ]"},
      {"<OSTREET>|<OCITY>     |<OPHONE>", "1 MAIN ST|CAPITAL CITY|555-0000"},
      {"<PAMT>   |<PDATE> |", "    75.25|11-30-26|"},
      {"<TOTAL>  |", "    40.00|"},
      {"<SA>|<TERMS> |", "JO  |Cash    |"},
      {"<TOTALR> |<TOTALW> |<TOTALC> |<TOTALL> |", "    10.60|     2.00|     3.00|     4.00|"},
      {"<TOTALD> |<TOTALT> |<TOTALG> |", "     5.00|     0.64|    25.24|"},
      // Suppliers only.
      {"<ASS#>|", "ASS#  |"},
      // Control characters pass through.
      {"\x1b" "E<NAME1>\t.", "\x1b" "EANN LEE\t."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Blanks at the end of a line are not printed, so most cases close with a "|" or a dot to make
    // the padding visible.
    EXPECT_EQ(Merge(std::string(c.line) + "\r\n"), std::string(c.printed) + "\r\n");
    EXPECT_EQ(g_tk.resultCode, 0);
  }
}

// J. SMITH has one letter more than its marker, so it covers the comma in one line and loses its H
// to the next marker in the other. The payment keeps its minus sign, unlike the amounts due.
TEST_F(TemplateMergeTest, ValuesFollowTheAccountSideAndAmountSigns) {
  AccountRecord& a = g_accounts.record;
  a.name1.Set("J. SMITH");
  a.name2.Set("CO");
  // An account number of 0 means there is no account: ACT# prints blank and the line ends after
  // "Acct".
  a.number = 0;
  a.due = Real48::Of(7);
  a.lastPayment = Real48::Of(-3);
  g_editor.lastAmount = Real48::Of(-1);
  // Method 10 prints as "Other", where SetUp's method 1 prints as "Cash".
  g_merge.paymentMethod = 10;
  EXPECT_EQ(Merge("Dear <NAME1>,\r\n"
                  "<NAME1><NAME2>|\r\n"
                  "Acct <ACT#>   \r\n"
                  "<BAL/CREDIT>  |<INV/CREDIT>  |\r\n"
                  "<PAMT>   |<TERMS> |\r\n"),
            "Dear J. SMITH\r\n"
            "J. SMITCO     |\r\n"
            "Acct\r\n"
            "Balance Due   |Account Credit|\r\n"
            "    -3.00|Other   |\r\n");
  // ASS# has a value on the supplier side only; on side 0 it printed its own name.
  g_state.side = 1;
  EXPECT_EQ(Merge("<ASS#>|\r\n"), "A-77  |\r\n");
}

TEST_F(TemplateMergeTest, FileLinesEndsAndTheStarLine) {
  // Longer than the 139 characters a line may have. In the case of a long value, 130 characters
  // are followed by LEE HARDWARE, of which 9 still fit.
  const std::string longLine(150, 'x');
  struct Case {
    const char* what;
    std::string text;
    int slot;
    std::string printed;
  } cases[] = {
      {"CR LF, LF and CR end lines; an empty line prints", "one\r\ntwo\nthree\r\r\nfour", kSlotLetter,
       "one\r\ntwo\r\nthree\r\n\r\nfour\r\n"},
      {"a line starting with * ends the template", "a\r\n *b\r\n*\r\nnever\r\n", kSlotLetter,
       "a\r\n *b\r\n"},
      {"Ctrl-Z ends the file", "a\r\n\x1a" "b\r\n", kSlotLetter, "a\r\n"},
      {"lines are cut to 139 characters", longLine + "\r\n", kSlotLetter,
       std::string(139, 'x') + "\r\n"},
      {"a value is cut at column 139", std::string(130, 'x') + "<NAME2>\r\n", kSlotLetter,
       std::string(130, 'x') + "LEE HARDW\r\n"},
      {"letters keep a final / or \\", "a/\r\nb\\\r\n", kSlotLetter, "a/\r\nb\\\r\n"},
      {"bills strip them", "a/\r\nb\\\r\n", kSlotStatement, "\r\nb\r\n"},
      {"an empty file prints nothing", "", kSlotCards, ""},
  };
  // With no lines left to print, the two marks of a bill act differently. A line ending in "/" is
  // an item line and comes out empty; one ending in "\" is a closing line and prints without its
  // mark. In a letter both signs are plain text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The bill sees the lines as the last document print left them: none.
    SetLines(0, {});
    EXPECT_EQ(Merge(c.text, c.slot), c.printed);
    EXPECT_EQ(g_tk.resultCode, 0);
    EXPECT_EQ(g_print.abortFlag, 0);
  }
}

// Numbers, a blank, then the DESC value: the line markers of an item.
std::string Item(const std::string& qty, const std::string& unit, const std::string& total,
                 const std::string& description) {
  // The numbers take 5 + 1 + 9 + 2 + 9 + 1 = 27 columns, so the description starts at column 28. A
  // text-only line has 27 blanks there, and 11 more for its missing ID-code.
  return qty + " " + unit + "  " + total + " " + description;
}

TEST_F(TemplateMergeTest, LongDocumentPrintsAgainWithClosingLinesOnTheLastCopy) {
  // The columns come from where the markers start, not from their own widths: UPRICE begins at
  // column 7 and TPRICE at 18, and each value is 9 wide.
  const std::string item = "<QTY> <UPRICE>   <TPRICE>  <DESC>/\r\n";
  // Four item lines for six invoice lines, so two copies are needed: four lines on the first, two
  // on the second. The closing line prints empty on the first copy, and nothing after the star
  // line prints at all.
  dir.WriteText("INVOICE.TEM", "INVOICE <INV#>\r\n" + item + item + item + item +
                                   "TOTAL <TOTALG>\\\r\nEND\r\n*\r\n<never>\r\n");
  SetLines(0, {Line("NAIL", "NAILS 2IN", 2, 1.5, true), Line("", "CALL BEFORE DELIVERY", 0, 0, false),
               Line("HAMMER", "CLAW HAMMER", 1, 12.99, false), Line("GLUE", "WOOD GLUE", 3, 2.25, true),
               Line("SAW", "HAND SAW", 1, 19.5, false), Line("TAPE", "TAPE 25FT", 10000, 0.01, false)});
  p.ports()[0] = platform::ScriptedPort{};
  g_print.abortFlag = 0;
  EXPECT_TRUE(PrintDocumentCopies(DocumentSlot(0, false)));
  // A text-only line: no numbers, and no ID-code before its text.
  const std::string noNumbers(27 + 11, ' ');
  // DESC gives the first 38 characters of the line's text and then its tax sign. The quantity 2 is
  // the 42nd character and is cut off; of 10000, which begins at the 38th, the 1 remains on the
  // second page.
  const std::string page1 = "INVOICE 00001234\r\n" +
                            Item("    2", "     1.50", "     3.00", "NAIL       NAILS 2IN                  +") +
                            "\r\n" + noNumbers + "CALL BEFORE DELIVERY\r\n" +
                            Item("    1", "    12.99", "    12.99", "HAMMER     CLAW HAMMER") + "\r\n" +
                            Item("    3", "     2.25", "     6.75", "GLUE       WOOD GLUE                  +") +
                            "\r\n\r\nEND\r\n";
  // The quantity's first digit is the 38th character of the text.
  const std::string page2 = "INVOICE 00001234\r\n" +
                            Item("    1", "    19.50", "    19.50", "SAW        HAND SAW") + "\r\n" +
                            Item("10000", "     0.01", "   100.00", "TAPE       TAPE 25FT                 1") +
                            "\r\n\r\n\r\nTOTAL     25.24\r\nEND\r\n";
  // One comparison of the whole output also proves that no third copy follows and that the heading
  // comes again on the second.
  EXPECT_EQ(p.ports()[0].printed, page1 + page2);
  // The counter stops one past the last line.
  EXPECT_EQ(g_merge.nextLine, 7);
  EXPECT_EQ(g_merge.lineCursor, 7);
  EXPECT_EQ(g_tk.resultCode, 0);
}

// The first template prints a quantity and a price but has no DESC, the second is empty. Neither
// moves on through the document's lines, so further copies would never reach the last one. The
// print must refuse instead of repeating.
TEST_F(TemplateMergeTest, DocumentTemplateThatTakesNoLineIsInvalid) {
  SetLines(1, {Line("NAIL", "NAILS", 2, 1.5, false)});
  g_state.side = 1;
  for (const char* text : {"PAYABLE <PAY#>\r\n<QTY> <UPRICE>/\r\n", ""}) {
    SCOPED_TRACE(text);
    p.screens.clear();
    dir.WriteText("PAYABLE.TEM", text);
    g_print.abortFlag = 0;
    // The key is queued before the call, because the message waits for it inside
    // PrintDocumentCopies.
    p.Press("Enter");
    EXPECT_FALSE(PrintDocumentCopies(DocumentSlot(1, false)));
    EXPECT_EQ(Shown(msg::kInvalidTemplate), 1);
    EXPECT_NE(g_print.abortFlag, 0);
  }
}

TEST_F(TemplateMergeTest, MissingTemplateNamesItsFileAndStopsTheRun) {
  g_print.abortFlag = 0;
  p.Press("Enter");
  PrintTemplate(kSlotLetter);
  // The print puts the file name into the message, so the text can be checked only afterwards. The
  // name is filled to 13 characters: three blanks follow LETTER.TEM, two follow P-ORDER.TEM.
  EXPECT_EQ(MessageText(msg::kTemplateNotFound), "LETTER.TEM   Cannot Be Located - Press any key");
  EXPECT_EQ(Shown(msg::kTemplateNotFound), 1);
  EXPECT_EQ(g_tk.resultCode, platform::kIoFileNotFound);
  EXPECT_NE(g_print.abortFlag, 0);
  EXPECT_EQ(p.ports()[0].printed, "");

  // Document slots are named in upper case, as the file is.
  p.screens.clear();
  g_print.abortFlag = 0;
  p.Press("Enter");
  EXPECT_FALSE(PrintDocumentCopies(kSlotPurchaseOrder));
  EXPECT_EQ(MessageText(msg::kTemplateNotFound), "P-ORDER.TEM  Cannot Be Located - Press any key");
  EXPECT_EQ(Shown(msg::kTemplateNotFound), 1);
  // A document print that fails for want of its file must not also call the template invalid. That
  // second message would wait for a key the script does not have.
  EXPECT_EQ(Shown(msg::kInvalidTemplate), 0);
}

TEST_F(TemplateMergeTest, InvalidMarkerEndsTheTemplateBeforeItsLine) {
  // A ">" with no "<" before it, a marker that is not closed, and a "<" inside a marker.
  for (const char* bad : {"x > <NAME1>", "<NAME1", "<A<B>"}) {
    SCOPED_TRACE(bad);
    p.screens.clear();
    p.Press("Enter");
    // Lines go to the port as they are merged, so the first is already printed when the second is
    // refused. Neither the bad line nor the last one follows.
    EXPECT_EQ(Merge(std::string("first <NAME1>\r\n") + bad + "\r\nlast\r\n"), "first ANN LEE\r\n");
    EXPECT_EQ(Shown(msg::kInvalidTemplate), 1);
    EXPECT_NE(g_print.abortFlag, 0);
    EXPECT_NE(g_tk.resultCode, 0);
  }
}

TEST_F(TemplateMergeTest, TypedTemplateNameMustStayAPlainFileName) {
  // Signs of a path or drive, a leading dash, a dot, a wildcard and a blank inside the name. A
  // dash further in is not among them, as P-ORDER is a template name itself.
  for (const char* typed : {"../X", "A/B", "A\\B", "C:X", "-X", "A.B", "A*", "A B"}) {
    SCOPED_TRACE(typed);
    p.screens.clear();
    p.Press("Enter");
    EXPECT_FALSE(SetLetterTemplate(typed));
    EXPECT_EQ(Shown(msg::kTemplateNotFound), 1);
    // A refused name must change neither the slot nor the stored name.
    EXPECT_EQ(TemplateSlotName(kSlotLetter), "LETTER");
    EXPECT_EQ(LetterTemplateName(), "LETTER");
  }
  EXPECT_TRUE(SetLetterTemplate(""));
  EXPECT_EQ(LetterTemplateName(), "LETTER");
  // Blanks around the name are dropped and the letters upper-cased. The state keeps it with its
  // length in front, so the first byte is 4.
  EXPECT_TRUE(SetLetterTemplate(" memo "));
  EXPECT_EQ(LetterTemplateName(), "MEMO");
  EXPECT_EQ(g_state.letterTemplate[0], 4);
  EXPECT_EQ(TemplateSlotName(kSlotLetter), "MEMO");
  EXPECT_EQ(FormLetterLabel(), "F=Form MEMO    ");
  // The file is in lower case while the slot says MEMO; it must be found all the same.
  dir.WriteText("memo.tem", "Hello <NAME1>\r\n");
  EXPECT_EQ(Print(kSlotLetter), "Hello ANN LEE\r\n");

  // A name from a damaged state file is refused when it is used.
  std::filesystem::create_directory(dir.File("SUB"));
  // The file really exists. Were the name let through, "secret" would be printed, so the empty
  // result below proves a refusal and not just a missing file.
  dir.WriteText("SUB/X.TEM", "secret\r\n");
  const std::string stored = "SUB/X";
  // Length and characters are written straight into the state, past the check in
  // SetLetterTemplate. Loading the slot takes them over, so the print has to check the name again.
  g_state.letterTemplate[0] = uint8_t(stored.size());
  std::copy(stored.begin(), stored.end(), g_state.letterTemplate.begin() + 1);
  LoadLetterTemplateSlot();
  p.screens.clear();
  p.Press("Enter");
  EXPECT_EQ(Print(kSlotLetter), "");
  EXPECT_EQ(Shown(msg::kTemplateNotFound), 1);
  EXPECT_NE(g_tk.resultCode, 0);
}

TEST_F(TemplateMergeTest, SlotsBySide) {
  // The first two slots have no name until a side is chosen, and choosing the other side renames
  // them.
  EXPECT_EQ(TemplateSlotName(kSlotAgingReport), "        ");
  SetSideTemplateSlots(0);
  EXPECT_EQ(TemplateSlotName(kSlotAgingReport), "Aging");
  EXPECT_EQ(TemplateSlotName(kSlotAccountList), "Customer");
  SetSideTemplateSlots(1);
  EXPECT_EQ(TemplateSlotName(kSlotAgingReport), "Summary");
  EXPECT_EQ(TemplateSlotName(kSlotAccountList), "Supplier");
  const char* files[] = {"RLABELS.TEM", "MLABELS.TEM", "ROLODEX.TEM", "LETTER.TEM",
                         "INVOICE.TEM", "PAYABLE.TEM", "P-ORDER.TEM", "STATMENT.TEM", "CHECK.TEM"};
  // The names from slot 2 on do not depend on the side; slot 2 is the first entry of the list.
  for (int slot = 2; slot < kTemplateSlotCount; ++slot) EXPECT_EQ(TemplateFileName(slot), files[slot - 2]);
  EXPECT_EQ(DocumentSlot(0, false), kSlotInvoice);
  EXPECT_EQ(DocumentSlot(1, false), kSlotPayable);
  EXPECT_EQ(DocumentSlot(1, true), kSlotPurchaseOrder);
  EXPECT_EQ(DocumentNumberText(1234), "00001234");
}

TEST_F(TemplateMergeTest, PrintingFailureOrPauseDecidesTheResult) {
  dir.WriteText("GOLD.TEM", "one\r\ntwo\r\n");
  g_merge.slots[kSlotLetter].Set("GOLD");

  // A pause the user lets go on is no failure.
  p.ports()[0] = platform::ScriptedPort{};
  g_print.abortFlag = 0;
  // The Esc is already waiting when printing starts and brings up the question that the Y answers.
  // Both lines must then arrive, with a result of 0.
  p.TypeAhead({"Esc"});
  p.Press("Y");
  PrintTemplate(kSlotLetter);
  EXPECT_EQ(p.ports()[0].printed, "one\r\ntwo\r\n");
  EXPECT_EQ(g_tk.resultCode, 0);

  // The port is made new before its mode is set; the other way round the mode would be lost.
  p.ports()[0] = platform::ScriptedPort{};
  p.ports()[0].mode = platform::PortMode::NotConnected;
  g_print.abortFlag = 0;
  p.Press("Enter");
  PrintTemplate(kSlotLetter);
  EXPECT_EQ(Shown(msg::kPortNotConnected), 1);
  EXPECT_NE(g_print.abortFlag, 0);
  EXPECT_NE(g_tk.resultCode, 0);
}

TEST_F(TemplateMergeTest, ReadFailureAsksToRetry) {
  int failures = 0;
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    failures = 1;
    // Just the first read of GOLD.TEM fails: the counter drops to 0 and the next read goes
    // through. The fault counts in a local variable by reference, so it must not be called once
    // the test is over.
    p.disk().SetFault([&failures](platform::DiskOp op, const std::string& name) {
      if (op == platform::DiskOp::Read && name == "GOLD.TEM" && failures > 0) {
        --failures;
        return platform::kIoReadError;
      }
      return 0;
    });
    p.screens.clear();
    p.Press(answer);
    const std::string printed = Merge("one\r\n");
    // One message in both cases: after Y the second read succeeds, after N there is no second
    // read.
    EXPECT_EQ(Shown(msg::kDiskError), 1);
    if (answer[0] == 'Y') {
      EXPECT_EQ(printed, "one\r\n");
      EXPECT_EQ(g_tk.resultCode, 0);
    } else {
      EXPECT_EQ(printed, "");
      EXPECT_EQ(g_tk.resultCode, platform::kIoReadError);
      EXPECT_NE(g_print.abortFlag, 0);
    }
  }
}

std::string ShippedTemplate(const std::string& name) {
  // Opened as binary, so that line ends and control characters stay as shipped. A file that cannot
  // be opened gives an empty string, which the caller has to check.
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The markers of a template's printed part, upper-cased.
std::vector<std::string> MarkersOf(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Nothing after the star line is printed, so words in angle brackets there are not markers.
    if (!line.empty() && line[0] == '*') break;
    for (size_t s = line.find('<'); s != std::string::npos; s = line.find('<', s + 1)) {
      // For "No <INV#>" the "<" is at 3 and the ">" at 8, so 8 - 3 - 1 = 4 characters are taken:
      // INV#.
      std::string name = line.substr(s + 1, line.find('>', s) - s - 1);
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      names.push_back(name);
    }
  }
  return names;
}

TEST_F(TemplateMergeTest, ShippedTemplatesMergeCleanly) {
  struct Case {
    const char* file;
    int slot;
    int side;
  } cases[] = {
      {"RLABELS.TEM", kSlotReturnLabels, 0}, {"MLABELS.TEM", kSlotMailingLabels, 0},
      {"ROLODEX.TEM", kSlotCards, 0},        {"LETTER.TEM", kSlotLetter, 0},
      {"INVOICE.TEM", kSlotInvoice, 0},      {"PAYABLE.TEM", kSlotPayable, 1},
      {"P-ORDER.TEM", kSlotPurchaseOrder, 1}, {"STATMENT.TEM", kSlotStatement, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ShippedTemplate(c.file);
    ASSERT_FALSE(text.empty());
    dir.WriteText(c.file, text);
    // The side must be set before printing and before the markers are looked up, because ASS# has
    // a value for suppliers only.
    g_state.side = int16_t(c.side);
    SetLines(c.side, {Line("NAIL", "NAILS 2IN", 2, 1.5, true), Line("", "DELIVER FRIDAY", 0, 0, false),
                      Line("HAMMER", "CLAW HAMMER", 1, 12.99, false)});
    p.ports()[0] = platform::ScriptedPort{};
    p.screens.clear();
    g_print.abortFlag = 0;
    g_tk.errorFlag = 0;
    // The three document slots lie next to each other, invoice to purchase order. They go through
    // PrintDocumentCopies, which works through the lines; the others print once.
    if (c.slot >= kSlotInvoice && c.slot <= kSlotPurchaseOrder) {
      EXPECT_TRUE(PrintDocumentCopies(c.slot));
    } else {
      PrintTemplate(c.slot);
    }
    const std::string printed = p.ports()[0].printed;
    EXPECT_EQ(g_tk.errorFlag, 0) << (p.MessagesShown().empty() ? "" : p.MessagesShown()[0]);
    EXPECT_EQ(g_print.abortFlag, 0);
    EXPECT_EQ(g_tk.resultCode, 0);
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(printed.find_first_of("<>"), std::string::npos);
    // MarkerValue gives an unknown marker's own name back, as FOO showed above. A value equal to
    // the name therefore means a misspelt marker in the shipped file.
    for (const auto& name : MarkersOf(text)) EXPECT_NE(MarkerValue(name), name) << "not a marker: " << name;
    if (c.slot >= kSlotInvoice && c.slot <= kSlotPurchaseOrder) {
      EXPECT_NE(printed.find("CLAW HAMMER"), std::string::npos);
      // Three lines fit on one copy, and a copy ends with one form feed.
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1);
    }
  }
}

TEST_F(TemplateMergeTest, ShippedLabelsAndALongInvoice) {
  dir.WriteText("MLABELS.TEM", ShippedTemplate("MLABELS.TEM"));
  dir.WriteText("RLABELS.TEM", ShippedTemplate("RLABELS.TEM"));
  // Both labels are six lines high. An empty owner name 2 still takes its line, or the labels
  // after it would creep up the sheet.
  EXPECT_EQ(Print(kSlotMailingLabels), "ANN LEE\r\nLEE HARDWARE\r\n12 ELM ST\r\nSPRINGFIELD\r\n\r\n\r\n");
  EXPECT_EQ(Print(kSlotReturnLabels), "VELMOR HARDWARE\r\n\r\n1 MAIN ST\r\nCAPITAL CITY\r\n\r\n\r\n");

  // More lines than the invoice has item lines: two pages, one total.
  dir.WriteText("INVOICE.TEM", ShippedTemplate("INVOICE.TEM"));
  std::vector<InvoiceLine> lines;
  // The names run from ITEM0 to ITEM34, so finding ITEM34 shows that the last line was reached.
  for (int i = 0; i < 35; ++i) lines.push_back(Line("ITEM" + std::to_string(i), "THING", 1, 1, false));
  SetLines(0, lines);
  p.ports()[0] = platform::ScriptedPort{};
  g_print.abortFlag = 0;
  EXPECT_TRUE(PrintDocumentCopies(kSlotInvoice));
  const std::string printed = p.ports()[0].printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
  EXPECT_NE(printed.find("ITEM34"), std::string::npos);
  size_t first = printed.find("Total Cash");
  ASSERT_NE(first, std::string::npos);
  // The total must come after the first form feed, so it stands on the second page; the search
  // after it makes sure there is no other.
  EXPECT_GT(first, printed.find('\f'));
  EXPECT_EQ(printed.find("Total Cash", first + 1), std::string::npos);
}

}  // namespace
}  // namespace vma

namespace vma {
namespace {

// Accounts a user can have, as the shipped templates meet them.
struct Holder {
  // 0 is a customer and 1 a supplier, as in g_state.side.
  int side;
  double due, due30, due60, due90;
  double interest30, interest60, interest90;  // what a bill run charges
  bool paid;                                   // a last payment on record
  bool nonActive;                              // the blank record of position 0
};

const Holder kCredit{0, -12.5, 0, 0, 0, 0, 0, 0, true, false};
const Holder kSpread{0, 20, 100, 50, 10, 10, 5, 1, false, false};       // never paid
// The credit of 12.50 is set against old debts: -12.5 + 90 + 9 = 86.50 is still owed, so the words
// for the current amount and for the total must differ.
const Holder kCreditBesideOld{0, -12.5, 0, 0, 90, 0, 0, 9, true, false};
const Holder kSupplier{1, 500, 0, 0, 0, 0, 0, 0, true, false};
const Holder kNoAccount{0, 0, 0, 0, 0, 0, 0, 0, false, true};

class ShippedTemplateTest : public TemplateMergeTest {
 protected:
  void SetUp() override {
    TemplateMergeTest::SetUp();
    // Copied after the base has filled the record, so Hold can start each case from the full
    // account.
    named_ = g_accounts.record;
  }
  void Hold(const Holder& h) {
    g_state.side = int16_t(h.side);
    AccountRecord& a = g_accounts.record;
    // Assigning the whole record undoes what the last case changed, such as a payment that was
    // cleared. The amounts are set after it, or they would be overwritten.
    a = h.nonActive ? AccountRecord::Blank() : named_;
    a.due = Real48::Of(h.due);
    a.due30 = Real48::Of(h.due30);
    a.due60 = Real48::Of(h.due60);
    a.due90 = Real48::Of(h.due90);
    g_merge.interest = {Real48::Of(h.interest30), Real48::Of(h.interest60), Real48::Of(h.interest90)};
    // As the bill run sets it: the balance with the interest.
    a.lastBill = Real48::Of(h.due + h.due30 + h.due60 + h.due90 + h.interest30 + h.interest60 + h.interest90);
    if (!h.paid) {
      // No payment on record means a zero amount and a date of blanks between dashes. The shipped
      // texts must not print that empty date, and the test looks for its dashes.
      a.lastPayment = Real48();
      a.lastPaymentDate.Set("  -  -  ");
    }
  }
  // The template as shipped, printed whole; its lines.
  std::vector<std::string> PrintedLines(const std::string& file, int slot) {
    dir.WriteText(file, ShippedTemplate(file));
    p.ports()[0] = platform::ScriptedPort{};
    g_print.abortFlag = 0;
    if (slot >= kSlotInvoice && slot <= kSlotPurchaseOrder) {
      EXPECT_TRUE(PrintDocumentCopies(slot));
    } else {
      PrintTemplate(slot);
    }
    EXPECT_EQ(g_tk.resultCode, 0);
    std::vector<std::string> lines;
    std::istringstream in(p.ports()[0].printed);
    for (std::string line; std::getline(in, line);) {
      // getline splits at the line feed and leaves the carriage return, which is taken off so that
      // lines compare with plain text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  AccountRecord named_;
};

// Every shipped template for the accounts it can be printed for: each
// sentence must hold for a credit, a balance spread over the aging amounts
// (with no payment ever), a supplier, and the cash customer of no account;
// the documents for each kind of payment they print.
TEST_F(ShippedTemplateTest, WordsAndSignsHoldForEveryKindOfAccount) {
  struct Case {
    const char* file;
    int slot;
    const Holder* holder;
    int method;  // TERMS of a document
    // These must equal a whole printed line, leading blanks included, so a column that has moved
    // fails too.
    std::vector<std::string> lines;
    // These are looked for anywhere in the output, so part of a word is enough to fail.
    std::vector<std::string> absent;
  } cases[] = {
      {"LETTER.TEM", kSlotLetter, &kCredit, 0,
       {"Dear Sir or Madam:", "     Current, Account Credit      12.50", "     90 Days and Over              0.00"},
       {"Balance Due"}},
      {"LETTER.TEM", kSlotLetter, &kSpread, 0,
       {"     Current, Balance Due         20.00", "     30 Days Past Due            100.00",
        "     60 Days Past Due             50.00", "     90 Days and Over             10.00"},
       {"Credit"}},
      {"LETTER.TEM", kSlotLetter, &kSupplier, 0, {"Dear Sir or Madam:", "     Current, Balance Due        500.00"},
       {"Customer", "Credit"}},
      {"STATMENT.TEM", kSlotStatement, &kCredit, 0,
       {"Current, Account Credit       12.50", "Total of this bill                       12.50"},
       {"Balance Due", "Amount Due"}},
      {"STATMENT.TEM", kSlotStatement, &kSpread, 0,
       {"Current, Balance Due          20.00", "30 Days Past Due             100.00      10.00",
        "60 Days Past Due              50.00       5.00", "90 Days and Over              10.00       1.00",
        "Total of this bill                      196.00"},
       {"Credit"}},
      // The credit is current only: the total of what is owed is no credit.
      {"STATMENT.TEM", kSlotStatement, &kCreditBesideOld, 0,
       {"Current, Account Credit       12.50", "90 Days and Over              90.00       9.00",
        "Total of this bill                       86.50"},
       {"Balance Due"}},
      {"INVOICE.TEM", kSlotInvoice, &kSpread, 2,
       {"1 MAIN ST                                 Method     Charge",
        "                                              Total Charge       25.24"},
       {"Cost", "Credit"}},
      // A credit memo is no invoice and asks for nothing.
      {"INVOICE.TEM", kSlotInvoice, &kCredit, 4,
       {"1 MAIN ST                                 Method     Credit",
        "                                              Total Credit       25.24"},
       {"INVOICE", "Cost"}},
      {"INVOICE.TEM", kSlotInvoice, &kNoAccount, 1,
       {"Customer:", "CAPITAL CITY                              Account #",
        "                                              Total Cash         25.24"},
       {}},
      {"PAYABLE.TEM", kSlotPayable, &kSupplier, 2,
       {"555-0000                                  Our Acct # A-77",
        "                                              Labor               4.00",
        "                                              Total Charge       25.24"},
       {"Customer"}},
      {"PAYABLE.TEM", kSlotPayable, &kSupplier, 4, {"                                              Total Credit       25.24"}, {}},
      {"P-ORDER.TEM", kSlotPurchaseOrder, &kSupplier, 10,
       {"CAPITAL CITY                              Supplier # 03-00125",
        "                                              Order Total        25.24"},
       {"Customer", "Other"}},
      {"MLABELS.TEM", kSlotMailingLabels, &kSpread, 0, {"ANN LEE", "12 ELM ST"}, {"0.00"}},
      {"MLABELS.TEM", kSlotMailingLabels, &kSupplier, 0, {"ANN LEE", "12 ELM ST"}, {"0.00"}},
      {"RLABELS.TEM", kSlotReturnLabels, &kCredit, 0, {"VELMOR HARDWARE", "1 MAIN ST"}, {"ANN LEE"}},
      {"ROLODEX.TEM", kSlotCards, &kCredit, 0, {"Acct # 03-00125", "PO BOX 9", "555-9876"}, {"0.00"}},
      {"ROLODEX.TEM", kSlotCards, &kSupplier, 0, {"Acct # 03-00125", "12 ELM ST"}, {"0.00"}},
  };
  // No shipped text says these of any account.
  const std::vector<std::string> never = {"Labour", "Dear Customer", "Total Due", "Total Owed", "  -  -", "-12.50"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " for " << (c.holder == &kSupplier ? "a supplier" : "a customer")
                                    << ", due " << c.holder->due << ", method " << c.method);
    // Hold sets the side and the account, and the method and lines follow. All of it must be in
    // place before printing, since the templates take their words from these globals.
    Hold(*c.holder);
    g_merge.paymentMethod = c.method;
    // The lines go to the holder's own side, because a supplier's documents read side 1.
    SetLines(c.holder->side, {Line("NAIL", "NAILS 2IN", 2, 1.5, true), Line("", "DELIVER FRIDAY", 0, 0, false),
                              Line("HAMMER", "CLAW HAMMER", 1, 12.99, false)});
    const auto lines = PrintedLines(c.file, c.slot);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    for (const auto& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "no line \"" << line << "\" in\n" << all;
    for (const auto& text : c.absent) EXPECT_EQ(all.find(text), std::string::npos) << text << " in\n" << all;
    for (const auto& text : never) EXPECT_EQ(all.find(text), std::string::npos) << text << " in\n" << all;
  }
}

}  // namespace
}  // namespace vma
