// The general ledger and the profit/loss statement: printed text compared
// line by line, from daily journals, group tables and account files built
// byte by byte; the page breaks of both, payments left out, missing days,
// Esc at the prompts, a journal that cannot be read, an abandoned printer
// run, and the Clerk refused.
#include "reports/ledger_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/print_state.h"
#include "state/state_record.h"

namespace vma::test {
namespace {

using Lines = std::vector<std::string>;

// A count built with parentheses gives n copies of the blank. A negative n would turn into a huge
// size_t and throw, so the widths passed must be zero or more.
std::string Blanks(int n) { return std::string(size_t(n), ' '); }

// The value is set to the right of the given width with two decimals, so Money(50, 15) is ten
// blanks and "50.00". A value too long for the width is not cut; it would push the rest of the
// line to the right.
std::string Money(double value, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.2f", width, value);
  return buffer;
}

// The text is cut at each CR LF pair, and whatever follows the last pair becomes the final
// element, even when it is empty. Text with n pairs therefore gives n + 1 lines, and the closing
// form feed, which has no line end after it, can be compared as the last line.
Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    // Both bytes of the pair are skipped; stepping over one would leave a line feed at the head of
    // the next line.
    start = end + 2;
  }
}

// One journal record as the file holds it (71 bytes).
struct Entry {
  // This is the text expected in the Invoice # or Payable # column, eight characters long so that
  // the columns after it line up.
  std::string transaction;
  std::string salesCode;
  // The tests expect 1 to print as Cash, 2 as Charge, 3 as Refund and 4 as Credit. An entry with 0
  // is a payment and must not appear in the ledger.
  int16_t method;
  // Zero means no account, and the report is expected to print five blanks for it instead of
  // 00000.
  uint16_t account;
  double total;
};

// Each entry becomes one 71-byte record, appended in the order given. A text field takes one byte
// more than its characters, which is why the 8-character field at 0 is followed by one at 9, and
// the 4-character ones at 9 and 14 by the next at 14 and 19.
std::vector<uint8_t> JournalBytes(const std::vector<Entry>& entries) {
  std::vector<uint8_t> file;
  for (const Entry& e : entries) {
    std::vector<uint8_t> r(71, 0);
    PutShort(r, 0, 8, e.transaction);
    PutShort(r, 9, 4, e.method == 0 ? "1234" : "    ");
    PutShort(r, 14, 4, e.salesCode);
    PutI16(&r[19], e.method);
    PutU16(&r[21], e.account);
    // The Retail amount as well, so that only the Grand total (the seventh)
    // can be the one printed.
    PutReal(r, 23, e.total + 1000);
    // The amounts are six bytes each from offset 23, so the seventh starts at 23 + 36 = 59. For a
    // total of 100.00 the first amount holds 1100.00, and a report that read the wrong field would
    // print that.
    PutReal(r, 23 + 6 * 6, e.total);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

// The number is the group's slot in the file, not its place in the list passed in. It must lie
// between 0 and 99, because GroupFileBytes uses it unchecked to find the record.
struct Group {
  int number;
  std::string name;
  char type;
};

// 100 records of 17 bytes; the slots not given hold the defaults.
std::vector<uint8_t> GroupFileBytes(int side, const std::vector<Group>& groups) {
  // Within a record, byte 0 is the name's length, bytes 1 to 15 the name and byte 16 the type.
  // Group 2, for example, starts at byte 34 and has its type at byte 50.
  std::vector<uint8_t> file(100 * 17, ' ');
  for (int g = 0; g < 100; ++g) {
    file[size_t(g * 17)] = 15;
    // Unused payables slots are typed 'E', so the profit/loss tests also show that a nameless
    // group with no amounts stays out of the Expenses section.
    file[size_t(g * 17 + 16)] = uint8_t(side == 1 ? 'E' : ' ');
  }
  for (const Group& g : groups) {
    std::string name = g.name;
    // The name is padded or cut to 15 characters, so the stored length agrees with the 15 that the
    // default records carry.
    name.resize(15, ' ');
    PutShort(file, g.number * 17, 15, name);
    file[size_t(g.number * 17 + 16)] = uint8_t(g.type);
  }
  return file;
}

// A receivables line: Invoice #, Transaction and Acct # on the left.
std::string Receivable(const std::string& date, const std::string& number, const std::string& method,
                       const std::string& account, const std::string& code) {
  // The parts add up to 88 columns when number and method have eight characters, the account five
  // and the code four. With the 43 columns of PlusColumn or MinusColumn the line is 131 wide, the
  // same as the rules.
  return date + Blanks(6) + number + Blanks(5) + method + Blanks(3) + account + Blanks(35) + Blanks(6) + code;
}
// A payables line: the same three on the right.
std::string Payable(const std::string& date, const std::string& number, const std::string& method,
                    const std::string& account, const std::string& code) {
  // The 35 blanks stand where the receivables columns and the gap after them would be (8 + 5 + 8 +
  // 3 + 5 + 6), so the code starts in column 84 counted from zero on both kinds of line.
  return date + Blanks(6) + Blanks(35) + number + Blanks(5) + method + Blanks(3) + account + Blanks(6) + code;
}
// An amount that raises the balance goes in the left column. The balance passed in is the one
// after the amount has been applied, worked out by hand in the tests.
std::string PlusColumn(double amount, double balance) {
  return Money(amount, 14) + Blanks(14) + Money(balance, 15);
}
// The amount is printed without a sign; its column alone says that it was taken off. The total
// width equals that of PlusColumn, which keeps the balances under each other.
std::string MinusColumn(double amount, double balance) {
  return Blanks(14) + Money(amount, 14) + Money(balance, 15);
}

// The length is given because the second byte is a NUL. Built from the literal alone, the string
// would end before it and the comparison with the file would fail.
const std::string kCompressedOn("\x0f\0", 2);
const std::string kCompressedOff("\x12\0", 2);

// The heading has eight lines, so the opening balance is at index 8 of the split text and the
// first entry at index 9. The first element is a placeholder: callers put the compressed-print
// code there for page one and a form feed for later pages.
Lines LedgerHeading(const std::string& title) {
  return {"",
          "Harbour Street Hardware" + Blanks(100) + "03-14-26",
          "",
          title,
          "",
          std::string(131, '='),
          "  Date        Invoice #  Transaction  Acct #     Payable #  Transaction  Acct #      ID"
          "          Plus         Minus        Balance",
          std::string(131, '=')};
}

class LedgerReportsTest : public AccountFixture {
 protected:
  // The base fixture is set up first, then the settings the expected texts depend on. The owner's
  // name and the date appear in both heading helpers, so a change here must be made there too.
  // Tests of the printer or of the Clerk override the destination or the access level afterwards.
  void SetUp() override {
    AccountFixture::SetUp();
    g_config.ownerName1.Set("Harbour Street Hardware");
    g_config.archivePath.Set("");
    g_config.keyboardBeeper = 1;
    g_status.today = "03-14-26";
    g_status.accessLevel = kManager;
    g_state.printDestination = kPrintToDisk;
    MainScreenUp();
  }

  // The name carries both the side and the day: RC for receivables or PY for payables, then month,
  // day and year. RC010526.VMA is what the report prints as 01-05-26 on the receivables side.
  void Journal(const std::string& name, const std::vector<Entry>& entries) {
    dir.Write(name, JournalBytes(entries));
  }

  // Year and quarter accepted as offered or typed, then the balance.
  void LedgerKeys(const std::string& year, const std::string& quarter, const std::string& balance) {
    // These keys are queued before the report starts and are read as its prompts come up. An empty
    // year or quarter accepts the value offered. A caller that types a different year must queue
    // Ctrl-Y first to clear the offered one.
    if (!year.empty()) Type(year);
    Keys({"Enter"});
    if (!quarter.empty()) Type(quarter);
    Keys({"Enter"});
    Type(balance);
    Keys({"Enter"});
  }

  void RunLedger() {
    PrintGeneralLedger();
    // A key left over would mean that a prompt or message the test prepared for never came, so
    // each run must use up its script exactly.
    EXPECT_EQ(p->PendingKeys(), 0u);
  }

  bool MessageShown(int n) { return p->Showed(13, 18, MessageText(n)); }
  // True when some screen sent to the terminal showed the text there.
  bool Presented(int row, int col, const std::string& text) {
    // Earlier screens are searched as well as the last one. The progress text and the file name
    // are expected at the same place on the screen, so they can't both be found on a single one.
    for (const auto& s : p->presented)
      if (RecordingPlatform::TextOf(s, row, col, int(text.size())) == text) return true;
    return false;
  }
};

TEST_F(LedgerReportsTest, GeneralLedgerListsBothSidesDayByDayWithTheRunningBalance) {
  // Quarter 1 of '26 from an opening balance of 50.00. Receivables come
  // before payables on each day; payments and April's file are left out.
  Journal("RC010526.VMA", {{"00000101", "S1  ", 2, 7, 100.0},
                           {"        ", "    ", 0, 7, 999.0},
                           {"00000102", "S2  ", 3, 0, 20.0}});
  // On the payables side the signs are turned round: a charge of 40.00 lowers the balance and a
  // credit of 5.00 raises it.
  Journal("PY010526.VMA", {{"P0000001", "B1  ", 2, 3, 40.0}, {"P0000002", "B1  ", 4, 3, 5.0}});
  Journal("RC020126.VMA", {{"00000103", "S1  ", 1, 12, 10.0}});
  Journal("PY033126.VMA", {{"P0000003", "B2  ", 2, 0, 0.5}});
  Journal("RC040126.VMA", {{"00000104", "S1  ", 1, 12, 77.0}});
  // The report goes through both sides, so side 1 is set beforehand to show at the end that the
  // caller's side is put back.
  g_state.side = 1;
  LedgerKeys("", "", "50");
  RunLedger();

  Lines expected = LedgerHeading(Blanks(40) + "General Ledger Report for the First Quarter of '26");
  expected[0] = kCompressedOn;
  // The opening balance has a line of its own, with 116 blanks before a 15-wide amount, and counts
  // as the first line for the rules.
  expected.push_back(Blanks(116) + Money(50, 15));
  expected.push_back(Receivable("01-05-26", "00000101", "Charge  ", "00007", "S1  ") + PlusColumn(100, 150));
  // A refund on the receivables side goes in the Minus column, taking 150.00 down to 130.00.
  expected.push_back(Receivable("01-05-26", "00000102", "Refund  ", "     ", "S2  ") + MinusColumn(20, 130));
  expected.push_back(Payable("01-05-26", "P0000001", "Charge  ", "00003", "B1  ") + MinusColumn(40, 90));
  expected.push_back(Payable("01-05-26", "P0000002", "Credit  ", "00003", "B1  ") + PlusColumn(5, 95));
  expected.push_back(std::string(131, '-'));  // the fifth line, counting the balance
  expected.push_back(Receivable("02-01-26", "00000103", "Cash    ", "00012", "S1  ") + PlusColumn(10, 105));
  expected.push_back(Payable("03-31-26", "P0000003", "Charge  ", "     ", "B2  ") + MinusColumn(0.5, 104.5));
  // After the fifth line only two more follow, so this is the rule that closes the report and not
  // one of those printed after five lines.
  expected.push_back(std::string(131, '-'));
  expected.push_back("\f" + kCompressedOff);
  EXPECT_EQ(SplitLines(dir.ReadText("LEDGER26.TXT")), expected);
  for (const auto& line : expected) EXPECT_LE(line.size(), 131u);

  EXPECT_TRUE(p->Showed(13, 33, "Year to Print"));
  // The year and quarter offered come from today's date, 03-14-26: year 26 and the first quarter.
  EXPECT_TRUE(p->Showed(13, 47, "26"));
  EXPECT_TRUE(p->Showed(14, 32, "Quarter to Print"));
  EXPECT_TRUE(p->Showed(14, 49, "1"));
  EXPECT_TRUE(p->Showed(13, 32, "Balance"));
  EXPECT_TRUE(Presented(13, 30, "Printing General Ledger"));
  EXPECT_TRUE(Presented(13, 30, "Filing to LEDGER26.TXT"));
  EXPECT_EQ(g_state.side, 1);
}

TEST_F(LedgerReportsTest, AYearReportAndAQuarterWithoutJournals) {
  // The whole of '25 typed over the offered year, from a negative balance.
  Journal("RC010525.VMA", {{"00000101", "S1  ", 2, 7, 100.0}});
  // A journal from the same day of the next year is present but must stay out of the report for
  // '25.
  Journal("RC010526.VMA", {{"00000102", "S1  ", 2, 7, 1.0}});
  Keys({"Ctrl-Y"});
  // Quarter 0 asks for the whole year. The title then names no quarter, and the balance runs from
  // -12.50 to 87.50.
  LedgerKeys("25", "0", "-12.5");
  RunLedger();
  // The title is centred in 131 columns: it is 29 characters long, which leaves 51 in front. The
  // quarter titles have 50 or 51 characters and get 40.
  Lines expected = LedgerHeading(Blanks(51) + "General Ledger Report for '25");
  expected[0] = kCompressedOn;
  expected.push_back(Blanks(116) + Money(-12.5, 15));
  expected.push_back(Receivable("01-05-25", "00000101", "Charge  ", "00007", "S1  ") + PlusColumn(100, 87.5));
  expected.push_back(std::string(131, '-'));
  expected.push_back("\f" + kCompressedOff);
  EXPECT_EQ(SplitLines(dir.ReadText("LEDGER25.TXT")), expected);

  // A quarter with no files at all.
  ResetPrintState();
  // The width is given again after the reset, since a width of 0 stands for a program whose main
  // screen has not been shown yet.
  g_print.lineWidth = 80;
  LedgerKeys("", "2", "0");
  RunLedger();
  expected = LedgerHeading(Blanks(40) + "General Ledger Report for the Second Quarter of '26");
  expected[0] = kCompressedOn;
  expected.push_back(Blanks(116) + Money(0, 15));
  // With no journals in the quarter the report is still made: heading, opening balance and closing
  // rule.
  expected.push_back(std::string(131, '-'));
  expected.push_back("\f" + kCompressedOff);
  EXPECT_EQ(SplitLines(dir.ReadText("LEDGER26.TXT")), expected);
}

TEST_F(LedgerReportsTest, GeneralLedgerBreaksThePageEvery45Lines) {
  // 50 sales of 1.00: the balance line and 44 sales fill the first page
  // (a double rule instead of the ninth dash rule), then the heading again.
  std::vector<Entry> sales;
  // Adding 1000 keeps the number at four digits, so the text is eight characters for all fifty
  // sales.
  for (int i = 0; i < 50; ++i) sales.push_back({"0000" + std::to_string(1000 + i), "S1  ", 1, 1, 1.0});
  Journal("RC021026.VMA", sales);
  LedgerKeys("", "", "0");
  RunLedger();

  const Lines heading = LedgerHeading(Blanks(40) + "General Ledger Report for the First Quarter of '26");
  Lines expected = heading;
  expected[0] = kCompressedOn;
  expected.push_back(Blanks(116) + Money(0, 15));
  for (int i = 0; i < 50; ++i) {
    expected.push_back(Receivable("02-10-26", "0000" + std::to_string(1000 + i), "Cash    ", "00001", "S1  ") +
                       PlusColumn(1, i + 1));
    const int count = i + 2;
    // The page end is tested first because 45 is also a multiple of five, and the double rule
    // takes the place of the dash rule there.
    if (count == 45) {
      expected.push_back(std::string(131, '='));
      Lines next = heading;
      // The compressed-print code is sent once at the start of the report; later pages open with a
      // form feed in its place.
      next[0] = "\f";
      expected.insert(expected.end(), next.begin(), next.end());
    } else if (count % 5 == 0) {
      expected.push_back(std::string(131, '-'));
    }
  }
  expected.push_back(std::string(131, '-'));
  expected.push_back("\f" + kCompressedOff);
  EXPECT_EQ(SplitLines(dir.ReadText("LEDGER26.TXT")), expected);
}

TEST_F(LedgerReportsTest, EscAtAnyPromptPrintsNothing) {
  // The three scripts leave at the year, the quarter and the balance prompt in turn. The check for
  // unread keys in RunLedger proves that each Esc was really reached.
  const std::vector<std::vector<std::string>> scripts = {
      {"Esc"}, {"Enter", "Esc"}, {"Enter", "Enter", "Esc"}};
  for (const auto& script : scripts) {
    for (const auto& key : script) Keys({key});
    g_state.side = 1;
    RunLedger();
    EXPECT_FALSE(dir.Exists("LEDGER26.TXT")) << script.size();
    EXPECT_EQ(g_state.side, 1);
  }
}

TEST_F(LedgerReportsTest, OutOfRangeYearAndQuarterAreAskedAgain) {
  Journal("RC070426.VMA", {{"00000101", "S1  ", 2, 7, 100.0}});
  Keys({"Ctrl-Y"});
  // After a refusal the same prompt comes again, so the corrected value follows directly in the
  // queue. The year is cleared with Ctrl-Y before it is retyped; the quarter is simply typed over.
  Type("-1");
  Keys({"Enter"});  // refused
  Keys({"Ctrl-Y"});
  Type("26");
  Keys({"Enter"});
  Type("5");
  Keys({"Enter"});  // refused
  Type("3");
  Keys({"Enter"});
  Type("1");
  Keys({"Enter"});
  // So far the keys are only queued. Counting here leaves out earlier beeps, and the run must then
  // add one for each of the two refusals.
  const int beeps = p->beeps();
  RunLedger();
  EXPECT_EQ(p->beeps() - beeps, 2);
  const Lines lines = SplitLines(dir.ReadText("LEDGER26.TXT"));
  ASSERT_GT(lines.size(), 9u);
  EXPECT_EQ(lines[3], Blanks(40) + "General Ledger Report for the Third Quarter of '26");
  // The balance is the typed 1.00 plus the sale of 100.00, which shows that the answers after the
  // refusals were the ones used.
  EXPECT_EQ(lines[9], Receivable("07-04-26", "00000101", "Charge  ", "00007", "S1  ") + PlusColumn(100, 101));
}

TEST_F(LedgerReportsTest, AJournalThatCannotBeReadIsReportedNotSkipped) {
  Journal("RC010526.VMA", {{"00000101", "S1  ", 2, 7, 100.0}});
  Journal("RC010626.VMA", {{"00000102", "S1  ", 2, 7, 10.0}});
  int failures = 0;
  p->disk().SetFault([&](platform::DiskOp op, const std::string& name) {
    // Opening this one journal fails once and then works, so a retry succeeds. Setting the counter
    // back to zero arms the failure again for the second half of the test.
    if (op == platform::DiskOp::Open && name.find("RC010626") != std::string::npos && failures < 1) {
      ++failures;
      return platform::kIoReadError;
    }
    return platform::kIoOk;
  });

  // Y: the file is tried again and the run completes.
  LedgerKeys("", "", "0");
  // This answer waits behind the prompt keys and is read when the disk error asks whether to try
  // again.
  Keys({"Y"});
  RunLedger();
  EXPECT_TRUE(MessageShown(msg::kDiskError));
  Lines lines = SplitLines(dir.ReadText("LEDGER26.TXT"));
  // Eight heading lines, the balance, two sales, the closing rule and the final form feed make
  // thirteen.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[10], Receivable("01-06-26", "00000102", "Charge  ", "00007", "S1  ") + PlusColumn(10, 110));
  EXPECT_EQ(lines[11], std::string(131, '-'));

  // N: the run ends there, without the closing rule that would make it
  // look complete.
  failures = 0;
  ResetPrintState();
  g_print.lineWidth = 80;
  g_state.side = 1;
  LedgerKeys("", "", "0");
  Keys({"N"});
  RunLedger();
  lines = SplitLines(dir.ReadText("LEDGER26.TXT"));
  // Two lines fewer than before: the unreadable day's sale and the closing rule are missing, while
  // the form feed and the code that ends compressed print are still sent.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], Receivable("01-05-26", "00000101", "Charge  ", "00007", "S1  ") + PlusColumn(100, 100));
  EXPECT_EQ(lines[10], "\f" + kCompressedOff);
  EXPECT_EQ(g_state.side, 1);
  // The hook refers to a local counter, so it is taken off before the test body ends and the
  // fixture is torn down.
  p->disk().SetFault(nullptr);
}

TEST_F(LedgerReportsTest, AnAbandonedPrinterRunStopsAndGivesTheSideBack) {
  std::vector<Entry> sales;
  // Twenty sales of 131 columns plus CR LF are 2660 bytes by themselves, so a printer that stops
  // after 1500 bytes does so in the middle of the report.
  for (int i = 0; i < 20; ++i) sales.push_back({"0000" + std::to_string(1000 + i), "S1  ", 1, 1, 1.0});
  Journal("RC021026.VMA", sales);
  g_state.printDestination = 0;
  auto& port = p->ports()[0];
  port.failAfter = 1500;
  port.failMode = platform::PortMode::OutOfPaper;
  g_state.side = 1;
  LedgerKeys("", "", "0");
  // N declines to go on after the printer error, which is what abandons the run.
  Keys({"N"});
  RunLedger();
  EXPECT_TRUE(MessageShown(msg::kPrinterError));
  // The exact count shows that nothing more was sent once the run was given up, not even a closing
  // form feed.
  EXPECT_EQ(port.printed.size(), 1500u);
  EXPECT_NE(g_print.abortFlag, 0);
  EXPECT_EQ(g_state.side, 1);
  EXPECT_FALSE(dir.Exists("LEDGER26.TXT"));
}

TEST_F(LedgerReportsTest, AClerkIsRefusedBothReports) {
  g_status.accessLevel = kClerk;
  // Both reports are called through the same pointer type, and each must stop at its refusal
  // message, using the one Enter queued for it.
  for (auto report : {PrintGeneralLedger, PrintProfitLoss}) {
    Keys({"Enter"});
    report();
    EXPECT_EQ(p->PendingKeys(), 0u);
  }
  EXPECT_TRUE(MessageShown(msg::kManagerRequired));
  EXPECT_FALSE(dir.Exists("LEDGER26.TXT"));
  EXPECT_FALSE(dir.Exists("PROFLOSS.TXT"));
}

// --- Profit/loss ---

AccountSpec Spending(const std::string& name, uint16_t number, uint8_t group, double march, double year) {
  AccountSpec a;
  a.name = name;
  a.number = number;
  a.group = group;
  // Months count from zero, so index 2 is March, the current month of the fixture's date. The year
  // total is stored separately and need not equal the sum of the months.
  a.months[2] = march;
  a.year = year;
  return a;
}

// Nine lines, 80 columns wide, with a blank one at each end; the first section title is therefore
// at index 9.
Lines ProfitLossHeading() {
  return {"",
          "Harbour Street Hardware" + Blanks(49) + "03-14-26",
          "",
          Blanks(31) + "Profit/Loss Report",
          "",
          std::string(80, '='),
          Blanks(45) + "This Month             Year-to-Date",
          std::string(80, '='),
          ""};
}

std::string GroupLine(const std::string& name, double month, double year) {
  std::string padded = name;
  padded.resize(15, ' ');
  // The month amount ends in column 54 (22 + 15 + 17) and the year amount in 78. The total lines
  // reach the same columns with a 17-character label and a width of 37, or 14 and 40.
  return Blanks(22) + padded + Money(month, 17) + Money(year, 24);
}

TEST_F(LedgerReportsTest, ProfitLossListsTheSectionsAndTheResult) {
  // March is this month. Group 2 is named with nothing posted (listed);
  // group 3 has no name but a year total (listed); group 4 has neither.
  dir.Write("GROUPS.VMA", GroupFileBytes(0, {{1, "Retail Sales", ' '}, {2, "Service", ' '}}));
  // The type letter decides the section: A goes to Assets, L to Liabilities and E to Expenses.
  dir.Write("DISBURSE.VMA",
            GroupFileBytes(1, {{1, "Inventory", 'A'}, {2, "Bank Loan", 'L'}, {5, "Rent", 'E'}}));
  WriteFiles(0,
             {Spending("ADAMS", 1, 1, 100, 300), Spending("BAKER", 2, 1, 50.25, 50.25),
              Spending("CLARK", 3, 3, 0, 25), Spending("DAVIS", 4, 4, 0, 0)},
             {0, 1, 2, 3, 4});
  WriteFiles(1,
             {Spending("ACME", 1, 1, 40, 80), Spending("BANK", 2, 2, 10, 30), Spending("LANDLORD", 3, 5, 20, 60)},
             {0, 1, 2, 3});
  // The files are written before these calls, which load the group tables and accounts that the
  // statement adds up.
  LoadGroups(1);
  LoadGroups(0);
  Load(0);
  PrintProfitLoss();

  Lines expected = ProfitLossHeading();
  // Retail Sales is 100.00 + 50.25 for the month and 300.00 + 50.25 for the year. Payables are 40
  // + 10 + 20 = 70 and 80 + 30 + 60 = 170, which leaves 150.25 - 70 = 80.25 and 375.25 - 170 =
  // 205.25 as the result.
  const Lines body = {
      "Income     :",
      GroupLine("Retail Sales", 150.25, 350.25),
      GroupLine("Service", 0, 0),
      GroupLine("", 0, 25),
      std::string(80, '-'),
      "Total Income     " + Money(150.25, 37) + Money(375.25, 24),
      "",
      std::string(80, '='),
      "",
      "Assets     :",
      GroupLine("Inventory", 40, 80),
      std::string(80, '-'),
      "Total Assets     " + Money(40, 37) + Money(80, 24),
      "",
      "Liabilities:",
      GroupLine("Bank Loan", 10, 30),
      std::string(80, '-'),
      "Total Liabilities" + Money(10, 37) + Money(30, 24),
      "",
      "Expenses   :",
      GroupLine("Rent", 20, 60),
      std::string(80, '-'),
      "Total Expenses   " + Money(20, 37) + Money(60, 24),
      "",
      std::string(80, '='),
      "",
      "Total Payables" + Money(70, 40) + Money(170, 24),
      "",
      std::string(80, '='),
      std::string(80, '='),
      "",
      "Total Profit/Loss" + Money(80.25, 37) + Money(205.25, 24),
      "",
      std::string(80, '='),
      "\f"};
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(SplitLines(dir.ReadText("PROFLOSS.TXT")), expected);
  EXPECT_TRUE(Presented(13, 31, "Printing Profit/Loss"));
  EXPECT_TRUE(Presented(13, 30, "Filing to PROFLOSS.TXT"));
}

TEST_F(LedgerReportsTest, ProfitLossBreaksThePageWhenTheLineCounterReaches55) {
  // 60 named income groups with nothing posted: the heading counts 9 lines,
  // so the break follows the 47th group and names the section again.
  std::vector<Group> groups;
  for (int g = 0; g < 60; ++g) groups.push_back({g, "Group " + std::to_string(g), ' '});
  dir.Write("GROUPS.VMA", GroupFileBytes(0, groups));
  LoadGroups(1);
  LoadGroups(0);
  Load(0);
  PrintProfitLoss();

  const Lines lines = SplitLines(dir.ReadText("PROFLOSS.TXT"));
  const Lines heading = ProfitLossHeading();
  ASSERT_GT(lines.size(), 80u);
  EXPECT_EQ(lines[9], "Income     :");
  EXPECT_EQ(lines[10], GroupLine("Group 0", 0, 0));
  // Groups start at index 10, right below the section title, so Group 46 is at 56. A blank line, a
  // double rule and the form feed then end the page.
  EXPECT_EQ(lines[56], GroupLine("Group 46", 0, 0));
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(lines[58], std::string(80, '='));
  EXPECT_EQ(lines[59], "\f");
  // The form feed takes the place of the heading's first blank line, so the comparison starts at
  // its second element and covers eight lines.
  EXPECT_EQ(Lines(lines.begin() + 60, lines.begin() + 68), Lines(heading.begin() + 1, heading.end()));
  EXPECT_EQ(lines[68], "Income      (Cont.):");
  EXPECT_EQ(lines[69], GroupLine("Group 47", 0, 0));
  EXPECT_EQ(lines[81], GroupLine("Group 59", 0, 0));
  EXPECT_EQ(lines[82], std::string(80, '-'));
  // Only one page break in the whole statement.
  int feeds = 0;
  for (const auto& line : lines) feeds += line.find('\f') != std::string::npos ? 1 : 0;
  // One of the two is the page break; the other is the form feed that ends the statement.
  EXPECT_EQ(feeds, 2);
  EXPECT_EQ(lines.back(), "\f");
}

TEST_F(LedgerReportsTest, ProfitLossStopsAtOnceWhenTheRunIsAbandoned) {
  dir.Write("GROUPS.VMA", GroupFileBytes(0, {{1, "Retail Sales", ' '}}));
  LoadGroups(1);
  LoadGroups(0);
  Load(0);
  g_state.printDestination = 0;
  auto& port = p->ports()[0];
  // The heading takes less than 400 bytes, so the paper runs out after it but before the result
  // could be printed.
  port.failAfter = 600;
  port.failMode = platform::PortMode::OutOfPaper;
  Keys({"N"});
  PrintProfitLoss();
  EXPECT_EQ(p->PendingKeys(), 0u);
  EXPECT_EQ(port.printed.size(), 600u);
  EXPECT_EQ(port.printed.find("Total Profit/Loss"), std::string::npos);
  // The job must be given up once, so that the part already sent is not left waiting as if it were
  // complete.
  EXPECT_EQ(port.jobsDropped, 1);
}

}  // namespace
}  // namespace vma::test
