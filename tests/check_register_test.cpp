// The check register: CHECKS.VMA byte for byte, the load of the last 199
// records with the carry-over, the drop of the oldest entry, the window with
// deposits, debits, voids, editing and reconciling, the refusals, dates of
// any text, and the printed register on disk.
#include "ledger/check_register.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "platform/scripted_backend.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/print_state.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using Screen = std::array<uint8_t, platform::kScreenBytes>;

// Keeps the screen at every key read, so what the window showed can be read
// after it has closed.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    keyScreens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  static std::string TextOf(const Screen& s, int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(char(s[(row - 1) * 160 + (col - 1 + i) * 2]));
    return out;
  }
  static uint8_t AttrOf(const Screen& s, int row, int col) { return s[(row - 1) * 160 + (col - 1) * 2 + 1]; }
  std::vector<Screen> keyScreens;
};

// One line of the register as the file holds it.
struct Rec {
  int check = 0;  // 0: blank
  std::string date = "01-02";
  uint16_t account = 0;
  std::string description;
  double amount = 0;
  double balance = 0;
  bool mark = false;
};

std::string Digits(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

std::string DisplayLine(const Rec& r) {
  std::string description = r.description;
  description.resize(30, ' ');
  return (r.check ? Digits(r.check, 4) : "    ") + " " + r.date + " " +
         (r.account ? Digits(r.account, 5) : "     ") + " " + description + (r.mark ? "*" : " ");
}

// The 64 bytes from the record's offset table.
std::vector<uint8_t> RecordBytes(const Rec& r) {
  std::vector<uint8_t> b(64, 0);
  const std::string line = DisplayLine(r);
  b[0] = 48;
  std::copy(line.begin(), line.end(), b.begin() + 1);
  PutU16(&b[49], r.account);
  Real48::Of(r.amount).ToBytes(&b[51]);
  Real48::Of(r.balance).ToBytes(&b[57]);
  b[63] = r.amount < 0 ? 0xFF : 1;
  return b;
}

// Records with their running balances from a starting balance.
std::vector<Rec> Chain(double start, std::vector<Rec> recs) {
  double balance = start;
  for (auto& r : recs) {
    balance += r.amount;
    r.balance = balance;
  }
  return recs;
}

std::vector<uint8_t> FileBytes(const std::vector<Rec>& recs) {
  std::vector<uint8_t> bytes;
  for (const auto& r : recs) {
    auto b = RecordBytes(r);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  return bytes;
}

std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& file, int r) {
  return std::vector<uint8_t>(file.begin() + 64 * r, file.begin() + 64 * (r + 1));
}

// Deposits of 1.00 each, numbered in their descriptions.
std::vector<Rec> Deposits(int count) {
  std::vector<Rec> recs;
  for (int i = 0; i < count; ++i) recs.push_back({0, "01-02", 0, "Deposit " + std::to_string(i), 1.0});
  return Chain(0, recs);
}

std::string Money(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%10.2f", value);
  return buffer;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
}

class CheckRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_print.lineWidth = 80;
    g_status.today = "12-22-26";
    g_status.accessLevel = kManager;
    g_config.archivePath.Set("");
    g_config.ownerName1.Set("Harbour Street Hardware");
    g_config.keyboardBeeper = 1;
    g_state.printDestination = kPrintToDisk;
  }
  void TearDown() override {
    ResetPrintState();
    ResetCheckRegisterState();
    platform::SetPlatform(nullptr);
  }
  void Keys(std::initializer_list<std::string> names) { p.Keys(names); }
  void Type(const std::string& text) { p.Type(text); }
  void Write(const std::vector<Rec>& recs) { dir.Write("CHECKS.VMA", FileBytes(recs)); }
  // Loads the file and runs the window over the script, which ends with Esc.
  void Show() {
    LoadCheckRegister();
    ShowCheckRegister();
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
  const Screen& Last() { return p.keyScreens.back(); }
  std::string RowOf(const Screen& s, int row) { return RecordingPlatform::TextOf(s, row, 2, 78); }
  static std::string Row(const Rec& r) {
    return DisplayLine(r) + (r.amount < 0 ? Money(-r.amount) : std::string(10, ' ')) +
           (r.amount > 0 ? Money(r.amount) : std::string(10, ' ')) + Money(r.balance);
  }
  bool MessageShown(int n) {
    for (const auto& s : p.keyScreens) {
      if (RecordingPlatform::TextOf(s, 13, 18, kMessageWidth) == MessageText(n)) return true;
    }
    return false;
  }

  test::TempDir dir;
  RecordingPlatform p;
};

TEST_F(CheckRegisterTest, LoadsTheRecordsAndAppendsAPaymentByteForByte) {
  const auto recs = Chain(0, {{0, "12-01", 0, "Deposit", 500.0},
                              {1040, "12-03", 17, "Acme Paper Supply", -120.5, 0, true},
                              {0, "12-05", 0, "Debit", -4.25}});
  Write(recs);
  LoadCheckRegister();
  EXPECT_EQ(g_checks.count, 3);
  EXPECT_EQ(g_checks.firstRecord, 0);
  EXPECT_EQ(g_checks.top, 0);
  EXPECT_EQ(g_checks.cursor, 3);
  EXPECT_EQ(g_checks.carryOver.ToDouble(), 0.0);
  EXPECT_DOUBLE_EQ(g_checks.reconciled.ToDouble(), -120.5);
  EXPECT_EQ(g_checks.entries[2].CheckNumber(), 1040);
  EXPECT_EQ(CheckRowText(2), Row(recs[1]));
  EXPECT_EQ(CheckRowText(0).substr(0, 48),
            std::string(17, ' ') + "---   Carry-over Balance   --- ");

  // A supplier payment: check 1041 to account 42, balance from entry 3.
  ASSERT_TRUE(AppendCheck(21041, 42, "Harbour Freight and Haulage Company Ltd", Real48::Of(125.0)));
  auto file = dir.Read("CHECKS.VMA");
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 192), FileBytes(recs));
  Rec paid{1041, "12-22", 42, "Harbour Freight and Haulage Co", -125.0, 250.25};
  EXPECT_EQ(RecordOf(file, 3), RecordBytes(paid));
  EXPECT_EQ(g_checks.count, 4);

  ResetCheckRegisterState();
  LoadCheckRegister();
  EXPECT_EQ(g_checks.count, 4);
  EXPECT_EQ(CheckRowText(4), Row(paid));
}

TEST_F(CheckRegisterTest, KeepsTheLast199AndCarriesTheRestOver) {
  // 250 records: 51 to 249 are loaded; the carry-over is the balance
  // before record 51.
  Write(Deposits(250));
  LoadCheckRegister();
  EXPECT_EQ(g_checks.count, 199);
  EXPECT_EQ(g_checks.firstRecord, 51);
  EXPECT_EQ(g_checks.top, 191);
  EXPECT_EQ(g_checks.cursor, 8);
  EXPECT_EQ(g_checks.entries[1].Text().substr(17, 10), "Deposit 51");
  EXPECT_DOUBLE_EQ(g_checks.carryOver.ToDouble(), 51.0);
  EXPECT_DOUBLE_EQ(g_checks.entries[0].balance.ToDouble(), 51.0);
  EXPECT_EQ(CheckRowText(0).substr(68), Money(51.0));

  // A short file, a torn last record, a missing file.
  for (size_t extra : {size_t(0), size_t(20)}) {
    auto bytes = FileBytes(Deposits(3));
    bytes.insert(bytes.end(), extra, 'Z');
    dir.Write("CHECKS.VMA", bytes);
    LoadCheckRegister();
    EXPECT_EQ(g_checks.count, 3) << extra;
    EXPECT_DOUBLE_EQ(g_checks.entries[3].balance.ToDouble(), 3.0);
    // The next entry is record 3, over the torn bytes.
    ASSERT_TRUE(AppendCheck(7, 0, "", Real48::Of(1.0)));
    EXPECT_EQ(dir.Size("CHECKS.VMA"), 256) << extra;
  }
  std::remove(dir.File("CHECKS.VMA").c_str());
  LoadCheckRegister();
  EXPECT_EQ(g_checks.count, 0);
  EXPECT_EQ(g_checks.carryOver.ToDouble(), 0.0);
  EXPECT_FALSE(g_checks.unreadable);
}

TEST_F(CheckRegisterTest, The200thEntryDropsTheOldestFromMemoryOnly) {
  Write(Deposits(199));
  Keys({"F3"});
  Type("10");
  Keys({"F3", "Esc"});
  Show();
  EXPECT_EQ(dir.Size("CHECKS.VMA"), 200 * 64);
  EXPECT_EQ(g_checks.count, 199);
  EXPECT_EQ(g_checks.firstRecord, 1);
  EXPECT_EQ(g_checks.top, 191);
  EXPECT_EQ(g_checks.cursor, 8);
  // The carry-over is the balance before the new first entry (record 1).
  EXPECT_DOUBLE_EQ(g_checks.carryOver.ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(g_state.checkCarryOver.ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(g_checks.entries[199].balance.ToDouble(), 209.0);
  auto file = dir.Read("CHECKS.VMA");
  EXPECT_EQ(RecordOf(file, 199), RecordBytes({0, "12-22", 0, "Deposit", 10.0, 209.0}));
  EXPECT_EQ(RecordOf(file, 0), RecordBytes(Deposits(1)[0]));
  // The new entry stands on the last row under the cursor bar.
  EXPECT_EQ(RowOf(Last(), 18), Row({0, "12-22", 0, "Deposit", 10.0, 209.0}));
  EXPECT_EQ(RecordingPlatform::AttrOf(Last(), 18, 2), Bright(13));
}

TEST_F(CheckRegisterTest, DepositThenDebitShowTheirColumnsAndBalances) {
  Write(Chain(0, {{0, "12-01", 0, "Opening", 50.0}}));
  Keys({"F3"});
  Type("100");
  Keys({"F3", "F4"});
  Type("30");
  Keys({"F3", "Esc"});
  Show();
  const Screen& s = Last();
  EXPECT_EQ(RecordingPlatform::TextOf(s, 8, 33, 16), " Check Register ");
  EXPECT_EQ(RecordingPlatform::TextOf(s, 9, 2, 78), kCheckHeader);
  EXPECT_EQ(RecordingPlatform::TextOf(s, 25, 1, 80),
            "F1=Help  F2=Edit  F3=Deposit  F4=Debit  F5=Void  F6=Print Register  F7=Reconcile");
  EXPECT_EQ(RowOf(s, 12), Row({0, "12-22", 0, "Deposit", 100.0, 150.0}));
  EXPECT_EQ(RowOf(s, 13), Row({0, "12-22", 0, "Debit", -30.0, 120.0}));
  EXPECT_EQ(RecordingPlatform::TextOf(s, 12, 60, 10), "    100.00");
  EXPECT_EQ(RecordingPlatform::TextOf(s, 13, 50, 10), "     30.00");
  EXPECT_EQ(RecordingPlatform::TextOf(s, 19, 48, 32), " * Reconciled Balance       0.00");
  EXPECT_EQ(RecordingPlatform::AttrOf(s, 13, 79), Bright(13));
  EXPECT_EQ(RowOf(s, 14), std::string(78, ' '));
  auto file = dir.Read("CHECKS.VMA");
  ASSERT_EQ(file.size(), 192u);
  EXPECT_EQ(RecordOf(file, 2), RecordBytes({0, "12-22", 0, "Debit", -30.0, 120.0}));
}

TEST_F(CheckRegisterTest, VoidTakesItsCheckNumberAfterTheAmount) {
  // Enter on the amount goes back to the first field, the check number.
  Write(Chain(0, {{1041, "12-01", 42, "Harbour Freight", -125.0}}));
  Keys({"F5"});
  Type("125");
  Keys({"Enter"});
  Type("1041");
  Keys({"F3", "Esc"});
  Show();
  auto file = dir.Read("CHECKS.VMA");
  ASSERT_EQ(file.size(), 128u);
  EXPECT_EQ(RecordOf(file, 1), RecordBytes({1041, "12-22", 0, "Void", 125.0, 0.0}));
  EXPECT_EQ(file[64 + 63], 1);
}

TEST_F(CheckRegisterTest, EditingAnEntryInTheMiddleRecomputesTheBalancesAfterIt) {
  Write(Chain(0, {{0, "12-01", 0, "Deposit", 500.0},
                  {1040, "12-03", 17, "Acme Paper", -100.0},
                  {1041, "12-04", 18, "Bell Tools", -50.0},
                  {0, "12-05", 0, "Deposit", 25.0}}));
  // The cursor starts on entry 4; Up twice reaches entry 2. Through check
  // number, date, account and description to the amount, then a new amount.
  Keys({"Up", "Up", "F2", "Enter", "Ctrl-Y"});
  Type("01-09");
  Keys({"Enter", "Enter", "Enter", "Ctrl-Y"});
  Type("80");
  Keys({"F3", "Esc"});
  Show();
  auto file = dir.Read("CHECKS.VMA");
  ASSERT_EQ(file.size(), 256u);
  EXPECT_EQ(RecordOf(file, 1), RecordBytes({1040, "01-09", 17, "Acme Paper", -80.0, 420.0}));
  EXPECT_EQ(RecordOf(file, 2), RecordBytes({1041, "12-04", 18, "Bell Tools", -50.0, 370.0}));
  EXPECT_EQ(RecordOf(file, 3), RecordBytes({0, "12-05", 0, "Deposit", 25.0, 395.0}));
  EXPECT_EQ(RowOf(Last(), 14), Row({0, "12-05", 0, "Deposit", 25.0, 395.0}));
}

TEST_F(CheckRegisterTest, ReconcilingTogglesTheMarkAndTheReconciledBalance) {
  Write(Chain(200, {{1041, "12-01", 42, "Harbour Freight", -125.0}}));
  // 200 carried over; F7 marks the check, F7 again clears it; on the
  // carry-over line F7 does nothing.
  Keys({"F7", "F7", "F7", "Home", "F7", "Esc"});
  Show();
  EXPECT_EQ(RecordingPlatform::TextOf(p.keyScreens[1], 19, 70, 10), "     75.00");
  EXPECT_EQ(RecordingPlatform::TextOf(p.keyScreens[1], 11, 49, 1), "*");
  EXPECT_EQ(RecordingPlatform::TextOf(p.keyScreens[2], 19, 70, 10), "    200.00");
  EXPECT_EQ(RecordingPlatform::TextOf(p.keyScreens[2], 11, 49, 1), " ");
  EXPECT_TRUE(g_checks.entries[1].Reconciled());
  EXPECT_DOUBLE_EQ(g_checks.reconciled.ToDouble(), 75.0);
  EXPECT_EQ(dir.Read("CHECKS.VMA")[48], '*');
  EXPECT_EQ(RecordingPlatform::TextOf(Last(), 10, 19, 31), "---   Carry-over Balance   --- ");
  EXPECT_EQ(p.beeps(), 0);
}

TEST_F(CheckRegisterTest, EscAbandonsANewEntryAndPutsTheWindowBack) {
  Write(Deposits(12));
  Keys({"Home", "F4"});
  Type("99");
  Keys({"Esc", "Esc"});
  Show();
  // Home redraws the rows from the carry-over line.
  EXPECT_EQ(RowOf(p.keyScreens[1], 10).substr(17, 18), "---   Carry-over B");
  EXPECT_EQ(RowOf(p.keyScreens[0], 10), Row(Deposits(12)[3]));
  EXPECT_EQ(g_checks.count, 12);
  EXPECT_EQ(g_checks.top, 0);
  EXPECT_EQ(g_checks.cursor, 0);
  EXPECT_EQ(dir.Size("CHECKS.VMA"), 12 * 64);
  EXPECT_EQ(RowOf(Last(), 10).substr(17, 18), "---   Carry-over B");
}

TEST_F(CheckRegisterTest, ClerkIsRefused) {
  g_status.accessLevel = kClerk;
  Keys({"Enter"});
  Show();
  EXPECT_TRUE(MessageShown(msg::kManagerRequired));
  EXPECT_NE(RecordingPlatform::TextOf(Last(), 8, 33, 16), " Check Register ");
}

TEST_F(CheckRegisterTest, BadInputIsRefusedAndAskedAgain) {
  // Each refused value beeps and the field is asked again: a letter, a
  // negative and a zero amount; an account above 65535; a negative check
  // number.
  Keys({"F5"});
  Type("x");
  Keys({"Enter", "Ctrl-Y"});
  Type("-5");
  Keys({"Enter", "Ctrl-Y", "Enter"});
  Type("12.5");
  Keys({"Enter"});
  Type("-1");
  Keys({"Enter", "Ctrl-Y"});
  Type("77");
  Keys({"Enter", "Ctrl-Y"});
  Type("02-29");
  Keys({"Enter"});
  Type("70000");
  Keys({"Enter", "Ctrl-Y"});
  Type("42");
  Keys({"F3", "Esc"});
  Show();
  EXPECT_EQ(p.beeps(), 5);
  auto file = dir.Read("CHECKS.VMA");
  ASSERT_EQ(file.size(), 64u);
  EXPECT_EQ(file, RecordBytes({77, "02-29", 42, "Void", 12.5, 12.5}));
}

TEST_F(CheckRegisterTest, AFailedSaveLeavesMemoryAndFileAsTheyWere) {
  // A sync that fails comes after the bytes reached the file: the entry and
  // the mark given up must not come back at the next start.
  for (const platform::DiskOp failing : {platform::DiskOp::Write, platform::DiskOp::Sync}) {
    SCOPED_TRACE(int(failing));
    p.keyScreens.clear();
    Write(Deposits(2));
    p.disk().SetFault([failing](platform::DiskOp op, const std::string&) {
      return op == failing ? platform::kIoDiskFull : 0;
    });
    Keys({"F3"});
    Type("10");
    Keys({"F3", "Enter", "F7", "Enter", "Esc"});
    Show();
    EXPECT_TRUE(MessageShown(msg::kDiskFull));
    EXPECT_EQ(g_checks.count, 2);
    EXPECT_FALSE(g_checks.entries[2].Reconciled());
    EXPECT_EQ(RowOf(Last(), 12), Row(Deposits(2)[1]));
    Keys({"Enter"});
    EXPECT_FALSE(AppendCheck(1, 0, "", Real48::Of(1.0)));
    EXPECT_EQ(g_checks.count, 2);
    p.disk().SetFault(nullptr);
    EXPECT_EQ(dir.Read("CHECKS.VMA"), FileBytes(Deposits(2)));
    LoadCheckRegister();
    EXPECT_EQ(g_checks.count, 2);
  }
}

TEST_F(CheckRegisterTest, AFileThatCannotBeReadIsNeverWritten) {
  Write(Deposits(2));
  p.disk().SetFault([](platform::DiskOp op, const std::string&) {
    return op == platform::DiskOp::Open ? platform::kIoAccessDenied : 0;
  });
  LoadCheckRegister();
  p.disk().SetFault(nullptr);
  EXPECT_TRUE(g_checks.unreadable);
  Keys({"Enter", "Enter"});
  ShowCheckRegister();
  EXPECT_FALSE(AppendCheck(1, 0, "", Real48::Of(1.0)));
  EXPECT_TRUE(MessageShown(msg::kFileNotFound));
  EXPECT_EQ(dir.Read("CHECKS.VMA"), FileBytes(Deposits(2)));
}

TEST_F(CheckRegisterTest, AFullTableTakesNoNewEntry) {
  // Only a save that failed outside the register leaves 200 entries.
  Write(Deposits(199));
  LoadCheckRegister();
  g_checks.entries[200] = g_checks.entries[199];
  g_checks.count = 200;
  Keys({"Enter"});
  EXPECT_FALSE(AppendCheck(1, 0, "", Real48::Of(1.0)));
  EXPECT_TRUE(MessageShown(msg::kNoFileRoom));
  EXPECT_EQ(g_checks.count, 200);
  EXPECT_EQ(dir.Size("CHECKS.VMA"), 199 * 64);
}

// The heading of a page of the printed register.
std::vector<std::string> Heading() {
  return {"",
          "Harbour Street Hardware" + std::string(49, ' ') + "12-22-26",
          "",
          std::string(33, ' ') + "Check Register",
          "",
          std::string(80, '='),
          std::string(" ") + kCheckHeader,
          std::string(80, '=')};
}

TEST_F(CheckRegisterTest, PrintsFromABeginningCheckNumber) {
  // The deposits before the first check at or above 1041 are skipped;
  // everything after it is printed, deposits and lower numbers too.
  const auto recs = Chain(0, {{0, "12-01", 0, "Deposit", 500.0},
                              {1040, "12-03", 17, "Acme Paper", -100.0, 0, true},
                              {0, "12-04", 0, "Deposit", 50.0},
                              {1041, "12-05", 18, "Bell Tools", -50.0},
                              {0, "12-06", 0, "Deposit", 25.0},
                              {1039, "12-07", 19, "Old check", -5.0}});
  Write(recs);
  Keys({"F6", "Enter"});
  Type("1041");
  Keys({"Enter", "Esc"});
  Show();
  std::vector<std::string> expected = Heading();
  for (int i : {3, 4, 5}) expected.push_back(" " + Row(recs[size_t(i)]));
  expected.push_back(std::string(80, '='));
  expected.push_back(std::string(47, ' ') + " * Reconciled Balance" + "    -100.00\f");
  EXPECT_EQ(SplitLines(dir.ReadText("CHECKS.TXT")), expected);
  // The window is drawn again after the printout.
  EXPECT_EQ(RecordingPlatform::TextOf(Last(), 8, 33, 16), " Check Register ");
}

TEST_F(CheckRegisterTest, PrintsOneSupplierAndBreaksPagesAfter40Rows) {
  // 45 checks to supplier 7 between deposits: a dash rule after every fifth
  // row, a page break after the 40th (where the heading's rule stands
  // instead of the dash rule).
  std::vector<Rec> recs;
  for (int i = 0; i < 45; ++i) {
    recs.push_back({0, "12-01", 0, "Deposit", 10.0});
    recs.push_back({1000 + i, "12-02", 7, "Supplier seven", -1.0});
  }
  recs = Chain(0, recs);
  Write(recs);
  Keys({"F6"});
  Type("7");
  Keys({"Enter", "Esc"});
  Show();
  std::vector<std::string> expected = Heading();
  for (int row = 1; row <= 45; ++row) {
    expected.push_back(" " + Row(recs[size_t(2 * row - 1)]));
    if (row == 40) {
      expected.push_back(std::string(80, '='));
      auto heading = Heading();
      heading[0] = "\f";
      expected.insert(expected.end(), heading.begin(), heading.end());
    } else if (row % 5 == 0) {
      expected.push_back(std::string(80, '-'));
    }
  }
  expected.push_back(std::string(80, '='));
  expected.push_back(std::string(47, ' ') + " * Reconciled Balance" + "       0.00\f");
  EXPECT_EQ(SplitLines(dir.ReadText("CHECKS.TXT")), expected);
}

TEST_F(CheckRegisterTest, TheDateIsAnyTextOfFiveCharacters) {
  // A deposit whose date is emptied, a debit dated "12/25", and an older
  // check edited to "xmas!" over its "12-01": kept as typed in the file,
  // the window and the printed register; the check number still selects.
  Write(Chain(0, {{1040, "12-01", 17, "Acme Paper", -100.0}}));
  Keys({"F3"});
  Type("40");
  Keys({"Up", "Up", "Up", "Ctrl-Y", "F3"});
  Keys({"F4"});
  Type("15");
  Keys({"Up", "Up", "Up", "Ctrl-Y"});
  Type("12/25");
  Keys({"F3", "Home", "Down", "F2", "Enter", "Ctrl-Y"});
  Type("xmas!");
  Keys({"F3", "F6", "Enter"});
  Type("1040");
  Keys({"Enter", "Esc"});
  Show();
  const std::vector<Rec> recs =
      Chain(0, {{1040, "xmas!", 17, "Acme Paper", -100.0}, {0, "     ", 0, "Deposit", 40.0},
                {0, "12/25", 0, "Debit", -15.0}});
  EXPECT_EQ(dir.Read("CHECKS.VMA"), FileBytes(recs));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RowOf(Last(), 11 + i), Row(recs[size_t(i)])) << i;
  std::vector<std::string> expected = Heading();
  for (const auto& r : recs) expected.push_back(" " + Row(r));
  expected.push_back(std::string(80, '='));
  expected.push_back(std::string(47, ' ') + " * Reconciled Balance" + "       0.00\f");
  EXPECT_EQ(SplitLines(dir.ReadText("CHECKS.TXT")), expected);
  EXPECT_EQ(p.beeps(), 0);
}

TEST_F(CheckRegisterTest, PrintingWithoutTheFileSaysSo) {
  Keys({"F6", "Enter", "Enter", "Enter", "Esc"});
  Show();
  EXPECT_TRUE(MessageShown(msg::kFileNotFound));
  EXPECT_FALSE(dir.Exists("CHECKS.TXT"));
}

}  // namespace
}  // namespace vma
