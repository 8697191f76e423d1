// The account reports A to F as they reach the printer: the customer list
// and the aging report of a few accounts line by line, the account summary
// with a disbursement type, page breaks, the year-end reset, the group
// filter, return and mailing labels from the shipped templates, form
// letters with the paper pause, a missing template, and Esc at each prompt.
#include "reports/account_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "invoice/template_merge.h"
#include "print/print_stream.h"
#include "reports/reports_menu.h"

namespace vma::test {
namespace {

// An account with the fields the lists print.
struct Contact {
  // The number, the group, the four amounts by age and the credit limit sit in spec, after the
  // name: {"SMITH HARDWARE", 1, 2, 0, 10, 20, -5, 1000} is account 1 of group 2 with 0 due, 10 at
  // 30 days, 20 at 60, -5 beyond and a limit of 1000.
  AccountSpec spec{};
  // The tests fill these by position, so their order matters: seven empty strings before "B-100"
  // bring it to assigned.
  std::string name2{}, street1{}, city1{}, phone1{}, street2{}, city2{}, phone2{}, assigned{};
  double interest = 0;
};

// Each text field takes one byte more than its width, which gives the next offset: 39 + 38 + 1 =
// 78, and 156 + 24 + 1 = 181.
std::vector<uint8_t> ContactBytes(const Contact& c) {
  std::vector<uint8_t> r = AccountBytes(c.spec);
  PutShort(r, 39, 38, c.name2);
  PutShort(r, 78, 38, c.street1);
  PutShort(r, 117, 38, c.city1);
  PutShort(r, 156, 24, c.phone1);
  PutShort(r, 181, 38, c.street2);
  PutShort(r, 220, 38, c.city2);
  PutShort(r, 259, 24, c.phone2);
  // With no assigned number the bytes from AccountBytes stay as they are.
  if (!c.assigned.empty()) PutShort(r, 302, 10, c.assigned);
  PutReal(r, 438, c.interest);
  return r;
}

// The lines of a printout, CR LF ends taken off and trailing blanks dropped.
std::string Lines(const std::string& printed) {
  std::istringstream in(printed);
  std::string out, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

// The printout lines as they were printed, blanks kept.
std::vector<std::string> RawLines(const std::string& printed) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Text after the last CR LF is left out, which drops the closing bytes of a printout.
  for (size_t end; (end = printed.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(printed.substr(at, end - at));
  return lines;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search moves on by one character, so overlapping matches count too: "--" is found twice in
  // "---".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string ShippedTemplate(const std::string& name) {
  // Binary mode keeps the line ends as shipped. A template that cannot be opened gives an empty
  // string, not an error.
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The three bytes that close a report: form feed, 0x12 and a zero. The zero is added as a counted
// character, since a string literal taken without a length would stop at it. Tests that count form
// feeds must allow for the one in here.
const std::string kEndPrintout = std::string("\f\x12", 2) + std::string(1, '\0');

// A test writes its account files, calls Start to load them and show the panel, then Run to answer
// the prompts and get the printed text. Showed and MessagesShown look back at the screens that the
// platform recorded on the way.
class AccountListsTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // The lists, the menu and the configuration live in globals that outlast a test, so they are
    // put back here. With archiving off and destination 0 the reports go to the port, where Run
    // picks them up.
    ResetAccountListState();
    ResetReportsMenuState();
    g_config.diskArchiving = 0;
    g_config.formLetterPause = 0;
    g_state.printDestination = 0;
  }

  void WriteContacts(int side, const std::vector<Contact>& contacts, const std::vector<int16_t>& key) {
    // A blank record comes first, so the contacts become records 1, 2, 3 in the order given.
    std::vector<uint8_t> file = BlankRecordBytes();
    for (const auto& c : contacts) {
      auto r = ContactBytes(c);
      file.insert(file.end(), r.begin(), r.end());
    }
    dir.Write(side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA", file);
    // The key holds record numbers in name order, with record 0, the non-active account, in front.
    // An empty key writes no key file.
    if (!key.empty()) dir.Write(side == 1 ? "SUPPLIER.KEY" : "CUSTOMER.KEY", KeyBytes(key));
  }

  // Loads both sides, puts the main screen up on the side and selects a
  // position of the account panel.
  void Start(int side, int selected = 0) {
    Load(side);
    MainScreenUp();
    Select(selected);
  }

  // Runs the report of a letter with the keys given; what LPT1 got.
  std::string Run(char letter, const std::vector<std::string>& keys) {
    // A fresh port makes the result the text of this run alone. The recorded screens are not
    // cleared, so Showed also finds what an earlier run of the same test put up.
    p->ports()[0] = platform::ScriptedPort{};
    // A run that was stopped leaves the flag set, as the missing template test shows, and it must
    // not carry over into this one.
    g_print.abortFlag = 0;
    g_print.lineWidth = 80;
    // The keys are queued before the report starts, since PrintAccountList reads them at its
    // prompts and returns when it is done.
    for (const auto& k : keys) Keys({k});
    PrintAccountList(letter);
    return p->ports()[0].printed;
  }

  // Three customers: file order Smith, Adams, Jones.
  void ThreeCustomers() {
    Contact smith{{"SMITH HARDWARE", 1, 2}, "Attn: Bob Smith", "12 Oak Street",
                  "Springfield, IL 62701",  "(217) 555-0101",  "PO Box 9",
                  "Springfield, IL 62705",  "(217) 555-0102"};
    Contact adams{{"ADAMS SUPPLY", 2, 0}, "", "1 Elm Road", "Dover, DE 19901", "(302) 555-0199"};
    Contact jones{{"JONES & CO", 15, 7}, "", "77 Bay Ave", "Bayside, NY 11361"};
    // In name order Adams is record 2, Jones 3 and Smith 1. Panel positions follow this key, so
    // Select(3) is Smith although his record is the first.
    WriteContacts(0, {smith, adams, jones}, {0, 2, 3, 1});
  }

  // Two customers with amounts; today is in March.
  void AgedCustomers() {
    Contact smith{{"SMITH HARDWARE", 1, 2, 0, 10, 20, -5, 1000}};
    // The 50 belongs to January, so in March Smith has a year figure but 0.00 for the month.
    smith.spec.months[0] = 50;
    smith.spec.year = 50;
    // Interest is set so that the year-end reset has something to clear there.
    smith.interest = 3.5;
    Contact adams{{"ADAMS SUPPLY", 2, 0, 120.50, 30, 0, 0, 500}};
    adams.spec.months[0] = 105.50;
    adams.spec.months[2] = 75.25;
    // The year is the sum of the months given: 105.50 + 75.25 = 180.75.
    adams.spec.year = 180.75;
    WriteContacts(0, {smith, adams}, {0, 2, 1});
  }

  // True when a screen shown at a key read or a presentation held the text.
  bool Showed(const std::string& text) const {
    auto holds = [&](const Screen& s) {
      // Rows are searched one at a time, so a text that runs over two rows is not found.
      for (int row = 1; row <= 25; ++row)
        if (RecordingPlatform::TextOf(s, row, 1, 80).find(text) != std::string::npos) return true;
      return false;
    };
    for (const auto& s : p->seen)
      if (holds(s.screen)) return true;
    for (const auto& s : p->presented)
      if (holds(s)) return true;
    return false;
  }
  int MessagesShown(int n) const {
    int count = 0;
    // This counts key reads and not messages: one that stays up for two key reads counts twice.
    // The row must match the message over its full width.
    for (const auto& s : p->seen)
      count += RecordingPlatform::TextOf(s.screen, 13, 18, kMessageWidth) == MessageText(n);
    return count;
  }
};

// The list follows the key and not the file, and leaves out the non-active account, which the
// aging report does print. A missing second name or phone keeps its blank line, so the entries are
// equally tall.
TEST_F(AccountListsTest, CustomerListPrintsBothAddressesInNameOrder) {
  ThreeCustomers();
  Start(0);
  const std::string printed = Run('B', {"Enter"});
  // The closing bytes are cut off before the comparison. The line break right after the opening of
  // the raw string stands for the blank line that starts the page.
  EXPECT_EQ(Lines(printed.substr(0, printed.size() - kEndPrintout.size())), R"(
Your Company Name                                                       03-14-26

#00                        Customer Information Report

================================================================================
               Address #1                              Address #2
================================================================================
ADAMS SUPPLY                            Group #00                    Acct #00002

1 Elm Road
Dover, DE 19901
(302) 555-0199
--------------------------------------------------------------------------------
JONES & CO                              Group #07                    Acct #00015

77 Bay Ave
Bayside, NY 11361

--------------------------------------------------------------------------------
SMITH HARDWARE                          Group #02                    Acct #00001
Attn: Bob Smith
12 Oak Street                           PO Box 9
Springfield, IL 62701                   Springfield, IL 62705
(217) 555-0101                          (217) 555-0102
--------------------------------------------------------------------------------
)");
  EXPECT_TRUE(printed.ends_with("-\r\n" + kEndPrintout));
  // The first column is filled to 40 even when the second is empty.
  const auto raw = RawLines(printed);
  // Lines drops trailing blanks, so the padding can be checked on the raw lines alone: 10
  // characters of street and 30 blanks make 40.
  EXPECT_EQ(raw[10], "1 Elm Road" + std::string(30, ' '));
  EXPECT_EQ(raw[8].size(), 80u);
  // The panel's selection is back where it was.
  EXPECT_EQ(SelectedAccountPosition(), 0);

  // The same report filed to disk.
  g_state.printDestination = kPrintToDisk;
  // Filed to disk, the report must leave the port empty, and the file must equal the printout byte
  // for byte, closing bytes included.
  EXPECT_EQ(Run('B', {"Enter"}), "");
  CloseDiskFile();
  EXPECT_EQ(dir.ReadText("CUSTOMER.TXT"), printed);
  bool filing = false;
  for (const auto& s : p->presented)
    filing |= RecordingPlatform::TextOf(s, 13, 30, 22) == "Filing to CUSTOMER.TXT";
  EXPECT_TRUE(filing);
}

// Enter takes all groups and N declines the reset. The totals add up by column: 30 + 10 = 40.00 at
// 30 days, 150.50 + 25.00 = 175.50 in all, 180.75 + 50.00 = 230.75 for the year. The credit limits
// are not added up.
TEST_F(AccountListsTest, AgingReportPrintsCompressedLinesAndColumnTotals) {
  AgedCustomers();
  Start(0);
  const std::string printed = Run('A', {"Enter", "N"});
  // The report opens with two bytes, 0x0f and a zero, which are cut off below together with the
  // closing three.
  ASSERT_TRUE(printed.starts_with(std::string("\x0f", 1) + std::string(1, '\0')));
  ASSERT_TRUE(printed.ends_with("\r\n" + kEndPrintout));
  EXPECT_EQ(Lines(printed.substr(2, printed.size() - 2 - kEndPrintout.size())), R"(
Your Company Name                                                                                                          03-14-26

#00                                                     Customer Aging Report

===================================================================================================================================
Acct #               Customer Name                   Due        30        60        90+     Total     Limit   Month/Date  Year/Date
===================================================================================================================================
00000       ***    Non-Active Account    ***                                                                       0.00        0.00
00002    ADAMS SUPPLY                               120.50     30.00      0.00      0.00    150.50    500.00      75.25      180.75
00001    SMITH HARDWARE                               0.00     10.00     20.00     -5.00     25.00   1000.00       0.00       50.00
-----------------------------------------------------------------------------------------------------------------------------------
Customer Information Totals                         120.50     40.00     20.00     -5.00    175.50                75.25      230.75
)");
  EXPECT_TRUE(Showed("Reset for new year (Y/N)?"));
}

TEST_F(AccountListsTest, YearEndResetClearsTheYearOfEveryAccountAndGroup) {
  AgedCustomers();
  Start(0);
  // The group's year total must be above zero beforehand, or finding it zero after the reset would
  // prove nothing.
  ASSERT_GT(GroupTotalsOf(0, 0)[12].ToDouble(), 0.0);
  Run('A', {"Enter", "Y"});
  const auto file = dir.Read("CUSTOMER.VMA");
  // Records are 450 bytes long and record 0 is the blank one, so account r starts at 450 * r. The
  // span from 360 to 443 is 84 bytes, or 14 reals of six bytes: twelve months, the year and the
  // interest.
  for (int r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    // Months, year and interest are zero; the amounts due are kept.
    for (int offset = 360; offset < 444; ++offset) EXPECT_EQ(file[size_t(450 * r + offset)], 0) << offset;
  }
  // Record 2 is Adams with 120.50 due; offset 336 lies ahead of the cleared span and must keep its
  // value.
  EXPECT_NE(file[450 * 2 + 336], 0);
  for (int g = 0; g < kGroupCount; ++g)
    for (const Real48& value : GroupTotalsOf(0, g)) EXPECT_EQ(value.ToDouble(), 0.0);

  // A second report shows the effect as a user would see it: the totals and limits are unchanged,
  // the month and year columns read 0.00.
  const std::string again = Lines(Run('A', {"Enter", "N"}));
  EXPECT_NE(again.find("   150.50    500.00       0.00        0.00\n"), std::string::npos) << again;
  EXPECT_NE(again.find("    25.00   1000.00       0.00        0.00\n"), std::string::npos) << again;
}

// A spooler or a CUPS queue takes the report whole at its end: the year is
// reset only once the report has gone through, never for a report the port
// failed and the user gave up.
TEST_F(AccountListsTest, YearEndResetWaitsUntilTheReportHasGoneThrough) {
  // The last key answers the printer error: N gives the report up, Y tries again. The account
  // files are written anew for both passes, because the Y pass resets them.
  for (const char* answer : {"N", "Y"}) {
    SCOPED_TRACE(answer);
    AgedCustomers();
    Start(0);
    const auto before = dir.Read("CUSTOMER.VMA");
    const double groupYear = GroupTotalsOf(0, 0)[12].ToDouble();
    auto& port = p->ports()[0];
    // The port is set up here and not through Run, which would replace it and lose the failure
    // planned for the first job.
    port = platform::ScriptedPort{};
    port.jobFailures = 1;
    port.problem = "LPT1: exit status 1";
    // Cleared so that MessagesShown below counts the printer errors of this pass alone.
    p->seen.clear();
    g_print.abortFlag = 0;
    g_print.lineWidth = 80;
    Keys({"Enter", "Y", answer});  // all groups, reset, the printer error
    PrintAccountList('A');
    CloseDiskFile();
    EXPECT_EQ(MessagesShown(msg::kPrinterError), 1);
    if (answer[0] == 'N') {
      // Given up, the report has left no job behind, and neither the file nor the group total has
      // changed, although the reset was answered with Y.
      EXPECT_TRUE(port.jobs.empty());
      EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
      EXPECT_EQ(GroupTotalsOf(0, 0)[12].ToDouble(), groupYear);
    } else {
      // The second try goes through as one job, and the year is cleared after it.
      ASSERT_EQ(port.jobs.size(), 1u);
      EXPECT_NE(port.jobs[0].find("SMITH HARDWARE"), std::string::npos);
      const auto file = dir.Read("CUSTOMER.VMA");
      // Record 2 is Adams, who had figures for January, March and the year to lose.
      for (int offset = 360; offset < 444; ++offset) EXPECT_EQ(file[size_t(450 * 2 + offset)], 0) << offset;
      EXPECT_EQ(GroupTotalsOf(0, 0)[12].ToDouble(), 0.0);
    }
  }
}

// With a group chosen, the report holds neither the other groups nor the non-active account. No
// answer for the reset is queued, and the file must stay as it was.
TEST_F(AccountListsTest, GroupFilterListsOneGroupAndNeverAsksToResetTheYear) {
  AgedCustomers();
  // The name is padded to 15 characters. Its six trailing blanks are the 6 in the gap of 6 + 37
  // expected before the title.
  g_groups.tables[0][2].name.Set("Wholesale      ");
  Start(0);
  const auto before = dir.Read("CUSTOMER.VMA");
  const std::string printed = Lines(Run('A', {"2", "Enter"}));
  EXPECT_FALSE(Showed("Reset for new year"));
  EXPECT_TRUE(Showed("02 Wholesale"));
  EXPECT_NE(printed.find("\n#02 Wholesale" + std::string(6 + 37, ' ') + "Customer Aging Report\n"),
            std::string::npos);
  EXPECT_NE(printed.find("00001    SMITH HARDWARE"), std::string::npos);
  EXPECT_EQ(printed.find("ADAMS SUPPLY"), std::string::npos);
  EXPECT_EQ(printed.find("Non-Active"), std::string::npos);
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
}

TEST_F(AccountListsTest, AccountSummaryWithTypeFilterListsOnlyThatType) {
  // Group 2 is not given a type here and prints as Expense. That leaves Zenith and Bolt for the
  // type "e", while Acme is an asset and Lease a liability.
  g_groups.tables[1][1].type = 'A';
  g_groups.tables[1][3].type = 'L';
  Contact zenith{{"ZENITH PARTS", 1, 2}};
  Contact acme{{"ACME TOOLS", 2, 1, 50}};
  Contact bolt{{"BOLT WORKS", 3, 2, 245.10}, "", "", "", "", "", "", "", "B-100"};
  bolt.spec.months[2] = 12;
  bolt.spec.year = 99.90;
  Contact lease{{"LEASE CO", 4, 3, 10}};
  WriteContacts(1, {zenith, acme, bolt, lease}, {0, 2, 3, 4, 1});
  Start(1);
  // Enter takes all groups and the small e picks the type. The totals cover the two suppliers
  // listed: the 50 owed to Acme and the 10 to Lease are not in the 245.10.
  const std::string printed = Run('A', {"Enter", "e"});
  EXPECT_FALSE(Showed("Reset for new year"));
  EXPECT_TRUE(Showed(" Disb. Type "));
  EXPECT_EQ(Lines(printed.substr(2, printed.size() - 2 - kEndPrintout.size())), R"(
Your Company Name                                                                                                          03-14-26

Expenses                                               Supplier Account Summary

===================================================================================================================================
Acct #               Supplier Name                          Assigned #          Owed         Month/Date  Year/Date         Type
===================================================================================================================================
00003    BOLT WORKS                                         B-100              245.10           12.00       99.90        Expense
00001    ZENITH PARTS                                                            0.00            0.00        0.00        Expense
-----------------------------------------------------------------------------------------------------------------------------------
Supplier Account Summary Totals                                                245.10           12.00       99.90
)");

  // Without a type every supplier is listed, with its type.
  const std::string all = Lines(Run('A', {"Enter", "Enter", "N"}));
  EXPECT_NE(all.find("\nComplete" + std::string(11 + 36, ' ') + "Supplier Account Summary\n"),
            std::string::npos);
  EXPECT_NE(all.find("        Asset\n"), std::string::npos);
  EXPECT_NE(all.find("        Liability\n"), std::string::npos);
}

TEST_F(AccountListsTest, PagesBreakAfterFortyAgingLinesAndNineListEntries) {
  // The limits are tried from both sides: 40 aging lines or 9 entries fill a page without starting
  // another, and one more starts the second.
  struct Case {
    char letter;
    int accounts;  // the first ones in group 7, the last in group 3
    int inGroup7;
    std::vector<std::string> keys;
    int formFeeds;         // page breaks + the end of the printout
    int linesBeforeBreak;  // account lines on the first page
  } cases[] = {
      // The non-active account is the first aging line.
      {'A', 40, 40, {"Enter", "N"}, 2, 40},
      {'A', 39, 39, {"Enter", "N"}, 1, 40},
      {'B', 10, 10, {"Enter"}, 2, 9},
      {'B', 9, 9, {"Enter"}, 1, 9},
      // Nine of the group, then one of another: no page of headings only.
      {'B', 10, 9, {"7", "Enter"}, 1, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.accounts));
    std::vector<Contact> contacts;
    for (int i = 1; i <= c.accounts; ++i) {
      // The zero in front of a single digit keeps the names in number order, so the key can simply
      // count up.
      const std::string name = std::string(i < 10 ? "ACCOUNT 0" : "ACCOUNT ") + std::to_string(i);
      contacts.push_back(Contact{{name, uint16_t(i), uint8_t(i <= c.inGroup7 ? 7 : 3)}});
    }
    std::vector<int16_t> key{0};
    for (int i = 1; i <= c.accounts; ++i) key.push_back(int16_t(i));
    WriteContacts(0, contacts, key);
    Start(0);
    const std::string printed = Run(c.letter, c.keys);
    EXPECT_EQ(Count(printed, "\f"), c.formFeeds);
    // There is always a form feed to cut at, since the closing bytes hold one even when the report
    // fits on a page.
    const std::string firstPage = printed.substr(0, printed.find('\f'));
    // Account numbers print with five digits and go up to 40 here, so 000 starts the number on
    // every line counted, the non-active 00000 included.
    EXPECT_EQ(Count(firstPage, c.letter == 'A' ? "\r\n000" : "Acct #000"), c.linesBeforeBreak);
    // Headings come once a page. Each page ends in a form feed, the last one through the closing
    // bytes, so the two counts agree.
    EXPECT_EQ(Count(printed, "Your Company Name"), c.formFeeds);
    if (c.letter == 'A') {
      // One rule goes with five account lines, so 40 lines give 8. With 39 accounts the totals are
      // on this page too, and the rule above them is among the 8.
      EXPECT_EQ(Count(firstPage, "\r\n" + std::string(131, '-')), c.linesBeforeBreak / 5);
    }
    // SetUp runs once for the whole test, so the state that a case loaded is dropped by hand
    // before the next.
    ResetAccountState();
    ResetListPages();
  }
}

TEST_F(AccountListsTest, ReturnLabelsPrintTheOwnerOrTheSelectedAccount) {
  dir.WriteText("RLABELS.TEM", ShippedTemplate("RLABELS.TEM"));
  dir.WriteText("MLABELS.TEM", ShippedTemplate("MLABELS.TEM"));
  ThreeCustomers();
  Start(0, 0);
  const std::string owner =
      "Your Company Name\r\nAttn: Accounts\r\n100 Main Street\r\nYourtown, ST 00000\r\n\r\n\r\n";
  // At position 0 the label carries the owner's address, and the 2 typed gives two copies. A label
  // is six lines: four of address and two blank.
  EXPECT_EQ(Run('C', {"2", "Enter"}), owner + owner);
  EXPECT_TRUE(Showed("Number of Labels"));

  // Position 3 is Smith in name order; with an account selected, the same report prints that
  // account's address.
  Select(3);
  EXPECT_EQ(Run('C', {"1", "Enter"}),
            "SMITH HARDWARE\r\nAttn: Bob Smith\r\n12 Oak Street\r\nSpringfield, IL 62701\r\n\r\n\r\n");
  bool caption = false;
  for (const auto& s : p->presented)
    caption |= RecordingPlatform::TextOf(s, 13, 29, 23) == "Printing Mailing Labels";
  EXPECT_TRUE(caption);
  EXPECT_EQ(SelectedAccountPosition(), 3);

  // No labels, no print.
  EXPECT_EQ(Run('C', {"0", "Enter"}), "");
  EXPECT_EQ(Run('C', {"Esc"}), "");
}

TEST_F(AccountListsTest, MailingLabelsAndCardsPrintOnePerAccountFromTheirTemplates) {
  dir.WriteText("MLABELS.TEM", ShippedTemplate("MLABELS.TEM"));
  dir.WriteText("ROLODEX.TEM", ShippedTemplate("ROLODEX.TEM"));
  ThreeCustomers();
  Start(0, 2);
  // The labels follow the key, whatever account is selected. Adams and Jones have no second name,
  // and the blank line in its place keeps their labels six lines tall like Smith's.
  EXPECT_EQ(Run('D', {"Enter"}),
            "ADAMS SUPPLY\r\n\r\n1 Elm Road\r\nDover, DE 19901\r\n\r\n\r\n"
            "JONES & CO\r\n\r\n77 Bay Ave\r\nBayside, NY 11361\r\n\r\n\r\n"
            "SMITH HARDWARE\r\nAttn: Bob Smith\r\n12 Oak Street\r\nSpringfield, IL 62701\r\n\r\n\r\n");
  // The group filter: Jones alone.
  const std::string card = Run('E', {"7", "Enter"});
  // The number on the card is the group in two digits and the account in five: 07-00015.
  EXPECT_EQ(
      card,
      "JONES & CO\r\n\r\nAcct # 07-00015\r\n\r\n77 Bay Ave\r\nBayside, NY 11361\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  // The runs step through the accounts but put the selection back.
  EXPECT_EQ(SelectedAccountPosition(), 2);
}

TEST_F(AccountListsTest, FormLettersUseTheTypedTemplateAndPauseForPaper) {
  dir.WriteText("MEMO.TEM", "To <NAME1>\r\n\f\r\n");
  ThreeCustomers();
  Start(0, 1);
  g_config.formLetterPause = 1;
  // Paper for the first letter, Esc at the second prompt.
  const std::string printed = Run('F', {"Enter", "m", "e", "m", "o", "Enter", "N", "Enter", "Esc"});
  EXPECT_EQ(printed, "To ADAMS SUPPLY\r\n\f\r\n");
  EXPECT_EQ(MessagesShown(msg::kInsertSheet), 2);
  // The name was typed in small letters and is kept in capitals, both for the next run and for the
  // menu, where it is padded to eight characters.
  EXPECT_EQ(LetterTemplateName(), "MEMO");
  EXPECT_EQ(TemplateSlotName(kSlotLetter), "MEMO");
  EXPECT_EQ(ReportsMenuLabel('F'), "F=Form MEMO    ");

  // A single letter for the selected account, the name kept from before.
  g_config.formLetterPause = 0;
  Select(3);
  // The second Enter takes MEMO again. With the pause off there is no paper prompt, so no key is
  // queued for one.
  EXPECT_EQ(Run('F', {"Enter", "Enter", "y"}), "To SMITH HARDWARE\r\n\f\r\n");

  // A single letter for the non-active account is refused.
  Select(0);
  // The beeps are compared with the count before, since the earlier runs may have added some.
  const int beeps = p->beeps();
  EXPECT_EQ(Run('F', {"Enter", "Enter", "Y"}), "");
  EXPECT_EQ(p->beeps(), beeps + 1);
}

TEST_F(AccountListsTest, MissingTemplateStopsTheRunWithItsName) {
  ThreeCustomers();
  Start(0);
  // No ROLODEX.TEM is written in this test. The first Enter takes all groups, the second answers
  // the message, which waits for a key.
  EXPECT_EQ(Run('E', {"Enter", "Enter"}), "");
  EXPECT_EQ(MessagesShown(msg::kTemplateNotFound), 1);
  EXPECT_TRUE(Showed("ROLODEX.TEM  Cannot Be Located - Press any key"));
  // The flag stays set after the run, which is how a stopped report can be told from one that
  // printed nothing.
  EXPECT_NE(g_print.abortFlag, 0);
}

TEST_F(AccountListsTest, EscAtAnyPromptPrintsNothing) {
  AgedCustomers();
  // One case asks for a disbursement type, which needs the supplier side, so that side gets an
  // account as well.
  WriteContacts(1, {Contact{{"ZENITH PARTS", 1, 2}}}, {0, 1});
  dir.WriteText("LETTER.TEM", "<NAME1>\r\n");
  // The Esc is meant for the prompt named beside the case; the Enter keys before it accept the
  // prompts on the way.
  struct Case {
    int side;
    char letter;
    std::vector<std::string> keys;
  } cases[] = {
      {0, 'A', {"Esc"}},                    // group
      {0, 'A', {"Enter", "Esc"}},           // year-end reset
      {1, 'B', {"Enter", "Esc"}},           // disbursement type
      {0, 'C', {"Esc"}},                    // number of labels
      {0, 'F', {"Enter", "Esc"}},           // template name
      {0, 'F', {"Enter", "Enter", "Esc"}},  // single letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " side " + std::to_string(c.side));
    Start(c.side);
    p->ports()[0] = platform::ScriptedPort{};
    g_print.abortFlag = 0;
    for (const auto& k : c.keys) Keys({k});
    PrintAccountList(c.letter);
    EXPECT_EQ(p->ports()[0].printed, "");
    // No key may be left over: a report that stopped at an earlier prompt would also print
    // nothing, but would leave the Esc unread.
    EXPECT_EQ(p->PendingKeys(), 0u);
    ResetAccountState();
    ResetListPages();
  }
}

}  // namespace
}  // namespace vma::test
