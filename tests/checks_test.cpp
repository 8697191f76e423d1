// Checks: the amount in words, a supplier payment's check printed on the
// port LPT.CFG names for checks (and a check that does not print posting
// nothing), a check to anyone with a disbursement category seen by the
// register, the payables journal and the profit/loss, a void of it that
// takes the spending back, a printed check voided when its payment is taken
// back, and a register entry's check printed again.
#include "invoice/check_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "harness.h"
#include "printout_reading.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "records/bytes.h"

namespace vma::test {
namespace {

TEST(AmountInWordsTest, DollarsInWordsAndTheCentsAsAFraction) {
  const struct {
    double amount;
    const char* words;
    const char* figures;
  } cases[] = {
      {0.05, "Zero and 05/100", "********0.05"},
      {1.00, "One and 00/100", "********1.00"},
      {11.11, "Eleven and 11/100", "*******11.11"},
      {100.00, "One Hundred and 00/100", "******100.00"},
      {1234.56, "One Thousand Two Hundred Thirty-Four and 56/100", "****1,234.56"},
      {1000000.00, "One Million and 00/100", "1,000,000.00"},
      {20019.90, "Twenty Thousand Nineteen and 90/100", "***20,019.90"},
      // The largest amount a 10-character amount field takes.
      {9999999.99,
       "Nine Million Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine and 99/100",
       "9,999,999.99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AmountInWords(Real48::Of(c.amount)), c.words) << c.amount;
    EXPECT_EQ(CheckAmountFigures(Real48::Of(c.amount)), c.figures) << c.amount;
  }
}

// A template that shows every marker of a check on a line of its own.
constexpr const char* kCheckTemplate =
    "CHECK <CHK#> <CHKDATE>\r\nTO <PAYEE>\r\nAT <PSTREET>\r\nIN <PCITY>\r\n$<CHKAMT>\r\n<CHKWORDS>\r\n"
    "MEMO <MEMO>\r\n\f\r\n";

constexpr int kSupplierNumber = 15;

// A supplier owed 300.00 with an address and the number it knows us by;
// the next check 1041; checks on LPT2.
void LayOutPayables(TempDir& dir) {
  auto suppliers = AccountFileBytes({{"Northwind Paper", kSupplierNumber, 3, 300}});
  PutShort(suppliers, 450 + 78, 38, "12 Mill Road");
  PutShort(suppliers, 450 + 117, 38, "Dover, DE 19901");
  PutShort(suppliers, 450 + 302, 10, "NW-77");
  dir.Write("SUPPLIER.VMA", suppliers);
  dir.Write("SUPPLIER.KEY", KeyBytes({0, 1}));
  dir.WriteText("CHECK.TEM", kCheckTemplate);
  dir.WriteText("LPT.CFG", "CHECKS=LPT2\n");
}

std::string Screen(VmaRun& run) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += run.Row(row) + "\n";
  return text;
}

// The payables side, the account panel, Payment of the supplier: 125.00
// with check 1041, then the keys of what follows the save.
void PaySupplier(VmaRun& run, std::initializer_list<std::string> afterSave = {}) {
  run.PassBanner();
  run.p().Keys({"F2", "Left", "P"});
  run.p().Type("15");
  run.p().Keys({"Enter"});
  run.p().Type("125");
  run.p().Keys({"Enter", "Ctrl-Y"});
  run.p().Type("1041");
  run.p().Keys({"F3"});
  run.p().Keys(afterSave);
}

constexpr size_t kNextCheckAt = 14544 + 352;

int NextCheckIn(const TempDir& dir) { return GetI16(&dir.Read("VMA.ENV")[kNextCheckAt]); }

TEST(SupplierCheckTest, APaymentPrintsItsCheckOnThePortForChecksBeforeItIsPosted) {
  TempDir dir;
  LayOutPayables(dir);
  {
    VmaRun run;
    PaySupplier(run, {"Esc", "Y"});
    ASSERT_EQ(run.Run(), 0) << Screen(run);
    EXPECT_EQ(run.p().ports()[0].printed, "");
    EXPECT_EQ(run.p().ports()[1].printed,
              "CHECK 1041   12-22-26\r\nTO Northwind Paper\r\nAT 12 Mill Road\r\nIN Dover, DE 19901\r\n"
              "$******125.00\r\nOne Hundred Twenty-Five and 00/100\r\nMEMO Acct NW-77\r\n\f\r\n");
    EXPECT_EQ(run.p().ports()[1].jobs.size(), 1u);
  }
  EXPECT_NEAR(Real48::FromBytes(&dir.Read("SUPPLIER.VMA")[450 + 336]).ToDouble(), 175.00, 1e-9);
  const auto checks = dir.Read("CHECKS.VMA");
  ASSERT_EQ(checks.size(), 64u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&checks[1]), 16), "1041 12-22 00015");
  EXPECT_EQ(dir.Size("PY122226.VMA"), 71);
  EXPECT_EQ(NextCheckIn(dir), 1042);
}

// A check that does not print leaves the payment unposted: account,
// register and journal as they were. Once some of it may have reached
// paper its number is used all the same.
TEST(SupplierCheckTest, ACheckThatDoesNotPrintPostsNothing) {
  const struct {
    const char* what;
    platform::PortMode mode;
    int failAfter;
    const char* answer;
    int nextCheck;
  } cases[] = {{"no printer for checks", platform::PortMode::NotConnected, -1, "Enter", 1},
               {"out of paper mid-check, given up", platform::PortMode::Capture, 30, "N", 1042}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayOutPayables(dir);
    const auto suppliers = dir.Read("SUPPLIER.VMA");
    {
      VmaRun run;
      run.p().ports()[1].mode = c.mode;
      run.p().ports()[1].failAfter = c.failAfter;
      PaySupplier(run, {c.answer, "Esc", "Y"});
      ASSERT_EQ(run.Run(), 0) << Screen(run);
    }
    EXPECT_EQ(dir.Read("SUPPLIER.VMA"), suppliers);
    EXPECT_FALSE(dir.Exists("CHECKS.VMA"));
    EXPECT_FALSE(dir.Exists("PY122226.VMA"));
    EXPECT_EQ(NextCheckIn(dir), c.nextCheck);
  }
}

// The same on a PDF directory: the check is a file of its own, named after
// it, that a PDF reader reads back; a port that cannot take it (a file
// where the directory should be) posts nothing.
TEST(SupplierCheckTest, OnAPdfPortTheCheckIsAFileThatReadsBack) {
  for (const bool works : {true, false}) {
    SCOPED_TRACE(works ? "a PDF directory" : "a file where the directory should be");
    TempDir dir;
    LayOutPayables(dir);
    dir.WriteText("NOT-A-DIR", "");
    std::filesystem::create_directory(dir.File("checks"));
    const auto suppliers = dir.Read("SUPPLIER.VMA");
    {
      VmaRun run;
      run.p().UseHostPort(1, works ? "pdf:checks" : "pdf:NOT-A-DIR");
      if (works) {
        PaySupplier(run);
        // The PDF is made while the program waits: the Esc after it must
        // not come as a key pressed meanwhile, which would pause the job.
        run.p().Wait(60000);
        run.p().Keys({"Esc", "Y"});
      } else {
        // The port cannot file the check: N gives it up, unposted.
        PaySupplier(run, {"N", "Esc", "Y"});
      }
      ASSERT_EQ(run.Run(), 0) << Screen(run);
    }
    if (!works) {
      EXPECT_EQ(dir.Read("SUPPLIER.VMA"), suppliers);
      EXPECT_FALSE(dir.Exists("CHECKS.VMA"));
      continue;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("checks")))
      files.push_back(entry.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(0, 15), "Check-1041-2026");
    const std::string text = Shell("pdftotext -layout '" + dir.File("checks/" + files[0]) + "' -");
    for (const char* part : {"CHECK 1041", "12-22-26", "TO Northwind Paper", "AT 12 Mill Road",
                             "$******125.00", "One Hundred Twenty-Five and 00/100", "MEMO Acct NW-77"})
      EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    EXPECT_EQ(dir.Size("CHECKS.VMA"), 64);
  }
}

// DISBURSE.VMA with category 7 "Rent", an expense.
std::vector<uint8_t> DisbursementsWithRent() {
  std::vector<uint8_t> bytes(100 * 17, 0);
  for (int g = 0; g < 100; ++g) {
    PutShort(bytes, g * 17, 15, std::string(15, ' '));
    bytes[size_t(g * 17 + 16)] = 'E';
  }
  PutShort(bytes, 7 * 17, 15, "Rent           ");
  return bytes;
}

// The profit/loss line of the Rent category, from a printout.
std::string RentLine(const std::string& printed) {
  const size_t at = printed.find("Rent ");
  return at == std::string::npos ? "" : printed.substr(at, printed.find('\r', at) - at);
}

// The register's F10: a check to the landlord, spent on category 7.
void WriteRentCheck(VmaRun& run) {
  run.PassBanner();
  run.p().Keys({"F5", "F10"});
  for (const char* text : {"Harbor Realty", "1 Dock Street", "Lewes, DE 19958"}) {
    run.p().Type(text);
    run.p().Keys({"Enter"});
  }
  run.p().Type("1200");
  run.p().Keys({"Enter", "Enter"});
  run.p().Type("December rent");
  run.p().Keys({"Enter"});
  run.p().Type("7");
  run.p().Keys({"F3"});
}

TEST(CheckToAnyoneTest, ACheckWithACategoryIsInTheRegisterThePayablesJournalAndTheProfitLoss) {
  TempDir dir;
  LayOutPayables(dir);
  dir.Write("DISBURSE.VMA", DisbursementsWithRent());
  {
    VmaRun run;
    WriteRentCheck(run);
    // The register, then the profit/loss to LPT1.
    run.p().Keys({"Esc", "F3", "L", "Esc", "Esc", "Y"});
    ASSERT_EQ(run.Run(), 0) << Screen(run);
    EXPECT_EQ(run.p().ports()[1].printed,
              "CHECK 0001   12-22-26\r\nTO Harbor Realty\r\nAT 1 Dock Street\r\nIN Lewes, DE 19958\r\n"
              "$****1,200.00\r\nOne Thousand Two Hundred and 00/100\r\nMEMO December rent\r\n\f\r\n");
    EXPECT_EQ(RentLine(run.p().ports()[0].printed), "Rent                     1200.00                 1200.00");
  }
  const auto checks = dir.Read("CHECKS.VMA");
  ASSERT_EQ(checks.size(), 64u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&checks[1]), 48).substr(0, 30), "0001 12-22       Harbor Realty");
  EXPECT_NEAR(Real48::FromBytes(&checks[51]).ToDouble(), -1200.00, 1e-9);
  // The payables journal: the charge on category 7's account 0, then the
  // check that pays it.
  const auto journal = dir.Read("PY122226.VMA");
  ASSERT_EQ(journal.size(), 2u * 71);
  JournalRecord charge, payment;
  charge.Unpack(journal.data());
  payment.Unpack(journal.data() + 71);
  EXPECT_EQ(charge.transaction.Str(), "Chk 0001");
  EXPECT_EQ(charge.method, pay_method::kCharge);
  EXPECT_EQ(charge.accountNumber, 0);
  EXPECT_NEAR(charge.amounts[kAmountTotal].ToDouble(), 1200.00, 1e-9);
  EXPECT_EQ(payment.method, pay_method::kPayment);
  EXPECT_EQ(payment.CheckNumber(), "0001");
  EXPECT_EQ(dir.Size("PAYEES.VMA"), 176);
  EXPECT_EQ(NextCheckIn(dir), 2);
  // The next start counts the category's spending again, and prints the
  // check again from its payee record (Shift-F6 on the last entry).
  {
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"F5", "Shift-F6", "Esc", "F3", "L", "Esc", "Esc", "Y"});
    ASSERT_EQ(run.Run(), 0) << Screen(run);
    EXPECT_EQ(RentLine(run.p().ports()[0].printed), "Rent                     1200.00                 1200.00");
    EXPECT_NE(run.p().ports()[1].printed.find("AT 1 Dock Street\r\nIN Lewes, DE 19958"), std::string::npos);
    EXPECT_NE(run.p().ports()[1].printed.find("MEMO December rent"), std::string::npos);
  }
}

constexpr const char* kRentTakenBack = "Rent                        0.00                    0.00";
constexpr const char* kRentSpent = "Rent                     1200.00                 1200.00";

// The register's F5: a void of check 0001 for 1200.00, saved with F3.
void VoidRentCheck(VmaRun& run) {
  run.p().Keys({"F5"});
  run.p().Type("1200");
  run.p().Keys({"Enter"});
  run.p().Type("1");
  run.p().Keys({"F3"});
}

// A void of the check to anyone asks whether to take its spending back.
// Y: the reversals of its charge and its payment in the payables journal,
// netting to zero in it and its totals, and the category's spending gone,
// also after the next start, where a second void of the check asks nothing.
// N: the void alone, the spending stays.
TEST(CheckToAnyoneTest, AVoidOfItTakesItsSpendingBackWhenAsked) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    const bool back = std::string(answer) == "Y";
    TempDir dir;
    LayOutPayables(dir);
    dir.Write("DISBURSE.VMA", DisbursementsWithRent());
    {
      // The run ends at the question, the void unsaved.
      VmaRun run;
      WriteRentCheck(run);
      VoidRentCheck(run);
      run.Run();
      EXPECT_EQ(run.Row(12).substr(28, 13), "Harbor Realty") << Screen(run);
      EXPECT_EQ(run.Row(13).substr(28, 11), "Category 07") << Screen(run);
      EXPECT_EQ(run.Row(14).substr(28, 23), "Reverse Spending (Y/N)?") << Screen(run);
    }
    ASSERT_EQ(dir.Size("CHECKS.VMA"), 64);
    {
      VmaRun run;
      run.PassBanner();
      run.p().Keys({"F5"});
      VoidRentCheck(run);
      run.p().Keys({answer, "Esc", "F3", "L", "Esc", "Esc", "Y"});
      ASSERT_EQ(run.Run(), 0) << Screen(run);
      EXPECT_EQ(RentLine(run.p().ports()[0].printed), back ? kRentTakenBack : kRentSpent);
    }
    const auto checks = dir.Read("CHECKS.VMA");
    ASSERT_EQ(checks.size(), 2u * 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&checks[65]), 48).substr(0, 16), "0001 12-22      ");
    const auto journal = dir.Read("PY122226.VMA");
    ASSERT_EQ(journal.size(), (back ? 4u : 2u) * 71);
    if (back) {
      JournalRecord charge, payment;
      charge.Unpack(journal.data() + 2 * 71);
      payment.Unpack(journal.data() + 3 * 71);
      EXPECT_EQ(charge.method, pay_method::kCharge);
      EXPECT_EQ(charge.transaction.Str(), "Chk 0001");
      EXPECT_EQ(payment.method, pay_method::kPayment);
      EXPECT_EQ(payment.transaction.Str(), "Reversal");
      for (const JournalRecord* r : {&charge, &payment}) {
        EXPECT_EQ(r->accountNumber, 0);
        EXPECT_EQ(r->reverses, kReversesCheckToAnyone);
        EXPECT_EQ(r->reversed, 1u);
        EXPECT_NEAR(r->amounts[kAmountTotal].ToDouble(), -1200.00, 1e-9);
      }
      const auto totals = dir.Read("TOTP26.VMA");
      for (size_t at = 0; at + 6 <= totals.size(); at += 6)
        EXPECT_NEAR(Real48::FromBytes(&totals[at]).ToDouble(), 0, 1e-9) << at;
    }
    EXPECT_EQ(NextCheckIn(dir), 2);
    // The next start counts the spending as the void left it; a second void
    // asks again only while the spending stands.
    {
      VmaRun run;
      run.PassBanner();
      run.p().Keys({"F5", "Esc", "F3", "L", "Esc", "Esc", "Y"});
      ASSERT_EQ(run.Run(), 0) << Screen(run);
      EXPECT_EQ(RentLine(run.p().ports()[0].printed), back ? kRentTakenBack : kRentSpent);
    }
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"F5"});
    VoidRentCheck(run);
    run.Run();
    EXPECT_EQ(run.p().Shows("Reverse Spending (Y/N)?"), !back) << Screen(run);
  }
}

// A supplier's payment whose check was printed, taken back from its
// account: the check voided in the register with its number, nothing
// printed again, and the next check number as the payment left it.
TEST(SupplierCheckTest, APrintedChecksPaymentTakenBackVoidsTheCheck) {
  TempDir dir;
  LayOutPayables(dir);
  const auto owed = dir.Read("SUPPLIER.VMA");
  VmaRun run;
  PaySupplier(run, {"R", "Enter", "Y", "F2", "Esc", "Y"});
  ASSERT_EQ(run.Run(), 0) << Screen(run);
  const std::string printed = run.p().ports()[1].printed;
  EXPECT_NE(printed.find("CHECK 1041"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("CHECK", printed.find("CHECK 1041") + 1), std::string::npos) << printed;
  const auto checks = dir.Read("CHECKS.VMA");
  ASSERT_EQ(checks.size(), 2u * 64);
  CheckEntry check, voided;
  check.Unpack(&checks[0]);
  voided.Unpack(&checks[64]);
  EXPECT_EQ(check.CheckNumber(), 1041);
  EXPECT_EQ(voided.CheckNumber(), 1041);
  EXPECT_EQ(voided.account, kSupplierNumber);
  EXPECT_NEAR(voided.amount.ToDouble(), 125.00, 1e-9);
  EXPECT_NEAR(voided.balance.ToDouble(), 0, 1e-9);
  EXPECT_EQ(NextCheckIn(dir), 1042);
  EXPECT_EQ(dir.Read("SUPPLIER.VMA"), owed);
}

// A check to anyone that does not print posts nothing either: no register
// entry, payee record, journal entry or category spending; the form comes
// back and Esc leaves it. A number that may have reached paper is used all
// the same.
TEST(CheckToAnyoneTest, ACheckThatDoesNotPrintPostsNothing) {
  const struct {
    const char* what;
    platform::PortMode mode;
    int failAfter;
    const char* answer;
    int nextCheck;
  } cases[] = {{"no printer for checks", platform::PortMode::NotConnected, -1, "Enter", 1},
               {"out of paper mid-check, given up", platform::PortMode::Capture, 30, "N", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayOutPayables(dir);
    dir.Write("DISBURSE.VMA", DisbursementsWithRent());
    {
      VmaRun run;
      run.p().ports()[1].mode = c.mode;
      run.p().ports()[1].failAfter = c.failAfter;
      WriteRentCheck(run);
      run.p().Keys({c.answer});
      // The form again until Esc; then the profit/loss.
      run.p().Keys({"Esc", "Esc", "F3", "L", "Esc", "Esc", "Y"});
      ASSERT_EQ(run.Run(), 0) << Screen(run);
      EXPECT_EQ(RentLine(run.p().ports()[0].printed), "Rent                        0.00                    0.00");
    }
    EXPECT_FALSE(dir.Exists("CHECKS.VMA"));
    EXPECT_FALSE(dir.Exists("PAYEES.VMA"));
    EXPECT_FALSE(dir.Exists("PY122226.VMA"));
    EXPECT_EQ(dir.Read("DISBURSE.VMA"), DisbursementsWithRent());
    EXPECT_EQ(NextCheckIn(dir), c.nextCheck);
  }
}

}  // namespace
}  // namespace vma::test
