// The deposit from the receipts (F9 of the register window): what each
// journal record brings to cash, checks and the cards, the books' rule for
// which receipts a deposit takes in, the deposit entered with its record in
// DEPOSITS.VMA, nothing deposited twice, and the log's refusals.
#include <gtest/gtest.h>

#include "harness.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "reconcile/receipts_deposit.h"
#include "records/real48.h"

namespace vma {
namespace {

using reconcile::DepositOffer;
using reconcile::DepositSet;
using reconcile::Receipts;

constexpr bank::BankDate kDay1{2025, 3, 1}, kDay2{2025, 3, 2}, kToday{2025, 3, 3};

JournalRecord Record(int method, double total, const std::string& check = "") {
  JournalRecord r;
  r.method = int16_t(method);
  r.amounts[kAmountTotal] = Real48::Of(total);
  if (!check.empty()) r.SetCheckNumber(check);
  return r;
}

void WriteJournal(test::TempDir& dir, const std::string& name, const std::vector<JournalRecord>& records) {
  std::vector<uint8_t> bytes(records.size() * kJournalRecordBytes);
  for (size_t i = 0; i < records.size(); ++i) records[i].Pack(bytes.data() + i * kJournalRecordBytes);
  dir.Write(name, bytes);
}

// Two days of every kind of receipt, and today's, which waits for tomorrow.
void WriteReceipts(test::TempDir& dir) {
  using namespace pay_method;
  WriteJournal(dir, "RC030125.VMA",
               {Record(kCash, 100), Record(kCheck, 50), Record(kRefund, 10), Record(kVisa, 30), Record(kCharge, 99),
                Record(kCredit, 12)});
  WriteJournal(dir, "RC030225.VMA", {Record(kCash, 20), Record(kPayment, 40, "1234"), Record(kPayment, 5, "0000")});
  WriteJournal(dir, "RC030325.VMA", {Record(kCash, 7)});
  // The other side's journal brings no money in.
  WriteJournal(dir, "PY030125.VMA", {Record(kCash, 500)});
}

TEST(DepositFromReceipts, TheWindowDepositsTheCashAndChecksOnceAndTheBatchRemains) {
  test::TempDir dir;
  WriteReceipts(dir);
  test::VmaRun run;
  run.p().SetClock(2025, 3, 3, 17, 0, 0);
  run.PassBanner();
  run.p().Keys({"F5", "F9", "Enter", "Y"});
  run.Run();
  const std::vector<uint8_t> checks = dir.Read(kCheckFileName);
  ASSERT_EQ(checks.size(), size_t(kCheckRecordBytes));
  // 100 + 50 - 10 + 20 + 40 + 5: the charge, the credit memo and today's cash are not in it.
  EXPECT_EQ(std::string(checks.begin() + 1, checks.begin() + 49), "     03-03       Cash and checks 03-01 to 03-02 ");
  EXPECT_NEAR(Real48::FromBytes(&checks[51]).ToDouble(), 205.00, 1e-9);
  const std::vector<uint8_t> log = dir.Read(reconcile::kDepositLogName);
  std::vector<reconcile::DepositRecord> records;
  ASSERT_EQ(reconcile::ReadDepositLog(log, &records), "");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].set, DepositSet::kCashAndChecks);
  EXPECT_EQ(records[0].first, kDay1);
  EXPECT_EQ(records[0].last, kDay2);
  EXPECT_EQ(records[0].cents, 20500);
  EXPECT_EQ(records[0].entry, 0);
  EXPECT_EQ(records[0].made, kToday);

  // What is left to deposit: the card's batch alone, and the cash and
  // checks deposited are never offered again.
  std::vector<DepositOffer> offers;
  ASSERT_EQ(reconcile::CurrentOffers(&offers), "");
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].description, "Visa batch 03-01");
  EXPECT_EQ(offers[0].cents, 3000);
  DepositOffer again{DepositSet::kCashAndChecks, kDay1, kDay2, 20500, "Cash and checks 03-01 to 03-02"};
  EXPECT_FALSE(reconcile::MakeDeposit(again));
  EXPECT_EQ(dir.Read(kCheckFileName), checks);
}

// The offers of waiting receipts, each with the description the books'
// rule takes exactly its receipts for, or none: where today's receipts of
// the set come to nothing, the books would take them in too.
TEST(DepositFromReceipts, OffersOnlyDepositsTheBooksTakeExactly) {
  struct Case {
    const char* name;
    Receipts waiting;
    std::vector<DepositOffer> offers;
  };
  const Case kCases[] = {
      {"cash and checks told apart from the card",
       {{DepositSet::kCash, {{kDay1, 10000}}}, {DepositSet::kChecks, {{kDay1, 5000}}},
        {DepositSet::kVisa, {{kDay2, 3000}}}},
       {{DepositSet::kCashAndChecks, kDay1, kDay1, 15000, "Cash and checks 03-01"},
        {DepositSet::kCash, kDay1, kDay1, 10000, "Cash 03-01"},
        {DepositSet::kChecks, kDay1, kDay1, 5000, "Checks 03-01"},
        {DepositSet::kVisa, kDay2, kDay2, 3000, "Visa batch 03-02"}}},
      {"the description keeps the cash and checks from the card where every method adds up the same",
       {{DepositSet::kCash, {{kDay1, 10000}, {kDay2, 5000}}}, {DepositSet::kChecks, {{kDay1, 5000}}},
        {DepositSet::kMasterCard, {{kDay1, 5000}}}},
       {{DepositSet::kCashAndChecks, kDay1, kDay2, 20000, "Cash and checks 03-01 to 03-02"},
        {DepositSet::kCash, kDay1, kDay2, 15000, "Cash 03-01 to 03-02"},
        {DepositSet::kChecks, kDay1, kDay1, 5000, "Checks 03-01"},
        {DepositSet::kMasterCard, kDay1, kDay1, 5000, "MstrCard batch 03-01"}}},
      {"today's cash comes to nothing so far: the books would take it in, the deposit waits for tomorrow",
       {{DepositSet::kCash, {{kDay1, 10000}, {kToday, 0}}}, {DepositSet::kChecks, {{kDay1, 5000}}}},
       {{DepositSet::kCashAndChecks, kDay1, kDay1, 15000, ""},
        {DepositSet::kCash, kDay1, kDay1, 10000, ""},
        {DepositSet::kChecks, kDay1, kDay1, 5000, "Checks 03-01"}}},
      {"a day of refunds leaves nothing to deposit; today's receipts wait",
       {{DepositSet::kCash, {{kDay1, -2000}, {kToday, 4000}}}, {DepositSet::kOther, {{kToday, 100}}}},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reconcile::DepositOffers(c.waiting, kToday), c.offers);
  }
}

// The rule's order: cash and checks or the method the description begins
// with, every method together, cash and checks, each alone; runs from the
// oldest day, the longest first.
TEST(DepositFromReceipts, TheBooksRuleTriesTheSetsAndRunsInOrder) {
  const Receipts waiting = {{DepositSet::kCash, {{kDay1, 1000}, {kDay2, 1000}, {kToday, 0}}},
                            {DepositSet::kVisa, {{kDay1, 1000}}}};
  struct Case {
    const char* description;
    int64_t cents;
    std::vector<DepositSet> accounts;
    bank::BankDate first, last;
  };
  const Case kCases[] = {
      {"Visa batch", 1000, {DepositSet::kVisa}, kDay1, kDay1},
      {"Deposit", 2000, {DepositSet::kCash, DepositSet::kVisa}, kDay1, kDay1},
      {"Cash", 2000, {DepositSet::kCash}, kDay1, kToday},  // the longest run from the oldest day
      {"Cash and checks", 2000, {DepositSet::kCash, DepositSet::kChecks}, kDay1, kToday},
      {"Cash & checks", 2000, {DepositSet::kCash, DepositSet::kChecks}, kDay1, kToday},
      {"Deposit", 1000, {DepositSet::kCash, DepositSet::kVisa}, kDay2, kToday},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description + std::string(" ") + std::to_string(c.cents));
    reconcile::RuleTake take;
    ASSERT_TRUE(reconcile::RuleTakes(waiting, c.description, c.cents, kToday, &take));
    EXPECT_EQ(take.accounts, c.accounts);
    EXPECT_EQ(take.first, c.first);
    EXPECT_EQ(take.last, c.last);
  }
  reconcile::RuleTake none;
  EXPECT_FALSE(reconcile::RuleTakes(waiting, "Deposit", 1500, kToday, &none));
}

// A damaged journal's amounts far beyond any money are held at the money
// limit, and so is their sum: never wrapped round to another amount.
TEST(DepositFromReceipts, ADamagedJournalsAmountsAreHeldAtTheLimit) {
  test::TempDir dir;
  using namespace pay_method;
  WriteJournal(dir, "RC030125.VMA", {Record(kCash, 1e30), Record(kCash, 1e30), Record(kVisa, -1e30),
                                     Record(kVisa, -1e30), Record(kCheck, 12)});
  test::VmaRun run;
  Receipts receipts;
  ASSERT_EQ(reconcile::ReadReceipts(&receipts), "");
  const int64_t limit = int64_t(kMoneyLimit * 100);
  EXPECT_EQ(receipts[DepositSet::kCash][kDay1], limit);
  EXPECT_EQ(receipts[DepositSet::kVisa][kDay1], -limit);
  EXPECT_EQ(receipts[DepositSet::kChecks][kDay1], 1200);
  const std::vector<DepositOffer> offers = reconcile::DepositOffers(receipts, kToday);
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers[0].cents, limit);  // the cash held, the checks' 12.00 within it
}

TEST(DepositFromReceipts, TheLogRefusesWhatIsNoDeposit) {
  reconcile::DepositRecord good{DepositSet::kVisa, kDay1, kDay2, 3000, 7, kToday};
  std::vector<uint8_t> bytes(reconcile::kDepositRecordBytes);
  good.Pack(bytes.data());
  std::vector<reconcile::DepositRecord> read;
  ASSERT_EQ(reconcile::ReadDepositLog(bytes, &read), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].cents, 3000);
  EXPECT_EQ(read[0].entry, 7);
  const struct {
    const char* name;
    int offset;
    uint8_t value;
  } kBad[] = {{"an unknown set", 0, 4}, {"a first day that is no date", 3, 0x7F}, {"no register entry", 20, 0x80}};
  for (const auto& bad : kBad) {
    SCOPED_TRACE(bad.name);
    std::vector<uint8_t> broken = bytes;
    broken[size_t(bad.offset)] = bad.value;
    broken.insert(broken.begin(), bytes.begin(), bytes.end());
    EXPECT_EQ(reconcile::ReadDepositLog(broken, &read), "record 2 is no deposit");
  }
  bytes.pop_back();
  EXPECT_EQ(reconcile::ReadDepositLog(bytes, &read), "its size is no whole number of records (31 bytes)");
}

}  // namespace
}  // namespace vma
