// A bank statement brought into the check register: the March statement in
// every format against a register of 250 entries, from the shell's command
// and from the window's F8, what each writes to CHECKS.VMA and BANKSTMT.VMA,
// a second import that changes nothing, bad files refused with the register
// byte-identical, and the company's lock.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/reconcile_shell.h"
#include "bank/march_register.h"
#include "harness.h"
#include "ledger/check_register.h"
#include "records/bytes.h"
#include "records/real48.h"
#include "storage/company_lock.h"

namespace vma {
namespace {

using bank_test::MakeMarchRegister;

constexpr int kRecords = 250;

// CHECKS.VMA of the March register, every entry with its running balance.
std::vector<uint8_t> MarchChecks() {
  const bank_test::MarchRegister reg = MakeMarchRegister();
  int64_t reconciledHere = 0;
  for (const auto& e : reg.entries) reconciledHere += e.reconciled ? e.cents : 0;
  int64_t balance = reg.reconciled - reconciledHere;  // the carry-over before record 0
  std::vector<uint8_t> bytes;
  for (const auto& e : reg.entries) {
    std::vector<uint8_t> b(kCheckRecordBytes, 0);
    char number[8] = "    ";
    if (e.checkNumber) std::snprintf(number, sizeof number, "%04d", e.checkNumber % 10000);
    std::string text = e.text;
    text.resize(30, ' ');
    const std::string line = std::string(number) + " " + e.date + "       " + text + (e.reconciled ? "*" : " ");
    b[0] = 48;
    std::copy(line.begin(), line.end(), b.begin() + 1);
    balance += e.cents;
    Real48::Of(double(e.cents) / 100).ToBytes(&b[51]);
    Real48::Of(double(balance) / 100).ToBytes(&b[57]);
    b[63] = e.cents < 0 ? 0xFF : 1;
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

std::string LineOf(const std::vector<uint8_t>& file, int record) {
  return std::string(file.begin() + record * kCheckRecordBytes + 1, file.begin() + record * kCheckRecordBytes + 49);
}

double AmountOf(const std::vector<uint8_t>& file, int record) {
  return Real48::FromBytes(&file[size_t(record * kCheckRecordBytes + 51)]).ToDouble();
}

// The records whose reconciled mark the run set.
std::set<int> NewlyMarked(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  std::set<int> marked;
  for (int r = 0; r < kRecords; ++r) {
    if (LineOf(before, r)[47] != '*' && LineOf(after, r)[47] == '*') marked.insert(r);
  }
  return marked;
}

struct Format {
  const char* file;
  const char* layout;
  bool closing;  // the file gives the closing balance
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.file; }

// A company of the March register with a statement file; the command
// run in it with the answers given, its output kept.
class ImportFixture : public testing::Test {
 protected:
  void LayOut(const std::string& statement, const char* fixture, const char* layout) {
    dir.Write(kCheckFileName, MarchChecks());
    dir.WriteText(statement, bank_test::Fixture(fixture));
    if (layout) dir.WriteText("BANKCSV.CFG", bank_test::Fixture(layout));
    run.p().SetClock(2025, 4, 2, 9, 0, 0);
  }
  int Reconcile(std::vector<std::string> args, const std::string& answers = "") {
    std::istringstream in(answers);
    out.str("");
    err.str("");
    return RunReconcileCommand(args, in, out, err);
  }
  test::TempDir dir;
  test::VmaRun run;
  std::ostringstream out, err;
};

class StatementImport : public ImportFixture, public testing::WithParamInterface<Format> {
 protected:
  void SetUp() override { LayOut("march.stm", GetParam().file, GetParam().layout); }
};

// The lines of the March fixtures (tests/bank) that match an entry, and
// those that no entry was found for, with what the register then holds.
const std::set<int> kMatched = {bank_test::kCheck1141, bank_test::kDeposit0303, bank_test::kCheck1142,
                                bank_test::kDeposit0306, bank_test::kPowerCo, bank_test::kFee0320,
                                bank_test::kFee0321, bank_test::kCheck1145};
struct Entered {
  const char* line;
  double amount;
};
const Entered kEntered[] = {{"     03-14       DEPOSIT                       *", 75.00},
                            {"     03-25       DEPOSIT                       *", 450.00},
                            {"     03-28       INTEREST PAID                 *", 1.23},
                            {"     03-31       SERVICE CHARGE                *", -12.00},
                            {"1150 03-31       CHECK 1150                    *", -60.00}};

TEST_P(StatementImport, MarksTheMatchesEntersTheNewLinesAndASecondImportChangesNothing) {
  const std::vector<uint8_t> before = dir.Read(kCheckFileName);
  ASSERT_EQ(Reconcile({"march.stm", "--yes"}), 0) << err.str();
  const std::vector<uint8_t> after = dir.Read(kCheckFileName);
  ASSERT_EQ(after.size(), size_t(kRecords + 5) * kCheckRecordBytes);
  EXPECT_EQ(NewlyMarked(before, after), kMatched);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(LineOf(after, kRecords + i), kEntered[i].line);
    EXPECT_NEAR(AmountOf(after, kRecords + i), kEntered[i].amount, 1e-9);
  }
  // 8 marked, check 1139 marked by hand before, 5 entered.
  EXPECT_EQ(dir.Size("BANKSTMT.VMA"), 14 * 64);
  // What is left between the bank and the register: the tie of two
  // deposits, the check of two entries and the check of another amount.
  if (GetParam().closing) {
    EXPECT_NE(out.str().find("Difference -209.00"), std::string::npos) << out.str();
  }
  const std::string first = out.str();
  EXPECT_NE(first.find("8 to mark, 5 new bank lines, 2 ties, 1 amount differs"), std::string::npos) << first;

  const std::vector<uint8_t> log = dir.Read("BANKSTMT.VMA");
  ASSERT_EQ(Reconcile({"march.stm", "--yes"}), 0) << err.str();
  EXPECT_EQ(dir.Read(kCheckFileName), after);
  EXPECT_EQ(dir.Read("BANKSTMT.VMA"), log);
  EXPECT_NE(out.str().find("2 ties, 1 amount differs, 14 done before"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Mark "), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, StatementImport,
                         testing::Values(Format{"march-sgml.ofx", nullptr, true}, Format{"march.qfx", nullptr, true},
                                         Format{"march-xml.ofx", nullptr, true},
                                         Format{"march.camt053.xml", nullptr, true},
                                         Format{"march-us.csv", nullptr, false},
                                         Format{"march-comma.csv", "march-comma.cfg", true}),
                         [](const testing::TestParamInfo<Format>& info) {
                           std::string name = info.param.file;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

class StatementCommand : public ImportFixture {
 protected:
  void SetUp() override { LayOut("march.csv", "march-us.csv", nullptr); }
};

// Each write is asked for: no marks, then only the service charge.
TEST_F(StatementCommand, AsksBeforeEachWrite) {
  const std::vector<uint8_t> before = dir.Read(kCheckFileName);
  ASSERT_EQ(Reconcile({"march.csv"}, "n\nn\nn\nn\ny\nn\n"), 0) << err.str();
  EXPECT_NE(out.str().find("Mark 8 entries reconciled? [y/N]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Enter 2025-03-31 -12.00 SERVICE CHARGE as a debit? [y/N]"), std::string::npos);
  const std::vector<uint8_t> after = dir.Read(kCheckFileName);
  ASSERT_EQ(after.size(), before.size() + kCheckRecordBytes);
  EXPECT_TRUE(NewlyMarked(before, after).empty());
  EXPECT_EQ(LineOf(after, kRecords), kEntered[3].line);
  EXPECT_EQ(dir.Size("BANKSTMT.VMA"), 64);
  // The end of the answers is a no.
  ASSERT_EQ(Reconcile({"march.csv"}), 0);
  EXPECT_EQ(dir.Read(kCheckFileName), after);
}

// A bad file is refused whole with the line or element it fails at, and
// nothing is written; so is a run while VMA holds the company.
TEST_F(StatementCommand, RefusesBadFilesAndAHeldCompanyWritingNothing) {
  const std::vector<uint8_t> before = dir.Read(kCheckFileName);
  const struct {
    const char* name;
    const char* content;
    const char* message;
  } kBad[] = {
      {"bad.csv", "Date,Description,Amount\n03/03/2025,CHECK,-1.00\n03/04/2025,DEPOSIT,12.0x\n", "line 3"},
      {"bad.ofx", "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>"
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20250399<TRNAMT>-1.00</STMTTRN>",
       "20250399"},
      {"missing.csv", nullptr, "cannot open missing.csv"},
  };
  for (const auto& bad : kBad) {
    SCOPED_TRACE(bad.name);
    if (bad.content) dir.WriteText(bad.name, bad.content);
    EXPECT_EQ(Reconcile({bad.name, "--yes"}), 1);
    EXPECT_NE(err.str().find(bad.message), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was written"), std::string::npos) << err.str();
    EXPECT_EQ(dir.Read(kCheckFileName), before);
    EXPECT_FALSE(dir.Exists("BANKSTMT.VMA"));
  }
  platform::CompanyLock vma;
  ASSERT_EQ(vma.Acquire(dir.path()), platform::CompanyLock::Result::Taken);
  EXPECT_EQ(Reconcile({"march.csv", "--yes"}), 1);
  EXPECT_NE(err.str().find("is already running in this directory; reconcile when it has ended"), std::string::npos) << err.str();
  EXPECT_EQ(dir.Read(kCheckFileName), before);
  EXPECT_EQ(Reconcile({"--yes"}), 2);
}

}  // namespace
}  // namespace vma

namespace vma {
namespace {

// F8 of the register window: a bad file refused on the screen with the
// register as it was, then the statement read, its matches marked with F3
// and the first new bank line entered with Enter.
TEST_F(StatementCommand, TheRegisterWindowImportsFromF8) {
  const std::vector<uint8_t> before = dir.Read(kCheckFileName);
  dir.WriteText("bad.csv", "Date,Description,Amount\n03/03/2025,CHECK,-1.00\n03/04/2025,DEPOSIT,12.0x\n");
  run.PassBanner();
  run.p().Keys({"F5", "F8"});
  run.p().Type("bad.csv");
  run.p().Keys({"Enter"});
  run.Run();
  EXPECT_TRUE(run.p().Shows("Not imported: line 3")) << run.Row(11);
  EXPECT_EQ(dir.Read(kCheckFileName), before);

  test::VmaRun again;
  again.p().SetClock(2025, 4, 2, 9, 0, 0);
  again.PassBanner();
  again.p().Keys({"F5", "F8"});
  again.p().Type("march.csv");
  again.p().Keys({"Enter", "F3", "Y", "Enter"});
  again.Run();
  EXPECT_TRUE(again.p().Shows("4 new bank lines, 2 ties, 1 amount differs, 10 done before")) << again.Row(5);
  EXPECT_TRUE(again.p().Shows("Reconciled balance 9,359.50")) << again.Row(21);
  const std::vector<uint8_t> after = dir.Read(kCheckFileName);
  EXPECT_EQ(NewlyMarked(before, after), kMatched);
  ASSERT_EQ(after.size(), before.size() + kCheckRecordBytes);
  EXPECT_EQ(LineOf(after, kRecords), kEntered[0].line);
  EXPECT_EQ(dir.Size("BANKSTMT.VMA"), 10 * 64);
}

}  // namespace
}  // namespace vma
