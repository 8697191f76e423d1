// The complete books of the export: exact cents, the check register dated
// and tied to the postings that wrote it, deposits matched to the receipts
// they take in, sales net of tax, the interest of bill runs split where the
// accounts' months prove it, a range's opening and the bank's assertions.
// Each company is built in memory, as LoadCompany would read it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "export/books.h"
#include "export/csv_tables.h"
#include "export/deposits.h"
#include "export/money.h"
#include "harness.h"
#include "reconcile/receipts_deposit.h"

namespace vma::test {
namespace {

using exporting::Books;
using exporting::Date;
using exporting::DateRange;
using exporting::Money;
using exporting::Side;

Money Cents(int64_t cents) { return Money::FromCents(cents); }

// A company of a few accounts, written entry by entry.
class Company {
 public:
  Company() {
    for (Side side : {Side::kReceivables, Side::kPayables}) {
      data_.accounts[size_t(side)] = {AccountRecord::Blank()};
      for (GroupEntry& g : data_.groups[size_t(side)]) {
        g.name.Set(std::string(kGroupNameLength, ' '));
        g.type = side == Side::kPayables ? 'E' : ' ';
      }
    }
  }

  AccountRecord& Account(Side side, uint16_t number, const std::string& name, double due = 0) {
    AccountRecord a = AccountRecord::Blank();
    a.name1.Set(name);
    a.number = number;
    a.due = Real48::Of(due);
    data_.accounts[size_t(side)].push_back(a);
    return data_.accounts[size_t(side)].back();
  }

  void Record(Side side, const Date& date, int method, uint16_t account, double total, double tax = 0,
              const std::string& check = "", const std::string& transaction = "00000001") {
    exporting::JournalEntry e;
    e.date = e.named = date;
    e.side = side;
    e.record.transaction.Set(method == pay_method::kPayment ? std::string(8, ' ') : transaction);
    e.record.SetCheckNumber(check);
    e.record.method = int16_t(method);
    e.record.accountNumber = account;
    e.record.amounts[kAmountTax] = Real48::Of(tax);
    e.record.amounts[kAmountTotal] = Real48::Of(total);
    data_.journal.push_back(e);
  }

  // A register line, its balance the one before plus its amount.
  void Line(int check, const std::string& date, uint16_t account, const std::string& text, double amount,
            bool marked = false) {
    char number[8] = "    ";
    if (check > 0) std::snprintf(number, sizeof number, "%4d", check);
    char acct[8] = "     ";
    if (account > 0) std::snprintf(acct, sizeof acct, "%05u", unsigned(account));
    std::string description = text;
    description.resize(30, ' ');
    CheckEntry c = CheckEntry::Blank();
    c.SetText(std::string(number) + " " + date + " " + acct + " " + description + (marked ? "*" : " "));
    c.account = account;
    c.amount = Real48::Of(amount);
    balance_ += amount;
    c.balance = Real48::Of(balance_);
    c.sign = amount < 0 ? -1 : 1;
    data_.checks.push_back(c);
  }

  exporting::CompanyData& data() { return data_; }

 private:
  exporting::CompanyData data_;
  double balance_ = 0;
};

// Each transaction in one line: date, code, then its postings, "*" before a
// cleared one and "=" with the balance asserted.
std::vector<std::string> Lines(const Books& books) {
  std::vector<std::string> lines;
  for (const exporting::Transaction& t : books.transactions) {
    std::string line = t.date.Iso() + (t.code.empty() ? "" : " " + t.code);
    for (const exporting::Posting& p : t.postings) {
      line += " | " + std::string(p.cleared ? "*" : "") + p.account + " " + p.amount.Text();
      if (p.balance) line += " =" + p.balance->Text();
    }
    lines.push_back(line);
  }
  return lines;
}

Books BooksOf(Company& c, const DateRange& range = {}, const Date& today = {2026, 6, 30}) {
  return exporting::MakeBooks(c.data(), range, today);
}

TEST(BooksTest, MoneyIsExactCentsOfAnySize) {
  const double largest = 170141183460314489226776631181521715200.0;
  EXPECT_EQ(Money::Of(largest).Text(), "170141183460314489226776631181521715200.00");
  EXPECT_EQ((Money::Of(largest) + Money::Of(-largest)).Text(), "0.00");
  EXPECT_EQ((Money::Of(1e30) + Cents(1)).Text(), "1000000000000000019884624838656.01");
  EXPECT_EQ((Cents(5) - Cents(12)).Text(), "-0.07");
  EXPECT_EQ((Cents(-1000000000) + Cents(999999999)).Text(), "-0.01");
  EXPECT_EQ(Money::Of(-0.004).Text(), "0.00");
  EXPECT_EQ(Cents(INT64_MIN).Text(), "-92233720368547758.08");
  EXPECT_TRUE(Cents(-3) < Cents(2));
  EXPECT_FALSE(Money::Of(1e20) < Money::Of(1e19));
}

// A check a supplier payment wrote takes the payment's date; the other
// lines the year nearest the line before, backwards before the first such
// check; a line whose date is no MM-DD takes the line before's.
TEST(BooksTest, TheRegisterIsDatedByItsPaymentsAndItsOrder) {
  Company c;
  c.Account(Side::kPayables, 2, "Lumber Yard");
  c.Record(Side::kPayables, {2027, 12, 30}, pay_method::kPayment, 2, 40.00, 0, "1001");
  c.Line(0, "12-20", 0, "Deposit", 100.00);
  c.Line(1001, "12-30", 2, "Lumber Yard", -40.00);
  c.Line(0, "01-02", 0, "Bank charge", -5.00);
  c.Line(0, "xx-yy", 0, "Deposit", 7.00);
  c.Line(0, "02-29", 0, "Leap day", 1.00);
  const std::vector<exporting::BankLine> lines = exporting::PlaceBankLines(c.data(), {2030, 1, 1});
  std::vector<std::string> got;
  for (const exporting::BankLine& l : lines) got.push_back(l.date.Iso() + " " + std::to_string(int(l.dated)));
  EXPECT_EQ(got, (std::vector<std::string>{"2027-12-20 1", "2027-12-30 0", "2028-01-02 1", "2028-01-02 2",
                                           "2028-02-29 1"}));

  // No payment dates a line: the last is placed from the reference.
  Company none;
  none.Line(0, "11-30", 0, "Deposit", 10.00);
  none.Line(0, "12-15", 0, "Deposit", 10.00);
  none.Line(0, "01-03", 0, "Deposit", 10.00);
  got.clear();
  for (const auto& l : exporting::PlaceBankLines(none.data(), {2026, 1, 10})) got.push_back(l.date.Iso());
  EXPECT_EQ(got, (std::vector<std::string>{"2025-11-30", "2025-12-15", "2026-01-03"}));
}

// A supplier's check is its payment's transaction, cleared as the register
// marks it; a void gives back to what the check took from; a payment's
// reversal ties to the void of its own day, and one made after the void
// gives back to the void; a payment whose check the register lacks, and a
// debit no posting wrote, have accounts of their own.
TEST(BooksTest, ChecksVoidsAndDebitsMoveTheBankAgainstWhatWroteThem) {
  Company c;
  c.Account(Side::kPayables, 2, "Lumber Yard", 80.00);
  c.Account(Side::kPayables, 4, "Power Co");
  for (int day : {2, 3}) c.Record(Side::kPayables, {2026, 3, day}, pay_method::kCharge, 2, 40.00);
  c.Record(Side::kPayables, {2026, 3, 5}, pay_method::kPayment, 2, 40.00, 0, "1001");
  c.Record(Side::kPayables, {2026, 3, 6}, pay_method::kPayment, 2, 40.00, 0, "1002");
  c.Record(Side::kPayables, {2026, 3, 9}, pay_method::kPayment, 2, -40.00, 0, "1002");
  c.Record(Side::kPayables, {2026, 3, 9}, pay_method::kPayment, 4, 15.00, 0, "1003");
  c.Record(Side::kPayables, {2026, 3, 12}, pay_method::kPayment, 2, -40.00, 0, "1001");
  c.Line(0, "03-01", 0, "Opening deposit", 500.00, true);
  c.Line(1001, "03-05", 2, "Lumber Yard", -40.00, true);
  c.Line(1002, "03-06", 2, "Lumber Yard", -40.00);
  c.Line(1001, "03-07", 2, "Void", 40.00);
  c.Line(1002, "03-09", 2, "Void", 40.00);
  c.Line(0, "03-09", 0, "Bank charge", -12.50);
  c.Line(77, "03-10", 0, "Check by hand", -20.00);
  c.Line(77, "03-11", 0, "Void", 20.00);
  EXPECT_EQ(Lines(BooksOf(c)),
            (std::vector<std::string>{
                // Power Co's payment has no payable in the journals: what it
                // was owed before them opens the books.
                "2026-03-01 | liabilities:payables:00004 Power Co -15.00 | equity:opening balances 15.00",
                "2026-03-01 | *assets:bank 500.00 =500.00 | equity:deposits not from receipts -500.00",
                "2026-03-02 00000001 | expenses:disbursements:00 40.00 | liabilities:payables:00002 Lumber Yard -40.00",
                "2026-03-03 00000001 | expenses:disbursements:00 40.00 | liabilities:payables:00002 Lumber Yard -40.00",
                "2026-03-05 1001 | liabilities:payables:00002 Lumber Yard 40.00 | *assets:bank -40.00 =460.00",
                "2026-03-06 1002 | liabilities:payables:00002 Lumber Yard 40.00 | assets:bank -40.00 =420.00",
                "2026-03-07 1001 | assets:bank 40.00 =460.00 | liabilities:voided checks -40.00",
                "2026-03-09 1002 | liabilities:payables:00002 Lumber Yard -40.00 | assets:bank 40.00 =500.00",
                "2026-03-09 1003 | liabilities:payables:00004 Power Co 15.00 | assets:checks not in the register -15.00",
                "2026-03-09 | assets:bank -12.50 =487.50 | expenses:register debits 12.50",
                "2026-03-10 77 | assets:bank -20.00 =467.50 | expenses:register debits 20.00",
                "2026-03-11 77 | assets:bank 20.00 =487.50 | expenses:register debits -20.00",
                "2026-03-12 1001 | liabilities:payables:00002 Lumber Yard -40.00 | liabilities:voided checks 40.00",
            }));
}

// A check written to anyone on a category is spent on the category, as the
// profit/loss counts it, and described by its payee, and so is its void
// that takes the spending back; one on no category is the register's own
// debit.
TEST(BooksTest, ACheckToAnyoneIsSpentOnItsCategory) {
  Company c;
  c.data().groups[1][3].name.Set("Utilities      ");
  PayeeRecord payee;
  payee.checkNumber = 1004;
  payee.payee.Set("City Water");
  payee.category = 3;
  payee.amount = Real48::Of(60.00);
  c.data().payees.push_back(payee);
  c.Record(Side::kPayables, {2026, 3, 12}, pay_method::kCharge, 0, 60.00, 0, "1004", "Chk 1004");
  c.Record(Side::kPayables, {2026, 3, 12}, pay_method::kPayment, 0, 60.00, 0, "1004");
  c.Line(0, "03-10", 0, "Deposit", 100.00);
  c.Line(1004, "03-12", 0, "City Water", -60.00);
  c.Line(1005, "03-13", 0, "Window cleaner", -25.00);
  c.Record(Side::kPayables, {2026, 3, 14}, pay_method::kCharge, 0, -60.00, 0, "1004", "Chk 1004");
  c.Record(Side::kPayables, {2026, 3, 14}, pay_method::kPayment, 0, -60.00, 0, "1004");
  for (size_t last : {c.data().journal.size() - 2, c.data().journal.size() - 1}) {
    c.data().journal[last].record.reverses = kReversesCheckToAnyone;
    c.data().journal[last].record.reversed = 1004;
  }
  c.Line(1004, "03-14", 0, "Void", 60.00);
  const Books books = BooksOf(c);
  EXPECT_EQ(Lines(books), (std::vector<std::string>{
                              "2026-03-10 | assets:bank 100.00 =100.00 | equity:deposits not from receipts -100.00",
                              "2026-03-12 Chk 1004 | expenses:disbursements:03 Utilities 60.00 | "
                              "liabilities:payables:00000 -60.00",
                              "2026-03-12 1004 | liabilities:payables:00000 60.00 | assets:bank -60.00 =40.00",
                              "2026-03-13 1005 | assets:bank -25.00 =15.00 | expenses:register debits 25.00",
                              "2026-03-14 Chk 1004 | expenses:disbursements:03 Utilities -60.00 | "
                              "liabilities:payables:00000 60.00",
                              "2026-03-14 1004 | liabilities:payables:00000 -60.00 | assets:bank 60.00 =75.00",
                          }));
  for (size_t t : {1, 2}) EXPECT_EQ(books.transactions[t].description, "City Water");
  for (size_t t : {4, 5}) EXPECT_EQ(books.transactions[t].description, "Reversal: City Water");
}

// One sequence of deposits over a week of receipts: each takes in a run of
// receipt days of the first set that adds up to it.
TEST(BooksTest, DepositsTakeInTheReceiptsTheyAddUpTo) {
  const std::string cash = "assets:undeposited:cash", checks = "assets:undeposited:checks",
                    visa = "assets:undeposited:visa";
  const std::vector<exporting::Receipt> receipts = {
      {{2026, 3, 2}, cash, Cents(10000)}, {{2026, 3, 2}, checks, Cents(5000)}, {{2026, 3, 2}, visa, Cents(3000)},
      {{2026, 3, 3}, cash, Cents(2000)},  {{2026, 3, 3}, visa, Cents(1000)},   {{2026, 3, 4}, checks, Cents(500)},
      {{2026, 3, 5}, cash, Cents(-1000)},  // a refund
      {{2026, 3, 7}, cash, Cents(700)},   {{2026, 3, 9}, cash, Cents(4000)},  {{2026, 3, 11}, cash, Cents(2500)},
      {{2026, 3, 12}, visa, Cents(2500)},
  };
  struct Case {
    Date date;
    int64_t cents;
    std::string description, taken;
  };
  const Case deposits[] = {
      // Every method adds up to 180.00 on the 2nd, cash and checks to 150.00.
      {{2026, 3, 3}, 15000, "Deposit", "2026-03-02 " + cash + " 100.00, " + checks + " 50.00"},
      {{2026, 3, 6}, 4000, "Visa batch", "2026-03-02..2026-03-03 " + visa + " 40.00"},
      {{2026, 3, 6}, 99900, "Deposit", "from elsewhere"},
      // The longest run from the oldest day left; the refund nets in, and
      // the 7th is after the deposit.
      {{2026, 3, 6}, 1500, "Deposit", "2026-03-03..2026-03-05 " + cash + " 10.00, " + checks + " 5.00"},
      // The 7th's cash never went to the bank: a run beginning later.
      {{2026, 3, 10}, 4000, "Deposit", "2026-03-09 " + cash + " 40.00"},
      // Every method would take the 11th's cash; the text says it is the card's.
      {{2026, 3, 13}, 2500, "Visa batch", "2026-03-12 " + visa + " 25.00"},
      {{2026, 3, 13}, 2500, "Cash and checks", "2026-03-11 " + cash + " 25.00"},
  };
  std::vector<exporting::Deposit> in;
  for (const Case& d : deposits) in.push_back({d.date, Cents(d.cents), d.description, {}, {}, {}});
  const std::vector<exporting::DepositMatch> matches = exporting::MatchDeposits(receipts, in);
  ASSERT_EQ(matches.size(), std::size(deposits));
  for (size_t i = 0; i < matches.size(); ++i) {
    const exporting::DepositMatch& m = matches[i];
    std::string taken = m.shares.empty() ? "from elsewhere" : m.first.Iso();
    if (!m.shares.empty() && m.last != m.first) taken += ".." + m.last.Iso();
    for (size_t s = 0; s < m.shares.size(); ++s) {
      taken += (s == 0 ? " " : ", ") + m.shares[s].account + " " + m.shares[s].amount.Text();
    }
    EXPECT_EQ(taken, deposits[i].taken) << "deposit " << i;
  }

  // A deposit the log records takes the receipts it names, where the rule
  // would take every method of the 2nd; one whose named receipts do not
  // add up to it is matched by the rule.
  const std::vector<exporting::Receipt> few = {
      {{2026, 3, 2}, cash, Cents(10000)}, {{2026, 3, 2}, checks, Cents(5000)}, {{2026, 3, 3}, cash, Cents(5000)}};
  const std::vector<exporting::DepositMatch> logged = exporting::MatchDeposits(
      few, {{{2026, 3, 4}, Cents(15000), "Deposit", {cash}, {2026, 3, 2}, {2026, 3, 3}},
            {{2026, 3, 4}, Cents(5000), "Visa batch", {visa}, {2026, 3, 2}, {2026, 3, 3}}});
  ASSERT_EQ(logged.size(), 2u);
  ASSERT_EQ(logged[0].shares.size(), 1u);
  EXPECT_TRUE(logged[0].byLog);
  EXPECT_EQ(logged[0].shares[0].account + " " + logged[0].shares[0].amount.Text(), cash + " 150.00");
  ASSERT_EQ(logged[1].shares.size(), 1u);
  EXPECT_FALSE(logged[1].byLog);
  EXPECT_EQ(logged[1].shares[0].account + " " + logged[1].shares[0].amount.Text(), checks + " 50.00");
}

// The books of the company in the current directory as the export reads it.
Books BooksOfFiles() {
  exporting::CompanyData company;
  std::string problem;
  EXPECT_TRUE(exporting::LoadCompany(&company, &problem)) << problem;
  return exporting::MakeBooks(company, {}, {2025, 3, 31});
}

// The postings of the transaction whose first posting is the bank's.
std::string BankTransaction(const Books& books) {
  for (const std::string& line : Lines(books)) {
    if (line.find(" | assets:bank ") != std::string::npos) return line;
  }
  return "";
}

// A deposit made from the receipts (F9 of the register) takes in what
// DEPOSITS.VMA names, also where the rule alone would take other receipts
// adding up to it; a log that is no log is said and the rule decides.
TEST(BooksTest, ADepositFromTheReceiptsTakesInWhatTheDepositLogNames) {
  test::TempDir dir;
  auto record = [](int method, double total) {
    JournalRecord r;
    r.method = int16_t(method);
    r.amounts[kAmountTotal] = Real48::Of(total);
    return r;
  };
  const std::vector<JournalRecord> day = {record(pay_method::kCash, 100), record(pay_method::kCheck, 50),
                                          record(pay_method::kVisa, 150)};
  std::vector<uint8_t> bytes(day.size() * kJournalRecordBytes);
  for (size_t i = 0; i < day.size(); ++i) day[i].Pack(bytes.data() + i * kJournalRecordBytes);
  dir.Write("RC030125.VMA", bytes);
  Company c;
  c.Line(0, "03-02", 0, "Deposit", 150.00);
  std::vector<uint8_t> line(kCheckRecordBytes);
  c.data().checks[0].Pack(line.data());
  dir.Write(kCheckFileName, line);

  // By the rule, "Deposit" would take in the cash and the checks.
  reconcile::DepositRecord made{reconcile::DepositSet::kVisa, {2025, 3, 1}, {2025, 3, 1}, 15000, 0, {2025, 3, 2}};
  std::vector<uint8_t> log(reconcile::kDepositRecordBytes);
  made.Pack(log.data());
  dir.Write(reconcile::kDepositLogName, log);
  EXPECT_EQ(BankTransaction(BooksOfFiles()), "2025-03-02 | assets:bank 150.00 =150.00 | assets:undeposited:visa -150.00");

  log.push_back(0);
  dir.Write(reconcile::kDepositLogName, log);
  const Books books = BooksOfFiles();
  EXPECT_EQ(BankTransaction(books),
            "2025-03-02 | assets:bank 150.00 =150.00 | assets:undeposited:cash -100.00 | "
            "assets:undeposited:checks -50.00");
  EXPECT_EQ(books.notes, std::vector<std::string>{"DEPOSITS.VMA: its size is no whole number of records (33 bytes); "
                                                  "its deposits are matched as any other"});
}

// The deposit F9 makes takes in exactly its receipts: what the books leave
// waiting is what F9 would offer next.
TEST(BooksTest, TheDepositF9MakesClearsItsReceipts) {
  test::TempDir dir;
  auto record = [](int method, double total, const std::string& check = "") {
    JournalRecord r;
    r.method = int16_t(method);
    r.amounts[kAmountTotal] = Real48::Of(total);
    if (!check.empty()) r.SetCheckNumber(check);
    return r;
  };
  auto journal = [&](const std::string& name, const std::vector<JournalRecord>& records) {
    std::vector<uint8_t> bytes(records.size() * kJournalRecordBytes);
    for (size_t i = 0; i < records.size(); ++i) records[i].Pack(bytes.data() + i * kJournalRecordBytes);
    dir.Write(name, bytes);
  };
  using namespace pay_method;
  journal("RC030125.VMA", {record(kCash, 100), record(kCheck, 50), record(kRefund, 10), record(kVisa, 30)});
  journal("RC030225.VMA", {record(kCash, 20), record(kPayment, 40, "1234"), record(kPayment, 5, "0000")});
  journal("RC030325.VMA", {record(kCash, 7)});
  {
    test::VmaRun run;
    run.p().SetClock(2025, 3, 3, 17, 0, 0);
    run.PassBanner();
    run.p().Keys({"F5", "F9", "Enter", "Y"});
    run.Run();
  }
  ASSERT_EQ(dir.Size(reconcile::kDepositLogName), reconcile::kDepositRecordBytes);
  const Books books = BooksOfFiles();
  EXPECT_EQ(BankTransaction(books), "2025-03-03 | assets:bank 205.00 =205.00 | assets:undeposited:cash -115.00 | "
                                    "assets:undeposited:checks -90.00");
  ASSERT_EQ(books.bank.size(), 1u);
  EXPECT_TRUE(books.bank[0].byLog);
  std::map<std::string, Money> waiting;
  for (const exporting::Transaction& t : books.transactions) {
    for (const exporting::Posting& p : t.postings) {
      if (p.account.rfind("assets:undeposited:", 0) == 0) waiting[p.account] += p.amount;
    }
  }
  EXPECT_EQ(waiting["assets:undeposited:cash"], Cents(700));  // today's, for tomorrow
  EXPECT_EQ(waiting["assets:undeposited:checks"], Money());
  EXPECT_EQ(waiting["assets:undeposited:visa"], Cents(3000));
}

// Sales net of tax with the tax owed; refunds and credit memos take both
// back, from the cash or the customer's account (a customer's refund passes
// through the account, leaving its balance as it was); a payment on
// account is a check when it has a number, cash when not.
TEST(BooksTest, SalesAreNetOfTaxAndTheTaxIsOwed) {
  Company c;
  c.Account(Side::kReceivables, 7, "Harbor Cafe", 59.40).group = 3;
  c.data().groups[0][3].name.Set("Restaurants    ");
  const Date day{2026, 3, 5};
  c.Record(Side::kReceivables, day, pay_method::kCharge, 7, 107.50, 7.50);
  c.Record(Side::kReceivables, day, pay_method::kCash, 0, 21.50, 1.50);
  c.Record(Side::kReceivables, day, pay_method::kRefund, 7, 10.75, 0.75);
  c.Record(Side::kReceivables, day, pay_method::kCredit, 7, 5.35, 0.35);
  c.Record(Side::kReceivables, day, pay_method::kPayment, 7, 30.00, 0, "1041");
  c.Record(Side::kReceivables, day, pay_method::kPayment, 7, 12.75, 0, "0000");
  c.Record(Side::kReceivables, day, pay_method::kDiscover, 7, 4.00);
  EXPECT_EQ(Lines(BooksOf(c)),
            (std::vector<std::string>{
                "2026-03-05 00000001 | assets:receivables:00007 Harbor Cafe 107.50 | "
                "income:sales:03 Restaurants -100.00 | liabilities:sales tax -7.50",
                "2026-03-05 00000001 | assets:undeposited:cash 21.50 | income:sales:00 -20.00 | "
                "liabilities:sales tax -1.50",
                "2026-03-05 00000001 | assets:receivables:00007 Harbor Cafe -10.75 | "
                "assets:receivables:00007 Harbor Cafe 10.75 | assets:undeposited:cash -10.75 | "
                "income:sales:03 Restaurants 10.00 | liabilities:sales tax 0.75",
                "2026-03-05 00000001 | assets:receivables:00007 Harbor Cafe -5.35 | "
                "income:sales:03 Restaurants 5.00 | liabilities:sales tax 0.35",
                "2026-03-05 1041 | assets:undeposited:checks 30.00 | assets:receivables:00007 Harbor Cafe -30.00",
                "2026-03-05 0000 | assets:undeposited:cash 12.75 | assets:receivables:00007 Harbor Cafe -12.75",
                "2026-03-05 00000001 | assets:undeposited:discover 4.00 | income:sales:03 Restaurants -4.00",
            }));

  // A sale taken back: the sale's postings with the other sign, said so.
  Company back;
  back.Account(Side::kReceivables, 7, "Harbor Cafe", 0);
  back.Record(Side::kReceivables, day, pay_method::kCharge, 7, 107.50, 7.50, "", "00000117");
  back.Record(Side::kReceivables, day, pay_method::kCharge, 7, -107.50, -7.50, "", "00000118");
  back.data().journal.back().record.reverses = kReversesInvoice;
  back.data().journal.back().record.reversed = 117;
  const Books books = BooksOf(back);
  ASSERT_EQ(books.transactions.size(), 2u);
  const exporting::Transaction& t = books.transactions[1];
  EXPECT_EQ(t.description, "Reversal: Harbor Cafe");
  EXPECT_EQ(t.notes, std::vector<std::string>{"reversal of invoice 00000117: invoice, Charge, customer 00007"});
  EXPECT_EQ(Lines(books)[1], "2026-03-05 00000118 | assets:receivables:00007 Harbor Cafe -107.50 | "
                             "income:sales:00 100.00 | liabilities:sales tax 7.50");
}

// A range opens with what the books before it leave on the balance-sheet
// accounts (the bank's cleared part apart) and what the journals do not
// explain of the customer's aging, so that it ends where the account stands
// however late the range ends.
TEST(BooksTest, ARangeOpensWithWhatTheBooksBeforeItAndTheAccountsLeave) {
  Company c;
  c.Account(Side::kReceivables, 7, "Harbor Cafe", 150.00);  // 30.00 of it typed in, in no journal
  c.Record(Side::kReceivables, {2026, 1, 10}, pay_method::kCharge, 7, 100.00);
  c.Record(Side::kReceivables, {2026, 2, 10}, pay_method::kPayment, 7, 30.00, 0, "1041");
  c.Record(Side::kReceivables, {2026, 3, 10}, pay_method::kCharge, 7, 50.00);
  c.Line(0, "01-05", 0, "Opening deposit", 1000.00, true);
  c.Line(0, "01-20", 0, "Debit", -5.00);
  c.Line(0, "02-12", 0, "Deposit", 30.00);
  EXPECT_EQ(Lines(BooksOf(c, {{2026, 2, 1}, {2026, 2, 28}})),
            (std::vector<std::string>{
                "2026-02-01 | *assets:bank 1000.00 | assets:bank -5.00 | assets:receivables:00007 Harbor Cafe 130.00 | "
                "equity:deposits not from receipts -1000.00 | equity:opening balances -125.00",
                "2026-02-10 1041 | assets:undeposited:checks 30.00 | assets:receivables:00007 Harbor Cafe -30.00",
                "2026-02-12 | assets:bank 30.00 =1025.00 | assets:undeposited:checks -30.00",
            }));
  const std::vector<std::string> march = Lines(BooksOf(c, {{2026, 3, 1}, {2026, 12, 31}}));
  ASSERT_FALSE(march.empty());
  EXPECT_EQ(march[0], "2026-03-01 | *assets:bank 1000.00 | assets:bank 25.00 | "
                      "assets:receivables:00007 Harbor Cafe 100.00 | equity:deposits not from receipts -1000.00 | "
                      "equity:opening balances -125.00");
  // Every day: the opening is what no journal explains.
  EXPECT_EQ(Lines(BooksOf(c))[0],
            "2026-01-05 | assets:receivables:00007 Harbor Cafe 30.00 | equity:opening balances -30.00");
}

TEST(BooksTest, ABillRunsInterestIsSplitWhereTheMonthsProveIt) {
  struct Case {
    std::string why;
    double typed;  // what customer 9's March holds
    bool secondRun;
    std::string interest;
  };
  const Case cases[] = {
      {"proved", 2.10, false,
       "assets:receivables:00007 Harbor Cafe 3.25 | assets:receivables:00009 Ames 2.10 | income:interest -5.35"},
      {"an amount typed by hand", 2.00, false,
       "assets:receivables:interest not split 5.35 | income:interest -5.35"},
      {"two runs in the month", 2.10, true, "assets:receivables:interest not split 5.35 | income:interest -5.35"},
  };
  for (const Case& k : cases) {
    Company c;
    c.Account(Side::kReceivables, 7, "Harbor Cafe", 103.25).months[2] = Real48::Of(103.25);
    c.Account(Side::kReceivables, 9, "Ames", 2.10).months[2] = Real48::Of(k.typed);
    c.Record(Side::kReceivables, {2026, 3, 2}, pay_method::kCharge, 7, 100.00);
    c.Record(Side::kReceivables, {2026, 3, 5}, pay_method::kCharge, 0, 5.35, 0, "", "Interest");
    if (k.secondRun) c.Record(Side::kReceivables, {2026, 3, 20}, pay_method::kCharge, 0, 0.00, 0, "", "Interest");
    std::string interest;
    for (const std::string& line : Lines(BooksOf(c))) {
      if (line.find("income:interest -5.35") != std::string::npos) interest = line.substr(line.find(" | ") + 3);
    }
    EXPECT_EQ(interest, k.interest) << k.why;
  }
}

// The register's balance is asserted wherever the books' balance of the
// bank is the register's own: not at a line placed before lines entered
// earlier, nor where the register's balances do not follow its amounts.
TEST(BooksTest, TheBankIsAssertedWhereTheRegisterAgrees) {
  Company c;
  c.Line(0, "03-01", 0, "Deposit", 100.00);
  c.Line(0, "02-25", 0, "Debit typed late", -10.00);
  c.Line(0, "03-03", 0, "Deposit", 5.00);
  c.Line(0, "03-04", 0, "Deposit", 1.00);
  c.data().checks.back().balance = Real48::Of(97.00);
  const Books books = BooksOf(c);
  std::vector<std::string> bank;
  for (const exporting::Transaction& t : books.transactions) {
    for (const exporting::Posting& p : t.postings) {
      if (p.account == "assets:bank") bank.push_back(p.balance ? "= " + p.balance->Text() : p.comment);
    }
  }
  EXPECT_EQ(bank, (std::vector<std::string>{"the register shows a balance of $90.00 here",
                                            "the register shows a balance of $100.00 here", "= 95.00",
                                            "the register shows a balance of $97.00 here"}));
  EXPECT_EQ(books.notes,
            std::vector<std::string>{"check register line 3 shows a balance of $97.00, not the line before's "
                                     "plus its amount"});

  // Lines older than the 199 the register keeps on screen count as reconciled.
  Company full;
  for (int i = 0; i < 201; ++i) full.Line(0, "03-01", 0, "Deposit", 1.00, i == 200);
  const auto lines = exporting::PlaceBankLines(full.data(), {2026, 3, 1});
  EXPECT_TRUE(lines[0].reconciled && lines[1].reconciled);
  EXPECT_FALSE(lines[2].reconciled || lines[199].reconciled);
  EXPECT_TRUE(lines[200].reconciled && lines[200].marked && !lines[0].marked);
}

// The CSV's bank lines are the journal's: the same dates, cleared marks and
// the account each line's money came from or went to.
TEST(BooksTest, TheBankCsvHasTheBooksDatesAndMarks) {
  Company c;
  c.Account(Side::kPayables, 2, "=Lumber");
  c.Record(Side::kPayables, {2026, 12, 30}, pay_method::kPayment, 2, 40.00, 0, "1001");
  c.Line(1001, "12-30", 2, "=Lumber", -40.00, true);
  c.Line(0, "01-02", 0, "Bank charge", -5.00);
  std::ostringstream out;
  exporting::WriteBankCsv(BooksOf(c, {{2026, 12, 1}, {2027, 1, 31}}), out);
  EXPECT_EQ(out.str(),
            "record,date,date_as_typed,dated_by,check_number,account,description,amount,balance,cleared,marked,"
            "books_account\r\n"
            "0,2026-12-30,12-30,payment,1001,2,'=Lumber,-40.00,-40.00,yes,yes,liabilities:payables:00002 =Lumber\r\n"
            "1,2027-01-02,01-02,typed day,,,Bank charge,-5.00,-45.00,no,no,expenses:register debits\r\n");
}

}  // namespace
}  // namespace vma::test
