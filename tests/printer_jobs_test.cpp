// Print jobs through the print stream at ports that make it wait or that
// fail at the job's end: the clock runs and the pause key works while a
// port waits, a failed hand-over asks to try again with the port's own
// account of it, and real spooler commands that fail are told and handed the
// whole job again on Y.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "print/print_stream.h"

namespace vma::test {
namespace {

// The screens at which message n was answered.
std::vector<Screen> Answering(const RecordingPlatform& p, int n) {
  std::vector<Screen> out;
  for (const auto& s : p.seen) {
    if (RecordingPlatform::TextOf(s.screen, 13, 18, kMessageWidth) == MessageText(n)) out.push_back(s.screen);
  }
  return out;
}

// The clock's readings on the screens presented.
std::set<std::string> Clocks(const RecordingPlatform& p) {
  std::set<std::string> clocks;
  for (const Screen& s : p.presented) clocks.insert(RecordingPlatform::TextOf(s, 1, 73, 8));
  return clocks;
}

class PrinterJobsTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    g_print.lineWidth = 80;
    g_main.screenUp = true;  // the clock is drawn on the status line
    g_state.printDestination = 1;
  }
  // One job as a report prints it.
  void PrintJob() {
    g_print.abortFlag = 0;
    PrintLine("Aging Report");
    EndPrintout();
    CloseDiskFile();
  }
  static std::string Job() { return "Aging Report\r\n\f" + std::string("\x12\x00", 2); }
};

TEST_F(PrinterJobsTest, APortThatWaitsKeepsTheClockAndThePauseKeyAlive) {
  struct Case {
    const char* what;
    bool busySend;  // else the job's end waits
    std::vector<std::string> keys;
    bool printed;
  } cases[] = {
      {"busy printer, left to go on", true, {}, true},
      {"busy printer, Esc then Y", true, {"Esc", "Y"}, true},
      {"busy printer, Esc then N", true, {"Esc", "N"}, false},
      {"slow spooler, left to go on", false, {}, true},
      {"slow spooler, Esc then Y", false, {"Esc", "Y"}, true},
      {"slow spooler, Esc then N", false, {"Esc", "N"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& port = p->ports()[1];
    port = platform::ScriptedPort{};
    // Three seconds of waits at most.
    (c.busySend ? port.busyWaits : port.endWaits) = 60;
    p->seen.clear();
    p->presented.clear();
    for (const auto& key : c.keys) p->Press(key);
    PrintJob();
    EXPECT_EQ(p->PendingKeys(), 0u);
    EXPECT_EQ(Answering(*p, msg::kPrintingPaused).size(), c.keys.empty() ? 0u : 1u);
    EXPECT_EQ(port.jobs, c.printed ? std::vector<std::string>{Job()} : std::vector<std::string>{});
    EXPECT_EQ(port.jobsDropped, c.printed ? 0 : 1);
    EXPECT_EQ(g_print.abortFlag != 0, !c.printed);
    if (c.keys.empty()) {
      EXPECT_EQ(port.waits, 60);
      EXPECT_GE(Clocks(*p).size(), 3u) << "the clock stood still";
    }
  }
}

TEST_F(PrinterJobsTest, AJobThatFailsAtItsEndAsksAndIsHandedOverAgainOrDropped) {
  for (const char* answer : {"Y", "N", "Esc"}) {
    SCOPED_TRACE(answer);
    auto& port = p->ports()[1];
    port = platform::ScriptedPort{};
    port.jobFailures = 1;
    port.problem = "LPT2: exit status 1\nPRINTER.LOG: lp: no such queue";
    p->seen.clear();
    p->Press(answer);
    g_tk.resultCode = 0;
    PrintJob();
    const auto asked = Answering(*p, msg::kPrinterError);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(RecordingPlatform::TextOf(asked[0], 12, 16, 50), "               LPT2: exit status 1                ");
    EXPECT_EQ(RecordingPlatform::TextOf(asked[0], 14, 16, 50), "          PRINTER.LOG: lp: no such queue          ");
    const bool yes = std::string(answer) == "Y";
    EXPECT_EQ(port.jobs, yes ? std::vector<std::string>{Job()} : std::vector<std::string>{});
    EXPECT_EQ(port.jobsDropped, yes ? 0 : 1);
    EXPECT_EQ(g_print.abortFlag, yes ? 0 : 1);
    // A job that went through leaves the caller's result code alone.
    EXPECT_EQ(g_tk.resultCode, yes ? 0 : 1);
  }
}

TEST_F(PrinterJobsTest, AJobAbandonedPartWayIsNeverHandedOn) {
  auto& port = p->ports()[1];
  port.failAfter = 5;
  p->Press("N");  // to the printer error mid-line
  PrintJob();
  EXPECT_EQ(port.printed, "Aging");
  EXPECT_TRUE(port.jobs.empty());
  EXPECT_EQ(port.jobsDropped, 1);
}

// A hang-up or shutdown in the middle of a job ends the run there: the half
// job is never handed to the spooler (it would print a cut-off document),
// and nothing waits for a port that fails, since nobody may be left to answer.
TEST_F(PrinterJobsTest, AnEndAskedForMidJobDropsTheJobAndAsksNothing) {
  for (const int failures : {0, -1}) {
    SCOPED_TRACE(failures == 0 ? "a port that works" : "a port whose job end fails");
    auto& port = p->ports()[1];
    port = platform::ScriptedPort{};
    port.jobFailures = failures;
    port.problem = "LPT2: exit status 1";
    p->seen.clear();
    p->Press("Hangup");
    g_print.abortFlag = 0;
    PrintLine("Aging Report");  // the end is asked for meanwhile, seen at the next text
    g_hooks.endRequested = [] { EndProgram(); };
    EXPECT_THROW(PrintLine("Customer 1"), ProgramExit);
    g_hooks.endRequested = nullptr;
    EXPECT_TRUE(port.jobs.empty());
    EXPECT_EQ(port.jobsDropped, 1);
    EXPECT_TRUE(Answering(*p, msg::kPrinterError).empty());
    EXPECT_EQ(g_print.jobPort, -1);
  }
}

// Each command fails on its first run and takes the job on the next, as a
// spooler does once the owner has mended it.
TEST_F(PrinterJobsTest, RealSpoolerCommandsThatFailGiveThePrinterError) {
  struct Case {
    const char* failure;
    const char* told;  // the detail line above the message
  } cases[] = {
      {"false", "LPT2: exit status 1"},
      {"no-such-print-command", "LPT2: exit status 127 (command not found)"},
      {"head -c 5 >/dev/null; kill -KILL $$", "LPT2: killed by signal 9 (SIGKILL)"},
      // Ends well having read only the first line: the rest never printed.
      {"read -r line", "LPT2: ended before it took the whole job"},
  };
  for (const Case& c : cases) {
    for (const char* answer : {"Y", "N"}) {
      SCOPED_TRACE(std::string(c.failure) + ", " + answer);
      std::remove("tried");
      std::remove("JOB.TXT");
      p->UseHostPort(1, std::string("|if [ -e tried ]; then cat >> JOB.TXT; else touch tried; ") + c.failure + "; fi");
      p->seen.clear();
      // The answer is typed once the message waits for it, not while the
      // command runs.
      p->Wait(600000);
      p->Press(answer);
      g_print.abortFlag = 0;
      PrintLine("Aging Report");
      PrintText(std::string(100, '-'));
      PrintLine(std::string(100, '-'));
      EndPrintout();
      CloseDiskFile();
      const auto asked = Answering(*p, msg::kPrinterError);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_NE(RecordingPlatform::TextOf(asked[0], 12, 16, 50).find(c.told), std::string::npos) << RecordingPlatform::TextOf(asked[0], 12, 16, 50);
      EXPECT_NE(RecordingPlatform::TextOf(asked[0], 14, 16, 50).find("PRINTER.LOG"), std::string::npos);
      const bool yes = std::string(answer) == "Y";
      EXPECT_EQ(dir.Exists("JOB.TXT"), yes);
      if (yes) {
        EXPECT_EQ(dir.ReadText("JOB.TXT"),
                  "Aging Report\r\n" + std::string(200, '-') + "\r\n\f" + std::string("\x12\x00", 2));
      }
      EXPECT_EQ(g_print.abortFlag, yes ? 0 : 1);
    }
  }
  EXPECT_NE(dir.ReadText("PRINTER.LOG").find("no-such-print-command: not found"), std::string::npos);
}

}  // namespace
}  // namespace vma::test
