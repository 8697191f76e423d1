// Reversals through the program's own screens: each kind of posting made
// and taken back leaves the account, item and group files byte for byte as
// a company where it was never made, while the journal and the totals hold
// the pair netting to zero and the counters have moved on; a second
// reversal and a Clerk are refused; a payment the bill run aged since goes
// back where its money would stand, one made before its split was recorded
// goes back to currently due; a document filed before its lines were kept
// is reversed from its copy when its lines read back exactly, and refused
// with the reason otherwise; and the check register's void of a supplier
// payment's check asks whether to take the payment back too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "harness.h"
#include "inventory_test_fixture.h"
#include "invoice_test_fixture.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "records/bytes.h"
#include "scripted_run.h"
#include "settings/config_block.h"
#include "tui/format.h"
#include "state/line_buffer.h"
#include "state/state_file.h"
#include "state/state_record.h"

namespace vma::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<uint8_t>>;

constexpr size_t kStateAt = 14544;

std::vector<uint8_t> ReadSource(const std::string& name) {
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Customers Adams (#1: 50.00 at 90 days, 20.00 at 60, 100.00 due, 12.34
// spent in March) and Baker (#2, 30.00 due); suppliers Acme (#7, 200.00)
// and Zenith (#8); cups, plates and spoons (3 in stock); a register with a
// deposit; the shipped templates; next check 1041; an invoice of a taxed
// and an untaxed line composed on the receivables side, a payable of cups
// and plates at wholesale on the payables side.
void WriteCompany(const TempDir& dir, const std::vector<InvoiceLine>& invoice) {
  std::array<double, 12> march{};
  march[2] = 12.34;
  dir.Write("CUSTOMER.VMA", AccountFileBytes({{"ADAMS HARDWARE", 1, 1, 100, 0, 20, 50, 1000, march, 12.34},
                                              {"BAKER & CO", 2, 1, 30, 0, 0, 0, 1000}}));
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 1, 2}));
  dir.Write("SUPPLIER.VMA", AccountFileBytes({{"ACME SUPPLY", 7, 2, 200}, {"ZENITH PAPER", 8, 2, 300}}));
  dir.Write("SUPPLIER.KEY", KeyBytes({0, 1, 2}));
  dir.Write("INVENTRY.VMA", InventoryBytes({{"CUP01", "Blue cup", 50}, {"PLATE", "Plate", 20}, {"SPOON", "Spoon", 3}}));
  dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2, 3}));
  std::vector<uint8_t> deposit(64, 0);
  PutShort(deposit, 0, 48, Pad("     03-01       Deposit", 48));
  PutReal(deposit, 51, 1000);
  PutReal(deposit, 57, 1000);
  deposit[63] = 1;
  dir.Write("CHECKS.VMA", deposit);
  for (const char* t : {"INVOICE.TEM", "PAYABLE.TEM", "P-ORDER.TEM", "STATMENT.TEM"}) dir.Write(t, ReadSource(t));
  VmaRun writer;
  ResetProgramState();
  for (size_t i = 0; i < invoice.size(); ++i) PutLine(0, int(i), invoice[i]);
  PutLine(1, 0, MakeLine("CUP01", 10, 1.25, 'C', false));
  PutLine(1, 1, MakeLine("PLATE", 4, 0.50, 'W', false));
  g_state.lineCount = {int16_t(invoice.size()), 2};
  g_state.linkMode = 0;
  g_state.startPanel = 3;
  g_state.nextCheck = 1041;
  WriteStateFile();
}

const std::vector<InvoiceLine> kTwoLines = {MakeLine("CUP01", 2, 3.00, 'R', true), MakeLine("PLATE", 1, 2.00, 'W', false)};

// The company's files; the program's own (the lock, the log a run keeps
// while it runs) apart.
Files Read(const TempDir& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name[0] != '.') files[name] = dir.Read(name);
  }
  return files;
}

std::vector<JournalRecord> Records(const std::vector<uint8_t>& bytes) {
  std::vector<JournalRecord> out;
  for (size_t at = 0; at + kJournalRecordBytes <= bytes.size(); at += kJournalRecordBytes) {
    out.emplace_back();
    out.back().Unpack(bytes.data() + at);
  }
  return out;
}

int64_t Cents(const Real48& r) { return std::llround(r.ToDouble() * 100); }

uint32_t Counter(const Files& f, int kind) { return GetU32(&f.at("VMA.ENV")[kStateAt + 444 + 4 * size_t(kind)]); }
int16_t NextCheck(const Files& f) { return GetI16(&f.at("VMA.ENV")[kStateAt + 352]); }

struct Case {
  const char* what;
  Script post;     // from the invoice panel, back on the main screen
  Script reverse;  // the same, ending on the main screen
  const char* journal;
  const char* totals;  // "" for a purchase order
  int kind;            // document kind, -1 for a payment
};

const Script kQuit = {"Esc", "Y"};

Script Then(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each script starts on the receivables side's invoice panel and ends there.
const Case kCases[] = {
    {"customer payment emptying the 90 days and part of the 60", {"Left", "P", "1", "Enter", "60", "F3", "Right"},
     {"Left", "R", "Enter", "Y", "Right"}, "RC031426.VMA", "TOTR26.VMA", -1},
    {"customer payment leaving a credit", {"Left", "P", "2", "Enter", "50", "F3", "Right"},
     {"Left", "R", "Enter", "Y", "Right"}, "RC031426.VMA", "TOTR26.VMA", -1},
    {"supplier payment by check", {"F2", "Left", "P", "7", "Enter", "125", "F3", "Right", "F2"},
     {"F2", "Left", "R", "Enter", "Y", "Right", "F2"}, "PY031426.VMA", "TOTP26.VMA", -1},
    {"charge invoice of a taxed and an untaxed item", {"Left", "Down", "F6", "B", "Enter", "Enter", "N", "Right"},
     {"R", "1", "Enter", "Y"}, "RC031426.VMA", "TOTR26.VMA", 0},
    {"cash sale", {"F6", "A", "Enter", "Enter", "Enter", "N"}, {"R", "1", "Enter", "Y"}, "RC031426.VMA",
     "TOTR26.VMA", 0},
    {"credit memo", {"Left", "Down", "F6", "D", "Enter", "Enter", "N", "Right"}, {"R", "1", "Enter", "Y"},
     "RC031426.VMA", "TOTR26.VMA", 0},
    {"payable", {"F2", "Left", "Down", "F6", "A", "Enter", "Enter", "N", "Right", "F2"},
     {"F2", "R", "A", "1", "Enter", "Y", "F2"}, "PY031426.VMA", "TOTP26.VMA", 1},
    {"purchase order", {"F2", "Left", "Down", "F6", "P", "Enter", "Enter", "N", "Right", "F2"},
     {"F2", "R", "P", "1", "Enter", "Y", "F2"}, "PO26.VMA", "", 2},
};

class ReversalTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReversalTest, LeavesTheFilesAsIfNeverPostedAndTheJournalNettingToZero) {
  const Case& c = GetParam();
  TempDir dir;
  // Spoons: five sold from three, so the stock had to stop at 0.
  const std::vector<InvoiceLine> lines =
      std::string(c.what) == "cash sale" ? std::vector<InvoiceLine>{MakeLine("SPOON", 5, 1.50, 'R', true)} : kTwoLines;
  WriteCompany(dir, lines);
  ASSERT_EQ(RunScript(kQuit).exitCode, 0);
  const Files never = Read(dir);
  const Outcome post = RunScript(Then(c.post, kQuit));
  ASSERT_EQ(post.exitCode, 0) << post.screen;
  const Files posted = Read(dir);
  ASSERT_EQ(Records(posted.at(c.journal)).size(), 1u);
  const Outcome reversed = RunScript(Then(c.reverse, kQuit));
  ASSERT_EQ(reversed.exitCode, 0) << reversed.screen;
  // The cash drawer opened for the sale, and stays shut for its reversal.
  EXPECT_EQ(post.serial, std::string(c.what) == "cash sale" ? std::vector<uint8_t>{'0'} : std::vector<uint8_t>{});
  EXPECT_TRUE(reversed.serial.empty());
  const Files after = Read(dir);

  for (const char* name : {"CUSTOMER.VMA", "SUPPLIER.VMA", "INVENTRY.VMA", "GROUPS.VMA", "DISBURSE.VMA"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(never.count(name), after.count(name));
    if (never.count(name)) {
      EXPECT_EQ(after.at(name), never.at(name));
    }
  }
  const auto journal = Records(after.at(c.journal));
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_FALSE(journal[0].IsReversal());
  EXPECT_TRUE(journal[1].IsReversal());
  EXPECT_EQ(journal[1].method, journal[0].method);
  EXPECT_EQ(journal[1].accountNumber, journal[0].accountNumber);
  for (int t = 1; t <= kPriceTypeCount; ++t) EXPECT_EQ(Cents(journal[0].amounts[t]) + Cents(journal[1].amounts[t]), 0) << t;
  if (*c.totals) {
    // Cell (month, type, class) at (m - 1) * 210 + (t - 1) * 30 + c * 6.
    const auto& totals = after.at(c.totals);
    ASSERT_EQ(totals.size(), 2520u);
    for (size_t at = 0; at < totals.size(); at += 6) EXPECT_EQ(Cents(Real48::FromBytes(&totals[at])), 0) << at;
  }
  if (c.kind >= 0) {
    EXPECT_EQ(Counter(after, c.kind), 2u);
    EXPECT_EQ(journal[1].transaction.Str(), "00000002");
    EXPECT_EQ(journal[1].reversed, 1u);
    // Filed like any document, saying what it reverses.
    const char* const extensions[] = {".INV", ".PAY", ".PO"};
    const char* const labels[] = {"Invoice #", "Payable #", "P-Order #"};
    const std::string copy = dir.ReadText(std::string("00000002") + extensions[c.kind]);
    EXPECT_NE(copy.find(std::string("Reverses ") + labels[c.kind] + "00000001"), std::string::npos) << copy;
    EXPECT_NE(copy.find(FormatMoney(journal[1].amounts[kAmountTotal], 9)), std::string::npos) << copy;
  } else {
    EXPECT_EQ(journal[1].transaction.Str(), "Reversal");
    EXPECT_EQ(journal[1].CheckNumber(), journal[0].CheckNumber());
    EXPECT_EQ(journal[1].reversed, 20260314u);
  }
  if (c.journal == std::string("PY031426.VMA") && c.kind < 0) {
    // The check voided with its own number; the next check stays.
    const auto& checks = after.at("CHECKS.VMA");
    ASSERT_EQ(checks.size(), 3u * 64);
    CheckEntry check, voided;
    check.Unpack(&checks[64]);
    voided.Unpack(&checks[128]);
    EXPECT_EQ(voided.CheckNumber(), 1041);
    EXPECT_EQ(Cents(voided.amount), 12500);
    EXPECT_EQ(Cents(voided.balance), 100000);
    EXPECT_EQ(NextCheck(after), 1042);
    EXPECT_EQ(NextCheck(posted), 1042);
  }

  // A second reversal is refused and changes nothing: the script stops at
  // the refusal, where the question would come.
  const Script refused(c.reverse.begin(), std::find(c.reverse.begin(), c.reverse.end(), std::string("Y")));
  const Outcome again = RunScript(refused);
  const char* refusal = c.kind < 0 ? "Payment Reversed Already - Press any key" : "Reversed Already - Press any key";
  EXPECT_NE(again.screen.find(refusal), std::string::npos) << again.screen;
  if (c.kind >= 0) {
    // The reversing document is never reversed.
    Script itself = refused;
    std::replace(itself.begin(), itself.end(), std::string("1"), std::string("2"));
    const Outcome reversing = RunScript(itself);
    EXPECT_NE(reversing.screen.find("It Reverses a Document - Press any key"), std::string::npos) << reversing.screen;
  }
  ASSERT_EQ(RunScript(kQuit).exitCode, 0);
  Files now = Read(dir);
  now.erase("VMA.ENV");
  Files expected = after;
  expected.erase("VMA.ENV");
  EXPECT_EQ(now, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReversalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) name += std::isalnum(uint8_t(*p)) ? *p : '_';
                           return name;
                         });

// The access code set for the rest of the test: VMA starts at Clerk.
class ClerkBlock {
 public:
  ClerkBlock() : saved_(g_vmaBlock) {
    ConfigBlock block = ConfigBlock::Unpack(g_vmaBlock.data());
    block.accessCode.Set("SECRET    ");
    ScrambleAccessCode(block);
    block.Pack(g_vmaBlock.data());
  }
  ~ClerkBlock() { g_vmaBlock = saved_; }

 private:
  std::array<uint8_t, kConfigBlockBytes> saved_;
};

TEST(Reversal, AClerkIsRefused) {
  TempDir dir;
  WriteCompany(dir, kTwoLines);
  ASSERT_EQ(RunScript({"Left", "P", "1", "Enter", "60", "F3", "Right", "Esc", "Y"}).exitCode, 0);
  const Files before = Read(dir);
  ClerkBlock clerk;
  for (const Script& keys : {Script{"Left", "Down", "R"}, Script{"R"}}) {
    const Outcome refused = RunScript(keys);
    EXPECT_NE(refused.screen.find("Manager Access Required - Press any key"), std::string::npos) << refused.screen;
  }
  Files now = Read(dir);
  EXPECT_EQ(now.at("CUSTOMER.VMA"), before.at("CUSTOMER.VMA"));
  EXPECT_EQ(now.at("RC031426.VMA"), before.at("RC031426.VMA"));
}

AccountRecord Customer(const Files& files, int record) {
  AccountRecord a;
  a.Unpack(&files.at("CUSTOMER.VMA")[size_t(record) * 450]);
  return a;
}

std::vector<int64_t> Buckets(const AccountRecord& a) {
  return {Cents(a.due), Cents(a.due30), Cents(a.due60), Cents(a.due90)};
}

std::vector<uint8_t> PaymentEntry(uint16_t account, const std::string& check, double amount) {
  JournalRecord r;
  r.transaction.Set(std::string(8, ' '));
  r.SetCheckNumber(check);
  r.salesCode.Set("    ");
  r.accountNumber = account;
  r.amounts[kAmountTotal] = Real48::Of(amount);
  std::vector<uint8_t> bytes(kJournalRecordBytes);
  r.Pack(bytes.data());
  return bytes;
}

// A bill run after the payment has moved its money on: it goes back into
// the bucket that money would have aged into (the 90 days, here). A payment
// from before payments were recorded goes back to currently due, and the
// last payment before it (none) is the account's again.
TEST(Reversal, APaymentGoesBackWhereItsMoneyStandsNow) {
  {
    SCOPED_TRACE("aged by a bill run since");
    TempDir dir;
    WriteCompany(dir, kTwoLines);
    ASSERT_EQ(RunScript({"Left", "P", "1", "Enter", "60", "F3", "Right", "Esc", "Y"}).exitCode, 0);
    ASSERT_EQ(RunScriptOn({2026, 4, 1}, {"F3", "M", "N", "Enter", "Esc", "Esc", "Y"}).exitCode, 0);
    const AccountRecord billed = Customer(Read(dir), 1);
    ASSERT_EQ(Buckets(billed), (std::vector<int64_t>{0, 10100, 0, 1000}));
    const Outcome out = RunScriptOn({2026, 4, 2}, {"Left", "R", "Enter", "Y", "Right", "Esc", "Y"});
    ASSERT_EQ(out.exitCode, 0) << out.screen;
    const AccountRecord a = Customer(Read(dir), 1);
    EXPECT_EQ(Buckets(a), (std::vector<int64_t>{0, 10100, 0, 7000}));
    EXPECT_EQ(a.lastPaymentDate.Str(), "  -  -  ");
    EXPECT_EQ(Cents(a.lastPayment), 0);
  }
  {
    SCOPED_TRACE("made before payments were recorded");
    TempDir dir;
    WriteCompany(dir, kTwoLines);
    dir.Write("RC031026.VMA", PaymentEntry(2, "0123", 40));
    auto customers = dir.Read("CUSTOMER.VMA");
    PutShort(customers, 2 * 450 + 284, 8, "03-10-26");
    PutReal(customers, 2 * 450 + 318, 40);
    PutI16(&customers[2 * 450 + 316], 123);
    dir.Write("CUSTOMER.VMA", customers);
    const Outcome out = RunScript({"Left", "Down", "Down", "R", "Enter", "Y", "Right", "Esc", "Y"});
    ASSERT_EQ(out.exitCode, 0) << out.screen;
    const Files after = Read(dir);
    const AccountRecord b = Customer(after, 2);
    EXPECT_EQ(Buckets(b), (std::vector<int64_t>{7000, 0, 0, 0}));
    EXPECT_EQ(b.lastPaymentDate.Str(), "  -  -  ");
    EXPECT_EQ(b.checkNumber, 0);
    const auto reversal = Records(after.at("RC031426.VMA"));
    ASSERT_EQ(reversal.size(), 1u);
    EXPECT_EQ(reversal[0].reversed, 20260310u);
    EXPECT_EQ(Cents(reversal[0].amounts[kAmountTotal]), -4000);
    // Taken back once.
    const Outcome again = RunScript({"Left", "R", "Enter"});
    EXPECT_NE(again.screen.find("Payment Reversed Already - Press any key"), std::string::npos) << again.screen;
  }
}

// A document logged before its lines were kept (LINES26.VMA removed after
// the invoice was logged): reversed from its filed copy when the copy gives
// its lines back exactly, refused with the reason otherwise.
TEST(Reversal, ADocumentFiledBeforeItsLinesWereKeptIsReversedFromItsCopyOnlyWhenItReadsBackExactly) {
  const std::vector<InvoiceLine> retail = {MakeLine("CUP01", 2, 3.00, 'R', true), MakeLine("SPOON", 1, 1.50, 'R', false)};
  struct Case {
    const char* what;
    std::vector<InvoiceLine> lines;
    void (*spoil)(const TempDir&);
    const char* why;  // "" when it is reversed
  } cases[] = {
      {"lines of one price type", retail, [](const TempDir&) {}, ""},
      {"lines of two price types", kTwoLines, [](const TempDir&) {}, "the copy does not show the price types"},
      {"no copy", retail, [](const TempDir& d) { fs::remove(d.File("00000001.INV")); },
       "no lines were kept, and it has no filed copy"},
      {"the template changed since",
       retail,
       [](const TempDir& d) {
         std::string t = d.ReadText("INVOICE.TEM");
         for (size_t at = t.find("<QTY>  <DESC>"); at != std::string::npos; at = t.find("<QTY>  <DESC>", at + 1))
           t.replace(at, 13, "<QTY> <DESC> ");
         d.WriteText("INVOICE.TEM", t);
       },
       "a line of the copy cannot be read exactly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteCompany(dir, c.lines);
    ASSERT_EQ(RunScript(kQuit).exitCode, 0);
    const Files never = Read(dir);
    ASSERT_EQ(RunScript({"Left", "Down", "F6", "B", "Enter", "Enter", "N", "Right", "Esc", "Y"}).exitCode, 0);
    fs::remove(dir.File("LINES26.VMA"));
    c.spoil(dir);
    const Files logged = Read(dir);
    if (*c.why) {
      const Outcome refused = RunScript({"R", "1", "Enter"});
      EXPECT_NE(refused.screen.find("Its Lines Cannot be Read - Press any key"), std::string::npos) << refused.screen;
      EXPECT_NE(refused.screen.find(c.why), std::string::npos) << refused.screen;
      EXPECT_EQ(Read(dir), logged);
      continue;
    }
    const Outcome out = RunScript({"R", "1", "Enter", "Y", "Esc", "Y"});
    ASSERT_EQ(out.exitCode, 0) << out.screen;
    const Files after = Read(dir);
    EXPECT_EQ(Buckets(Customer(after, 1)), Buckets(Customer(never, 1)));
    EXPECT_EQ(Cents(Customer(after, 1).months[2]), Cents(Customer(never, 1).months[2]));
    EXPECT_EQ(after.at("INVENTRY.VMA"), never.at("INVENTRY.VMA"));
    const auto journal = Records(after.at("RC031426.VMA"));
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(Cents(journal[1].amounts[kAmountTotal]), -Cents(journal[0].amounts[kAmountTotal]));
    EXPECT_NE(dir.ReadText("00000002.INV").find("-3.00"), std::string::npos);
  }
}

// F5 Void on the check a supplier payment wrote: Y takes the payment back
// with the void, N voids only, as before; and taking that payment back from
// its account later does not void its check a second time.
TEST(Reversal, AVoidOfASupplierPaymentsCheckAsksWhetherToTakeThePaymentBack) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    WriteCompany(dir, kTwoLines);
    ASSERT_EQ(RunScript(kQuit).exitCode, 0);
    const Files never = Read(dir);
    ASSERT_EQ(RunScript({"F2", "Left", "P", "7", "Enter", "125", "F3", "Right", "F2", "Esc", "Y"}).exitCode, 0);
    const Files paid = Read(dir);
    const Outcome out = RunScript({"F5", "F5", "125", "Enter", "1041", "F3", answer, "Esc", "Esc", "Y"});
    ASSERT_EQ(out.exitCode, 0) << out.screen;
    Files after = Read(dir);
    ASSERT_EQ(after.at("CHECKS.VMA").size(), 3u * 64);
    CheckEntry voided;
    voided.Unpack(&after.at("CHECKS.VMA")[128]);
    EXPECT_EQ(voided.CheckNumber(), 1041);
    EXPECT_EQ(Cents(voided.amount), 12500);
    const bool reversed = std::string(answer) == "Y";
    EXPECT_EQ(voided.account, reversed ? 7 : 0);
    EXPECT_EQ(after.at("SUPPLIER.VMA"), (reversed ? never : paid).at("SUPPLIER.VMA"));
    EXPECT_EQ(Records(after.at("PY031426.VMA")).size(), reversed ? 2u : 1u);
    if (reversed) continue;
    ASSERT_EQ(RunScript({"F2", "Left", "R", "Enter", "Y", "Right", "F2", "Esc", "Y"}).exitCode, 0);
    after = Read(dir);
    EXPECT_EQ(after.at("CHECKS.VMA").size(), 3u * 64);
    EXPECT_EQ(after.at("SUPPLIER.VMA"), never.at("SUPPLIER.VMA"));
  }
}

}  // namespace
}  // namespace vma::test
