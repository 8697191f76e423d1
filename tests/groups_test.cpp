// The group and disbursement tables: their files byte for byte, defaults,
// short and damaged files, the F4 window with its list, help and editing,
// the type letters, and the two-column listing on disk and on a printer.
#include "ledger/groups.h"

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
#include "print/print_stream.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

using Screen = std::array<uint8_t, platform::kScreenBytes>;

// Keeps the screen at every key read and every presentation, so what the
// window showed can be read after it has closed.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  // The copy is taken before the scripted key is handed over, so keyScreens[n] shows the work of
  // the keys before n, not of key n. With the script End, Esc, front() is the window as it opened
  // and back() is the window after End.
  platform::Key ReadKey() override {
    keyScreens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  // A message that comes and goes between two key reads is missing from keyScreens, so tests look
  // for it among these frames.
  void Present() override {
    presented.push_back(screen());
    ScriptedPlatform::Present();
  }
  // Rows and columns count from 1, and a cell is two bytes, character then attribute, 160 to a
  // row. Row 10, column 31 starts at 9 * 160 + 30 * 2 = 1500. A run past column 80 would go on
  // into the next row.
  static std::string TextOf(const Screen& s, int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(char(s[(row - 1) * 160 + (col - 1 + i) * 2]));
    return out;
  }
  static uint8_t AttrOf(const Screen& s, int row, int col) { return s[(row - 1) * 160 + (col - 1) * 2 + 1]; }
  std::vector<Screen> keyScreens;
  std::vector<Screen> presented;
};

// The piece after the last "\r\n" is kept even when it is empty, so n line ends give n + 1 lines.
// The 60 lines of a listing therefore hold 59 line ends, with the form feed as the last piece.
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

// Builds one file record: a length byte, 15 characters and the type letter. The length is 15
// whatever the name, because names are stored padded: "Rent" gives 15, the four letters, 11
// blanks, then the type at byte 16. Longer names are cut at 15.
std::vector<uint8_t> Record(const std::string& name, char type) {
  std::vector<uint8_t> r(kGroupRecordBytes, ' ');
  r[0] = 15;
  for (size_t i = 0; i < name.size() && i < 15; ++i) r[1 + i] = uint8_t(name[i]);
  r[16] = uint8_t(type);
  return r;
}

class GroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder goes in before the program state and screen are set up, and TearDown takes it
    // out while p still exists, so the global pointer does not outlive the fixture's member.
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_print.lineWidth = 80;
    // A fixed date and owner name make the listing's heading line comparable to the letter: 23
    // characters, 49 blanks and 8 for the date fill the 80 columns.
    g_status.today = "12-22-26";
    g_config.archivePath.Set("");
    g_config.ownerName1.Set("Harbour Street Hardware");
    g_state.printDestination = 0;
  }
  void TearDown() override {
    ResetPrintState();
    platform::SetPlatform(nullptr);
  }
  // Each key is typed when the window waits for it.
  void Keys(std::initializer_list<std::string> names) { p.Keys(names); }
  void Type(const std::string& text) { p.Type(text); }
  // Opens the window on a side and runs the script, which ends with Esc.
  void Show(int side) {
    // Both sides are loaded again here, so a test that wants entries in the window must have them
    // on disk first; values set only in g_groups would be replaced. Keys left over at the end mean
    // that the window closed too early.
    g_state.side = int16_t(side);
    LoadGroups(1);
    LoadGroups(0);
    ShowGroups();
    EXPECT_EQ(p.PendingKeys(), 0u);
  }
  // This is the picture at the last key read, usually the closing Esc, and so the last view of the
  // open window. It needs at least one key read beforehand.
  const Screen& LastKeyScreen() { return p.keyScreens.back(); }

  test::TempDir dir;
  RecordingPlatform p;
};

TEST_F(GroupsTest, FileIsOneHundredRecordsOfSeventeenBytes) {
  LoadGroups(1);
  g_groups.tables[1][7].name.Set("Rent           ");
  g_groups.tables[1][7].type = 'L';
  ASSERT_TRUE(SaveGroups(1));
  auto bytes = dir.Read("DISBURSE.VMA");
  ASSERT_EQ(bytes.size(), 1700u);
  // Record g starts at byte g * 17, so group 7 takes bytes 119 to 135. The other 99 must hold a
  // blank name and the default type E.
  for (int g = 0; g < 100; ++g) {
    std::vector<uint8_t> record(bytes.begin() + g * 17, bytes.begin() + g * 17 + 17);
    EXPECT_EQ(record, g == 7 ? Record("Rent", 'L') : Record("", 'E')) << g;
  }
  // Memory is cleared first, so the name and type that come back can only be from the file.
  ResetGroupsState();
  LoadGroups(1);
  EXPECT_EQ(GroupName(1, 7), "Rent           ");
  EXPECT_EQ(GroupType(1, 7), 'L');
  // Entries run from 0 to 99; number 100 yields a blank name of full width.
  EXPECT_EQ(GroupName(1, 100), std::string(15, ' '));
}

TEST_F(GroupsTest, DefaultsWithoutFilesAndWhatShortOrDamagedFilesHold) {
  LoadGroups(1);
  LoadGroups(0);
  for (int g = 0; g < 100; ++g) {
    EXPECT_EQ(GroupName(1, g), std::string(15, ' '));
    EXPECT_EQ(GroupType(1, g), 'E');
    // The default type differs by side: E for disbursements, blank for receivables.
    EXPECT_EQ(GroupType(0, g), ' ');
  }

  // Five whole records and part of a sixth.
  std::vector<uint8_t> shortFile;
  for (int g = 0; g < 5; ++g) {
    auto r = Record("Group " + std::to_string(g), ' ');
    shortFile.insert(shortFile.end(), r.begin(), r.end());
  }
  // The file is 5 * 17 + 9 = 94 bytes long. The torn sixth record is ignored as a whole, so entry
  // 5 stays blank and shows none of the Z bytes.
  shortFile.insert(shortFile.end(), 9, 'Z');
  dir.Write("GROUPS.VMA", shortFile);
  LoadGroups(0);
  EXPECT_EQ(GroupName(0, 4), "Group 4        ");
  EXPECT_EQ(GroupName(0, 5), std::string(15, ' '));

  // Garbage: length bytes beyond 15, any byte values.
  std::vector<uint8_t> garbage(1700);
  // The factor 37 is odd, so the pattern runs through all 256 byte values. Record 0 gets length
  // byte 11, while record 1, at byte 17, gets 640 mod 256 = 128, far beyond 15.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  dir.Write("GROUPS.VMA", garbage);
  LoadGroups(0);
  for (int g = 0; g < 100; ++g) EXPECT_EQ(GroupName(0, g).size(), 15u);
  // The window must also draw such names, at the end of the table and a page above it, and still
  // answer its keys.
  Keys({"End", "PgUp", "Esc"});
  Show(0);
}

TEST_F(GroupsTest, WindowListsTheSideAndMovesThroughOneHundredEntries) {
  // Only entry 99 has a name and another type, which makes the last page easy to tell from the
  // first.
  dir.Write("DISBURSE.VMA", [] {
    std::vector<uint8_t> bytes;
    for (int g = 0; g < 100; ++g) {
      auto r = Record(g == 99 ? "Owner drawings" : "", g == 99 ? 'A' : 'E');
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
  }());
  Keys({"End", "Esc"});
  Show(1);
  const Screen& first = p.keyScreens.front();
  EXPECT_EQ(RecordingPlatform::TextOf(first, 8, 34, 15), " Disbursements ");
  EXPECT_EQ(RecordingPlatform::TextOf(first, 9, 30, 23), " No.     Name          ");
  EXPECT_EQ(RecordingPlatform::TextOf(first, 25, 21, 40), "F1=Help     F2=Edit     F6=Print Listing");
  // An entry is 21 cells wide: number in 2, a point, a blank, the name in 15, a blank and the
  // type. Column 30 before it and column 52 after it belong to the highlight bar.
  EXPECT_EQ(RecordingPlatform::TextOf(first, 10, 31, 21), " 0.                 E");
  EXPECT_EQ(RecordingPlatform::AttrOf(first, 10, 30), Bright(15));
  EXPECT_EQ(RecordingPlatform::AttrOf(first, 11, 30), Normal(12));

  // End shows the last nine with the highlight on entry 99.
  const Screen& atEnd = LastKeyScreen();
  // Nine entries show on rows 10 to 18. With 91 at the top, row 18 holds 91 + 8 = 99; top plus
  // cursor is the entry chosen.
  EXPECT_EQ(RecordingPlatform::TextOf(atEnd, 10, 31, 21), "91.                 E");
  EXPECT_EQ(RecordingPlatform::TextOf(atEnd, 18, 31, 21), "99. Owner drawings  A");
  EXPECT_EQ(RecordingPlatform::AttrOf(atEnd, 18, 52), Bright(15));
  EXPECT_EQ(g_lists.top[kGroupList], 91);
  EXPECT_EQ(g_lists.cursor[kGroupList], 8);
}

TEST_F(GroupsTest, HelpTakesTheNextKeyDownAndUsesUpAnEsc) {
  Keys({"F1", "F1", "Esc", "Down", "Esc"});
  Show(0);
  // F1 again leaves the help up; Esc takes it down without closing.
  EXPECT_EQ(RecordingPlatform::TextOf(p.keyScreens[2], 5, 17, 11), " File Help ");
  EXPECT_NE(RecordingPlatform::TextOf(p.keyScreens[3], 5, 17, 11), " File Help ");
  // The cursor stands on 1 because Down reached the list, after the first Esc had been spent on
  // the help.
  EXPECT_EQ(g_lists.cursor[kGroupList], 1);
}

TEST_F(GroupsTest, NamingGroupSevenWritesTheFileAndSurvivesARestart) {
  // Seven Downs lead from entry 0 to entry 7, which stands on row 10 + 7 = 17.
  Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "F2"});
  Type("Wholesale");
  Keys({"Enter", "Esc"});
  Show(0);
  EXPECT_EQ(dir.Size("GROUPS.VMA"), 1700);
  auto bytes = dir.Read("GROUPS.VMA");
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7 * 17, bytes.begin() + 8 * 17), Record("Wholesale", ' '));
  EXPECT_EQ(RecordingPlatform::TextOf(LastKeyScreen(), 17, 31, 21), " 7. Wholesale        ");

  ResetGroupsState();
  LoadGroups(0);
  EXPECT_EQ(GroupName(0, 7), "Wholesale      ");
  EXPECT_EQ(GroupName(0, 6), std::string(15, ' '));
}

TEST_F(GroupsTest, ReceivablesEnterOnTheNameSavesWithABlankType) {
  std::vector<uint8_t> bytes;
  for (int g = 0; g < 100; ++g) {
    // The old type A is there to show that saving a receivables group blanks it. No type is asked
    // for on this side, so Enter on the name is enough to save.
    auto r = g == 0 ? Record("Old", 'A') : Record("", ' ');
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  dir.Write("GROUPS.VMA", bytes);
  Keys({"F2"});
  Type("Retail");
  Keys({"Enter", "Esc"});
  Show(0);
  // The typed text replaces "Old" as a whole; nothing of the former name is left behind it.
  EXPECT_EQ(GroupName(0, 0), "Retail         ");
  EXPECT_EQ(GroupType(0, 0), ' ');
  auto saved = dir.Read("GROUPS.VMA");
  EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 17), Record("Retail", ' '));
}

TEST_F(GroupsTest, DisbursementTypeTakesOnlyAEOrL) {
  // "x" is refused with a beep and asked again; "l" is stored as "L" by F3.
  Keys({"Down", "F2"});
  Type("Rent");
  Keys({"Enter", "x", "Enter", "l", "F3", "Esc"});
  // The scripted keys are read inside Show, so setting the beeper here is early enough for the
  // refusal of "x" to be counted.
  g_config.keyboardBeeper = 1;
  Show(1);
  EXPECT_EQ(p.beeps(), 1);
  EXPECT_EQ(GroupName(1, 1), "Rent           ");
  EXPECT_EQ(GroupType(1, 1), 'L');
  auto bytes = dir.Read("DISBURSE.VMA");
  ASSERT_EQ(bytes.size(), 1700u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 17, bytes.begin() + 34), Record("Rent", 'L'));
  // Byte 16 is the type of entry 0, which the edit of entry 1 must leave alone.
  EXPECT_EQ(bytes[16], 'E');
}

TEST_F(GroupsTest, PayablesEnterOnTheTypeGoesBackToTheNameAndEscAbandons) {
  // Enter after the type returns to the name; Esc there drops the edit.
  Keys({"F2"});
  Type("Fuel");
  // The first Esc drops the edit and the second closes the window. Since nothing was saved, the
  // file is not even created.
  Keys({"Enter", "a", "Enter", "Esc", "Esc"});
  Show(1);
  EXPECT_EQ(GroupName(1, 0), std::string(15, ' '));
  EXPECT_EQ(GroupType(1, 0), 'E');
  EXPECT_FALSE(dir.Exists("DISBURSE.VMA"));
  EXPECT_EQ(RecordingPlatform::TextOf(LastKeyScreen(), 10, 31, 21), " 0.                 E");
}

// One column of the listing: number in 10, ".  ", name in 15, blank, type.
std::string Column(int g, const std::string& name, char type) {
  // A column is 10 + 3 + 15 + 1 + 1 = 30 characters wide, so two of them with 12 blanks between
  // take 72 of the 80.
  std::string number = std::to_string(g);
  std::string padded = name;
  padded.resize(15, ' ');
  return std::string(10 - number.size(), ' ') + number + ".  " + padded + " " + std::string(1, type);
}

// The listing's 60 lines: heading, title, rules and the 50 entry lines.
void ExpectListing(const std::string& text, const std::string& title) {
  auto lines = SplitLines(text);
  // A failed ASSERT leaves this helper before the lines are indexed, but the calling test goes on.
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Harbour Street Hardware" + std::string(49, ' ') + "12-22-26");
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines[3], std::string(30, ' ') + title);
  EXPECT_EQ(lines[5], std::string(80, '='));
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], Column(0, "Cash sales", ' ') + std::string(12, ' ') + Column(50, "Trade", ' '));
  EXPECT_EQ(lines[56], Column(49, "", ' ') + std::string(12, ' ') + Column(99, "Owner", ' '));
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(lines[58], std::string(80, '='));
  EXPECT_EQ(lines[59], "\f");
}

TEST_F(GroupsTest, ListingOnDiskHasFiftyLinesOfTwoColumns) {
  LoadGroups(0);
  g_groups.tables[0][0].name.Set("Cash sales     ");
  g_groups.tables[0][50].name.Set("Trade          ");
  g_groups.tables[0][99].name.Set("Owner          ");
  // The names must reach the disk, because Show loads the tables afresh.
  ASSERT_TRUE(SaveGroups(0));
  g_state.printDestination = kPrintToDisk;
  Keys({"F6", "Esc"});
  Show(0);
  ExpectListing(dir.ReadText("GROUPS.TXT"), "    Group Listing   ");
  bool filingShown = false;
  for (auto& s : p.presented) filingShown |= RecordingPlatform::TextOf(s, 13, 30, 20) == "Filing to GROUPS.TXT";
  EXPECT_TRUE(filingShown);
}

TEST_F(GroupsTest, ListingOnAPrinterIsOneJob) {
  dir.Write("DISBURSE.VMA", [] {
    std::vector<uint8_t> bytes;
    for (int g = 0; g < 100; ++g) {
      const char* name = g == 0 ? "Cash sales" : g == 50 ? "Trade" : g == 99 ? "Owner" : "";
      auto r = Record(name, 'E');
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
  }());
  // Destination 3 is the scripted port whose text, job count and drops are read below.
  g_state.printDestination = 3;
  // The real status line is connected and drawn before the window opens, so that row 1 can be
  // compared before and after printing.
  g_hooks.drawStatusLine = DrawStatusLine;
  DrawStatusLine();
  Keys({"F6", "Esc"});
  Show(1);
  // Printing leaves the window's status line as it was: hot-key hints off.
  EXPECT_EQ(RecordingPlatform::TextOf(LastKeyScreen(), 1, 1, 80),
            RecordingPlatform::TextOf(p.keyScreens.front(), 1, 1, 80));
  EXPECT_EQ(RecordingPlatform::TextOf(LastKeyScreen(), 1, 1, 5), "     ");
  std::string text = p.ports()[3].printed;
  // The payables listing carries the type letters and its own title.
  auto lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[3], std::string(30, ' ') + "Disbursement Listing");
  EXPECT_EQ(lines[7], Column(0, "Cash sales", 'E') + std::string(12, ' ') + Column(50, "Trade", 'E'));
  EXPECT_EQ(lines[56], Column(49, "", 'E') + std::string(12, ' ') + Column(99, "Owner", 'E'));
  EXPECT_EQ(p.ports()[3].jobsEnded, 1);
  EXPECT_FALSE(dir.Exists("DISBURSE.TXT"));
}

TEST_F(GroupsTest, AbandonedListingStopsAndLeavesWhatWasPrinted) {
  g_state.printDestination = 0;
  // The port takes 200 bytes and then fails. N answers the question that follows and gives the
  // listing up; Esc then closes the window.
  p.ports()[0].failAfter = 200;
  Keys({"F6", "N", "Esc"});
  Show(0);
  EXPECT_EQ(p.ports()[0].printed.size(), 200u);
  EXPECT_EQ(g_print.abortFlag, 1);
  // The job ends at the port as an abandoned one.
  EXPECT_EQ(p.ports()[0].jobsDropped, 1);
  EXPECT_EQ(p.ports()[0].jobsEnded, 0);
}

}  // namespace
}  // namespace vma
