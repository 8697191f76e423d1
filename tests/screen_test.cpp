// Screen primitives, windows, the key reader and the Y/N reader.
#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/scripted_backend.h"
#include "settings/config_block.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
  }
  void TearDown() override { platform::SetPlatform(nullptr); }
  platform::ScriptedPlatform p;
};

TEST_F(ScreenTest, PutTextWritesCharactersOnlyAndCutsAtEightyCharacters) {
  FillAttr(5, 1, 80, 0x1E);
  PutText(5, 3, "");
  EXPECT_EQ(p.Char(5, 3), ' ');
  PutText(5, 1, std::string(85, 'x'));
  EXPECT_EQ(p.Text(5, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(p.Char(6, 1), ' ');  // the five beyond 80 are cut
  EXPECT_EQ(p.Attr(5, 40), 0x1E);
  PutAttrText(7, 10, 0x4F, "Hi");
  EXPECT_EQ(p.Text(7, 10, 2), "Hi");
  EXPECT_EQ(p.Attr(7, 11), 0x4F);
  EXPECT_EQ(p.Attr(7, 12), 0x07);
  // Nothing is written beyond row 25.
  PutText(25, 79, "abcdef");
  EXPECT_EQ(p.Text(25, 79, 2), "ab");
}

TEST_F(ScreenTest, DrawWindowFrameFillAndEscMarker) {
  PutText(6, 12, "keep");
  DrawWindow(5, 10, 9, 30, 0, 0x4F);  // fill 0: the inside stays
  EXPECT_EQ(p.Text(6, 12, 4), "keep");
  EXPECT_EQ(p.Char(5, 10), 0xDA);
  EXPECT_EQ(p.Char(5, 30), 0xBF);
  EXPECT_EQ(p.Char(9, 10), 0xC0);
  EXPECT_EQ(p.Char(9, 30), 0xD9);
  EXPECT_EQ(p.Char(7, 10), 0xB3);
  EXPECT_EQ(p.Char(5, 20), 0xC4);
  EXPECT_EQ(p.Text(9, 16, 10), "\x10 ESCape \x11");  // (10 + 30) / 2 - 4
  EXPECT_EQ(p.Attr(9, 16), 0x4F);

  DrawWindow(12, 10, 16, 30, 0x1B, 0);  // frame 0: no frame, no marker
  EXPECT_EQ(p.Char(12, 10), ' ');
  EXPECT_EQ(p.Char(16, 16), ' ');
  EXPECT_EQ(p.Attr(13, 11), 0x1B);
  EXPECT_EQ(p.Attr(13, 10), 0x07);

  g_tk.exitCode = kExitNoEscMarker;  // one window without the marker
  DrawWindow(18, 10, 22, 30, 0x1B, 0x1B);
  EXPECT_EQ(p.Char(22, 16), 0xC4);
  EXPECT_EQ(g_tk.exitCode, 0);
  DrawWindow(18, 40, 22, 60, 0x1B, 0x1B);
  EXPECT_EQ(p.Char(22, 46), 0x10);
}

TEST_F(ScreenTest, SaveAreasRestoreWhatTheyCovered) {
  for (int r = 1; r <= 25; ++r) PutText(r, 1, std::string(80, char('A' + r)));
  auto before = p.screen();
  // Saving blanks the bars (row 1's hints go with dialog mode); the rest
  // comes back byte for byte.
  SaveMessageArea();
  EXPECT_TRUE(g_tk.dialogMode);
  DrawWindow(11, 15, 15, 66, 0x4F, 0x4F);
  RestoreMessageArea();
  EXPECT_EQ(std::vector<uint8_t>(p.screen().begin() + 160, p.screen().end()),
            std::vector<uint8_t>(before.begin() + 160, before.end()));
  SaveCentreArea();
  DrawCentreWindow();
  FillRow(25, 1, 80, 'z', 0x12);
  RestoreCentreArea();
  // The restore also redraws the status line; nothing else moves.
  EXPECT_EQ(std::vector<uint8_t>(p.screen().begin() + 160, p.screen().end()),
            std::vector<uint8_t>(before.begin() + 160, before.end()));
}

TEST_F(ScreenTest, KeyReaderTurnsDigitsIntoNavigationAndSwallowsInsert) {
  struct Case {
    const char* key;
    int scan;
  } cases[] = {{"1", scan::kEnd},  {"2", scan::kDown},   {"3", scan::kPgDn},
               {"4", scan::kLeft}, {"5", scan::kNoKey},  {"6", scan::kRight},
               {"7", scan::kHome}, {"8", scan::kUp},     {"9", scan::kPgUp}};
  for (auto& c : cases) {
    p.Keys({c.key});
    WaitCommandKey();
    EXPECT_EQ(g_tk.character, 0) << c.key;
    EXPECT_EQ(g_tk.panelChar, 0);
    EXPECT_EQ(g_tk.scanCode, c.scan) << c.key;
  }
  p.Keys({"0", "a"});
  WaitCommandKey();
  EXPECT_EQ(g_tk.character, '0');
  WaitCommandKey();
  EXPECT_EQ(g_tk.character, 'A');
  EXPECT_EQ(g_tk.rawChar, 'a');
  EXPECT_EQ(g_tk.panelChar, 'A');
  p.Keys({"Ins", "F1"});
  WaitKey();
  EXPECT_EQ(g_tk.scanCode, scan::kF1);
  EXPECT_TRUE(p.ShiftFlags() & platform::kInsertBit);
}

TEST_F(ScreenTest, AskYesNoAndItsFormMode) {
  struct Case {
    const char* key;
    bool formMode;
    char current;
    int result, exit;
  } cases[] = {
      {"y", false, ' ', 'Y', kExitAccepted}, {"N", false, ' ', 'N', kExitAccepted},
      {"Esc", false, ' ', kEsc, kExitEsc},   {"Enter", true, '+', 'Y', kExitAccepted},
      {"Down", true, ' ', 'N', kExitAccepted}, {"Up", true, '+', 255, kExitPrevious},
      {"Shift-Tab", true, ' ', 255, kExitPrevious}, {"Tab", true, ' ', 255, kExitPrevious},
  };
  for (auto& c : cases) {
    p.Keys({c.key});
    if (c.formMode) {
      AskYesNoForm(c.current);
    } else {
      AskYesNo();
    }
    EXPECT_EQ(g_tk.resultCode, c.result) << c.key;
    EXPECT_EQ(g_tk.exitCode, c.exit) << c.key;
  }
  // Outside form mode Enter is no answer: it beeps and waits again.
  int beeps = p.beeps();
  p.Keys({"Enter", "Y"});
  AskYesNo();
  EXPECT_EQ(g_tk.resultCode, 'Y');
  EXPECT_EQ(p.beeps(), beeps + 1);
  // In form mode only the field keys answer by their scan code: Shift-F6
  // (59h, the code of "Y") and F10 are rejected.
  beeps = p.beeps();
  p.Keys({"Shift-F6", "F10", "n"});
  AskYesNoForm('+');
  EXPECT_EQ(g_tk.resultCode, 'N');
  EXPECT_EQ(g_tk.exitCode, kExitAccepted);
  EXPECT_EQ(p.beeps(), beeps + 2);
}

TEST_F(ScreenTest, RejectKeyFollowsTheKeyboardBeeperAndFlushesTypeAhead) {
  p.TypeAhead({"x", "y"});
  g_config.keyboardBeeper = 0;
  RejectKey();
  EXPECT_EQ(p.beeps(), 0);
  EXPECT_FALSE(KeyWaiting());
  g_config.keyboardBeeper = 1;
  RejectKey();
  EXPECT_EQ(p.beeps(), 1);
}

}  // namespace
}  // namespace vma
