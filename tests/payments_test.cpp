// Payments: the amount applied to the aging buckets oldest first in whole
// cents, a customer payment and a supplier payment end to end (account
// record, journal record, totals cell and check register byte for byte,
// the next check number), a new amount after the check number, Esc at each
// step, a full disk at each write of the save, and the disk-full test asked
// for the account read.
#include "accounts/payments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "state/print_state.h"

namespace vma::test {
namespace {

// Also notes, at every key read, whether the disk-full test is pending.
class WatchingPlatform : public RecordingPlatform {
 public:
  platform::Key ReadKey() override {
    fullTestAtKey.push_back(g_print.diskFullTest);
    return RecordingPlatform::ReadKey();
  }
  std::vector<bool> fullTestAtKey;
};

std::array<uint8_t, 6> R(double v) { return Real48::Of(v).bytes(); }

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + n));
}

std::array<uint8_t, 6> RealAt(const std::vector<uint8_t>& bytes, size_t at) {
  std::array<uint8_t, 6> out{};
  for (size_t i = 0; i < 6; ++i) out[i] = bytes[at + i];
  return out;
}

// One CHECKS.VMA record from its offset table.
std::vector<uint8_t> CheckRecord(const std::string& line, uint16_t account, double amount, double balance,
                                 uint8_t sign) {
  std::vector<uint8_t> r(64, 0);
  PutShort(r, 0, 48, line);
  PutU16(&r[49], account);
  PutReal(r, 51, amount);
  PutReal(r, 57, balance);
  r[63] = sign;
  return r;
}

// A payment's journal record from its offset table.
std::vector<uint8_t> PaymentJournalRecord(const std::string& check, uint16_t account, double total) {
  std::vector<uint8_t> r(71, 0);
  PutShort(r, 0, 8, "        ");
  PutShort(r, 9, 4, check);
  PutShort(r, 14, 4, "    ");
  PutU16(&r[21], account);
  PutReal(r, 23 + 6 * 6, total);
  return r;
}

const std::string kDeposit = std::string("     03-01       Deposit") + std::string(24, ' ');
const char* const kSupplierName = "Northwind Paper Supplies & Office Co";

class PaymentTest : public AccountFixture {
 protected:
  WatchingPlatform* watch = nullptr;

  void SetUp() override {
    auto watching = std::make_unique<WatchingPlatform>();
    watch = watching.get();
    p = std::move(watching);
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    p->SetClock(2026, 3, 14, 10, 0, 0);
    UpdateToday();
  }

  // Customers Adams (#7) and Baker (#42, 90 = 50.00, 60 = 20.00, current
  // = 100.00); supplier #15 owed 300.00; a register holding one deposit of
  // 500.00; the next check 1041.
  void StartUp(int side, bool withRegister = true) {
    WriteFiles(0, {{"Baker", 42, 0, 100, 0, 20, 50}, {"Adams", 7}}, {0, 2, 1});
    WriteFiles(1, {{kSupplierName, 15, 0, 300}}, {0, 1});
    if (withRegister) dir.Write("CHECKS.VMA", CheckRecord(kDeposit, 0, 500, 500, 1));
    LoadCheckRegister();
    Load(side);
    g_state.nextCheck = 1041;
    MainScreenUp();
  }

  // Key names are pressed, other texts typed, one key at a time.
  void Script(const std::vector<std::string>& items) {
    for (const auto& item : items) {
      bool isKey = item.size() == 1;
      if (!isKey) {
        try {
          platform::KeyByName(item);
          isKey = true;
        } catch (const std::invalid_argument&) {
        }
      }
      if (isKey) Keys({item});
      else Type(item);
    }
  }

  bool Pay(const std::vector<std::string>& items) {
    Script(items);
    const bool saved = EnterPayment();
    EXPECT_EQ(p->PendingKeys(), 0u);
    return saved;
  }

  // The screen at the first key read in the amount field.
  const Screen& AtAmountField() {
    for (const auto& s : p->seen)
      if (s.row == kPaymentRow && s.col == kPaymentAmountCol) return s.screen;
    ADD_FAILURE() << "the amount field was never read";
    return p->seen.front().screen;
  }

  // Another run from nothing in the same directory.
  void Afresh() {
    ResetAccountState();
    ResetJournalState();
    p->seen.clear();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    // The disk of the run before (its intent log among the files removed).
    p->disk() = platform::Disk();
  }

  bool ShowedFull() { return p->Showed(13, 18, "      Disk Drive is FULL - Press any key      "); }

  std::vector<uint8_t> BufferBytes() {
    std::vector<uint8_t> bytes(450);
    g_accounts.record.Pack(bytes.data());
    return bytes;
  }
};

TEST(ApplyPayment, TakesTheOldestBucketsFirstInWholeCents) {
  struct Case {
    const char* what;
    double due, due30, due60, due90, amount;
    double expect[4];  // current, 30, 60, 90
  } cases[] = {
      {"into the 60-day bucket", 100, 0, 20, 50, 60, {100, 0, 10, 0}},
      {"more than the balance: a credit", 100, 0, 20, 50, 200, {-30, 0, 0, 0}},
      {"exactly the 90-day bucket", 100, 0, 20, 50, 50, {100, 0, 20, 0}},
      {"exactly 90 and 60", 100, 0, 20, 50, 70, {100, 0, 0, 0}},
      {"past the 30-day bucket", 10, 25.50, 0, 0, 30.25, {5.25, 0, 0, 0}},
      {"cents that doubles would miss", 0, 0.30, 0.20, 0.10, 0.60, {0, 0, 0, 0}},
      {"a credit grows", -5, 0, 0, 0, 12.34, {-17.34, 0, 0, 0}},
      {"nothing paid", 100, 1, 2, 3, 0, {100, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AgingBuckets b{Real48::Of(c.due), Real48::Of(c.due30), Real48::Of(c.due60), Real48::Of(c.due90)};
    const AgingBuckets after = ApplyPayment(b, Real48::Of(c.amount));
    EXPECT_EQ(after.due.bytes(), R(c.expect[0]));
    EXPECT_EQ(after.due30.bytes(), R(c.expect[1]));
    EXPECT_EQ(after.due60.bytes(), R(c.expect[2]));
    EXPECT_EQ(after.due90.bytes(), R(c.expect[3]));
  }
}

TEST(ApplyPayment, CheckNumbersStayFourDigits) {
  EXPECT_EQ(CheckNumberAfter(1041), 1042);
  EXPECT_EQ(CheckNumberAfter(9999), 1);
  g_state.nextCheck = 12345;
  EXPECT_EQ(ProposedCheckNumber(), 1);
  g_state.nextCheck = 1;
}

TEST_F(PaymentTest, ACustomerPaymentReachesTheRecordTheJournalAndTheTotals) {
  StartUp(0);
  const auto before = dir.Read("CUSTOMER.VMA");
  const auto checks = dir.Read("CHECKS.VMA");
  EXPECT_TRUE(Pay({"42", "Enter", "60", "Enter", "Ctrl-Y", "123", "F3"}));

  const Screen& window = AtAmountField();
  EXPECT_EQ(RecordingPlatform::TextOf(window, 8, 25, 9), "Payment $");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 8, 46, 7), "Check #");
  EXPECT_EQ(RecordingPlatform::TextOf(window, 8, 53, 4), "0000");
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 8, 25), 0x60);  // labels normal 10
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 6, 23), 0x6F);  // frame bright 11
  EXPECT_EQ(RecordingPlatform::AttrOf(window, 7, 30), 0x6F);  // fill bright 11
  EXPECT_EQ(RecordingPlatform::TextOf(window, 25, 22, 38), "F1=Help     F2=Edit     F3=Save & Quit");
  // The amount entered stays in its field while the check number is typed.
  EXPECT_TRUE(p->Showed(8, 34, "     60.00"));
  // The main screen is back.
  EXPECT_NE(p->Text(8, 25, 9), "Payment $");

  // Baker is record 1: only the buckets, the payment date, amount and check
  // number changed.
  auto after = dir.Read("CUSTOMER.VMA");
  ASSERT_EQ(after.size(), before.size());
  auto expected = before;
  PutShort(expected, 450 + 284, 8, "03-14-26");
  PutU16(&expected[450 + 316], 123);
  PutReal(expected, 450 + 318, 60);
  PutReal(expected, 450 + 336, 100);
  PutReal(expected, 450 + 342, 0);
  PutReal(expected, 450 + 348, 10);
  PutReal(expected, 450 + 354, 0);
  EXPECT_EQ(after, expected);

  // One journal record, read back through the journal too.
  EXPECT_EQ(dir.Read("RC031426.VMA"), PaymentJournalRecord("0123", 42, 60));
  std::vector<JournalRecord> journal;
  ASSERT_EQ(ReadJournal("RC031426", &journal), platform::kIoOk);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].transaction.Str(), "        ");
  EXPECT_EQ(journal[0].CheckNumber(), "0123");
  EXPECT_EQ(journal[0].salesCode.Str(), "    ");
  EXPECT_EQ(journal[0].method, pay_method::kPayment);
  EXPECT_EQ(journal[0].accountNumber, 42);
  for (int t = 1; t < kAmountTotal; ++t) EXPECT_TRUE(journal[0].amounts[t].IsZero()) << t;
  EXPECT_EQ(journal[0].amounts[kAmountTotal].bytes(), R(60));

  // March, Grand total, class 0 (payments); every other cell zero.
  const auto totals = dir.Read("TOTR26.VMA");
  ASSERT_EQ(totals.size(), 2520u);
  std::vector<uint8_t> cells(2520, 0);
  PutReal(cells, 2 * 210 + 6 * 30 + 0, 60);
  EXPECT_EQ(totals, cells);

  // A customer's payment writes no check and leaves the next check number.
  EXPECT_EQ(dir.Read("CHECKS.VMA"), checks);
  EXPECT_EQ(g_state.nextCheck, 1041);
  EXPECT_FALSE(dir.Exists("PY031426.VMA"));
}

TEST_F(PaymentTest, ASupplierPaymentTakesTheNextCheckAndWritesTheRegister) {
  StartUp(1);
  // A Clerk may take payments.
  g_config.accessCode.Set("SECRET    ");
  g_status.accessLevel = kClerk;
  const auto deposit = dir.Read("CHECKS.VMA");
  EXPECT_TRUE(Pay({"15", "Enter", "125", "F3"}));
  EXPECT_EQ(RecordingPlatform::TextOf(AtAmountField(), 8, 53, 4), "1041");

  const std::string line1 = std::string("1041 03-14 00015 ") + std::string(kSupplierName).substr(0, 30) + " ";
  auto register1 = deposit;
  const auto check1 = CheckRecord(line1, 15, -125, 375, 0xFF);
  register1.insert(register1.end(), check1.begin(), check1.end());
  EXPECT_EQ(dir.Read("CHECKS.VMA"), register1);
  EXPECT_EQ(g_state.nextCheck, 1042);
  auto account = dir.Read("SUPPLIER.VMA");
  EXPECT_EQ(GetU16(&account[450 + 316]), 1041);
  EXPECT_EQ(RealAt(account, 450 + 336), R(175));
  EXPECT_EQ(RealAt(account, 450 + 318), R(125));
  EXPECT_EQ(dir.Read("PY031426.VMA"), PaymentJournalRecord("1041", 15, 125));
  EXPECT_EQ(RealAt(dir.Read("TOTP26.VMA"), 2 * 210 + 6 * 30), R(125));
  EXPECT_FALSE(dir.Exists("RC031426.VMA"));

  // A check number typed instead (a negative one beeps) sets the next one.
  p->seen.clear();
  const int beeps = p->beeps();
  // A negative amount beeps and is asked again too: a payment only lowers
  // what is owed.
  EXPECT_TRUE(Pay({"15", "Enter", "-100", "Enter", "Ctrl-Y", "100", "Enter", "Ctrl-Y", "-1", "Enter",
                   "Ctrl-Y", "2000", "F3"}));
  EXPECT_EQ(RecordingPlatform::TextOf(AtAmountField(), 8, 53, 4), "1042");
  EXPECT_GE(p->beeps(), beeps + 2);
  EXPECT_EQ(g_state.nextCheck, 2001);
  const std::string line2 = std::string("2000 03-14 00015 ") + std::string(kSupplierName).substr(0, 30) + " ";
  auto register2 = register1;
  const auto check2 = CheckRecord(line2, 15, -100, 275, 0xFF);
  register2.insert(register2.end(), check2.begin(), check2.end());
  EXPECT_EQ(dir.Read("CHECKS.VMA"), register2);
  EXPECT_EQ(g_checks.count, 3);
  EXPECT_EQ(g_checks.entries[3].balance.bytes(), R(275));
  std::vector<JournalRecord> journal;
  ASSERT_EQ(ReadJournal("PY031426", &journal), platform::kIoOk);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].CheckNumber(), "2000");
  EXPECT_EQ(journal[1].amounts[kAmountTotal].bytes(), R(100));
  EXPECT_EQ(GetU16(&dir.Read("SUPPLIER.VMA")[450 + 316]), 2000);
}

TEST_F(PaymentTest, ANewAmountAfterTheCheckNumberAppliesToTheUnchangedBuckets) {
  StartUp(0);
  // 500.00, Enter on the check number, Tab, then 60.00 saved.
  EXPECT_TRUE(Pay({"42", "Enter", "500", "Enter", "Enter", "Tab", "Ctrl-Y", "60", "F3"}));
  EXPECT_TRUE(p->Showed(8, 34, "    500.00"));
  auto account = dir.Read("CUSTOMER.VMA");
  EXPECT_EQ(RealAt(account, 450 + 336), R(100));
  EXPECT_EQ(RealAt(account, 450 + 348), R(10));
  EXPECT_EQ(RealAt(account, 450 + 354), R(0));
  EXPECT_EQ(RealAt(account, 450 + 318), R(60));
  EXPECT_EQ(dir.Read("RC031426.VMA"), PaymentJournalRecord("0000", 42, 60));
}

TEST_F(PaymentTest, EscAtEachStepChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool read;  // the account was read
  } cases[] = {
      {"the account number", {"Esc"}, false},
      {"not found, no retry", {"9", "Enter", "N"}, false},
      {"the amount", {"15", "Enter", "Esc"}, true},
      {"the check number", {"15", "Enter", "125", "Enter", "Esc"}, true},
      {"after a round", {"15", "Enter", "125", "Enter", "Ctrl-Y", "2000", "Enter", "Esc"}, true},
      {"nothing to pay", {"15", "Enter", "F3", "Esc"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Afresh();
    StartUp(1);
    const auto accounts = dir.Read("SUPPLIER.VMA");
    const auto checks = dir.Read("CHECKS.VMA");
    const std::string keyBar = p->Row(25);
    EXPECT_FALSE(Pay(c.script));
    EXPECT_EQ(p->Row(25), keyBar);
    EXPECT_EQ(dir.Read("SUPPLIER.VMA"), accounts);
    EXPECT_EQ(dir.Read("CHECKS.VMA"), checks);
    EXPECT_FALSE(dir.Exists("PY031426.VMA"));
    EXPECT_FALSE(dir.Exists("TOTP26.VMA"));
    EXPECT_EQ(g_state.nextCheck, 1041);
    EXPECT_EQ(g_checks.count, 1);
    EXPECT_FALSE(g_print.diskFullTest);
    EXPECT_NE(p->Text(8, 25, 9), "Payment $");
    // The buffer holds the record as the file does.
    if (c.read) {
      EXPECT_EQ(BufferBytes(), Slice(accounts, 450, 450));
    }
  }
}

// The account, the check and the journal entry with its totals are one
// change: a disk that refuses before the change is logged leaves all of them
// as they were; one that refuses a file after it leaves the payment to be
// finished from the log, and the next start finds all of them written.
TEST_F(PaymentTest, AFullDiskAtAnyWriteLeavesAccountRegisterAndJournalTogether) {
  using platform::DiskOp;
  struct Case {
    const char* what;
    DiskOp op;
    const char* file;
    bool withRegister;
    bool journalBefore;
    bool saved;
  } cases[] = {
      {"the log", DiskOp::Write, ".vma.intent", true, false, false},
      {"the log, no register yet", DiskOp::Write, ".vma.intent", false, false, false},
      {"the log's sync, with the day's journal", DiskOp::Sync, ".vma.intent", true, true, false},
      {"the account", DiskOp::Write, "SUPPLIER.VMA", true, false, true},
      {"the register", DiskOp::Write, "CHECKS.VMA", true, false, true},
      {"a new journal and register", DiskOp::Create, "PY031426.VMA", false, false, true},
      {"the day's journal", DiskOp::Write, "PY031426.VMA", true, true, true},
      {"the totals", DiskOp::Create, "TOTP26.VMA", true, false, true},
  };
  const auto earlier = PaymentJournalRecord("1000", 15, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Afresh();
    StartUp(1, c.withRegister);
    if (c.journalBefore) dir.Write("PY031426.VMA", earlier);
    const auto accounts = dir.Read("SUPPLIER.VMA");
    const auto checks = dir.Read("CHECKS.VMA");
    const CheckRegisterState memory = g_checks;
    const DiskOp op = c.op;
    const std::string file = c.file;
    p->disk().SetFault([op, file](DiskOp o, const std::string& name) {
      return o == op && name == file ? platform::kIoDiskFull : 0;
    });
    // The last key closes the message, or answers its question.
    const bool saved = Pay({"15", "Enter", "125", "F3", "N"});
    p->disk().SetFault(nullptr);
    EXPECT_EQ(saved, c.saved);
    const int base = c.withRegister ? 1 : 0;
    if (c.saved) {
      EXPECT_TRUE(p->Showed(13, 18, "     Disk Drive ERROR - Try Again (Y/N)?      "));
      EXPECT_EQ(g_checks.count, base + 1);
      EXPECT_EQ(g_state.nextCheck, 1042);
      ASSERT_EQ(p->disk().Recover().io, platform::kIoOk);
    } else {
      EXPECT_TRUE(ShowedFull());
      EXPECT_FALSE(dir.Exists("TOTP26.VMA"));
      EXPECT_EQ(dir.Read("SUPPLIER.VMA"), accounts);
      EXPECT_EQ(dir.Exists("CHECKS.VMA"), c.withRegister);
      EXPECT_EQ(dir.Read("CHECKS.VMA"), checks);
      EXPECT_EQ(dir.Exists("PY031426.VMA"), c.journalBefore);
      if (c.journalBefore) {
        EXPECT_EQ(dir.Read("PY031426.VMA"), earlier);
      }
      EXPECT_EQ(g_state.nextCheck, 1041);
      EXPECT_EQ(g_checks.count, memory.count);
      EXPECT_EQ(g_checks.firstRecord, memory.firstRecord);
      EXPECT_EQ(BufferBytes(), Slice(accounts, 450, 450));
      // With room again the same payment goes in once, where it belongs.
      EXPECT_TRUE(Pay({"15", "Enter", "125", "F3"}));
    }
    EXPECT_EQ(dir.Size("CHECKS.VMA"), 64 * (base + 1));
    EXPECT_EQ(g_checks.count, base + 1);
    EXPECT_EQ(g_checks.entries[size_t(base + 1)].balance.bytes(), R(c.withRegister ? 375 : -125));
    EXPECT_EQ(dir.Size("PY031426.VMA"), 71 * (c.journalBefore ? 2 : 1));
    EXPECT_TRUE(dir.Exists("TOTP26.VMA"));
    EXPECT_EQ(RealAt(dir.Read("SUPPLIER.VMA"), 450 + 336), R(175));
    EXPECT_EQ(g_state.nextCheck, 1042);
  }
}

TEST_F(PaymentTest, AnAccountHoldingAnAmountNoFieldCouldHoldIsNotPaid) {
  WriteFiles(0, {{"Baker", 42, 0, 100, 1e17}}, {0, 1});
  Load(0);
  MainScreenUp();
  const auto accounts = dir.Read("CUSTOMER.VMA");
  EXPECT_FALSE(Pay({"42", "Enter", "Enter"}));
  EXPECT_TRUE(p->Showed(13, 18, "Amount in the File is Damaged - Press any key"));
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), accounts);
  EXPECT_FALSE(dir.Exists("RC031426.VMA"));
}

TEST_F(PaymentTest, TheDiskFullTestIsAskedForTheAccountRead) {
  StartUp(0);
  // Pending while the number is typed, used up by the read of the account.
  EXPECT_FALSE(Pay({"42", "Enter", "Esc"}));
  EXPECT_EQ(watch->fullTestAtKey, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(g_print.diskFullTest);
  // A search given up leaves no request behind for a later check.
  watch->fullTestAtKey.clear();
  EXPECT_FALSE(Pay({"Esc"}));
  EXPECT_EQ(watch->fullTestAtKey, (std::vector<bool>{true}));
  EXPECT_FALSE(g_print.diskFullTest);
}

}  // namespace
}  // namespace vma::test
