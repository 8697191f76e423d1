// Start-up, the main screen, side switching and leaving the program, run on
// the scripted backend.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "records/bytes.h"
#include "state/line_buffer.h"

namespace vma::test {
namespace {

class MainScreenTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(MainScreenTest, FirstStartDrawsTheMainScreenAndWritesTheStateFile) {
  VmaRun run;
  run.PassBanner();
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.Row(2), "  ID-Code    Description of Item       Qty Type   Price    Total     Summary    ");
  EXPECT_EQ(run.Text(1, 38, 7), "Invoice");
  EXPECT_EQ(run.Text(14, 15, 11), " Inventory ");
  EXPECT_EQ(run.Text(14, 56, 11), " Customers ");
  EXPECT_EQ(run.Text(24, 10, 7), "Entry #");
  EXPECT_EQ(run.Text(24, 22, 3), " of");
  EXPECT_EQ(run.Text(24, 52, 7), "Entry #");
  EXPECT_EQ(run.Text(24, 64, 3), " of");
  EXPECT_EQ(run.Row(25),
            "F1=Help  F2=Payable  F3=Reports  F4=Group  F5=Checks  F6=Log Invoice  F9=VelLink");
  EXPECT_EQ(run.Text(3, 66, 15), "Tax Rate 10.00%");
  EXPECT_EQ(run.Text(1, 1, 5), "^Date");
  EXPECT_EQ(run.Text(1, 57, 7), "Manager");
  EXPECT_EQ(run.Text(1, 30, 4), "LPT1");
  // The invoice panel is active: its markers stand on row 1.
  EXPECT_EQ(run.Char(1, 36), 0xAF);
  EXPECT_EQ(run.Char(1, 46), 0xAE);
  EXPECT_EQ(dir.Size("VMA.ENV"), 15000);
}

TEST_F(MainScreenTest, ColourAndMonochromeAttributes) {
  struct Case {
    int monitorType, videoMode;
    uint8_t divider, headings, keyName;
  } cases[] = {
      {1, 3, 0x05, 0x57, 0x02},  // colour monitor on a colour adapter
      {0, 3, 0x07, 0x70, 0x0F},  // monochrome setting on a colour adapter
      {1, 7, 0x07, 0x70, 0x0F},  // colour setting on a monochrome adapter
  };
  for (auto& c : cases) {
    BlockPatch monitor(16, uint8_t(c.monitorType));
    VmaRun run;
    run.p().SetVideoMode(c.videoMode);
    run.PassBanner();
    run.Run();
    EXPECT_EQ(run.Attr(14, 3), c.divider) << c.monitorType << "/" << c.videoMode;
    EXPECT_EQ(run.Attr(2, 5), c.headings);
    EXPECT_EQ(run.Attr(25, 1), c.keyName);
    EXPECT_EQ(run.Char(14, 41), 0xC2);
  }
}

TEST_F(MainScreenTest, SwitchingSidesRelabelsAndSwitchingBackRestoresTheScreen) {
  std::array<uint8_t, 4000> before{}, payables{};
  {
    VmaRun run;
    run.PassBanner();
    run.Run();
    before = run.p().screen();
  }
  VmaRun run;
  run.PassBanner();
  run.p().Press("F2");
  run.Run();
  payables = run.p().screen();
  EXPECT_EQ(run.Text(1, 38, 7), "Payable");
  EXPECT_EQ(run.Text(14, 56, 11), " Suppliers ");
  EXPECT_EQ(run.Text(25, 10, 10), "F2=Rcvable");
  EXPECT_EQ(run.Text(25, 34, 8), "F4=Disb.");
  EXPECT_EQ(run.Text(25, 55, 14), "F6=Log Payable");

  VmaRun again;
  again.PassBanner();
  again.p().Keys({"F2", "F2"});
  again.Run();
  EXPECT_EQ(again.p().screen(), before);
  EXPECT_NE(payables, before);
}

TEST_F(MainScreenTest, QuitAsksAndYesEndsWithTheStateSaved) {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Esc"});
  run.Run();
  EXPECT_EQ(run.Text(13, 32, 18), "Quit to DOS (Y/N)?");
  VmaRun no;
  no.PassBanner();
  no.p().Keys({"Esc", "N"});
  no.Run();
  EXPECT_FALSE(no.p().Shows("Quit to DOS"));

  std::filesystem::remove(dir.File("VMA.ENV"));
  VmaRun yes;
  yes.PassBanner();
  yes.p().Keys({"F2", "Left", "Ctrl-P", "Ctrl-P", "Ctrl-P", "Ctrl-P", "Esc", "Y"});
  EXPECT_EQ(yes.Run(), 0);
  // The shell's screen is back.
  EXPECT_EQ(yes.Row(2), std::string(80, ' '));
  auto bytes = dir.Read("VMA.ENV");
  ASSERT_EQ(bytes.size(), 15000u);
  const uint8_t* state = bytes.data() + 14544;
  EXPECT_EQ(GetI16(state + 302), 1);  // side
  EXPECT_EQ(GetI16(state + 300), 1);  // start panel: accounts
  EXPECT_EQ(GetI16(state + 298), 4);  // Disk
  EXPECT_EQ(GetI16(state + 296), 1);  // link mode

  VmaRun restart;
  restart.PassBanner();
  restart.Run();
  EXPECT_EQ(restart.Text(1, 38, 7), "Payable");
  EXPECT_EQ(restart.Text(1, 30, 4), "Disk");
  EXPECT_EQ(restart.Char(14, 55), 0xAF);
  EXPECT_EQ(restart.Char(14, 67), 0xAE);
}

TEST_F(MainScreenTest, PanelsChangeWithArrowsAndDigitsAndUnusedKeysBeep) {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Left"});  // invoice -> accounts
  run.Run();
  EXPECT_EQ(run.Char(14, 55), 0xAF);
  EXPECT_EQ(run.Char(1, 36), ' ');

  VmaRun digits;
  digits.PassBanner();
  digits.p().Keys({"6"});  // invoice -> inventory
  digits.Run();
  EXPECT_EQ(digits.Char(14, 14), 0xAF);
  EXPECT_EQ(digits.Char(14, 26), 0xAE);

  VmaRun beeps;
  beeps.PassBanner();
  beeps.p().Keys({"F7", "F8", "F10", "5"});
  beeps.Run();
  EXPECT_EQ(beeps.p().beeps(), 4);
  EXPECT_EQ(beeps.Char(1, 36), 0xAF);  // still the invoice panel
}

TEST_F(MainScreenTest, LinkLineFollowsLinkMode) {
  VmaRun run;
  run.PassBanner();
  run.Run();
  // Link mode on: from the inventory cursor (row 15) up to the invoice cursor (row 3).
  EXPECT_EQ(run.Char(15, 1), 0xC8);
  EXPECT_EQ(run.Char(14, 1), 0xBA);
  EXPECT_EQ(run.Char(3, 1), 0xC9);
  EXPECT_EQ(run.Char(16, 1), ' ');
  VmaRun off;
  off.PassBanner();
  off.p().Keys({"F9"});
  off.Run();
  EXPECT_EQ(off.Char(15, 1), ' ');
  EXPECT_EQ(off.Char(3, 1), ' ');
  EXPECT_EQ(off.Char(14, 1), 0xC4);
}

TEST_F(MainScreenTest, CtrlPStepsThePrintDestinationEvenInADialog) {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Ctrl-P", "Ctrl-P", "Esc", "Ctrl-P", "Ctrl-P", "Ctrl-P"});
  run.Run();
  EXPECT_TRUE(run.p().Shows("Quit to DOS"));
  EXPECT_EQ(run.Text(1, 30, 4), "LPT1");  // LPT3, LPT4, Disk, back to LPT1
}

TEST_F(MainScreenTest, BannerWaitsTwoSecondsEvenAcrossMidnight) {
  VmaRun run;
  run.p().SetClock(2026, 12, 22, 23, 59, 59);
  run.Run();  // no key: the banner times out
  EXPECT_EQ(run.Text(1, 73, 8), "00:00:01");
  VmaRun early;
  early.p().SetClock(2026, 12, 22, 10, 0, 0);
  early.Run();
  EXPECT_EQ(early.Text(1, 73, 8), "10:00:02");
  EXPECT_EQ(early.Text(1, 7, 4), "Tue ");
  EXPECT_EQ(early.Text(1, 11, 8), "12-22-26");
}

TEST_F(MainScreenTest, ABannerKeyEndsTheWaitAndIsDiscarded) {
  VmaRun run;
  run.p().Press("F9");  // would turn link mode off if it reached the panel
  run.Run();
  EXPECT_EQ(run.Text(1, 73, 8), "10:00:00");
  EXPECT_EQ(run.Char(3, 1), 0xC9);
}

TEST_F(MainScreenTest, ShortStateFilesKeepTheDefaultsTheyDoNotReach) {
  // 14544 bytes: the lines are back, the state record keeps its defaults.
  std::vector<uint8_t> lines(14544, 0);
  InvoiceLine line;
  line.text = "WIDGET     Blue widget";
  line.text.resize(63, ' ');
  line.Pack(lines.data());
  dir.Write("VMA.ENV", lines);
  {
    VmaRun run;
    run.PassBanner();
    run.Run();
    EXPECT_EQ(GetLine(0, 0).text.substr(0, 22), "WIDGET     Blue widget");
    EXPECT_EQ(run.Text(1, 38, 7), "Invoice");
    EXPECT_EQ(run.Char(1, 36), 0xAF);  // start panel 3
    EXPECT_EQ(run.Char(3, 1), 0xC9);   // link mode 1
    EXPECT_EQ(run.Text(1, 30, 4), "LPT1");
  }
  // An empty file and one of three bytes: every default stands.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}}) {
    dir.Write("VMA.ENV", bytes);
    VmaRun tiny;
    tiny.PassBanner();
    tiny.Run();
    EXPECT_EQ(tiny.Char(1, 36), 0xAF);
    EXPECT_EQ(GetLine(0, 0).text, std::string(63, ' ')) << bytes.size() << " bytes";
    EXPECT_EQ(dir.Size("VMA.ENV"), long(bytes.size()));  // read, not rewritten
  }
}

TEST_F(MainScreenTest, AStateFileThatCannotBeReadOrWrittenNeitherCrashesNorBlocks) {
  std::filesystem::create_directory(dir.File("VMA.ENV"));
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Esc", "Y"});
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("VMA.ENV")));
}

}  // namespace
}  // namespace vma::test

namespace vma::test {
namespace {

TEST(MainScreenStateTest, PositionsBeyondTheListsAreBroughtBackIntoRange) {
  TempDir dir;
  std::vector<uint8_t> bytes(15000, 0);
  uint8_t* state = bytes.data() + 14544;
  PutI16(state + 300, 1);    // start panel: accounts
  PutI16(state + 296, 1);    // link mode
  PutI16(state + 304, 50);   // account top, side 0
  PutI16(state + 320, 30);   // account cursor row, beyond the panel
  PutI16(state + 312, 7);    // inventory top
  PutI16(state + 316, 4);    // inventory cursor row
  dir.Write("VMA.ENV", bytes);
  VmaRun run;
  run.PassBanner();
  run.Run();
  // No accounts and no items: both lists stand on their first entry.
  EXPECT_EQ(run.Text(24, 59, 5), "    0");
  EXPECT_EQ(run.Text(24, 17, 5), "    0");
  EXPECT_EQ(run.Attr(15, 50), 0x0E);  // highlight on the first account row
  EXPECT_EQ(run.Attr(15, 10), 0x0E);  // and on the first inventory row
  EXPECT_EQ(run.Char(15, 1), 0xC8);   // the link starts at the inventory cursor
}

}  // namespace
}  // namespace vma::test
