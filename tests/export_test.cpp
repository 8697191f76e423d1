// The export of a company's files: the plain-text accounting journal of a
// small company, the periods and the days a month does not have, amounts of
// any size, CSV quoting and formula guards, the check register's dates as
// typed, and a company left in the middle of a change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "export/company_data.h"
#include "export/csv_tables.h"
#include "export/plain_journal.h"
#include "export/text.h"
#include "harness.h"
#include "storage/disk_change.h"

namespace vma::test {
namespace {

using exporting::CompanyData;
using exporting::Date;
using exporting::DateRange;
using exporting::Side;

// Sets only the name, number and group; every other field keeps the value that Blank() gives it.
// The bytes come from Pack, so a record here has the layout the program itself writes, and records
// can be joined end to end into a file.
std::vector<uint8_t> Account(const std::string& name, uint16_t number, uint8_t group) {
  AccountRecord a = AccountRecord::Blank();
  a.name1.Set(name);
  a.number = number;
  a.group = group;
  std::vector<uint8_t> bytes(kAccountRecordBytes);
  a.Pack(bytes.data());
  return bytes;
}

std::vector<uint8_t> Accounts(std::initializer_list<std::vector<uint8_t>> records) {
  // A nameless record with number 0 goes in front, so the records passed in start at the second
  // place in the file: Accounts({a, b}) is three records long.
  std::vector<uint8_t> file = Account("", 0, 0);
  for (const auto& r : records) file.insert(file.end(), r.begin(), r.end());
  return file;
}

std::vector<uint8_t> Groups(std::initializer_list<std::tuple<int, std::string, char>> named, char type) {
  std::vector<uint8_t> file(kGroupFileBytes);
  // Writes an entry for every group number, named or not. An unnamed group gets 15 blanks and the
  // default type, a named one gets its own letter.
  for (int g = 0; g < kGroupCount; ++g) {
    GroupEntry e;
    e.name.Set(std::string(15, ' '));
    e.type = uint8_t(type);
    for (const auto& [number, name, letter] : named) {
      // The search does not stop at a match, so if a number is listed twice the later name and
      // letter win.
      if (number != g) continue;
      std::string padded = name;
      // resize both pads and cuts: "Stock" gains ten blanks, and a name longer than 15 characters
      // would lose its end.
      padded.resize(15, ' ');
      e.name.Set(padded);
      e.type = uint8_t(letter);
    }
    // The entry's place in the file is its group number; the number itself is not set in the
    // entry. Group 3 therefore starts at 3 * kGroupRecordBytes.
    e.Pack(file.data() + g * kGroupRecordBytes);
  }
  return file;
}

// One journal line in short form. An empty transaction with a filled check is how the payments
// below are written, and account 0 stands for no customer, as in the counter sale.
struct Entry {
  std::string transaction, check, sales;
  int method;
  uint16_t account;
  double total;
};

std::vector<uint8_t> Journal(std::initializer_list<Entry> entries) {
  std::vector<uint8_t> file;
  for (const Entry& e : entries) {
    JournalRecord r;
    r.transaction.Set(e.transaction);
    // The check field does two jobs. Five characters with a dash in the third place, such as
    // "04-01", are stored as an order date; everything else, such as "1041" or an empty text, is
    // stored as a check number. A check number shaped like "12-34" could not be written through
    // this helper.
    if (e.check.size() == 5 && e.check[2] == '-') {
      r.SetOrderDate(e.check);
    } else {
      r.SetCheckNumber(e.check);
    }
    r.salesCode.Set(e.sales);
    r.method = int16_t(e.method);
    r.accountNumber = e.account;
    // Only the total is filled in. The other amounts stay as a new JournalRecord holds them.
    r.amounts[kAmountTotal] = Real48::Of(e.total);
    uint8_t bytes[kJournalRecordBytes];
    r.Pack(bytes);
    file.insert(file.end(), bytes, bytes + kJournalRecordBytes);
  }
  return file;
}

// Two customers in named groups, a counter sale, a supplier of each kind of
// category, and one record of every kind the journals hold.
void WriteCompany(const TempDir& dir) {
  // The second name holds a colon and a semicolon on purpose. The expected journal shows "Ames:
  // Tools, Co": a semicolon can start a comment in this format, while the colon may stay in a
  // description. Its group 12 gets no name in GROUPS.VMA, so its income account is the bare
  // number.
  dir.Write("Customer.VMA", Accounts({Account("Harbor Cafe", 7, 3), Account("Ames: Tools; Co", 9, 12)}));
  dir.Write("GROUPS.VMA", Groups({{0, "Counter", ' '}, {3, "Restaurants", ' '}}, ' '));
  dir.Write("Supplier.VMA", Accounts({Account("Lumber Yard", 2, 1), Account("First Bank", 4, 2),
                                      Account("Power Co", 5, 3)}));
  // The letter decides the branch of the account tree: A gives assets:payables:01 Stock, L gives
  // liabilities:payables:02 Loans and E gives expenses:payables:03 Utilities.
  dir.Write("DISBURSE.VMA", Groups({{1, "Stock", 'A'}, {2, "Loans", 'L'}, {3, "Utilities", 'E'}}, 'E'));
  // The records hold no posting date of their own; the file name gives it, so RC030526 is
  // 2026-03-05. The second record has account 0 and becomes the counter sale in group 00, and the
  // third has no transaction number, so its check number 1041 is shown in the brackets.
  dir.Write("RC030526.VMA", Journal({{"00000101", "", "JK", pay_method::kCharge, 7, 110.00},
                                     {"00000102", "", "", pay_method::kVisa, 0, 21.50},
                                     {"", "1041", "", pay_method::kPayment, 7, 60.00}}));
  // The word "Interest" in the transaction field makes the first record monthly interest with an
  // income account of its own, although its account 0 would otherwise make it a counter sale. The
  // refund and the credit have positive amounts here; the method is what turns the postings round.
  dir.Write("RC040126.VMA", Journal({{"Interest", "", "", pay_method::kCharge, 0, 3.25},
                                     {"00000103", "", "", pay_method::kRefund, 9, 12.00},
                                     {"00000104", "", "", pay_method::kCredit, 9, 5.00}}));
  dir.Write("PY030526.VMA", Journal({{"00000011", "", "", pay_method::kCharge, 2, 400.00},
                                     {"00000012", "", "", pay_method::kCharge, 4, 250.00}}));
  dir.Write("PY040226.VMA", Journal({{"00000013", "", "", pay_method::kCredit, 5, 30.00},
                                     {"", "2001", "", pay_method::kPayment, 2, 400.00}}));
  // The file name gives only the year, 26, so the day comes from the record's order date. The
  // amount 999.00 is used nowhere else, which makes it easy to spot if an order ever slips into
  // the journal.
  dir.Write("PO26.VMA", Journal({{"00000501", "04-01", "", pay_method::kOther, 2, 999.00}}));
  // Named like a journal, but holding no date.
  dir.Write("RC1--2.VMA", Journal({{"00000999", "", "", pay_method::kCash, 0, 1.00}}));
}

// LoadCompany is given no path, so the caller creates and fills a TempDir first. The load is
// tested with EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failed load the text is still written from whatever the company holds.
std::string JournalText(const DateRange& range) {
  CompanyData company;
  std::string problem;
  EXPECT_TRUE(exporting::LoadCompany(&company, &problem)) << problem;
  std::ostringstream out;
  exporting::WritePlainJournal(company, range, out);
  return out.str();
}

TEST(ExportTest, EveryKindOfRecordBecomesOneBalancedTransaction) {
  TempDir dir;
  WriteCompany(dir);
  EXPECT_EQ(JournalText(DateRange{}),
            "; Velmor Accounting: the receivables and payables journals, every day.\n"
            "; 10 transactions, 2026-03-05 to 2026-04-02.\n"
            "; Purchase orders are not postings and are not in this journal.\n"
            "\n"
            "commodity $\n"
            "    format $1,000.00\n"
            "\n"
            "account assets:payables:01 Stock\n"
            "account assets:payables:payment\n"
            "account assets:receivables:charge\n"
            "account assets:receivables:credit\n"
            "account assets:receivables:payment\n"
            "account assets:receivables:refund\n"
            "account assets:receivables:visa\n"
            "account expenses:payables:03 Utilities\n"
            "account income:receivables:00 Counter\n"
            "account income:receivables:03 Restaurants\n"
            "account income:receivables:12\n"
            "account income:receivables:interest\n"
            "account liabilities:payables:02 Loans\n"
            "account liabilities:payables:charge\n"
            "account liabilities:payables:credit\n"
            "\n"
            "2026-03-05 * (00000101) Harbor Cafe\n"
            "    ; invoice, Charge, customer 00007, sales code JK\n"
            "    assets:receivables:charge  $110.00\n"
            "    income:receivables:03 Restaurants  $-110.00\n"
            "\n"
            "2026-03-05 * (00000102) Counter sale\n"
            "    ; invoice, Visa\n"
            "    assets:receivables:visa  $21.50\n"
            "    income:receivables:00 Counter  $-21.50\n"
            "\n"
            "2026-03-05 * (1041) Harbor Cafe\n"
            "    ; payment received, customer 00007\n"
            "    assets:receivables:payment  $60.00\n"
            "    assets:receivables:charge  $-60.00\n"
            "\n"
            "2026-03-05 * (00000011) Lumber Yard\n"
            "    ; payable, Charge, supplier 00002\n"
            "    assets:payables:01 Stock  $400.00\n"
            "    liabilities:payables:charge  $-400.00\n"
            "\n"
            "2026-03-05 * (00000012) First Bank\n"
            "    ; payable, Charge, supplier 00004\n"
            "    liabilities:payables:02 Loans  $250.00\n"
            "    liabilities:payables:charge  $-250.00\n"
            "\n"
            "2026-04-01 * Interest\n"
            "    ; interest charged by the monthly bills\n"
            "    assets:receivables:charge  $3.25\n"
            "    income:receivables:interest  $-3.25\n"
            "\n"
            "2026-04-01 * (00000103) Ames: Tools, Co\n"
            "    ; invoice, Refund, customer 00009\n"
            "    income:receivables:12  $12.00\n"
            "    assets:receivables:refund  $-12.00\n"
            "\n"
            "2026-04-01 * (00000104) Ames: Tools, Co\n"
            "    ; invoice, Credit, customer 00009\n"
            "    income:receivables:12  $5.00\n"
            "    assets:receivables:credit  $-5.00\n"
            "\n"
            "2026-04-02 * (00000013) Power Co\n"
            "    ; payable, Credit, supplier 00005\n"
            "    liabilities:payables:credit  $30.00\n"
            "    expenses:payables:03 Utilities  $-30.00\n"
            "\n"
            "2026-04-02 * (2001) Lumber Yard\n"
            "    ; check paid, supplier 00002\n"
            "    liabilities:payables:charge  $400.00\n"
            "    assets:payables:payment  $-400.00\n");
}

// Whatever the method, even one no screen posts, the income or category
// account moves by what the general ledger adds to its balance (a refund or
// credit takes away, and the payables count the other way), so the two
// agree on any company.
TEST(ExportTest, EveryMethodMovesTheLedgerAccountsAsTheGeneralLedgerCounts) {
  CompanyData company;
  for (Side side : {Side::kReceivables, Side::kPayables}) {
    for (int method = 1; method <= 12; ++method) {
      exporting::JournalEntry e;
      e.side = side;
      e.record.method = int16_t(method);
      e.record.accountNumber = 3;
      e.record.amounts[kAmountTotal] = Real48::Of(10.0);
      const exporting::Transaction t = exporting::TransactionOf(company, e);
      int sign = method == pay_method::kRefund || method == pay_method::kCredit ? -1 : 1;
      if (side == Side::kPayables) sign = -sign;
      const std::string ledger = exporting::GroupAccount(company, e);
      ASSERT_EQ(t.postings.size(), 2u);
      for (const exporting::Posting& p : t.postings) {
        if (p.account == ledger) {
          EXPECT_EQ(-p.amount, exporting::Money::FromCents(sign * 1000)) << int(side) << " method " << method;
        }
      }
      EXPECT_TRUE(t.postings[0].account == ledger || t.postings[1].account == ledger) << method;
    }
  }
}

TEST(ExportTest, APeriodKeepsTheRecordsOfItsDaysAndPurchaseOrdersTakeTheirOwnDate) {
  TempDir dir;
  WriteCompany(dir);
  // The first and last day are the same and the records of that day are still kept, so both ends
  // belong to the period.
  DateRange april{Date{2026, 4, 1}, Date{2026, 4, 1}};
  const std::string text = JournalText(april);
  // The search covers the heading as well, so the period named there must not mention the days
  // left out either.
  EXPECT_EQ(text.find("2026-03-05"), std::string::npos);
  EXPECT_EQ(text.find("2026-04-02"), std::string::npos);
  EXPECT_NE(text.find("2026-04-01 * Interest"), std::string::npos);

  // Loaded a second time because JournalText gives back only the text, while the skipped files and
  // the CSV need the company itself.
  CompanyData company;
  std::string problem;
  ASSERT_TRUE(exporting::LoadCompany(&company, &problem));
  // A file name without a readable date does not make the load fail; the file is left out and its
  // name is noted here.
  EXPECT_EQ(company.skippedFiles, std::vector<std::string>{"RC1--2.VMA"});
  std::ostringstream csv;
  exporting::WriteJournalCsv(company, april, csv);
  // Unlike the plain journal, the CSV does list purchase orders. The date is put together from the
  // year in PO26.VMA and the record's "04-01", so the order falls within the one-day period.
  EXPECT_NE(csv.str().find("2026-04-01,payables,purchase order,PO26.VMA,00000501,,,Other,2,Lumber Yard,,"),
            std::string::npos)
      << csv.str();
}

TEST(ExportTest, TheFirstCommentsGiveTheRangeAskedForAndWhatItHolds) {
  TempDir dir;
  WriteCompany(dir);
  struct Case {
    DateRange range;
    std::string comments;
  };
  const Case cases[] = {
      {DateRange{Date{2026, 1, 1}, Date{2026, 12, 31}},
       "journals, 2026-01-01 to 2026-12-31.\n; 10 transactions, 2026-03-05 to 2026-04-02.\n"},
      {DateRange{Date{2026, 4, 2}, DateRange{}.to},
       "journals, from 2026-04-02.\n; 2 transactions, 2026-04-02 to 2026-04-02.\n"},
      {DateRange{DateRange{}.from, Date{2025, 12, 31}}, "journals, to 2025-12-31.\n; No transactions in that range.\n"},
  };
  for (const Case& c : cases) {
    const std::string text = JournalText(c.range);
    EXPECT_EQ(text.substr(0, text.find("; Purchase orders")),
              "; Velmor Accounting: the receivables and payables " + c.comments);
  }
}

// The general ledger reads the journals of days 1 to 31 of every month, so
// it counts a file named for 30 February in February: the export dates its
// records on the month's last day, after that day's own, in the ledger's
// order, and says so. A name that is no day of any month is left out.
TEST(ExportTest, DaysTheirMonthDoesNotHaveAreDatedItsLastDayAsTheLedgerCountsThem) {
  TempDir dir;
  for (const char* name : {"RC022825.VMA", "RC022925.VMA", "RC023025.VMA", "RC022924.VMA", "RC043126.VMA",
                           "RC003126.VMA", "RC023225.VMA", "PY022825.VMA", "PY023025.VMA"}) {
    dir.Write(name, Journal({{name, "", "", pay_method::kCash, 0, 1.00}}));
  }
  CompanyData company;
  std::string problem;
  ASSERT_TRUE(exporting::LoadCompany(&company, &problem)) << problem;
  std::vector<std::string> order;
  for (const exporting::JournalEntry& e : company.journal) order.push_back(e.date.Iso() + " " + e.file);
  EXPECT_EQ(order, (std::vector<std::string>{"2024-02-29 RC022924.VMA", "2025-02-28 RC022825.VMA",
                                             "2025-02-28 PY022825.VMA", "2025-02-28 RC022925.VMA",
                                             "2025-02-28 RC023025.VMA", "2025-02-28 PY023025.VMA",
                                             "2026-04-30 RC043126.VMA"}));
  EXPECT_EQ(company.skippedFiles, (std::vector<std::string>{"RC003126.VMA", "RC023225.VMA"}));
  ASSERT_EQ(company.redatedFiles.size(), 4u);
  EXPECT_EQ(exporting::RedatedNote(company.redatedFiles[1]),
            "RC023025.VMA is named for 02-30-25, a day February 2025 does not have; the general ledger counts "
            "it in February, and its records are dated 2025-02-28, the month's last day");
  const std::string text = JournalText(DateRange{Date{2025, 1, 1}, Date{2025, 12, 31}});
  EXPECT_NE(text.find("; 5 transactions, 2025-02-28 to 2025-02-28.\n"
                      "; Purchase orders are not postings and are not in this journal.\n"
                      "; RC022925.VMA is named for 02-29-25"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("; PY023025.VMA is named for 02-30-25"), std::string::npos);
  EXPECT_EQ(text.find("RC043126.VMA is named"), std::string::npos) << "a day outside the range";
}

// A damaged or foreign file may hold any amount a Real48 holds, up to about
// 1.7e38: far more cents than 64 bits hold. Each is written digit for digit,
// and the two postings of a record still balance.
TEST(ExportTest, AmountsOfAnySizeAreWrittenExactly) {
  const double largest = 170141183460314489226776631181521715200.0;
  ASSERT_EQ(Real48::Of(largest).ToDouble(), largest);
  const std::pair<double, std::string> cases[] = {
      {0.0, "0.00"},
      {-0.004, "0.00"},
      {1234.56, "1234.56"},
      {-0.05, "-0.05"},
      {92233720368547758.0, "92233720368547760.00"},
      {9.3e16, "93000000000000000.00"},
      {-largest, "-170141183460314489226776631181521715200.00"},
  };
  for (const auto& [amount, text] : cases) EXPECT_EQ(exporting::Amount(amount), text) << amount;
  EXPECT_EQ(exporting::Decimal(INT64_MIN), "-92233720368547758.08");

  TempDir dir;
  dir.Write("Customer.VMA", Accounts({Account("Harbor Cafe", 7, 3)}));
  dir.Write("RC030526.VMA", Journal({{"00000101", "", "", pay_method::kCharge, 7, 9.3e16},
                                     {"", "1041", "", pay_method::kPayment, 7, largest}}));
  const std::string text = JournalText(DateRange{});
  // What the six bytes hold of 9.3e16.
  EXPECT_NE(text.find("    assets:receivables:charge  $92999999999967232.00\n"
                      "    income:receivables:03  $-92999999999967232.00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    assets:receivables:payment  $170141183460314489226776631181521715200.00\n"
                      "    assets:receivables:charge  $-170141183460314489226776631181521715200.00\n"),
            std::string::npos)
      << text;
}

TEST(ExportTest, CsvTextCellsAreGuardedAgainstFormulasAndNumbersStayNumbers) {
  const std::pair<std::string, std::string> cells[] = {
      {"=SUM(A1)", "'=SUM(A1)"}, {"+1 555 0100", "'+1 555 0100"}, {"-5", "'-5"}, {"@cmd", "'@cmd"},
      {"\tx", "'\tx"},           {"\rx", "'\rx"},                 {"a=b", "a=b"}, {"'=x", "'=x"},
      {"", ""},
  };
  for (const auto& [text, guarded] : cells) EXPECT_EQ(exporting::GuardedText(text), guarded) << text;

  CompanyData company;
  AccountRecord a = AccountRecord::Blank();
  a.name1.Set("=HYPERLINK(\"http://x\")");
  a.phone1.Set("+1 555 0100");
  a.number = 1;
  a.due = Real48::Of(-12.5);
  company.accounts[0] = {AccountRecord::Blank(), a};
  for (bool raw : {false, true}) {
    std::ostringstream out;
    exporting::WriteAccountsCsv(company, out, exporting::CsvOptions{raw});
    const std::string rows = out.str();
    const std::string name = raw ? "\"=HYPERLINK(\"\"http://x\"\")\"" : "\"'=HYPERLINK(\"\"http://x\"\")\"";
    EXPECT_NE(rows.find("customer,1,1," + name + ",,,," + (raw ? "+1 555 0100" : "'+1 555 0100")), std::string::npos)
        << rows;
    EXPECT_NE(rows.find(",-12.50,0.00,0.00,0.00,-12.50,"), std::string::npos) << rows;
  }
}

// Names hledger and ledger must read as one account each: byte 255 of the
// PC is a no-break space, which hledger takes for a blank, so two of them
// would end the name; a method the program does not know keeps an account
// of its own instead of an empty last part.
TEST(ExportTest, AccountNamesStayWholeForHledger) {
  TempDir dir;
  dir.Write("Customer.VMA", Accounts({Account("Nord", 1, 4), Account("\xFF\xFF", 2, 4)}));
  // The name starts and ends with byte 255 and has two of them and a blank in the middle. The
  // expected account is "04 No Break": the ends are trimmed and the run of three becomes one
  // blank. A hex escape takes in all hex digits that follow it, so a letter from A to F must not
  // come directly after \xFF.
  dir.Write("GROUPS.VMA", Groups({{4, "\xFFNo\xFF\xFF Break\xFF", ' '}}, ' '));
  dir.Write("RC030526.VMA", Journal({{"00000001", "", "", pay_method::kCash, 1, 2.00},
                                     {"00000002", "", "", 11, 1, 3.00},
                                     {"00000003", "", "", pay_method::kCash, 2, 4.00}}));
  const std::string text = JournalText(DateRange{});
  // Both postings are searched as one string, so they must be adjacent lines of the same
  // transaction.
  EXPECT_NE(text.find("    assets:receivables:cash  $2.00\n    income:receivables:04 No Break  $-2.00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    ; invoice, method 11, customer 00001\n    assets:receivables:method 11  $3.00\n"),
            std::string::npos)
      << text;
  // A name of no-break spaces only is no name.
  EXPECT_NE(text.find("2026-03-05 * (00000003) Customer 00002\n"), std::string::npos) << text;
  // These two bytes are the no-break space in UTF-8, the form it would have if it had been
  // converted like other characters.
  EXPECT_EQ(text.find("\xC2\xA0"), std::string::npos);
}

// VMA cut short in a change, or a restore cut short, leaves files that do
// not agree yet: they are not exported until VMA's next start finishes them.
// A change torn while it was logged never touched a file.
TEST(ExportTest, AChangeOrARestoreLeftUnfinishedIsNotRead) {
  TempDir dir;
  WriteCompany(dir);
  platform::DiskChange change;
  const uint8_t byte = 1;
  change.Write(change.Touch("CUSTOMER.VMA", "CUSTOMER.VMA"), 0, &byte, 1);
  std::vector<uint8_t> log = change.Record(1);
  CompanyData company;
  std::string problem;
  dir.Write(platform::kIntentLogName, log);
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find("run velmor vma here once"), std::string::npos) << problem;

  log.pop_back();
  dir.Write(platform::kIntentLogName, log);
  problem.clear();
  EXPECT_TRUE(exporting::LoadCompany(&company, &problem)) << problem;

  // A log that is no regular file, or none VMA wrote, is no reason to go on
  // (and a FIFO never holds the export up).
  std::filesystem::remove(dir.File(platform::kIntentLogName));
  ASSERT_EQ(mkfifo(dir.File(platform::kIntentLogName).c_str(), 0644), 0);
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find(".vma.intent is not a regular file"), std::string::npos) << problem;
  std::filesystem::remove(dir.File(platform::kIntentLogName));
  platform::DiskChange outside;
  outside.Write(outside.Touch("x", "..\\CUSTOMER.VMA"), 0, &byte, 1);
  dir.Write(platform::kIntentLogName, outside.Record(1));
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find(".vma.intent was not written by VMA"), std::string::npos) << problem;
  std::filesystem::remove(dir.File(platform::kIntentLogName));

  std::filesystem::create_directory(dir.File("BACKUP"));
  dir.WriteText("BACKUP/RESTORE.RUN", "20261221\n");
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find("finish it with velmor restore 20261221"), std::string::npos) << problem;
}

// A log of changes that is there but cannot be read (not a regular file),
// or one larger than VMA ever writes, may hold a change the files do not
// have: it is a refusal, never "no log", and it is never waited on nor
// read into memory.
TEST(ExportTest, ALogOfChangesThatCannotBeReadIsARefusal) {
  TempDir dir;
  WriteCompany(dir);
  CompanyData company;
  std::string problem;
  std::filesystem::create_directory(dir.File(platform::kIntentLogName));
  ASSERT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find(".vma.intent is not a regular file"), std::string::npos) << problem;
  std::filesystem::remove(dir.File(platform::kIntentLogName));

  ASSERT_EQ(mkfifo(dir.File(platform::kIntentLogName).c_str(), 0600), 0);
  problem.clear();
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find(".vma.intent is not a regular file"), std::string::npos) << problem;
  std::filesystem::remove(dir.File(platform::kIntentLogName));

  // A record claiming 2 GiB, sparse.
  std::string header = "VMACHNG1";
  for (const uint64_t v : {uint64_t(1), uint64_t(0)})
    for (int i = 0; i < 4; ++i) header.push_back(char(v >> (8 * i)));
  for (int i = 0; i < 8; ++i) header.push_back(char((uint64_t(1) << 31) >> (8 * i)));
  header.append(4, '\0');
  dir.WriteText(platform::kIntentLogName, header);
  std::filesystem::resize_file(dir.File(platform::kIntentLogName), uintmax_t(1) << 31);
  problem.clear();
  EXPECT_FALSE(exporting::LoadCompany(&company, &problem));
  EXPECT_NE(problem.find(".vma.intent was not written by VMA: it holds a change of 2147483648 bytes"),
            std::string::npos)
      << problem;
}

TEST(ExportTest, ProgramDatesAndIsoDates) {
  struct Case {
    int month, day, yy;
    bool valid;
    std::string iso;
  };
  // Two-digit years turn at 70: 69 is read as 2069 and 70 as 1970. The refused dates are a leap
  // day in an ordinary year, month 13, April 31 and month 0.
  for (const Case& c : {Case{3, 5, 26, true, "2026-03-05"}, Case{12, 31, 99, true, "1999-12-31"},
                        Case{1, 1, 69, true, "2069-01-01"}, Case{1, 1, 70, true, "1970-01-01"},
                        Case{2, 29, 24, true, "2024-02-29"}, Case{2, 29, 25, false, ""},
                        Case{13, 1, 26, false, ""}, Case{4, 31, 26, false, ""}, Case{0, 1, 26, false, ""}}) {
    Date d;
    EXPECT_EQ(exporting::ParseProgramDate(c.month, c.day, c.yy, &d), c.valid) << c.month << "-" << c.day;
    if (c.valid) {
      EXPECT_EQ(d.Iso(), c.iso);
    }
  }
  Date d;
  EXPECT_TRUE(exporting::ParseIsoDate("2026-02-28", &d));
  // Each text breaks one rule: a month of one digit, a day that does not exist, a year of two
  // digits, slashes for dashes, and a character after the end.
  for (const char* bad : {"2026-2-28", "2026-02-30", "26-02-28", "2026/02/28", "2026-02-28x"}) {
    EXPECT_FALSE(exporting::ParseIsoDate(bad, &d)) << bad;
  }
}

TEST(ExportTest, CsvFieldsAreQuotedOnlyWhereTheyMustBe) {
  // A comma, a quote or a line break forces quoting, and a quote inside is doubled. Blanks at the
  // ends do not force it and are kept.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},         {"", ""},
      {"a,b", "\"a,b\""},         {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"  blanks  ", "  blanks  "},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(exporting::CsvField(text), field) << text;
  // Bytes 0x82 and 0x9C are é and £ in code page 437. The expected text is UTF-8, so this source
  // file must be saved as UTF-8.
  EXPECT_EQ(exporting::Utf8FromCp437("Caf\x82 \x9c"), "Café £");
  // The whole part of -5 cents is zero, so the minus sign has to be kept apart from it.
  EXPECT_EQ(exporting::Decimal(-5), "-0.05");
  EXPECT_EQ(exporting::Decimal(123456), "1234.56");
}

// The register's date is any text of five characters: an empty one and
// "12/25" come out as they were typed, a PC letter in UTF-8 like any text.
TEST(ExportTest, ChecksKeepTheDateAsTyped) {
  CompanyData company;
  // Each date is exactly five bytes, which keeps the text after it in its column. The escape \x9c
  // ends at the dash, as that is no hex digit.
  for (const char* date : {"12-01", "     ", "12/25", "1\x9c-05"}) {
    CheckEntry c = CheckEntry::Blank();
    // The register line is one text with fixed columns: five characters for the number, five for
    // the date, then blanks and the payee.
    c.SetText(std::string("1040 ") + date + "       Harbour Freight");
    c.amount = Real48::Of(-12.5);
    company.checks.push_back(c);
  }
  std::ostringstream out;
  exporting::WriteChecksCsv(company, out);
  std::istringstream in(out.str());
  std::vector<std::string> dates;
  // The heading row is read like the others, which is why the expected list begins with
  // date_mm_dd.
  for (std::string line; std::getline(in, line);) {
    // The date is the third field, between the second and third comma. Cutting at bare commas
    // works only because no earlier field here contains one.
    const size_t first = line.find(','), second = line.find(',', first + 1);
    dates.push_back(line.substr(second + 1, line.find(',', second + 1) - second - 1));
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"date_mm_dd", "12-01", "", "12/25", "1£-05"}));
}

}  // namespace
}  // namespace vma::test
