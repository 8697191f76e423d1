// The journal reports: the daily receipts and payables reports with their
// sub-totals and page breaks, the quarterly and yearly reports from the
// totals file, the account report over every daily journal of a side and
// the yearly purchase-order report. Each is filed to disk and compared with
// the printout kept in tests/golden, or checked line by line where the
// layout (pages, rules) is the point. Also the typed date used as a file
// name, missing files, refused prompts and a printer that gives out.
// With VMA_GOLDEN_OUT set to a directory, the printouts compared with golden
// texts are also written there, to review a changed layout.
#include "reports/journal_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "ledger/journal.h"
#include "platform/scripted_backend.h"
#include "print/print_stream.h"
#include "reports/reports_menu.h"
#include "state/print_state.h"
#include "tui/format.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Amounts = std::array<double, 8>;  // 1-7: Retail ... Total

// Keeps the message row at every key read, so a message can be told after
// its box has closed.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    messageRows.push_back(Text(13, 18, kMessageWidth));
    promptRows.push_back(Text(13, 26, 30) + "|" + Text(14, 26, 30));
    return ScriptedPlatform::ReadKey();
  }
  bool Showed(int message) const {
    for (const auto& row : messageRows) {
      if (row == MessageText(message)) return true;
    }
    return false;
  }
  std::vector<std::string> messageRows;
  // Rows 13 and 14 inside the centre window.
  std::vector<std::string> promptRows;
};

// A journal record laid out by its offsets: transaction at 0, check field
// at 9, sales code at 14, method at 19, account at 21, amounts from 23.
Bytes Record(int method, const std::string& transaction, const std::string& check, const std::string& code,
             uint16_t account, const Amounts& amounts) {
  Bytes b(71, 0);
  b[0] = uint8_t(transaction.size());
  for (size_t i = 0; i < transaction.size(); ++i) b[1 + i] = uint8_t(transaction[i]);
  b[9] = uint8_t(check.size());
  for (size_t i = 0; i < check.size(); ++i) b[10 + i] = uint8_t(check[i]);
  b[14] = uint8_t(code.size());
  for (size_t i = 0; i < code.size(); ++i) b[15 + i] = uint8_t(code[i]);
  b[19] = uint8_t(method & 0xFF);
  b[20] = uint8_t((method >> 8) & 0xFF);
  b[21] = uint8_t(account & 0xFF);
  b[22] = uint8_t(account >> 8);
  for (int t = 1; t <= 7; ++t) {
    const auto real = Real48::Of(amounts[size_t(t)]).bytes();
    for (size_t i = 0; i < 6; ++i) b[23 + size_t(t - 1) * 6 + i] = real[i];
  }
  return b;
}

Bytes Join(const std::vector<Bytes>& records) {
  Bytes out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// A payment record with its check number and amount in Total only.
Bytes PaymentRecord(uint16_t account, const std::string& check, double amount) {
  Amounts a{};
  a[7] = amount;
  return Record(0, std::string(8, ' '), check, "    ", account, a);
}

// The printout with CR LF as line ends, the form feed shown as <FF> and the
// compressed print codes left out (they are checked on their own).
std::string Printout(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if ((c == '\x0f' || c == '\x12') && i + 1 < raw.size() && raw[i + 1] == '\0') {
      ++i;
    } else if (c == '\f') {
      out += "<FF>";
    } else if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/tests/golden/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Money(double value, int width = 13) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.2f", width, value);
  return text;
}

std::string Columns(const Amounts& a) {
  std::string out;
  for (int t = 1; t <= 7; ++t) out += Money(a[size_t(t)]);
  return out;
}

const std::string kOwner = "Harbour Street Hardware";

// The page heading: owner line, title, column headers.
Lines Heading(const std::string& title, const std::string& columns) {
  return {"",
          kOwner + std::string(131 - 8 - kOwner.size(), ' ') + "12-21-26",
          "",
          title,
          "",
          std::string(131, '='),
          columns +
              "      Retail     Wholesale       Cost        Labor        Deposit        Tax         Total",
          std::string(131, '=')};
}

class JournalReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    p.SetClock(2026, 12, 21, 10, 0, 0);
    UpdateToday();
    g_print.lineWidth = 80;
    g_status.accessLevel = kManager;
    g_config.archivePath.Set("");
    g_config.ownerName1.Set(kOwner);
    g_state.printDestination = kPrintToDisk;
    g_config.compressedOn = {15, 0};
    g_config.compressedOff = {18, 0};
  }
  void TearDown() override {
    CloseDiskFile();
    p.disk().SetFault(nullptr);
    platform::SetPlatform(nullptr);
  }

  // Postings through the journal's own operations, on a given day.
  void On(int month, int day, int year = 2026) { p.SetClock(year, month, day, 9, 0, 0); }
  void Payment(int side, uint16_t account, int check, double amount) {
    g_state.side = int16_t(side);
    PreparePaymentEntry(account, check, Real48::Of(amount));
    ASSERT_TRUE(PostJournalEntry());
  }
  void Document(int side, int method, const std::string& code, const std::string& number, uint16_t account,
                const Amounts& amounts, bool order = false) {
    g_state.side = int16_t(side);
    JournalAmounts totals{};
    for (int t = 1; t <= 7; ++t) totals[size_t(t)] = Real48::Of(amounts[size_t(t)]);
    PrepareDocumentEntry(method, code, number, account, totals, order);
    ASSERT_TRUE(PostJournalEntry());
  }
  // Back to the report day, with the side the report runs on.
  void ReportOn(int side) {
    p.SetClock(2026, 12, 21, 10, 0, 0);
    UpdateToday();
    g_state.side = int16_t(side);
  }
  // Runs a report whose keys are queued; every key must have been read.
  void Run(void (*report)()) {
    report();
    CloseDiskFile();
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
  std::string Filed(const std::string& name) { return Printout(dir.ReadText(name)); }
  // The printout against its golden text, line by line.
  void ExpectGolden(const std::string& file, const std::string& golden) {
    const std::string actual = Filed(file);
    if (const char* out = std::getenv("VMA_GOLDEN_OUT")) {
      std::ofstream(std::string(out) + "/" + golden, std::ios::binary) << actual;
    }
    EXPECT_EQ(SplitLines(actual), SplitLines(Golden(golden))) << golden;
  }

  test::TempDir dir;
  RecordingPlatform p;
};

// --- Daily report ---

TEST_F(JournalReportsTest, DailyReceiptsListTheDayWithSubTotalsAndTotals) {
  On(12, 20);
  Document(0, 1, "", "999", 125, {0, 5, 0, 0, 0, 0, 0, 5});  // another day: not listed
  On(12, 21);
  Payment(0, 125, 1234, 50.00);
  Document(0, 1, "ab", "1001", 125, {0, 100, 0, 0, 0, 0, 10, 110});
  Document(0, 2, "JO", "1002", 7, {0, 200, 0, 0, 40, 0, 20, 260});
  Document(0, 3, "JO", "1003", 125, {0, 10, 0, 0, 0, 0, 0, 10});
  Document(0, 6, "SAM", "1004", 0, {0, 30, 0, 0, 0, 0, 3, 33});
  PrepareInterestEntry(Real48::Of(12.50));
  ASSERT_TRUE(PostJournalEntry());
  ReportOn(0);
  p.Keys({"Enter"});  // today's date as the field holds it
  Run(PrintDailyReport);

  ExpectGolden("RC122126.TXT", "journal_daily_receipts.txt");
  const std::string raw = dir.ReadText("RC122126.TXT");
  EXPECT_EQ(raw.substr(0, 4), std::string("\x0f\0\r\n", 4));
  EXPECT_EQ(raw.substr(raw.size() - 3), std::string("\f\x12\0", 3));
  EXPECT_EQ(g_print.lineWidth, 131);
}

TEST_F(JournalReportsTest, PaymentLinesPutTheTotalInTheTotalColumn) {
  dir.Write("RC122126.VMA", Join({PaymentRecord(125, "0042", 75.25)}));
  ReportOn(0);
  p.Keys({"Enter"});
  Run(PrintDailyReport);
  const Lines lines = SplitLines(Filed("RC122126.TXT"));
  ASSERT_GT(lines.size(), 9u);
  const std::string& line = lines[8];
  EXPECT_EQ(line, "Payment " + std::string(3 + 8 + 3 + 4 + 3, ' ') + "00125   0042" + std::string(77, ' ') +
                      Money(75.25));
  EXPECT_EQ(line.size(), 131u);
  // The payments sub-total follows the words directly; payments are not in
  // the totals.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Sub Totals - Payment " + Money(75.25)), lines.end());
  EXPECT_EQ(lines.back(), "Totals" + std::string(34, ' ') + Columns({}) + "<FF>");
}

TEST_F(JournalReportsTest, DailyPayablesSubTotalOnlyPaymentChargeAndCredit) {
  On(12, 21);
  Payment(1, 31, 501, 75.00);
  Document(1, 2, "", "P-77", 31, {0, 300, 0, 0, 0, 0, 0, 300});
  Document(1, 4, "", "P-78", 31, {0, 20, 0, 0, 0, 0, 0, 20});
  ReportOn(1);
  p.Keys({"Enter"});
  Run(PrintDailyReport);
  const Lines lines = SplitLines(Filed("PY122126.TXT"));
  const Lines heading = Heading(std::string(49, ' ') + "Daily Payables Report for 12-21-26",
                                "Trans.     Payable #   ID    Acct#   Chk#");
  ASSERT_GE(lines.size(), heading.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + long(heading.size())), heading);
  const Lines tail = {
      std::string(131, '='),
      "",
      "",
      "Sub Totals - Payment " + Money(75),
      std::string(13, ' ') + "Charge  " + std::string(19, ' ') + Columns({0, 300, 0, 0, 0, 0, 0, 300}),
      std::string(13, ' ') + "Credit  " + std::string(19, ' ') + Columns({0, 20, 0, 0, 0, 0, 0, 20}),
      std::string(131, '='),
      "Totals" + std::string(34, ' ') + Columns({0, 280, 0, 0, 0, 0, 0, 280}) + "<FF>"};
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(Lines(lines.end() - long(tail.size()), lines.end()), tail);
}

// Page breaks: a heading after every 40th record, a dash rule after every
// 5th but the last, and the sub-totals on a page of their own when the
// page is too full for them.
TEST_F(JournalReportsTest, DailyReportBreaksPagesAndPlacesTheSubTotals) {
  struct Case {
    int records;
    int side;
    bool closingRule;   // the double rule after the last record
    bool subTotalPage;  // the sub-totals start a new page
  };
  const Case cases[] = {{45, 0, true, false}, {25, 0, true, true}, {25, 1, true, false},
                        {39, 0, false, false}, {0, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, side " + std::to_string(c.side));
    std::vector<Bytes> records;
    for (int i = 1; i <= c.records; ++i) {
      records.push_back(Record(1, std::to_string(1000 + i), "", "", 9, {0, 1, 0, 0, 0, 0, 0, 1}));
    }
    const std::string prefix = c.side == 1 ? "PY" : "RC";
    dir.Write(prefix + "122126.VMA", Join(records));
    ReportOn(c.side);
    p.Keys({"Enter"});
    Run(PrintDailyReport);
    const Lines lines = SplitLines(Filed(prefix + "122126.TXT"));

    // Walk the entries: after each, what follows it.
    size_t at = 8;
    for (int i = 1; i <= c.records; ++i) {
      ASSERT_LT(at, lines.size());
      EXPECT_EQ(lines[at].substr(11, 4), std::to_string(1000 + i));
      ++at;
      if (i % 40 == 0) {
        EXPECT_EQ(lines[at], "<FF>");  // the new page's heading follows
        at += 8;
      } else if (i % 5 == 0 && i < c.records) {
        EXPECT_EQ(lines[at], std::string(131, '-'));
        ++at;
      }
    }
    if (c.closingRule) {
      EXPECT_EQ(lines[at], std::string(131, '='));
      ++at;
    }
    if (c.subTotalPage) {
      EXPECT_EQ(lines[at], "<FF>");
      at += 8;
    } else {
      EXPECT_EQ(lines[at], "");
      EXPECT_EQ(lines[at + 1], "");
      at += 2;
    }
    EXPECT_EQ(lines[at].substr(0, 21), "Sub Totals - Payment ");
    EXPECT_EQ(lines.back(), "Totals" + std::string(34, ' ') +
                                Columns({0, double(c.records), 0, 0, 0, 0, 0, double(c.records)}) + "<FF>");
  }
}

// The date field is used as typed: its 6th and 3rd characters go, and what
// is left names the journal, unless it would not stay a plain file name.
TEST_F(JournalReportsTest, TypedDateNamesTheJournalAsTyped) {
  EXPECT_EQ(DailyReportBaseName(0, "12-21-26"), "RC122126");
  EXPECT_EQ(DailyReportBaseName(1, "12-21-26"), "PY122126");
  EXPECT_EQ(DailyReportBaseName(0, "1-2-26"), "RC1--2");
  EXPECT_EQ(DailyReportBaseName(0, "12"), "RC12");

  dir.Write("RC1--2.VMA", Join({PaymentRecord(8, "0001", 1.00)}));
  ReportOn(0);
  p.Keys({"Ctrl-Y"});
  p.Type("1-2-26");
  p.Keys({"Enter"});
  Run(PrintDailyReport);
  const Lines lines = SplitLines(Filed("RC1--2.TXT"));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[3], std::string(49, ' ') + "Daily Receipts Report for 1-2-26");
}

TEST_F(JournalReportsTest, DailyReportRefusesMissingJournalsAndNamesThatLeaveTheDirectory) {
  // A journal outside the company directory that the typed text would reach.
  std::filesystem::create_directory(dir.File("RCa"));
  dir.Write("RCa/cde.VMA", Join({PaymentRecord(8, "0001", 1.00)}));
  dir.Write("RC1X2126.VMA", Join({PaymentRecord(8, "0001", 1.00)}));  // what "?" could match
  for (const std::string typed : {"12-20-26", "a/b/c/de", "1?-21-26"}) {
    SCOPED_TRACE(typed);
    p.messageRows.clear();
    ReportOn(0);
    p.Keys({"Ctrl-Y"});
    p.Type(typed);
    p.Keys({"Enter", "Enter"});  // the second key closes the message
    Run(PrintDailyReport);
    EXPECT_TRUE(p.Showed(msg::kFileNotFound));
  }
  // Nothing was filed.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".TXT") << entry.path();
  }
}

TEST_F(JournalReportsTest, EscapeAtTheDateAndAClerkPrintNothing) {
  dir.Write("RC122126.VMA", Join({PaymentRecord(8, "0001", 1.00)}));
  ReportOn(0);
  p.Keys({"Esc"});
  Run(PrintDailyReport);
  EXPECT_FALSE(dir.Exists("RC122126.TXT"));

  g_status.accessLevel = kClerk;
  for (auto report : {PrintDailyReport, PrintPeriodReport, PrintAccountReport}) {
    p.messageRows.clear();
    p.Keys({"Enter"});
    Run(report);
    EXPECT_TRUE(p.Showed(msg::kManagerRequired));
  }
  EXPECT_FALSE(dir.Exists("RC122126.TXT"));
}

// A printer that runs out of paper part-way, with the retry refused: the
// report stops where it was, without its closing lines.
TEST_F(JournalReportsTest, PrinterFailureStopsTheDailyReport) {
  std::vector<Bytes> records;
  for (int i = 1; i <= 12; ++i) {
    records.push_back(Record(1, std::to_string(2000 + i), "", "", 9, {0, 1, 0, 0, 0, 0, 0, 1}));
  }
  dir.Write("RC122126.VMA", Join(records));
  ReportOn(0);
  g_state.printDestination = 0;
  p.ports()[0].failAfter = 1500;
  p.Keys({"Enter", "N"});
  Run(PrintDailyReport);
  EXPECT_TRUE(p.Showed(msg::kPrinterError));
  const std::string printed = p.ports()[0].printed;
  EXPECT_EQ(printed.size(), 1500u);
  EXPECT_NE(printed.find("2005"), std::string::npos);
  EXPECT_EQ(printed.find("2012"), std::string::npos);
  EXPECT_NE(g_print.abortFlag, 0);
}

// A journal that opens but does not read asks to try again: Y reads it
// whole again, anything else files nothing.
TEST_F(JournalReportsTest, ReadErrorOfTheJournalAsksToTryAgain) {
  dir.Write("RC122126.VMA", Join({PaymentRecord(8, "0001", 1.00), PaymentRecord(9, "0002", 2.00)}));
  for (const std::string answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    std::remove(dir.File("RC122126.TXT").c_str());
    p.messageRows.clear();
    int reads = 0;
    p.disk().SetFault([&reads](platform::DiskOp op, const std::string& name) {
      return op == platform::DiskOp::Read && name.find("RC122126.VMA") != std::string::npos && reads++ == 0
                 ? platform::kIoReadError
                 : 0;
    });
    ReportOn(0);
    p.Keys({"Enter", answer});
    Run(PrintDailyReport);
    EXPECT_TRUE(p.Showed(msg::kDiskError));
    if (answer == "Y") {
      const Lines lines = SplitLines(Filed("RC122126.TXT"));
      ASSERT_GT(lines.size(), 10u);
      EXPECT_EQ(lines[8].substr(37, 4), "0001");
      EXPECT_EQ(lines[9].substr(37, 4), "0002");
      EXPECT_EQ(lines[10], std::string(131, '='));
    } else {
      EXPECT_FALSE(dir.Exists("RC122126.TXT"));
    }
  }
}

TEST_F(JournalReportsTest, PromptsStandInTheCentreWindow) {
  struct Case {
    void (*report)();
    int side;
    bool orders;
    std::vector<std::string> keys;
    std::string shown;  // rows 13|14 at the last key read
  };
  const std::string blank(30, ' ');
  const std::string dots(5, '\xFA');
  const Case cases[] = {
      {PrintDailyReport, 0, false, {"Esc"}, "   Date (mm-dd-yy) 12-21-26   |" + blank},
      {PrintPeriodReport, 1, false, {"Esc"}, "       Year to Print 26       |" + blank},
      {PrintPeriodReport, 0, false, {"Enter", "Esc"},
       "       Year to Print 26       |      Quarter to Print 4      "},
      {PrintAccountReport, 0, false, {"Esc"}, "       Customer #" + dots + "        |" + blank},
      {PrintAccountReport, 1, false, {"Esc"}, "       Supplier #" + dots + "        |" + blank},
      {PrintAccountReport, 1, true, {"Esc"}, "       Year to Print 26       |" + blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    p.promptRows.clear();
    ReportOn(c.side);
    g_reportsMenu.purchaseOrder = c.orders;
    for (const auto& key : c.keys) p.Press(key);
    Run(c.report);
    ASSERT_EQ(p.promptRows.size(), c.keys.size());
    // What the last question showed.
    EXPECT_EQ(p.promptRows.back(), c.shown);
  }
}

// --- Quarterly and yearly reports ---

TEST_F(JournalReportsTest, QuarterlyReportListsItsMonthsAndTheQuarterSums) {
  On(3, 15);
  Document(0, 1, "", "900", 1, {0, 999, 0, 0, 0, 0, 0, 999});  // first quarter: not listed
  On(4, 2);
  Document(0, 1, "", "901", 1, {0, 100, 0, 0, 0, 0, 10, 110});
  On(4, 10);
  Payment(0, 1, 77, 40.00);
  On(5, 5);
  Document(0, 2, "", "902", 2, {0, 200, 0, 0, 50, 0, 25, 275});
  On(5, 6);
  Document(0, 3, "", "903", 2, {0, 20, 0, 0, 0, 0, 0, 20});
  On(6, 30);
  Document(0, 6, "", "904", 3, {0, 60, 0, 0, 0, 0, 6, 66});
  Document(0, 4, "", "905", 3, {0, 15, 0, 0, 0, 0, 0, 15});
  ReportOn(0);
  p.Keys({"Enter"});  // year 26 as offered
  p.Type("2");        // over the current quarter, 4
  p.Keys({"Enter"});
  Run(PrintPeriodReport);
  ExpectGolden("TOTR26-2.TXT", "journal_quarter_receipts.txt");
}

TEST_F(JournalReportsTest, YearlyReportHasTwelveMonthsAYearBlockAndHalfYearPages) {
  On(1, 10);
  Document(1, 2, "", "1", 4, {0, 10, 0, 0, 0, 0, 0, 10});
  On(6, 10);
  Document(1, 2, "", "2", 4, {0, 20, 0, 0, 0, 0, 0, 20});
  Payment(1, 4, 12, 5.00);
  On(12, 1);
  Document(1, 4, "", "3", 4, {0, 4, 0, 0, 0, 0, 0, 4});
  ReportOn(1);
  p.Keys({"Enter"});
  p.Type("0");
  p.Keys({"Enter"});
  Run(PrintPeriodReport);
  const Lines lines = SplitLines(Filed("TOTP26.TXT"));
  const Lines heading =
      Heading(std::string(51, ' ') + "Yearly Payables Report for '26", Fitted("     Transaction", 41));
  ASSERT_GE(lines.size(), heading.size());
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8), heading);

  // Each block: five class lines, a dash rule, the totals line and the
  // double rule; a new page after June and after December.
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                "Aug", "Sep", "Oct", "Nov", "Dec", "Yr "};
  size_t at = 8;
  for (int m = 0; m < 13; ++m) {
    SCOPED_TRACE(months[m]);
    ASSERT_LT(at + 8, lines.size());
    EXPECT_EQ(lines[at], "      Payment " + Money(m == 5 || m == 12 ? 5 : 0, 20));
    EXPECT_EQ(lines[at + 5], std::string(131, '-'));
    const double net = m == 0 ? 10 : m == 5 ? 20 : m == 11 ? -4 : m == 12 ? 26 : 0;
    EXPECT_EQ(lines[at + 6],
              std::string(" ") + months[m] + "  Totals" + std::string(28, ' ') +
                  Columns({0, net, 0, 0, 0, 0, 0, net}));
    EXPECT_EQ(lines[at + 7], std::string(131, '='));
    at += 8;
    if (m == 5 || m == 11) {
      EXPECT_EQ(lines[at], "<FF>");
      at += 8;
    }
  }
  // The year's Credit line holds the December credit.
  EXPECT_EQ(lines[at - 8 + 4], "      Credit  " + std::string(26, ' ') + Columns({0, 4, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(lines.back(), "<FF>");
  EXPECT_EQ(at + 1, lines.size());
}

TEST_F(JournalReportsTest, PeriodReportRefusesAQuarterAboveFourAndAMissingYear) {
  On(2, 1);
  Document(0, 1, "", "1", 4, {0, 10, 0, 0, 0, 0, 0, 10});
  ReportOn(0);
  const int beeps = p.beeps();
  p.Keys({"Enter"});
  p.Type("7");  // refused, asked again
  p.Keys({"Enter"});
  p.Type("1");
  p.Keys({"Enter"});
  Run(PrintPeriodReport);
  EXPECT_GT(p.beeps(), beeps);
  const Lines lines = SplitLines(Filed("TOTR26-1.TXT"));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[3], std::string(50, ' ') + "Quarterly Receipts Report for '26");
  const std::string title = std::string(56, ' ') + "First Quarter Totals";
  EXPECT_NE(std::find(lines.begin(), lines.end(), title), lines.end());

  // No totals for 1925/2025.
  p.Keys({"Ctrl-Y"});
  p.Type("25");
  p.Keys({"Enter", "Enter", "Enter"});
  Run(PrintPeriodReport);
  EXPECT_TRUE(p.Showed(msg::kFileNotFound));
  EXPECT_FALSE(dir.Exists("TOTR25-4.TXT"));

  // Esc at the quarter.
  p.Keys({"Enter", "Esc"});
  Run(PrintPeriodReport);
  EXPECT_FALSE(dir.Exists("TOTR26-4.TXT"));
}

// --- Account and purchase-order reports ---

TEST_F(JournalReportsTest, AccountReportListsTheAccountsEntriesOfEveryDay) {
  On(12, 20);
  Document(0, 2, "JO", "3001", 125, {0, 80, 0, 0, 0, 0, 8, 88});
  Document(0, 2, "JO", "3002", 126, {0, 99, 0, 0, 0, 0, 0, 99});  // another account
  On(12, 21);
  Payment(0, 125, 4321, 88.00);
  Document(0, 4, "AL", "3003", 125, {0, 5, 0, 0, 0, 0, 0, 5});
  Payment(1, 125, 1, 1.00);  // supplier 125: payables, not listed
  dir.Write("RCNOTES.VMA", Join({PaymentRecord(125, "9999", 9.99)}));  // no journal name
  ReportOn(0);
  p.Type("125");
  p.Keys({"Enter"});
  Run(PrintAccountReport);
  ExpectGolden("RC00125.TXT", "journal_account_receipts.txt");
}

TEST_F(JournalReportsTest, AccountReportWithoutEntriesAndWithoutJournals) {
  ReportOn(0);
  p.Type("125");
  p.Keys({"Enter", "Enter"});
  Run(PrintAccountReport);
  EXPECT_TRUE(p.Showed(msg::kNoEntriesFound));
  EXPECT_FALSE(dir.Exists("RC00125.TXT"));

  dir.Write("RC122126.VMA", Join({PaymentRecord(7, "0001", 1.00)}));
  p.Type("125");
  p.Keys({"Enter"});
  Run(PrintAccountReport);
  Lines expected = Heading(std::string(49, ' ') + "Receipts Report for Account #00125",
                           "Trans.     Invoice #  ID     Date    Chk#");
  expected.push_back(std::string(131, '-'));
  expected.push_back("<FF>");
  EXPECT_EQ(SplitLines(Filed("RC00125.TXT")), expected);

  // Esc, or account 0, ends before anything.
  for (const std::string key : {"Esc", "0"}) {
    if (key == "0") {
      p.Type("0");
      p.Keys({"Enter"});
    } else {
      p.Keys({"Esc"});
    }
    Run(PrintAccountReport);
  }
}

TEST_F(JournalReportsTest, AccountReportBreaksThePageAfter45Entries) {
  std::vector<Bytes> first, second;
  for (int i = 1; i <= 30; ++i) first.push_back(PaymentRecord(5, std::to_string(1000 + i), 1.00));
  for (int i = 31; i <= 46; ++i) second.push_back(PaymentRecord(5, std::to_string(1000 + i), 1.00));
  dir.Write("PY010126.VMA", Join(first));
  dir.Write("PY010226.VMA", Join(second));
  ReportOn(1);
  p.Type("5");
  p.Keys({"Enter"});
  Run(PrintAccountReport);
  const Lines lines = SplitLines(Filed("PY00005.TXT"));
  const Lines heading = Heading(std::string(49, ' ') + "Payables Report for Account #00005",
                                "Trans.     Payable #  ID     Date    Chk#");
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8), heading);
  size_t at = 8;
  for (int i = 1; i <= 46; ++i) {
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at].substr(27, 14), std::string(i <= 30 ? "01-01-26" : "01-02-26") + "  " +
                                            std::to_string(1000 + i));
    ++at;
    if (i == 45) {
      EXPECT_EQ(lines[at], std::string(131, '='));
      EXPECT_EQ(lines[at + 1], "<FF>");
      at += 9;
    } else if (i % 5 == 0) {
      EXPECT_EQ(lines[at], std::string(131, '-'));
      ++at;
    }
  }
  EXPECT_EQ(Lines(lines.begin() + long(at), lines.end()), Lines({std::string(131, '-'), "<FF>"}));
}

TEST_F(JournalReportsTest, PurchaseOrderReportListsTheYearsOrders) {
  On(3, 4, 2025);
  Document(1, 10, "old", "4999", 42, {0, 1, 0, 0, 0, 0, 0, 1}, true);  // last year
  On(3, 4);
  Document(1, 10, "bob", "5001", 42, {0, 120, 0, 30, 0, 0, 0, 150}, true);
  On(11, 30);
  Document(1, 10, "", "5002", 7, {0, 0, 64.5, 0, 0, 0, 0, 64.5}, true);
  ReportOn(1);
  g_reportsMenu.purchaseOrder = true;
  p.Keys({"Enter"});
  Run(PrintAccountReport);
  ExpectGolden("PO26.TXT", "journal_orders.txt");

  // A year without orders.
  g_reportsMenu.purchaseOrder = true;
  p.Keys({"Ctrl-Y"});
  p.Type("24");
  p.Keys({"Enter", "Enter"});
  Run(PrintAccountReport);
  EXPECT_TRUE(p.Showed(msg::kNoEntriesFound));
}

}  // namespace
}  // namespace vma
