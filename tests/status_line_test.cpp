// The status line: clock, date, access level and the hot-key windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "settings/config_block.h"
#include "harness.h"

namespace vma::test {
namespace {

// Runs started within one test share this directory, while each VmaRun begins again with the
// scripted clock and keys. That is why a refused date is compared with 12-22-26 on every pass.
class StatusLineTest : public ::testing::Test {
 protected:
  TempDir dir;
};

// The weekday proves how the two-digit year was read: 12-31-99 is a Friday in 1999 and 01-01-05 a
// Saturday in 2005. A one-digit month is accepted and shown as 02.
TEST_F(StatusLineTest, DateWindowSetsTheProgramClockOrRefuses) {
  struct Case {
    const char* typed;
    const char* weekday;
    const char* date;
  } accepted[] = {
      {"12-31-99", "Fri ", "12-31-99"},
      {"01-01-05", "Sat ", "01-01-05"},
      {"2-29-96", "Thu ", "02-29-96"},
  };
  for (auto& c : accepted) {
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"Ctrl-D", "Ctrl-Y"});
    run.p().Type(c.typed);
    run.p().Keys({"Enter"});
    run.Run();
    EXPECT_EQ(run.Text(1, 7, 4), c.weekday) << c.typed;
    EXPECT_EQ(run.Text(1, 11, 8), c.date) << c.typed;
    EXPECT_FALSE(run.p().Shows("Set System Date"));
  }
  // In order: a day the month lacks, a month 13, letters, a missing year, a character after the
  // year, and the year 79. A refusal must leave the clock's date as it was.
  for (const char* bad : {"02-30-90", "13-01-90", "ab-cd-ef", "12-31", "01-01-70x", "1-1-79"}) {
    VmaRun run;
    run.PassBanner();
    run.p().Keys({"Ctrl-D", "Ctrl-Y"});
    run.p().Type(bad);
    run.p().Keys({"Enter"});
    run.Run();
    EXPECT_TRUE(run.p().Shows("Invalid Date - Press any key")) << bad;
    EXPECT_EQ(run.Text(1, 11, 8), "12-22-26") << bad;
  }
  // After the message the window is still open for another try.
  VmaRun again;
  again.PassBanner();
  again.p().Keys({"Ctrl-D", "Ctrl-Y"});
  again.p().Type("02-30-90");
  // The first Enter submits the date, the second answers the message and leaves the window open.
  again.p().Keys({"Enter", "Enter"});
  again.Run();
  EXPECT_TRUE(again.p().Shows(" Set System Date "));
  EXPECT_FALSE(again.p().Shows("Invalid Date"));
}

TEST_F(StatusLineTest, TimeWindowSetsTheClockAndTheClockTicksWhileAFieldIsEdited) {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Ctrl-T", "Ctrl-Y"});
  run.p().Type("23:59:58");
  run.p().Keys({"Enter", "Ctrl-D"});
  // Three seconds after 23:59:58 is 00:00:01 of the next day, so the date and weekday must move on
  // with the time.
  run.p().Wait(3000);  // the date window's field waits for a key
  run.Run();
  EXPECT_EQ(run.Text(1, 73, 8), "00:00:01");
  EXPECT_EQ(run.Text(1, 11, 8), "12-23-26");  // midnight passed
  EXPECT_EQ(run.Text(1, 7, 4), "Wed ");

  VmaRun bad;
  bad.PassBanner();
  bad.p().Keys({"Ctrl-T", "Ctrl-Y"});
  bad.p().Type("24:00:00");
  bad.p().Keys({"Enter"});
  bad.Run();
  EXPECT_TRUE(bad.p().Shows("Invalid Time - Press any key"));
}

TEST_F(StatusLineTest, AccessCodeWindowSetsTheLevel) {
  // No code set: a wrong code makes a Clerk, an empty one a Manager again.
  VmaRun wrong;
  wrong.PassBanner();
  wrong.p().Keys({"Ctrl-A"});
  wrong.p().Type("guess");
  wrong.p().Keys({"Enter"});
  wrong.Run();
  EXPECT_EQ(wrong.Text(1, 57, 7), "Clerk  ");
  EXPECT_FALSE(wrong.p().Shows("guess"));  // nothing is echoed

  VmaRun empty;
  empty.PassBanner();
  empty.p().Keys({"Ctrl-A"});
  empty.p().Type("guess");
  empty.p().Keys({"Enter", "Ctrl-A", "Enter"});
  empty.Run();
  EXPECT_EQ(empty.Text(1, 57, 7), "Manager");

  // With a code set the program starts as a Clerk; Esc after the right code
  // still grants Manager level.
  ConfigBlock block = ConfigBlock::Unpack(g_vmaBlock.data());
  block.accessCode.Set("OPEN");
  ScrambleAccessCode(block);
  std::array<uint8_t, kConfigBlockBytes> bytes{};
  block.Pack(bytes.data());
  std::vector<std::unique_ptr<BlockPatch>> code;
  // Bytes 5 to 15 are the code's length and its ten scrambled characters. Owner name 1 is not
  // patched and needs no patch, since the code was scrambled under the shipped name. The vector
  // keeps the patches for both runs below.
  for (int i = 5; i < 16; ++i) code.push_back(std::make_unique<BlockPatch>(i, bytes[i]));
  VmaRun clerk;
  clerk.PassBanner();
  clerk.Run();
  EXPECT_EQ(clerk.Text(1, 57, 7), "Clerk  ");
  VmaRun esc;
  esc.PassBanner();
  esc.p().Keys({"Ctrl-A"});
  esc.p().Type("OPEN");
  esc.p().Keys({"Esc"});
  esc.Run();
  EXPECT_EQ(esc.Text(1, 57, 7), "Manager");
}

TEST_F(StatusLineTest, HotKeysAreIgnoredInsideADialog) {
  VmaRun run;
  run.PassBanner();
  // Esc opens the quit question. The three hot keys then reach it as wrong answers, one beep for
  // each.
  run.p().Keys({"Esc", "Ctrl-D", "Ctrl-A", "Ctrl-T"});
  run.Run();
  EXPECT_FALSE(run.p().Shows("Set System Date"));
  EXPECT_FALSE(run.p().Shows("Security Access"));
  EXPECT_TRUE(run.p().Shows("Quit to DOS (Y/N)?"));
  EXPECT_EQ(run.p().beeps(), 3);  // not a Y/N answer
}

TEST_F(StatusLineTest, KeyboardStatesShowOnRow24) {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Ins", "ScrollLock"});
  run.Run();
  EXPECT_EQ(run.Text(24, 45, 4), " Ins");
  EXPECT_EQ(run.Text(24, 33, 4), " Scr");
  EXPECT_EQ(run.Attr(24, 45), 0x5B);
  VmaRun off;
  off.PassBanner();
  // The second Ins switches the state off again, so the field must go back to blanks.
  off.p().Keys({"Ins", "Ins"});
  off.Run();
  EXPECT_EQ(off.Text(24, 45, 4), "    ");
}

}  // namespace
}  // namespace vma::test
