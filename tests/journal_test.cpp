// The transaction journal and the totals files: records byte for byte, the
// file each kind of posting goes to, totals across postings and years, a
// full disk and damaged files that lose nothing, and torn last records.
#include "ledger/journal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/program.h"
#include "state/state_record.h"
#include "harness.h"
#include "platform/scripted_backend.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::DiskOp;

// Real48 images written out by hand.
const std::array<uint8_t, 6> k10 = {0x84, 0, 0, 0, 0, 0x20};
const std::array<uint8_t, 6> k60 = {0x86, 0, 0, 0, 0, 0x70};
const std::array<uint8_t, 6> k100 = {0x87, 0, 0, 0, 0, 0x48};
const std::array<uint8_t, 6> k110 = {0x87, 0, 0, 0, 0, 0x5C};

// Remembers the screen at every key read, so a message can be found after
// its box has closed.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    for (int r = 1; r <= 25; ++r) shown += Row(r) + "\n";
    return ScriptedPlatform::ReadKey();
  }
  std::string shown;
};

void Put(Bytes& b, size_t at, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) b[at + i] = uint8_t(text[i]);
}
void Put(Bytes& b, size_t at, const std::array<uint8_t, 6>& real) {
  for (size_t i = 0; i < 6; ++i) b[at + i] = real[i];
}
std::array<uint8_t, 6> At(const Bytes& b, size_t at) {
  std::array<uint8_t, 6> out{};
  for (size_t i = 0; i < 6; ++i) out[i] = b.at(at + i);
  return out;
}
size_t Cell(int m, int t, int c) { return size_t((m - 1) * 210 + (t - 1) * 30 + c * 6); }

// Six cells of the totals file that are not zero; everything else must be.
void ExpectOnlyCells(const Bytes& file, const std::vector<std::pair<size_t, std::array<uint8_t, 6>>>& cells) {
  ASSERT_EQ(file.size(), 2520u);
  Bytes expected(2520, 0);
  for (const auto& [at, real] : cells) Put(expected, at, real);
  for (size_t i = 0; i < file.size(); i += 6) EXPECT_EQ(At(file, i), At(expected, i)) << "offset " << i;
}

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    p.SetClock(1989, 1, 23, 10, 0, 0);
  }
  void TearDown() override {
    p.disk().SetFault(nullptr);
    platform::SetPlatform(nullptr);
  }
  void Payment(int side, uint16_t account, int check, double amount) {
    g_state.side = int16_t(side);
    PreparePaymentEntry(account, check, Real48::Of(amount));
    EXPECT_TRUE(PostJournalEntry());
  }
  void CashInvoice(double retail, double tax, int method = pay_method::kCash) {
    g_state.side = 0;
    JournalAmounts t{};
    t[kAmountRetail] = Real48::Of(retail);
    t[kAmountTax] = Real48::Of(tax);
    t[kAmountTotal] = Real48::Of(retail + tax);
    PrepareDocumentEntry(method, "ab", "00001234", 7, t, false);
    EXPECT_TRUE(PostJournalEntry());
  }
  // Fails every call of one kind on one file with an I/O result.
  void Fail(DiskOp which, const std::string& file, int result) {
    p.disk().SetFault([=](DiskOp op, const std::string& name) { return op == which && name == file ? result : 0; });
  }

  test::TempDir dir;
  RecordingPlatform p;
};

TEST_F(JournalTest, PaymentsAppendByteExactRecordsToTheDaysFile) {
  Payment(0, 125, 1041, 60.00);
  Bytes expected(71, 0);
  expected[0] = 8;
  Put(expected, 1, "        ");
  expected[9] = 4;
  Put(expected, 10, "1041");
  expected[14] = 4;
  Put(expected, 15, "    ");
  expected[21] = 125;  // account, method 0 at 19
  Put(expected, 23 + 6 * 6, k60);
  EXPECT_EQ(dir.Read("RC012389.VMA"), expected);

  // A later payment the same day is the second record; the first is as it was.
  Payment(0, 300, 7, 10.00);
  const Bytes file = dir.Read("RC012389.VMA");
  ASSERT_EQ(file.size(), 142u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 71), expected);
  EXPECT_EQ(file[71 + 21] + 256 * file[71 + 22], 300);
  EXPECT_EQ(std::string(file.begin() + 80, file.begin() + 85), std::string("\x04" "0007"));

  std::vector<JournalRecord> records;
  ASSERT_EQ(ReadJournal("RC012389", &records), platform::kIoOk);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].CheckNumber(), "1041");
  EXPECT_EQ(records[1].accountNumber, 300);
  EXPECT_EQ(records[1].amounts[kAmountTotal].ToDouble(), 10.0);
  // Payments reach class 0 of the totals, Grand total only.
  ExpectOnlyCells(dir.Read("TOTR89.VMA"), {{Cell(1, 7, 0), {0x87, 0, 0, 0, 0, 0x0C}}});  // 70.00
}

TEST_F(JournalTest, EachKindOfPostingGoesToItsFileAndClass) {
  struct Case {
    const char* what;
    int side;
    int method;
    bool order;
    const char* journal;
    const char* totals;  // "" when the totals are not touched
    int paymentClass;
  };
  const Case cases[] = {
      {"receivables cash", 0, pay_method::kCash, false, "RC012389.VMA", "TOTR89.VMA", kClassCash},
      {"visa counts as cash", 0, pay_method::kVisa, false, "RC012389.VMA", "TOTR89.VMA", kClassCash},
      {"other counts as cash", 0, pay_method::kOther, false, "RC012389.VMA", "TOTR89.VMA", kClassCash},
      {"receivables refund", 0, pay_method::kRefund, false, "RC012389.VMA", "TOTR89.VMA", kClassRefund},
      {"payables charge", 1, pay_method::kCharge, false, "PY012389.VMA", "TOTP89.VMA", kClassCharge},
      {"payables credit", 1, pay_method::kCredit, false, "PY012389.VMA", "TOTP89.VMA", kClassCredit},
      {"purchase order", 1, pay_method::kOther, true, "PO89.VMA", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir fresh;
    ResetJournalState();
    g_state.side = int16_t(c.side);
    JournalAmounts t{};
    t[kAmountTotal] = Real48::Of(10.0);
    PrepareDocumentEntry(c.method, "s1", "00000042", 12, t, c.order);
    ASSERT_TRUE(PostJournalEntry());
    EXPECT_FALSE(g_journal.purchaseOrder);

    const Bytes journal = fresh.Read(c.journal);
    ASSERT_EQ(journal.size(), 71u);
    EXPECT_EQ(std::string(journal.begin(), journal.begin() + 9), std::string("\x08" "00000042"));
    EXPECT_EQ(std::string(journal.begin() + 14, journal.begin() + 19), std::string("\x04" "S1  "));
    EXPECT_EQ(journal[19], c.method);  // the journal keeps the method, not the class
    EXPECT_EQ(journal[21], 12);
    // The check field: a purchase order's date without a length byte.
    EXPECT_EQ(std::string(journal.begin() + 9, journal.begin() + 14),
              c.order ? std::string("01-23") : std::string("\x04" "    "));
    if (*c.totals) {
      ExpectOnlyCells(fresh.Read(c.totals), {{Cell(1, 7, c.paymentClass), k10}});
    } else {
      EXPECT_FALSE(fresh.Exists("TOTP89.VMA"));
      EXPECT_FALSE(fresh.Exists("TOTR89.VMA"));
    }
    EXPECT_FALSE(fresh.Exists(c.side == 0 ? "PY012389.VMA" : "RC012389.VMA"));
  }
}

TEST_F(JournalTest, InterestIsAReceivablesChargeOnDepositAndTotal) {
  g_state.side = 0;
  PrepareInterestEntry(Real48::Of(15.0));
  ASSERT_TRUE(PostJournalEntry());
  const Bytes journal = dir.Read("RC012389.VMA");
  ASSERT_EQ(journal.size(), 71u);
  EXPECT_EQ(std::string(journal.begin(), journal.begin() + 9), std::string("\x08" "Interest"));
  EXPECT_EQ(journal[19], 2);
  EXPECT_EQ(journal[21], 0);
  const std::array<uint8_t, 6> k15 = {0x84, 0, 0, 0, 0, 0x70};
  EXPECT_EQ(At(journal, 23 + 4 * 6), k15);
  EXPECT_EQ(At(journal, 23 + 6 * 6), k15);
  ExpectOnlyCells(dir.Read("TOTR89.VMA"), {{Cell(1, 5, 2), k15}, {Cell(1, 7, 2), k15}});
}

TEST_F(JournalTest, TotalsAccumulateByMonthAndStartAgainInANewYear) {
  p.SetClock(1989, 3, 10, 9, 0, 0);
  CashInvoice(100.00, 10.00);
  ExpectOnlyCells(dir.Read("TOTR89.VMA"), {{Cell(3, 1, 1), k100}, {Cell(3, 6, 1), k10}, {Cell(3, 7, 1), k110}});

  // A second cash sale in March adds to the same cells; a Visa sale in
  // December is cash-class too.
  CashInvoice(50.00, 5.00);
  p.SetClock(1989, 12, 31, 23, 0, 0);
  CashInvoice(100.00, 10.00, pay_method::kVisa);
  const Bytes y89 = dir.Read("TOTR89.VMA");
  ExpectOnlyCells(y89, {{Cell(3, 1, 1), {0x88, 0, 0, 0, 0, 0x16}},   // 150.00
                        {Cell(3, 6, 1), {0x84, 0, 0, 0, 0, 0x70}},   // 15.00
                        {Cell(3, 7, 1), {0x88, 0, 0, 0, 0, 0x25}},   // 165.00
                        {Cell(12, 1, 1), k100}, {Cell(12, 6, 1), k10}, {Cell(12, 7, 1), k110}});

  // The first posting of 1990 starts TOTR90 from zero and leaves 1989 alone.
  p.SetClock(1990, 1, 1, 0, 5, 0);
  CashInvoice(100.00, 10.00);
  EXPECT_EQ(dir.Read("TOTR89.VMA"), y89);
  ExpectOnlyCells(dir.Read("TOTR90.VMA"), {{Cell(1, 1, 1), k100}, {Cell(1, 6, 1), k10}, {Cell(1, 7, 1), k110}});
  EXPECT_EQ(dir.Read("RC010190.VMA").size(), 71u);

  // LoadTotals for the reports: months 1-12 from the file, row 13 cleared.
  TotalsCell(kTotalsYearRow, 7, 1) = Real48::Of(1.0);
  ASSERT_EQ(LoadTotals("TOTR89"), platform::kIoOk);
  EXPECT_EQ(TotalsCell(3, 7, 1).ToDouble(), 165.0);
  EXPECT_EQ(TotalsCell(12, 1, 1).ToDouble(), 100.0);
  EXPECT_TRUE(TotalsCell(kTotalsYearRow, 7, 1).IsZero());
  EXPECT_EQ(LoadTotals("TOTP89"), platform::kIoFileNotFound);
  EXPECT_TRUE(TotalsCell(3, 7, 1).IsZero());
}

TEST_F(JournalTest, APostingIsWholeOrNotAtAll) {
  Payment(0, 1, 1, 10.00);
  const Bytes journal = dir.Read("RC012389.VMA");
  const Bytes totals = dir.Read("TOTR89.VMA");

  // The disk refuses before the record and the totals are logged: the
  // message, nothing posted, neither file touched.
  for (DiskOp op : {DiskOp::Write, DiskOp::Sync}) {
    SCOPED_TRACE(int(op));
    p.shown.clear();
    Fail(op, ".vma.intent", platform::kIoDiskFull);
    p.Press("Enter");
    PreparePaymentEntry(2, 2, Real48::Of(60.0));
    EXPECT_FALSE(PostJournalEntry());
    EXPECT_NE(p.shown.find("Disk Drive is FULL - Press any key"), std::string::npos);
    EXPECT_NE(p.shown.find("Not Saved - Every File Left As It Was"), std::string::npos);
    EXPECT_EQ(g_tk.errorFlag, 1);
    EXPECT_EQ(dir.Read("RC012389.VMA"), journal);
    EXPECT_EQ(dir.Read("TOTR89.VMA"), totals);
  }

  // Logged, then a file refuses: the posting stands, and the next start
  // finishes what the log holds, so the totals never stay behind.
  for (const char* failing : {"TOTR89.VMA", "RC012489.VMA"}) {
    SCOPED_TRACE(failing);
    if (std::string(failing) == "RC012489.VMA") p.SetClock(1989, 1, 24, 9, 0, 0);
    Fail(DiskOp::Write, failing, platform::kIoDiskFull);
    p.Press("N");
    PreparePaymentEntry(2, 2, Real48::Of(60.0));
    EXPECT_TRUE(PostJournalEntry());
    EXPECT_NE(p.shown.find("N: Saved - the Log Finishes It Later"), std::string::npos);
    p.disk().SetFault(nullptr);
    ASSERT_EQ(p.disk().Recover().io, platform::kIoOk);
  }
  EXPECT_EQ(dir.Read("RC012389.VMA").size(), 142u);
  EXPECT_EQ(dir.Read("RC012489.VMA").size(), 71u);
  ASSERT_EQ(LoadTotals("TOTR89"), platform::kIoOk);
  EXPECT_EQ(TotalsCell(1, 7, 0).ToDouble(), 130.0);
  EXPECT_EQ(p.PendingKeys(), 0u);
}

TEST_F(JournalTest, FilesThatExistButFailAreNeverReplaced) {
  Payment(0, 1, 1, 10.00);
  const Bytes journal = dir.Read("RC012389.VMA");

  // A journal that will not open: "Try Again" with Y posts once the disk
  // answers, exactly one record.
  int refusals = 1;
  p.disk().SetFault([&](DiskOp op, const std::string& name) {
    return op == DiskOp::Open && name == "RC012389.VMA" && refusals-- > 0 ? platform::kIoAccessDenied : 0;
  });
  p.Keys({"Y"});
  PreparePaymentEntry(2, 2, Real48::Of(60.0));
  EXPECT_TRUE(PostJournalEntry());
  EXPECT_NE(p.shown.find("Disk Drive ERROR - Try Again (Y/N)?"), std::string::npos);
  const Bytes twoRecords = dir.Read("RC012389.VMA");
  ASSERT_EQ(twoRecords.size(), 142u);
  EXPECT_EQ(Bytes(twoRecords.begin(), twoRecords.begin() + 71), journal);
  p.disk().SetFault(nullptr);

  // A damaged (short) totals file: N keeps it as it is, and the journal
  // does not keep the entry either.
  dir.Write("TOTR89.VMA", Bytes(100, 0xAA));
  p.Keys({"N"});
  EXPECT_FALSE(PostJournalEntry());
  EXPECT_EQ(dir.Read("TOTR89.VMA"), Bytes(100, 0xAA));
  EXPECT_EQ(dir.Read("RC012389.VMA"), twoRecords);
  EXPECT_EQ(LoadTotals("TOTR89"), platform::kIoReadError);
  EXPECT_EQ(p.PendingKeys(), 0u);
}

TEST_F(JournalTest, ReadersSkipATornLastRecordAndAppendsCoverIt) {
  Payment(0, 1, 1111, 10.00);
  Payment(0, 2, 2222, 10.00);
  Bytes file = dir.Read("RC012389.VMA");
  const Bytes whole = file;
  file.resize(142 + 30, 0xEE);  // a record torn by a crash
  dir.Write("RC012389.VMA", file);

  JournalFile reader;
  ASSERT_EQ(OpenJournal("RC012389", &reader), platform::kIoOk);
  EXPECT_EQ(reader.RecordCount(), 2);
  JournalRecord r;
  std::vector<std::string> checks;
  while (reader.Next(&r)) checks.push_back(r.CheckNumber());
  EXPECT_EQ(checks, (std::vector<std::string>{"1111", "2222"}));
  EXPECT_EQ(reader.result(), platform::kIoOk);
  reader.Close();

  Payment(0, 3, 3333, 10.00);
  file = dir.Read("RC012389.VMA");
  ASSERT_EQ(file.size(), 213u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 142), whole);
  std::vector<JournalRecord> records;
  ASSERT_EQ(ReadJournal("RC012389", &records), platform::kIoOk);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].CheckNumber(), "3333");
  EXPECT_EQ(records[2].accountNumber, 3);
}

TEST_F(JournalTest, NamesFromDatesAndFromWhatAUserTyped) {
  EXPECT_EQ(DailyJournalBaseName(0, 1, 23, 1989), "RC012389");
  EXPECT_EQ(DailyJournalBaseName(1, 12, 5, 2005), "PY120505");
  EXPECT_EQ(OrderJournalBaseName(2026), "PO26");
  EXPECT_EQ(TotalsBaseName(1, 2000), "TOTP00");
  // A date typed for the daily report is used as typed, while it stays a
  // plain file name of the current directory.
  EXPECT_EQ(DataFileName("RC1--2"), "RC1--2.VMA");
  EXPECT_EQ(DataFileName("RC1234567"), "RC123456.VMA");
  for (const char* bad : {"", "RC1//2", "RC..12", "RC1\\22", "RC1.2", "RC*", "RC1:2"}) {
    EXPECT_EQ(DataFileName(bad), "") << bad;
    JournalFile reader;
    EXPECT_EQ(OpenJournal(bad, &reader), platform::kIoInvalidName) << bad;
  }
  JournalFile reader;
  EXPECT_EQ(OpenJournal("RC122126", &reader), platform::kIoFileNotFound);

  const char* names[] = {"Payment ", "Cash    ", "Charge  ", "Refund  ", "Credit  ", "Check   ",
                         "Visa    ", "MstrCard", "Am. Exp.", "Discover", "Other   "};
  const int classes[] = {0, 1, 2, 3, 4, 1, 1, 1, 1, 1, 1};
  for (int m = 0; m < kPaymentMethodCount; ++m) {
    EXPECT_EQ(PaymentMethodName(m), names[m]);
    EXPECT_EQ(PaymentClassOf(m), classes[m]);
  }
  EXPECT_EQ(PaymentMethodName(11), "        ");
  EXPECT_EQ(PaymentClassName(4), "Credit  ");
}

}  // namespace
}  // namespace vma
