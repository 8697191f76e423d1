// The message box, the pause question, the prompt boxes, the notices and
// the help windows of the lists and the main screen.
#include "tui/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/main_help.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "harness.h"
#include "platform/scripted_backend.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

int g_statusDraws = 0;
void CountStatusDraw() { ++g_statusDraws; }

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_statusDraws = 0;
    g_hooks.drawStatusLine = CountStatusDraw;
    Pattern();
  }
  // Every row a letter of its own, so that a cell out of place shows.
  static void Pattern() {
    for (int r = 1; r <= 25; ++r) FillRow(r, 1, 80, uint8_t('A' + r), uint8_t(r));
  }
  void TearDown() override { platform::SetPlatform(nullptr); }

  platform::ScriptedPlatform p;
};

TEST_F(MessagesTest, TableHoldsThirtyOneTextsOfEqualWidth) {
  for (int n = 0; n < kMessageCount; ++n) {
    std::string text = MessageText(n);
    EXPECT_EQ(text.size(), size_t(kMessageWidth)) << n;
    bool question = text.find("(Y/N)?") != std::string::npos;
    EXPECT_EQ(question, n <= 8) << n;
    EXPECT_EQ(text.find("Press any key") != std::string::npos, n >= 9) << n;
  }
  EXPECT_EQ(MessageText(msg::kFirstCharStar), "First Character Cannot be \"*\" - Press any key ");
  EXPECT_EQ(MessageText(msg::kAccountNotFound), "Account # Cannot be Located - Try Again (Y/N)?");
}

TEST_F(MessagesTest, MessagesEditedInPlace) {
  SetMessageDocumentWord("Payable");
  EXPECT_EQ(MessageText(14), "  No Entries in the Payable - Press any key   ");
  SetMessageDocumentWord("Invoice");
  EXPECT_EQ(MessageText(14), "  No Entries in the Invoice - Press any key   ");
  SetMessageTemplateName("LETTER.TEM");
  EXPECT_EQ(MessageText(19), "LETTER.TEM   Cannot Be Located - Press any key");
  SetMessageTemplateName("AGING.TEM");  // a shorter name leaves no trace of the longer one
  EXPECT_EQ(MessageText(19), "AGING.TEM    Cannot Be Located - Press any key");
  ResetMessageState();
  EXPECT_EQ(MessageText(19), "             Cannot Be Located - Press any key");
}

TEST_F(MessagesTest, BoxIsDrawnWithItsTextAndEscMarker) {
  g_tk.exitCode = kExitNoEscMarker;  // a preset left for the caller's next window
  // No key: the script ends while the box is up.
  EXPECT_THROW(ShowMessage(msg::kDiskFull), platform::ScriptEnded);
  EXPECT_EQ(p.Text(13, 18, 46), MessageText(msg::kDiskFull));
  EXPECT_EQ(p.Char(11, 15), 0xDA);
  EXPECT_EQ(p.Char(15, 66), 0xD9);
  EXPECT_EQ(p.Text(15, 36, 10), "\x10 ESCape \x11");
  EXPECT_EQ(p.Attr(13, 17), Reverse(3));
  EXPECT_EQ(p.Attr(12, 65), Reverse(3));
  EXPECT_EQ(p.Char(12, 67), uint8_t('A' + 12));  // outside the box
  EXPECT_EQ(p.Text(25, 1, 80), std::string(80, ' '));
}

TEST_F(MessagesTest, NoticeKeepsTheCallersExitCode) {
  p.Press("X");
  g_tk.exitCode = kExitNoEscMarker;
  ShowMessage(msg::kDiskFull);
  EXPECT_EQ(g_tk.exitCode, kExitNoEscMarker);
  EXPECT_EQ(g_tk.errorFlag, 1);
  EXPECT_EQ(g_tk.character, 'X');
}

TEST_F(MessagesTest, DialogModeAndStatusLine) {
  // From the main screen: the status line is redrawn and dialog mode is off.
  g_tk.dialogMode = false;
  auto before = p.screen();
  p.Press("X");
  ShowMessage(msg::kInvalidDate);
  EXPECT_FALSE(g_tk.dialogMode);
  EXPECT_EQ(g_statusDraws, 1);
  // Rows 2-24 and the key bar come back exactly (row 1 is the status line's).
  EXPECT_TRUE(std::equal(before.begin() + kRowBytes, before.end(), p.screen().begin() + kRowBytes));

  // From a dialog: dialog mode stays on and the status line is left alone.
  g_tk.dialogMode = true;
  p.Press("X");
  ShowMessage(msg::kInvalidDate);
  EXPECT_TRUE(g_tk.dialogMode);
  EXPECT_EQ(g_statusDraws, 1);
}

TEST_F(MessagesTest, QuestionsLeaveTheAnswerInTheResultCode) {
  struct Case {
    std::string key;
    int result, exit;
  } cases[] = {{"y", 'Y', kExitAccepted}, {"N", 'N', kExitAccepted}, {"Esc", kEsc, kExitEsc}};
  for (auto& c : cases) {
    g_tk.errorFlag = 0;
    p.Press(c.key);
    ShowMessage(msg::kPrinterError);
    EXPECT_EQ(g_tk.resultCode, c.result) << c.key;
    EXPECT_EQ(g_tk.exitCode, c.exit) << c.key;
    EXPECT_EQ(g_tk.errorFlag, 1);
  }
  // Other keys are rejected until Y, N or Esc.
  p.Keys({"Enter", "Esc"});
  g_tk.exitCode = kExitFormMode;  // a form's preset does not make this a form answer
  ShowMessage(msg::kCreditLimit);
  EXPECT_EQ(g_tk.resultCode, kEsc);
  EXPECT_EQ(p.beeps(), 4 + 1);  // four boxes, one rejected key
}

TEST_F(MessagesTest, ErrorBeeperAndTypeAhead) {
  struct Case {
    uint8_t beeper;
    int beeps;
  } cases[] = {{1, 1}, {0, 0}};
  for (auto& c : cases) {
    g_config.errorBeeper = c.beeper;
    int before = p.beeps();
    p.TypeAhead({"Y"});  // typed before the box came up: discarded
    p.Press("N");
    ShowMessage(msg::kSearchUnsuccessful);
    EXPECT_EQ(p.beeps() - before, c.beeps) << int(c.beeper);
    EXPECT_EQ(g_tk.resultCode, 'N') << int(c.beeper);
  }
}

TEST_F(MessagesTest, CheckPause) {
  // No key waiting, or a key other than Esc: go on, and nothing is shown.
  CheckPause(msg::kPrintingPaused);
  EXPECT_EQ(g_tk.resultCode, 'Y');
  p.TypeAhead({"X", "Z"});
  CheckPause(msg::kPrintingPaused);
  EXPECT_EQ(g_tk.resultCode, 'Y');
  EXPECT_EQ(g_tk.errorFlag, 0);
  EXPECT_EQ(p.PendingKeys(), 0u);  // the rest is discarded

  // Esc asks the question.
  struct Case {
    std::string answer;
    int result;
  } cases[] = {{"Y", 'Y'}, {"N", 'N'}, {"Esc", kEsc}};
  for (auto& c : cases) {
    p.TypeAhead({"Esc"});
    p.Press(c.answer);
    CheckPause(msg::kSearchPaused);
    EXPECT_EQ(g_tk.resultCode, c.result) << c.answer;
    EXPECT_EQ(g_tk.errorFlag, 1);
  }
}

TEST_F(MessagesTest, AskDelete) {
  g_tk.dialogMode = false;
  p.Press("y");
  AskDelete();
  EXPECT_EQ(g_tk.resultCode, 'Y');
  EXPECT_TRUE(g_tk.dialogMode);
  EXPECT_EQ(p.Text(13, 34, 14), "Delete  (Y/N)?");
  EXPECT_EQ(p.Char(10, 27), 0xDA);
  EXPECT_EQ(p.Char(16, 54), 0xD9);
  EXPECT_EQ(p.Attr(12, 30), Reverse(3));
  EXPECT_EQ(p.Text(16, 36, 10), "\x10 ESCape \x11");
}

TEST_F(MessagesTest, SavingNoticeHasNoEscMarker) {
  ShowSaving();
  EXPECT_EQ(p.Text(13, 38, 6), "Saving");
  EXPECT_EQ(p.Attr(13, 38), Blinking(0));
  EXPECT_EQ(p.Char(16, 36), 0xC4);
  EXPECT_EQ(p.Attr(10, 27), Reverse(3));
  EXPECT_EQ(g_tk.exitCode, 0);  // the suppression held for this box only
}

TEST_F(MessagesTest, SortingNotice) {
  struct Case {
    int kind;
    bool screenUp;
    const char* word;
  } cases[] = {{0, true, " Customers "}, {1, false, " Suppliers "}, {2, true, " Inventory "}};
  for (auto& c : cases) {
    Pattern();
    g_main.screenUp = c.screenUp;
    g_print.lineWidth = 80;
    g_tk.dialogMode = false;
    g_scr.mainCopy.fill(0);
    ShowSortingNotice(c.kind);
    EXPECT_EQ(p.Text(12, 37, 7), "Sorting");
    EXPECT_EQ(p.Text(13, 33, 15), std::string(c.word) + "File");
    EXPECT_EQ(p.Text(14, 36, 6), "Item #");
    EXPECT_EQ(p.Attr(12, 37), Bright(6));
    EXPECT_EQ(p.Char(16, 36), 0xC4);  // no Esc marker
    // Over the main screen: the screen is kept, print width 0, bars blanked.
    EXPECT_EQ(g_print.lineWidth, c.screenUp ? 0 : 80) << c.kind;
    EXPECT_EQ(g_tk.dialogMode, c.screenUp) << c.kind;
    EXPECT_EQ(g_scr.mainCopy[CellOffset(5, 1)], c.screenUp ? uint8_t('A' + 5) : 0) << c.kind;
    EXPECT_EQ(p.Char(25, 1), c.screenUp ? ' ' : 'A' + 25) << c.kind;
  }
}

TEST_F(MessagesTest, FileHelpGoesUpAndComesDownExactly) {
  auto before = p.screen();
  ShowFileHelp();
  EXPECT_TRUE(g_messages.fileHelpUp);
  EXPECT_EQ(p.Text(5, 17, 11), " File Help ");
  EXPECT_EQ(p.Attr(5, 17), Reverse(10));
  EXPECT_EQ(p.Text(6, 17, 12), "Home 1st  Ln");
  EXPECT_EQ(p.Text(11, 17, 12), "PgDn Next Pg");
  EXPECT_EQ(p.Attr(8, 20), Bright(9));
  EXPECT_EQ(p.Attr(8, 21), Normal(9));
  EXPECT_EQ(p.Char(12, 30), 0xD9);
  EXPECT_EQ(p.Char(6, 31), uint8_t('A' + 6));  // right of the window
  HideFileHelp();
  EXPECT_FALSE(g_messages.fileHelpUp);
  EXPECT_EQ(p.screen(), before);
}

// The real program's main screen, left waiting for a key.
class MainScreenHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.PassBanner();
    ASSERT_EQ(run.Run(), -1);
  }
  test::TempDir dir;
  test::VmaRun run;
};

TEST_F(MainScreenHelpTest, MessageOverTheMainScreenLeavesItAsItWas) {
  auto before = run.p().screen();
  run.p().Press("X");
  ShowMessage(msg::kManagerRequired);
  EXPECT_EQ(run.p().screen(), before);
  EXPECT_FALSE(g_tk.dialogMode);

  run.p().Press("Esc");
  ShowMessage(msg::kDiskError);
  EXPECT_EQ(g_tk.resultCode, kEsc);
  EXPECT_EQ(run.p().screen(), before);
}

TEST_F(MainScreenHelpTest, MainHelpStandsBesideTheActivePanel) {
  struct Case {
    int panel, side, a;
    const char* action;
    int bottom;  // a row lower where R takes something back
  } cases[] = {{kAccountPanel, 0, 6, "Payment", 24},
               {kInventoryPanel, 0, 46, "Adjust Stock", 23},
               {kInvoicePanel, 0, 46, "New Invoice", 24},
               {kInvoicePanel, 1, 46, "New Payable", 24}};
  auto mainScreen = run.p().screen();
  for (auto& c : cases) {
    auto& p = run.p();
    g_main.currentPanel = c.panel;
    g_main.helpShown = false;
    g_state.side = int16_t(c.side);
    ShowMainHelp();
    int a = c.a;
    EXPECT_TRUE(g_main.helpShown);
    // Left window rows 14-22 from column a, without marker; right window
    // rows 15-23 from column a+14, with it.
    EXPECT_EQ(p.Char(14, a), 0xDA) << c.panel;
    EXPECT_EQ(p.Char(14, a + 15), 0xBF);
    EXPECT_EQ(p.Char(22, a), 0xC0);
    EXPECT_EQ(p.Char(22, a + 3), 0xC4);
    EXPECT_EQ(p.Char(15, a + 15), 0xC1);
    EXPECT_EQ(p.Char(22, a + 14), 0xB4);
    EXPECT_EQ(p.Char(15, a + 29), 0xBF);
    EXPECT_EQ(p.Char(c.bottom, a + 29), 0xD9);
    EXPECT_EQ(p.Text(c.bottom, a + 17, 10), "\x10 ESCape \x11");
    if (c.bottom == 24) {
      EXPECT_EQ(p.Text(23, a + 16, 12), "Reverse     ");
      EXPECT_EQ(p.Attr(23, a + 16), Bright(9));
    }
    EXPECT_EQ(p.Text(15, a + 17, 11), " File Help ");
    EXPECT_EQ(p.Attr(15, a + 17), Reverse(10));
    // The lists.
    EXPECT_EQ(p.Text(15, a + 2, 9), " \x1b\x1a  Goto");
    EXPECT_EQ(p.Text(21, a + 2, 12), "PgDn Next Pg");
    EXPECT_EQ(p.Text(16, a + 16, 12), std::string(c.action) + std::string(12 - strlen(c.action), ' '))
        << c.panel;
    EXPECT_EQ(p.Text(22, a + 16, 12), "Delete Entry");
    EXPECT_EQ(p.Text(19, a + 16, 12), "   Modify   ");
    // Highlights.
    EXPECT_EQ(p.Attr(15, a + 2), Blinking(2));
    EXPECT_EQ(p.Attr(15, a + 5), Blinking(2));
    EXPECT_EQ(p.Attr(16, a + 5), Bright(9));
    EXPECT_EQ(p.Attr(16, a + 6), Normal(9));
    EXPECT_EQ(p.Attr(17, a + 16), Bright(9));
    EXPECT_EQ(p.Attr(17, a + 17), Normal(9));
    EXPECT_EQ(p.Attr(19, a + 27), Reverse(9));
    // The other half of the lower screen is untouched.
    int other = a == 6 ? 50 : 10;
    for (int r = 14; r <= c.bottom; ++r) {
      EXPECT_EQ(p.Char(r, other), mainScreen[CellOffset(r, other)]) << r;
    }
    RestoreWholeMainScreen();
    g_state.side = 0;
  }
}

}  // namespace
}  // namespace vma
