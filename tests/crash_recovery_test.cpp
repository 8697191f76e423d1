// The whole program stopped at every write of every kind of change, then
// started again: the files are those before the change or those after it,
// never a mixture (but for the number of a document that went to the
// printer, which is used from then on). And the three stops the crash-safety work is measured
// by: a bill run cut after some bills and run again, a document counter
// behind the journal, and a rename on a full disk.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "app/program.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "harness.h"
#include "inventory_test_fixture.h"
#include "ledger/journal.h"
#include "platform/scripted_backend.h"
#include "records/bytes.h"
#include "scripted_run.h"
#include "state/line_buffer.h"
#include "storage/company_lock.h"
#include "storage/disk_change.h"

namespace vma::test {
namespace {

namespace fs = std::filesystem;
using platform::DiskOp;

using Files = std::map<std::string, std::vector<uint8_t>>;

constexpr size_t kCountersAt = 14544 + 444;
constexpr size_t kNextCheckAt = 14544 + 352;

std::string Pad(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

InvoiceLine Line(const std::string& id, int quantity, double price, char type) {
  InvoiceLine line;
  line.quantity = uint16_t(quantity);
  line.unitPrice = Real48::Of(price);
  char amounts[40];
  std::snprintf(amounts, sizeof amounts, "%5d %c %9.2f%9.2f", quantity, type, price, quantity * price);
  line.text = Pad(id, 10) + " " + Pad("Goods", 26) + amounts;
  return line;
}

std::vector<uint8_t> CheckBytes(const std::string& text, double amount, double balance) {
  std::vector<uint8_t> r(64, 0);
  PutShort(r, 0, 48, Pad(text, 48));
  PutReal(r, 51, amount);
  PutReal(r, 57, balance);
  r[63] = uint8_t(amount < 0 ? 0xFF : 1);
  return r;
}

// A small company: three customers (one of them with nothing owed, two
// with sales this year, so that a year-end reset changes both), two
// suppliers, three items (one out of stock), a check register, a document
// of two lines on each side, and the templates.
void WriteCompany(const TempDir& dir) {
  dir.Write("CUSTOMER.VMA", AccountFileBytes({{"CARSON LTD", 3, 1, 30, 100, 50, 20, 1000, {0, 0, 7}, 7},
                                              {"ADAMS HARDWARE", 1, 1, 20, 100, 50, 0, 1000, {4}, 4},
                                              {"BAKER & CO", 2, 1}}));
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 2, 3, 1}));
  dir.Write("SUPPLIER.VMA", AccountFileBytes({{"ZENITH PAPER", 8, 2, 300}, {"ACME SUPPLY", 7, 2, 200}}));
  dir.Write("SUPPLIER.KEY", KeyBytes({0, 2, 1}));
  auto items = InventoryBytes({{"CUP01", "Blue cup", 50}, {"PLATE", "Plate", 20}, {"SPOON", "Spoon", 0}});
  PutI16(&items[200 + 22 + 2 * 2], 12);  // cups sold in March
  PutI16(&items[200 + 46], 12);
  dir.Write("INVENTRY.VMA", items);
  dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2, 3}));
  std::vector<uint8_t> checks = CheckBytes("0001 01-02       Opening deposit", 500, 500);
  const auto second = CheckBytes("0002 02-03 00007 ACME SUPPLY", -120, 380);
  checks.insert(checks.end(), second.begin(), second.end());
  dir.Write("CHECKS.VMA", checks);
  dir.WriteText("INVOICE.TEM", "INV <INV#>   <TERMS>    <SA>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\nTOTAL <TOTALG>\\\r\n");
  dir.WriteText("PAYABLE.TEM", "PAY <PAY#>   <TERMS>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\n");
  dir.WriteText("P-ORDER.TEM", "PO <PO#>    <NAME1>\r\n<QTY> <DESC>/\r\n<QTY> <DESC>/\r\n");
  dir.WriteText("STATMENT.TEM", "BILL <ACT#>   <NAME1>\r\n<BAL/CREDIT>   <TOTAL>\r\n");
  dir.WriteText("AGING.TEM", "");
  // VMA.ENV with the two documents, as the program writes it.
  VmaRun writer;
  ResetProgramState();
  PutLine(0, 0, Line("CUP01", 2, 3.00, 'R'));
  PutLine(0, 1, Line("PLATE", 1, 2.00, 'W'));
  PutLine(1, 0, Line("CUP01", 10, 1.25, 'C'));
  PutLine(1, 1, Line("PLATE", 4, 0.50, 'C'));
  g_state.lineCount = {2, 2};
  g_state.linkMode = 0;
  g_state.startPanel = 3;
  g_state.nextCheck = 100;
  WriteStateFile();
}

// Every file of the company with its bytes; VMA.ENV only by its next check
// number and document counters (the rest is the view, which the end of
// every run rewrites).
Files Snapshot(const TempDir& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == ".vma.lock") continue;
    auto bytes = dir.Read(name);
    if (name == "VMA.ENV") {
      std::vector<uint8_t> counters(bytes.begin() + kNextCheckAt, bytes.begin() + kNextCheckAt + 2);
      counters.insert(counters.end(), bytes.begin() + kCountersAt, bytes.begin() + kCountersAt + 12);
      bytes = counters;
    }
    files[name] = bytes;
  }
  return files;
}

std::string Describe(const Files& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += name + " " + std::to_string(bytes.size()) + "\n";
  return out;
}

// The next start, with nothing done but quitting.
void Restart() {
  const Outcome out = RunScript({"Esc", "Y"});
  ASSERT_EQ(out.exitCode, 0) << out.screen;
}

// While a change is held every write goes into it, unseen by the fault
// hook: a write the hook sees then reaches a file at once, and would not
// be taken back with the change. (The commit's own log is no such write.)
platform::DiskFault NoteDirectWrites(std::shared_ptr<std::vector<std::string>> direct) {
  return [direct](DiskOp op, const std::string& name) {
    if (platform::P().disk().InChange() && IsWrite(op) && name != platform::kIntentLogName && name != ".")
      direct->push_back(name);
    return 0;
  };
}

struct Kind {
  const char* name;
  Script script;  // from the main screen, ending back on it
  // What the company holds before the change (a posting the change takes
  // back), made by a run of its own.
  Script before = {};
};

// The company, with what the kind's change needs made before it.
void WriteCompanyFor(const TempDir& dir, const Kind& kind) {
  WriteCompany(dir);
  if (kind.before.empty()) return;
  Script script = kind.before;
  script.insert(script.end(), {"Esc", "Y"});
  const Outcome out = RunScript(script);
  ASSERT_EQ(out.exitCode, 0) << out.screen;
}

class CrashAtEveryWrite : public ::testing::TestWithParam<Kind> {};

TEST_P(CrashAtEveryWrite, EndsBeforeOrAfterTheChange) {
  const Kind& kind = GetParam();
  TempDir dir;
  WriteCompanyFor(dir, kind);
  const Files pristine = Snapshot(dir);
  Restart();
  const Files before = Snapshot(dir);
  Script full = kind.script;
  full.insert(full.end(), {"Esc", "Y"});
  auto direct = std::make_shared<std::vector<std::string>>();
  const Outcome done = RunScript(full, 0, NoteDirectWrites(direct));
  ASSERT_EQ(done.exitCode, 0) << done.screen;
  EXPECT_TRUE(direct->empty()) << "written outside the change: " << direct->front();
  Restart();
  const Files after = Snapshot(dir);
  ASSERT_NE(before, after) << "the script changes nothing:\n" << done.screen;

  int points = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    WriteCompanyFor(dir, kind);
    ASSERT_EQ(Snapshot(dir), pristine);
    const Outcome out = RunScript(full, n);
    if (!out.crashed) break;
    ++points;
    Restart();
    const Files now = Snapshot(dir);
    // A document that went to the printer keeps its number, posted or not.
    Files numberUsed = before;
    numberUsed["VMA.ENV"] = after.at("VMA.ENV");
    EXPECT_TRUE(now == before || now == after || now == numberUsed) << "before:\n"
                                               << Describe(before) << "after:\n"
                                               << Describe(after) << "now:\n"
                                               << Describe(now);
    EXPECT_FALSE(fs::exists(dir.File(platform::kIntentLogName)));
  }
  EXPECT_GT(points, 5);
}

const Kind kKinds[] = {
    {"AccountInsert", {"Left", "I", "NEW CUSTOMER", "F3"}},
    {"AccountRename", {"Left", "Down", "E", "Ctrl-Y", "ZULU TRADING", "F3"}},
    {"AccountDelete", {"Left", "Down", "Down", "D", "Y"}},
    {"ItemInsert", {"Right", "I", "BOWL", "F3"}},
    {"ItemRename", {"Right", "Down", "E", "Ctrl-Y", "ZCUP", "F3"}},
    {"ItemDelete", {"Right", "Down", "Down", "Down", "D", "Y"}},
    {"AccountEdit", {"Left", "Down", "E", "Enter", "SECOND LINE", "F3"}},
    {"ItemEdit", {"Right", "Down", "E", "Enter", "Cup of blue", "F3"}},
    {"StockAdjust", {"Right", "A", "PLATE", "Enter", "7", "Enter"}},
    {"CustomerPayment", {"Left", "P", "1", "Enter", "60", "F3"}},
    {"SupplierPayment", {"F2", "Left", "P", "7", "Enter", "50", "F3"}},
    {"CheckDeposit", {"F5", "F3", "75", "F3", "Esc"}},
    {"CheckReconcile", {"F5", "F7", "Esc"}},
    {"CheckVoid", {"F5", "F5", "33", "F3", "Esc"}},
    {"CheckEdit", {"F5", "Up", "F2", "Enter", "Enter", "Enter", "Enter", "99", "F3", "Esc"}},
    {"CashSale", {"F6", "A", "Enter", "Enter", "Enter", "N"}},
    {"CreditMemo", {"Left", "Down", "Right", "F6", "D", "Enter", "Enter", "N"}},
    {"ChargeInvoice", {"Left", "Down", "Right", "F6", "B", "Enter", "Enter", "N"}},
    {"Payable", {"F2", "Left", "Down", "Right", "F6", "A", "Enter", "Enter", "N"}},
    {"PurchaseOrder", {"F2", "Left", "Down", "Right", "F6", "P", "Enter", "Enter", "N"}},
    {"AgingYearEndReset", {"F3", "A", "Enter", "Y", "Esc"}},
    {"SalesYearClose", {"F3", "I", "Enter", "Y", "Esc"}},
    {"ReverseCustomerPayment", {"Left", "R", "Enter", "Y", "Right"}, {"Left", "P", "1", "Enter", "60", "F3", "Right"}},
    {"ReverseSupplierPayment", {"F2", "Left", "R", "Enter", "Y", "Right", "F2"},
     {"F2", "Left", "P", "7", "Enter", "50", "F3", "Right", "F2"}},
    {"VoidWithReversal", {"F5", "F5", "50", "Enter", "100", "F3", "Y", "Esc"},
     {"F2", "Left", "P", "7", "Enter", "50", "F3", "Right", "F2"}},
    {"ReverseDocument", {"R", "1", "Enter", "Y"}, {"Left", "Down", "Right", "F6", "B", "Enter", "Enter", "N"}},
    {"VoidOfACheckToAnyoneWithItsSpending", {"F5", "F5", "75", "Enter", "100", "F3", "Y", "Esc"},
     {"F5", "F10", "Harbor Realty", "Enter", "Enter", "Enter", "75", "Enter", "Enter", "Rent", "Enter", "7", "F3",
      "Esc"}},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, CrashAtEveryWrite, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
  if (bytes.size() < at + size) return {};
  return std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + size));
}

// The grand totals of the "Interest" entries of a journal.
double InterestPosted(const Files& files, const std::string& journal) {
  const auto it = files.find(journal);
  if (it == files.end()) return 0;
  double sum = 0;
  for (size_t at = 0; at + 71 <= it->second.size(); at += 71) {
    if (std::string(it->second.begin() + long(at), it->second.begin() + long(at) + 9) == "\x08Interest")
      sum += Real48::FromBytes(&it->second[at + 23 + 36]).ToDouble();
  }
  return sum;
}

// Each account billed is a change of its own: a run stopped at any write
// has billed some first accounts whole and the rest not at all, has posted
// exactly their interest, and a run again the same day bills the rest once.
TEST(BillRunStopped, ARerunTheSameDayPostsExactlyTheInterestCharged) {
  const Script bills = {"F3", "M", "N", "Enter", "Esc", "Esc", "Y"};
  TempDir dir;
  WriteCompany(dir);
  Restart();
  const Files before = Snapshot(dir);
  auto direct = std::make_shared<std::vector<std::string>>();
  ASSERT_EQ(RunScript(bills, 0, NoteDirectWrites(direct)).exitCode, 0);
  EXPECT_TRUE(direct->empty()) << "written outside the change: " << direct->front();
  Restart();
  const Files whole = Snapshot(dir);
  const double interest = InterestPosted(whole, "RC031426.VMA");
  // Adams 10 + 5 (Baker owes nothing), then Carson 10 + 5 + 2.
  ASSERT_NEAR(interest, 32, 1e-9);
  const auto customers = [](const Files& f) { return f.at("CUSTOMER.VMA"); };
  const size_t adams = 450 * 2, carson = 450 * 1;

  int partway = 0;  // stops after the first bill and before the second
  for (int n = 1;; ++n) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    WriteCompany(dir);
    if (!RunScript(bills, n).crashed) break;
    Restart();
    const Files stopped = Snapshot(dir);
    const bool adamsBilled = Slice(customers(stopped), adams, 450) == Slice(customers(whole), adams, 450);
    const bool carsonBilled = Slice(customers(stopped), carson, 450) == Slice(customers(whole), carson, 450);
    EXPECT_TRUE(adamsBilled || Slice(customers(stopped), adams, 450) == Slice(customers(before), adams, 450));
    EXPECT_TRUE(carsonBilled || Slice(customers(stopped), carson, 450) == Slice(customers(before), carson, 450));
    // In the order of the names: Carson only after Adams.
    EXPECT_TRUE(adamsBilled || !carsonBilled);
    partway += adamsBilled && !carsonBilled;
    EXPECT_NEAR(InterestPosted(stopped, "RC031426.VMA"), (adamsBilled ? 15 : 0) + (carsonBilled ? 17 : 0), 1e-9);
    EXPECT_EQ(stopped.count("00001.STM"), adamsBilled ? 1u : 0u);
    EXPECT_EQ(stopped.count("00003.STM"), carsonBilled ? 1u : 0u);

    // Accounts billed already are told of first ("n Already Billed Today").
    Script rerun = bills;
    if (adamsBilled || carsonBilled) rerun.insert(rerun.begin() + 4, "Enter");
    ASSERT_EQ(RunScript(rerun).exitCode, 0);
    Restart();
    const Files again = Snapshot(dir);
    EXPECT_EQ(customers(again), customers(whole));
    EXPECT_NEAR(InterestPosted(again, "RC031426.VMA"), interest, 1e-9);
    EXPECT_EQ(again.at("TOTR26.VMA"), whole.at("TOTR26.VMA"));
    EXPECT_EQ(again.at("00001.STM"), whole.at("00001.STM"));
    EXPECT_EQ(again.at("00003.STM"), whole.at("00003.STM"));
  }
  EXPECT_GT(partway, 0);
}

// The customers in the order of the key file, by name.
std::vector<std::string> CustomersInOrder(const TempDir& dir) {
  const auto file = dir.Read("CUSTOMER.VMA");
  std::vector<std::string> names;
  const auto keys = KeySlots(dir.Read("CUSTOMER.KEY"));
  for (size_t p = 1; p < keys.size(); ++p) names.push_back(RecordName(file, keys[p]));
  return names;
}

// A rename whose key file cannot be written: the change is taken back when
// the disk refuses its log, and finished from the log when it refuses the
// key file after; either way the next start lists the accounts in order and
// the name in use is refused for a new account.
TEST(RenameOnAFullDisk, LeavesTheListInOrderAndTheNameTaken) {
  struct Case {
    const char* what;
    const char* failing;
    const char* answer;  // to the disk message
    bool renamed;
  } cases[] = {
      {"the log is refused", ".vma.intent", "Enter", false},
      {"the key file is refused", "CUSTOMER.KEY", "N", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteCompany(dir);
    const std::string failing = c.failing;
    const Outcome out = RunScript({"Left", "Down", "E", "Ctrl-Y", "ZULU TRADING", "F3", c.answer, "Esc", "Y"}, 0,
                                  [failing](DiskOp op, const std::string& name) {
                                    return op == DiskOp::Write && name == failing ? platform::kIoDiskFull : 0;
                                  });
    ASSERT_EQ(out.exitCode, 0) << out.screen;
    Restart();
    const std::vector<std::string> expected =
        c.renamed ? std::vector<std::string>{"BAKER & CO", "CARSON LTD", "ZULU TRADING"}
                  : std::vector<std::string>{"ADAMS HARDWARE", "BAKER & CO", "CARSON LTD"};
    EXPECT_EQ(CustomersInOrder(dir), expected);
    // The name the first account has now is refused for a new one.
    // (The run before left the account panel active.)
    const Outcome refused = RunScript({"I", expected[c.renamed ? 2 : 0], "F3"});
    EXPECT_NE(refused.screen.find("Duplicate Name - Press any key"), std::string::npos) << refused.screen;
  }
}

std::vector<uint8_t> DocumentRecord(const std::string& number) {
  JournalRecord record;
  record.transaction.Set(number);
  record.SetCheckNumber("    ");
  record.salesCode.Set("    ");
  record.method = 2;
  record.accountNumber = 1;
  std::vector<uint8_t> bytes(71);
  record.Pack(bytes.data());
  return bytes;
}

// A run that did not end normally may have left VMA.ENV behind what was
// posted: the number offered then is above every number this year's
// journals and the archive copies hold, so no archive copy is ever
// replaced by another document.
TEST(DocumentNumbers, AfterARunCutShortTheNumberOfferedIsAboveEveryNumberUsed) {
  TempDir dir;
  WriteCompany(dir);
  dir.Write("RC020226.VMA", DocumentRecord("00000005"));
  dir.Write("RC120125.VMA", DocumentRecord("00000090"));  // last year's
  dir.WriteText("00000007.INV", "AN EARLIER INVOICE\r\n");
  dir.WriteText(platform::kIntentLogName, "");  // left by the run that posted them
  const Outcome out = RunScript({"Left", "Down", "Right", "F6", "B", "Enter"});
  EXPECT_NE(out.screen.find("Invoice #8......."), std::string::npos) << out.screen;
}

// Invoices 500 and then 10, typed: after a normal quit the counter stands
// where the user left it. It is raised past 500 only when VMA.ENV may lag
// behind (the run cut short, the file gone) or when the number it offers
// is filed already.
TEST(DocumentNumbers, ANormalQuitsCounterStandsUnlessItsNextNumberIsFiled) {
  const struct Case {
    const char* what;
    Script end;  // of the run that logs the two invoices
    const char* afterwards;  // "" or a file made (+NAME) or cut before its counters (-NAME)
    const char* offered;
  } cases[] = {
      {"a normal quit", {"Esc", "Y"}, "", "Invoice #11......"},
      {"a normal quit, the number offered filed since", {"Esc", "Y"}, "+00000011.INV", "Invoice #501....."},
      {"the run cut short", {}, "", "Invoice #501....."},
      {"VMA.ENV cut short since", {"Esc", "Y"}, "-VMA.ENV", "Invoice #501....."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteCompany(dir);
    Script run = {"Left", "Down", "Right", "F6", "B", "Enter", "Ctrl-Y", "500", "Enter", "N",
                  "F6",   "B",    "Enter", "Ctrl-Y", "10", "Enter", "N"};
    run.insert(run.end(), c.end.begin(), c.end.end());
    RunScript(run);
    ASSERT_TRUE(dir.Exists("00000500.INV") && dir.Exists("00000010.INV"));
    const std::string change = c.afterwards;
    if (!change.empty() && change[0] == '+') dir.WriteText(change.substr(1), "FILED SINCE\r\n");
    if (!change.empty() && change[0] == '-') fs::resize_file(dir.File(change.substr(1)), kCountersAt);
    const Outcome out = RunScript({"Left", "Down", "Right", "F6", "B", "Enter"});
    EXPECT_NE(out.screen.find(c.offered), std::string::npos) << out.screen;
  }
}

// The next check number changes with the check: a run cut short right after
// a supplier's payment offers the next number to the next payment, never
// the one the register already holds.
TEST(CheckNumbers, ARunCutShortAfterAPaymentNeverOffersItsCheckNumberAgain) {
  TempDir dir;
  WriteCompany(dir);
  RunScript({"F2", "Left", "P", "7", "Enter", "50", "F3"});
  EXPECT_EQ(GetI16(&dir.Read("VMA.ENV")[kNextCheckAt]), 101);
  const Outcome next = RunScript({"Left", "P", "7", "Enter"});
  EXPECT_EQ(next.screen.substr(7 * 81 + 52, 4), "0101") << next.screen;
}

// A log VMA cannot apply (made by hand or elsewhere, or a FIFO in its
// place) stops the start before anything is loaded, with a line on the
// shell's screen that names the log and the way out.
TEST(LeftLog, OneThatCannotBeAppliedStopsTheStartAndSaysWhatToDo) {
  const struct Case {
    const char* what;
    const char* told;
  } cases[] = {
      {"a name outside the company", "mv .vma.intent ../vma-intent.saved"},
      {"a FIFO", "rm .vma.intent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteCompany(dir);
    const Files before = Snapshot(dir);
    if (std::string(c.what) == "a FIFO") {
      ASSERT_EQ(mkfifo(dir.File(platform::kIntentLogName).c_str(), 0644), 0);
    } else {
      platform::DiskChange change;
      const uint8_t byte = 'x';
      change.Write(change.Touch("x", "..\\OUTSIDE.VMA"), 0, &byte, 1);
      dir.Write(platform::kIntentLogName, change.Record(1));
    }
    EXPECT_EQ(RunScript({"Esc", "Y"}).exitCode, kExitNotRecovered);
    EXPECT_EQ(g_vmaConsoleLine.rfind(".vma.intent ", 0), 0u) << g_vmaConsoleLine;
    EXPECT_NE(g_vmaConsoleLine.find(c.told), std::string::npos) << g_vmaConsoleLine;
    fs::remove(dir.File(platform::kIntentLogName));
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// A second VMA is refused before it changes anything, with a line that
// names what holds the directory: the first VMA, also when its lock file
// was deleted meanwhile, or an export. A lock that cannot be taken (a FIFO
// in the lock file's place) is a refusal too, never a reason to run.
TEST(SecondVma, IsRefusedBeforeItChangesAnythingAndToldWhatHoldsTheDirectory) {
  const std::string process = " (process " + std::to_string(getpid()) + ")";
  const struct Case {
    const char* holder;  // "" for none
    bool lockFileDeleted, lockFileFifo;
    std::string line;
  } cases[] = {
      {"VMA", false, false, "VMA" + process + " is already running in this directory"},
      // Its note gone with the file: named as the system shows the process.
      {"VMA", true, false, program_invocation_short_name + process + " is already running in this directory"},
      {"velmor export", false, false, "velmor export" + process + " is already running in this directory"},
      {"", false, true, "VMA cannot lock this directory, so it does not start: .vma.lock is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    WriteCompany(dir);
    std::filesystem::remove(dir.File("VMA.ENV"));
    platform::CompanyLock first(c.holder);
    if (*c.holder != 0) {
      ASSERT_EQ(first.Acquire(dir.path()), platform::CompanyLock::Result::Taken);
    }
    if (c.lockFileDeleted) fs::remove(dir.File(".vma.lock"));
    if (c.lockFileFifo) {
      ASSERT_EQ(mkfifo(dir.File(".vma.lock").c_str(), 0644), 0);
    }
    Files files;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.is_regular_file()) files[entry.path().filename()] = dir.Read(entry.path().filename());
    }
    VmaRun second;
    second.PassBanner();
    second.p().Keys({"Esc", "Y"});
    EXPECT_EQ(second.Run(), kExitCompanyInUse);
    EXPECT_EQ(g_vmaConsoleLine.substr(0, c.line.size()), c.line);
    EXPECT_EQ(second.p().PendingKeys(), 3u);
    Files now;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.is_regular_file()) now[entry.path().filename()] = dir.Read(entry.path().filename());
    }
    EXPECT_EQ(now, files);
    EXPECT_FALSE(dir.Exists("VMA.ENV"));
    // With the first one gone, the directory is free again.
    first.Release();
    fs::remove(dir.File(".vma.lock"));
    EXPECT_EQ(RunScript({"Esc", "Y"}).exitCode, 0);
  }
}

// A hang-up (the window closed) ends the run as Quit does: VMA.ENV holds
// the view as it was left. One that comes while a document prints drops
// the document: nothing of it reaches a file.
TEST(Hangup, EndsTheRunAsQuitDoesAndDropsADocumentBeingPrinted) {
  TempDir dir;
  WriteCompany(dir);
  dir.WriteText(".vma-4242-1.tmp", "left by a crash");
  const Outcome idle = RunScript({"Left", "Down", "Hangup"});
  EXPECT_EQ(idle.exitCode, 0);
  EXPECT_FALSE(dir.Exists(".vma-4242-1.tmp"));
  auto env = dir.Read("VMA.ENV");
  EXPECT_EQ(GetI16(&env[14544 + 300]), 1);  // the account panel
  EXPECT_EQ(GetI16(&env[14544 + 320]), 1);  // its cursor row

  // The account panel is where the run before left off: F6 charges the
  // account under its cursor.
  const Files before = Snapshot(dir);
  const Script charge = {"F6", "B", "Enter", "Enter"};
  Script hungUp = charge;
  hungUp.push_back("Hangup");
  EXPECT_EQ(RunScript(hungUp).exitCode, 0);
  EXPECT_EQ(Snapshot(dir), before);
  EXPECT_FALSE(dir.Exists(".vma.intent"));
  // Without the hang-up the same keys post the document.
  Script posted = charge;
  posted.insert(posted.end(), {"N", "Esc", "Y"});
  EXPECT_EQ(RunScript(posted).exitCode, 0);
  EXPECT_EQ(dir.Read("RC031426.VMA").size(), 71u);
}

// A document logged is posted; until the new document is asked for and
// answered it stays in the panel. A run ended there (killed, hung up) comes
// back with the panel as "Y" leaves it, so the posted document is never
// offered to be logged a second time; "N" keeps it, as it always did.
TEST(NewDocumentQuestion, ARunEndedBeforeItIsAnsweredNeverOffersThePostedDocumentAgain) {
  const struct Case {
    const char* what;
    Script after;  // keys after the document is logged
    int linesLeft;
  } cases[] = {
      {"the run stops there", {}, 0},
      {"a hang-up", {"Wait", "Hangup"}, 0},
      {"answered N", {"N", "Esc", "Y"}, 2},
      {"answered Y", {"Y", "Esc", "Y"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteCompany(dir);
    ASSERT_EQ(RunScript({"Left", "Down", "Esc", "Y"}).exitCode, 0);  // the account panel
    ASSERT_EQ(GetI16(&dir.Read("VMA.ENV")[14544 + 336]), 2);
    Script charge = {"F6", "B", "Enter", "Enter"};
    charge.insert(charge.end(), c.after.begin(), c.after.end());
    RunScript(charge);
    EXPECT_EQ(dir.Read("RC031426.VMA").size(), 71u);
    Restart();
    EXPECT_EQ(dir.Read("RC031426.VMA").size(), 71u);
    EXPECT_EQ(GetI16(&dir.Read("VMA.ENV")[14544 + 336]), c.linesLeft);
  }
}

}  // namespace
}  // namespace vma::test
