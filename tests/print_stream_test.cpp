// The print stream through the scripted printer ports and a real company
// directory: missing ports, printer errors with retry and abandon, the pause
// key, archive copies, disk errors, headings and rules, filing to disk, the
// drive check, the archive path check and reprinting a kept file.
#include "print/print_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "platform/scripted_backend.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using platform::PortMode;

// Keeps the screen as it was at every key read, so the message that was up
// when the user answered can be told afterwards.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    screens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  // How many key reads were answers to message n.
  int Answers(int n) const {
    int count = 0;
    // Any key read while the message is up counts, so a question asked twice counts twice. The
    // count covers everything in screens, which is why looping tests clear that list before each
    // case.
    for (auto& s : screens) count += TextOf(s, 13, 18, kMessageWidth) == MessageText(n);
    return count;
  }
  // Rows and columns start at 1. A row is 160 bytes, two for each of 80 cells, and the text is in
  // the first byte of each pair. Row 13, column 18 starts at 12 * 160 + 17 * 2 = 1954.
  static std::string TextOf(const std::array<uint8_t, platform::kScreenBytes>& s, int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(char(s[(row - 1) * 160 + (col - 1 + i) * 2]));
    return out;
  }
  std::vector<std::array<uint8_t, platform::kScreenBytes>> screens;
};

class PrintStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted platform goes in before the other set-up calls and comes out last in TearDown,
    // so it is in place for the whole test and no pointer to p outlives it.
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_print.lineWidth = 80;
    g_status.today = "12-22-26";
    g_config.diskArchiving = 1;
    g_config.archivePath.Set("");
    // Destinations 0, 1 and 2 are used in these tests as indexes into p.ports(); kPrintToDisk is a
    // separate value.
    g_state.printDestination = 0;
  }
  void TearDown() override {
    // One test's fault holds a reference to a local of its test body, which has ended by now. The
    // fault must go before anything else here can reach the disk.
    p.disk().SetFault(nullptr);
    ResetPrintState();
    platform::SetPlatform(nullptr);
  }
  // A key answering a message: typed when the box waits for it.
  void Answer(const std::string& key) { p.Press(key); }
  std::string Printed(int port) { return p.ports()[port].printed; }

  // Declared ahead of p, so it is destroyed after p and the directory outlasts the platform.
  test::TempDir dir;
  RecordingPlatform p;
};

TEST_F(PrintStreamTest, MissingPortGivesOneMessageAndNothingMoreUntilAbortCleared) {
  g_state.printDestination = 2;
  p.ports()[2].mode = PortMode::NotConnected;
  // Answers are queued before the call that needs them, because a print call does not return until
  // its message has been answered. Only one Enter is queued for four print calls, so a second
  // message would have no key.
  Answer("Enter");
  PrintLine("Monthly bills");
  PrintOwnerHeading();
  PrintDoubleRule();
  EndPrintout();
  EXPECT_EQ(p.Answers(msg::kPortNotConnected), 1);
  EXPECT_EQ(g_print.abortFlag, 1);
  EXPECT_EQ(g_tk.resultCode, 1);
  EXPECT_EQ(Printed(2), "");
  EXPECT_EQ(p.PendingKeys(), 0u);

  // Once the caller clears the flag for a new job, a connected port prints.
  p.ports()[2].mode = PortMode::Capture;
  g_print.abortFlag = 0;
  PrintLine("again");
  EXPECT_EQ(Printed(2), "again\r\n");
}

TEST_F(PrintStreamTest, PrinterErrorsRetryTheSameCharacterOrAbandonTheJob) {
  struct Case {
    const char* what;
    PortMode startMode;
    // With failAfter 3 the port takes ABC and refuses D. The recoverAfter of 1 or 2 matches the
    // number of Y answers needed before D goes through. Rows answered N or Esc use -1, since the
    // job ends there.
    int failAfter, recoverAfter;
    std::vector<std::string> answers;
    std::string printed;
    int questions, abortFlag;
  } cases[] = {
      {"out of paper mid-line, Y, paper loaded", PortMode::Capture, 3, 1, {"Y"}, "ABCDEF\r\n", 1, 0},
      {"out of paper mid-line, N keeps what was printed", PortMode::Capture, 3, -1, {"N"}, "ABC", 1, 1},
      {"still out of paper after the first Y", PortMode::Capture, 3, 2, {"Y", "Y"}, "ABCDEF\r\n", 2, 0},
      {"Esc counts as no", PortMode::Capture, 3, -1, {"Esc"}, "ABC", 1, 1},
      {"time-out before the first character", PortMode::TimeOut, -1, 1, {"Y"}, "ABCDEF\r\n", 1, 0},
      {"I/O error before the first character, N", PortMode::IoError, -1, -1, {"N"}, "", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_print.abortFlag = 0;
    p.screens.clear();
    auto& port = p.ports()[0];
    // Assigning through the reference resets the port in place, dropping the text and counters
    // left by the previous case.
    port = platform::ScriptedPort{};
    port.mode = c.startMode;
    port.failAfter = c.failAfter;
    port.failMode = PortMode::OutOfPaper;
    port.recoverAfter = c.recoverAfter;
    for (auto& a : c.answers) Answer(a);
    PrintLine("ABCDEF");
    EXPECT_EQ(Printed(0), c.printed);
    EXPECT_EQ(p.Answers(msg::kPrinterError), c.questions);
    EXPECT_EQ(g_print.abortFlag, c.abortFlag);
    // Looked at only for abandoned jobs: nothing here clears the code between cases, so after a
    // job that printed it may still hold an earlier 1.
    if (c.abortFlag) {
      EXPECT_EQ(g_tk.resultCode, 1);
    }
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
}

TEST_F(PrintStreamTest, EscWhilePrintingAsksToContinueAndOtherKeysAreDropped) {
  struct Case {
    const char* what;
    int destination;
    std::vector<std::string> keys;
    int questions;
    std::string printed;
    int abortFlag;
  } cases[] = {
      {"printer, Esc then N", 0, {"Esc", "N"}, 1, "", 1},
      {"printer, Esc then Y", 0, {"Esc", "Y"}, 1, "Total 12\r\n", 0},
      {"printer, another key", 0, {"x"}, 0, "Total 12\r\n", 0},
      {"disk, Esc then N", kPrintToDisk, {"Esc", "N"}, 1, "", 1},
      {"disk, another key", kPrintToDisk, {"Q"}, 0, "Total 12\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.ports()[0] = platform::ScriptedPort{};
    p.screens.clear();
    g_print.abortFlag = 0;
    // Switched on for disk cases so that the N case can show it being switched off again.
    g_print.archiveCopy = c.destination == kPrintToDisk;
    g_state.printDestination = int16_t(c.destination);
    if (c.destination == kPrintToDisk) OpenDiskFile("PAUSE.TXT");
    // Typed while the stream is busy printing.
    p.TypeAhead({c.keys[0]});
    // The second key is held back until the question waits for it, unlike the first, which is
    // already there when PrintLine starts.
    if (c.keys.size() > 1) Answer(c.keys[1]);
    PrintLine("Total 12");
    // Must come before the file is read back, since a text this short reaches the disk only on
    // closing.
    CloseDiskFile();
    EXPECT_EQ(p.Answers(msg::kPrintingPaused), c.questions);
    EXPECT_EQ(g_print.abortFlag, c.abortFlag);
    EXPECT_EQ(p.PendingKeys(), 0u);
    if (c.destination == kPrintToDisk) {
      EXPECT_EQ(dir.ReadText("PAUSE.TXT"), c.printed);
      // Giving up on a disk job also ends the archive copy.
      if (c.abortFlag) {
        EXPECT_FALSE(g_print.archiveCopy);
      }
    } else {
      EXPECT_EQ(Printed(0), c.printed);
    }
  }
}

TEST_F(PrintStreamTest, ArchiveCopyGoesToDiskOnlyWhenArchivingIsOn) {
  for (int archiving : {1, 0}) {
    SCOPED_TRACE(archiving);
    p.ports()[0] = platform::ScriptedPort{};
    g_config.diskArchiving = uint8_t(archiving);
    g_print.abortFlag = 0;
    g_print.archiveCopy = true;
    // The second pass reopens the name that the first pass filled and expects it empty, so opening
    // starts the file afresh even with archiving off.
    OpenDiskFile("00001234.INV");
    PrintLine("Invoice 1234");
    FormFeed();
    CloseDiskFile();
    EXPECT_EQ(Printed(0), "Invoice 1234\r\n\f");
    EXPECT_EQ(dir.ReadText("00001234.INV"), archiving ? "Invoice 1234\r\n\f" : "");
    // The port's job ends once in both passes, whether or not a copy was kept.
    EXPECT_EQ(p.ports()[0].jobsEnded, 1);
  }
  // Without the switch the setting alone copies nothing.
  g_config.diskArchiving = 1;
  g_print.archiveCopy = false;
  OpenDiskFile("00001235.INV");
  PrintLine("Invoice 1235");
  CloseDiskFile();
  EXPECT_EQ(dir.ReadText("00001235.INV"), "");
}

TEST_F(PrintStreamTest, OwnerHeadingPutsTheDateAtTheLineWidth) {
  const std::string owner = "Harbour Street Hardware Co Ltd";
  // The gaps expected below rest on this length: 80 - 30 - 8 = 42 blanks before the
  // eight-character date, and 131 - 30 - 8 = 93 once compressed print has widened the line.
  ASSERT_EQ(owner.size(), 30u);
  g_config.ownerName1.Set(owner);
  PrintOwnerHeading();
  EXPECT_EQ(Printed(0), "\r\n" + owner + std::string(42, ' ') + "12-22-26\r\n\r\n");

  p.ports()[0].printed.clear();
  SelectCompressedPrint();
  PrintOwnerHeading();
  // The explicit length of 2 keeps the zero byte, which a plain C string would end at.
  EXPECT_EQ(Printed(0), std::string("\x0f\x00", 2) + "\r\n" + owner + std::string(93, ' ') + "12-22-26\r\n\r\n");
}

TEST_F(PrintStreamTest, RulesAndPrinterCodes) {
  const std::string dashes = std::string(80, '-') + "\r\n";
  const std::string doubles = std::string(80, '=') + "\r\n";
  // The first dash rule marks row 5 as ruled, so the second prints nothing; the expected text
  // holds one rule, not two.
  g_print.currentRow = 5;
  PrintDashRule();
  PrintDashRule();
  EXPECT_EQ(Printed(0), dashes);

  // A double rule for the row keeps a dash rule from following it.
  p.ports()[0].printed.clear();
  g_print.currentRow = 6;
  PrintDoubleRule();
  PrintDashRule();
  g_print.currentRow = 7;
  PrintDashRule();
  EXPECT_EQ(Printed(0), doubles + dashes);

  p.ports()[0].printed.clear();
  // The current row is still 7, which already has its dash rule, yet both calls print. Only the
  // dash rule is held back by the row; these differ in putting one or two line ends before the
  // double rule.
  PrintRuleBelow();
  PrintRuleAfterGap();
  PrintChars(3, '*');
  PrintSpaces(2);
  EXPECT_EQ(Printed(0), "\r\n" + doubles + "\r\n\r\n" + doubles + "***  ");

  p.ports()[0].printed.clear();
  SelectCompressedPrint();
  EXPECT_EQ(g_print.lineWidth, 131);
  PrintDoubleRule();
  EndPrintout();
  EXPECT_EQ(Printed(0), std::string("\x0f\x00", 2) + std::string(131, '=') + "\r\n\f" + std::string("\x12\x00", 2));
}

TEST_F(PrintStreamTest, StartFilingNamesTheFileInTheArchivePathAndShowsIt) {
  g_config.archivePath.Set("ARCHIVE\\");
  // Makes the ARCHIVE directory. Filing into a directory that does not exist would raise a disk
  // error at the first text.
  CheckArchivePath();
  g_state.printDestination = kPrintToDisk;
  StartFiling("Checks");
  EXPECT_EQ(p.Text(13, 30, 20), "Filing to CHECKS.TXT");
  PrintLine("Check Register");
  CloseDiskFile();
  EXPECT_EQ(dir.ReadText("ARCHIVE/CHECKS.TXT"), "Check Register\r\n");

  // A padded base name loses its blanks.
  StartFiling("GROUPS  ");
  EXPECT_EQ(p.Text(13, 30, 20), "Filing to GROUPS.TXT");
  CloseDiskFile();
  EXPECT_TRUE(dir.Exists("ARCHIVE/GROUPS.TXT"));

  // To a printer there is nothing to file and no window.
  g_state.printDestination = 0;
  // Wipes the message left by the earlier filings, so blanks afterwards prove that this call drew
  // nothing.
  FillRow(13, 1, 80, ' ', 0x07);
  StartFiling("Ledger");
  EXPECT_EQ(p.Text(13, 30, 20), std::string(20, ' '));
  EXPECT_FALSE(dir.Exists("ARCHIVE/LEDGER.TXT"));
}

TEST_F(PrintStreamTest, DiskFullAbandonsADiskJobButNotThePrinter) {
  // More than one buffer's worth, so the write happens while printing.
  const std::string line(98, 'x');
  // Only writes fail. Creating the file still works, which is why REPORT.TXT exists with size 0 at
  // the end.
  p.disk().SetFault([](platform::DiskOp op, const std::string&) {
    return op == platform::DiskOp::Write ? platform::kIoDiskFull : 0;
  });

  g_state.printDestination = kPrintToDisk;
  StartFiling("Report");
  Answer("Enter");
  int printed = 0;
  // Each line is 98 characters plus the line end, 100 bytes, so 200 lines would make 20,000.
  // Stopping short of 200 shows that the error surfaced during printing and not at the close.
  for (; printed < 200 && g_print.abortFlag == 0; ++printed) PrintLine(line);
  CloseDiskFile();
  EXPECT_EQ(p.Answers(msg::kDiskFull), 1);
  EXPECT_EQ(g_print.abortFlag, 1);
  EXPECT_EQ(g_tk.resultCode, 1);
  EXPECT_LT(printed, 200);
  EXPECT_EQ(dir.Size("REPORT.TXT"), 0);

  // The printer job with a failing archive copy prints every line.
  p.screens.clear();
  g_state.printDestination = 0;
  g_print.abortFlag = 0;
  g_print.archiveCopy = true;
  OpenDiskFile("00000077.INV");
  // One Enter is enough for the whole job: after the first failure the archive copy is switched
  // off, so later lines do not touch the disk or ask again.
  Answer("Enter");
  for (int i = 0; i < 200 && g_print.abortFlag == 0; ++i) PrintLine(line);
  CloseDiskFile();
  EXPECT_EQ(p.Answers(msg::kDiskFull), 1);
  EXPECT_EQ(g_print.abortFlag, 0);
  EXPECT_FALSE(g_print.archiveCopy);
  EXPECT_EQ(Printed(0).size(), 200u * 100u);
  EXPECT_EQ(p.PendingKeys(), 0u);
}

TEST_F(PrintStreamTest, DiskErrorsAtTheEndOfASmallFileAreNotLost) {
  // A short file is written as it is closed; its failure is still reported.
  p.disk().SetFault([](platform::DiskOp op, const std::string&) {
    return op == platform::DiskOp::Write ? platform::kIoDiskFull : 0;
  });
  g_state.printDestination = kPrintToDisk;
  StartFiling("Short");
  PrintLine("one line");
  // Queued after PrintLine because the message is expected from the close.
  Answer("Enter");
  CloseDiskFile();
  EXPECT_EQ(p.Answers(msg::kDiskFull), 1);
  EXPECT_EQ(g_print.abortFlag, 1);
}

TEST_F(PrintStreamTest, OtherDiskErrorsAskAndYWritesAgain) {
  int failures = 1;
  p.disk().SetFault([&failures](platform::DiskOp op, const std::string&) {
    // A result of 0 lets the operation through. With failures at 1 the first write fails and the
    // one repeated after Y succeeds.
    if (op != platform::DiskOp::Write || failures == 0) return 0;
    --failures;
    return 29;  // write fault
  });
  g_state.printDestination = kPrintToDisk;
  StartFiling("Retry");
  std::string expected;
  for (int i = 0; i < 120; ++i) {
    // Numbered lines make a block written twice or skipped show up in the comparison.
    const std::string text = "line " + std::to_string(i) + std::string(80, '.');
    expected += text + "\r\n";
    if (i == 0) Answer("Y");
    PrintLine(text);
  }
  CloseDiskFile();
  EXPECT_EQ(p.Answers(msg::kDiskError), 1);
  EXPECT_EQ(g_print.abortFlag, 0);
  // Written again at the same place: nothing doubled, nothing lost.
  EXPECT_EQ(dir.ReadText("RETRY.TXT"), expected);

  // A file that cannot be made is reported at its first text.
  failures = 0;
  // CheckArchivePath is deliberately not called, so nothing makes this directory and the file
  // cannot be created.
  g_config.archivePath.Set("MISSING\\");
  StartFiling("Nowhere");
  Answer("N");
  PrintLine("lost");
  CloseDiskFile();
  // The screens were not cleared, so this is the earlier retry question plus the new one.
  EXPECT_EQ(p.Answers(msg::kDiskError), 2);
  EXPECT_EQ(g_print.abortFlag, 1);
}

TEST_F(PrintStreamTest, CheckDriveAsksAgainForADriveThatDoesNotAnswer) {
  EXPECT_TRUE(CheckCurrentDrive());
  EXPECT_EQ(g_tk.errorFlag, 0);

  RequestDiskFullTest();
  // Y tries the drive again, which fails and asks a second time; N then gives up and sets the
  // error flag.
  Answer("Y");
  Answer("N");
  EXPECT_FALSE(CheckDrive('a'));
  EXPECT_EQ(p.Answers(msg::kDiskError), 2);
  EXPECT_EQ(g_tk.errorFlag, 1);
  // The disk-full request was used up by that check.
  EXPECT_FALSE(g_print.diskFullTest);
  EXPECT_TRUE(CheckDrive('C'));
}

TEST_F(PrintStreamTest, ArchivePathIsCheckedAndMadeAtStartUp) {
  struct Case {
    const char* what;
    uint8_t archiving;
    const char* path;
    std::vector<std::string> answers;
    // The archive path after the check: unchanged if accepted, cleared if the drive is given up or
    // the directory cannot be made.
    const char* kept;
    int driveQuestions, invalidNotices;
    const char* made;
  } cases[] = {
      {"a new directory is made", 1, "ARCHIVE\\", {}, "ARCHIVE\\", 0, 0, "ARCHIVE"},
      {"an existing one is accepted", 1, "ARCHIVE\\", {}, "ARCHIVE\\", 0, 0, "ARCHIVE"},
      {"drive C is the company directory", 1, "C:\\DOCS\\", {}, "C:\\DOCS\\", 0, 0, "DOCS"},
      {"the root of drive C", 1, "C:\\", {}, "C:\\", 0, 0, nullptr},
      {"drive A does not answer", 1, "A:\\ARC\\", {"N"}, "", 1, 0, nullptr},
      {"drive A retried once", 1, "A:\\ARC\\", {"Y", "N"}, "", 2, 0, nullptr},
      {"only the last level is made", 1, "NOPE\\SUB\\", {"Enter"}, "", 0, 1, nullptr},
      {"archiving off checks nothing", 0, "OFF\\", {}, "OFF\\", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    p.screens.clear();
    g_config.diskArchiving = c.archiving;
    g_config.archivePath.Set(c.path);
    for (auto& a : c.answers) Answer(a);
    CheckArchivePath();
    EXPECT_EQ(g_config.archivePath.Str(), c.kept);
    EXPECT_EQ(p.Answers(msg::kDiskError), c.driveQuestions);
    EXPECT_EQ(p.Answers(msg::kInvalidArchivePath), c.invalidNotices);
    if (c.made) {
      EXPECT_TRUE(dir.Exists(c.made));
    }
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
  EXPECT_FALSE(dir.Exists("OFF"));
  EXPECT_FALSE(dir.Exists("NOPE"));
}

TEST_F(PrintStreamTest, ReprintTextFilePrintsAKeptFileLineByLine) {
  g_config.archivePath.Set("ARCHIVE\\");
  CheckArchivePath();
  dir.WriteText("ARCHIVE/00000042.STM",
                "Statement\r\nline two\nline three\r\n" + std::string(150, 'w') + "\r\n\f");
  ReprintTextFile("00000042.STM");
  // The 150 characters are cut to 139. The form feed stands on a last line of its own, so it is
  // printed with a line end after it.
  EXPECT_EQ(Printed(0), "Statement\r\nline two\r\nline three\r\n" + std::string(139, 'w') + "\r\n\f\r\n");
  EXPECT_EQ(p.ports()[0].jobsEnded, 1);

  // The stream set to Disk, and a file that is not there.
  g_state.printDestination = kPrintToDisk;
  Answer("Enter");
  ReprintTextFile("00000042.STM");
  g_state.printDestination = 0;
  Answer("Enter");
  ReprintTextFile("00000043.STM");
  EXPECT_EQ(p.Answers(msg::kStreamIsDisk), 1);
  EXPECT_EQ(p.Answers(msg::kFileNotFound), 1);

  // A printer that gives up stops the reprint after the first line.
  p.ports()[0] = platform::ScriptedPort{};
  // "Statement" and its line end are 9 + 2 = 11 characters, so the port fails on the first
  // character of the second line.
  p.ports()[0].failAfter = 11;
  Answer("N");
  ReprintTextFile("00000042.STM");
  EXPECT_EQ(Printed(0), "Statement\r\n");
  EXPECT_EQ(g_print.abortFlag, 1);
}

TEST_F(PrintStreamTest, AJobEndsAtThePortOnceWhenTheDiskFileIsClosed) {
  g_state.printDestination = 1;
  PrintLine("page one");
  FormFeed();
  PrintLine("page two");
  EndPrintout();
  // Neither the form feed nor EndPrintout ends the job at the port. Closing the disk file does,
  // even for a job that went only to a printer.
  EXPECT_EQ(p.ports()[1].jobsEnded, 0);
  CloseDiskFile();
  EXPECT_EQ(p.ports()[1].jobsEnded, 1);
  // Closing again, or a job that printed nothing, ends nothing more.
  CloseDiskFile();
  EXPECT_EQ(p.ports()[1].jobsEnded, 1);
  EXPECT_EQ(p.ports()[1].printed, "page one\r\n\fpage two\r\n\f" + std::string("\x12\x00", 2));
}

// A job's name reaches its port at the job's start, with the owner and
// today's date; a name given within the job starts a document there; the
// name ends with the job, and a job not named is told so.
TEST_F(PrintStreamTest, EachJobAndEachDocumentWithinItIsNamedAtItsPort) {
  p.SetClock(2027, 1, 4, 9, 0, 0);
  g_config.ownerName1.Set("Caf\x82 Lumi\x8are");
  NamePrintJob("GeneralLedger", "", "General Ledger");
  NamePrintJobFor("2026-Q4");
  PrintLine("ledger");
  NamePrintJob("Letter", "00017", "Letter 00017");
  PrintLine("Dear");
  CloseDiskFile();
  PrintLine("unnamed");
  CloseDiskFile();
  // A job that moves to another port takes its name along.
  NamePrintJob("Invoice", "7", "Invoice 7");
  g_state.printDestination = 1;
  PrintLine("invoice");
  CloseDiskFile();
  // On Disk no port hears of it.
  g_state.printDestination = kPrintToDisk;
  NamePrintJob("AgingReport", "", "Aging Report");
  StartFiling("AGING");
  PrintLine("aging");
  CloseDiskFile();

  using Named = std::pair<size_t, platform::PrintJobName>;
  auto same = [](const std::vector<Named>& a, const std::vector<Named>& b) {
    auto fields = [](const Named& n) {
      return std::vector<std::string>{std::to_string(n.first), n.second.kind, n.second.reference, n.second.title,
                                      n.second.author, n.second.date};
    };
    std::vector<std::vector<std::string>> x, y;
    for (const Named& n : a) x.push_back(fields(n));
    for (const Named& n : b) y.push_back(fields(n));
    return x == y;
  };
  const std::string owner = "Caf\x82 Lumi\x8are";
  EXPECT_TRUE(same(p.ports()[0].documents,
                   {{0, {"GeneralLedger", "2026-Q4", "General Ledger 2026-Q4", owner, "2027-01-04"}},
                    {8, {"Letter", "00017", "Letter 00017", owner, "2027-01-04"}},
                    {14, {"", "", "", owner, "2027-01-04"}}}));
  EXPECT_TRUE(same(p.ports()[1].documents, {{0, {"Invoice", "7", "Invoice 7", owner, "2027-01-04"}}}));
  EXPECT_TRUE(g_print.jobName.kind.empty());
}

}  // namespace
}  // namespace vma
