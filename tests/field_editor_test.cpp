// The field editor, its editing help, and the integer and amount fields,
// driven by scripted keys.
#include "tui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "platform/scripted_backend.h"
#include "settings/config_block.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

// Row 12 lies inside the rows 7 to 17 that the help window covers, so a long enough field at this
// row can run under it. Rows count from 1 to 25 and columns from 1 to 80.
constexpr int kRow = 12, kCol = 10;

// The keyboard is a script: a test queues its keys first and then calls the editor, which reads
// them within that one call. If the script runs out before a key ends the edit, ScriptEnded is
// thrown, and some tests use that to look at the screen in mid-edit.
class FieldEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // The platform is reached through a global pointer, while p is destroyed only with the fixture,
  // after this runs. Clearing the pointer here keeps it from outliving its object.
  void TearDown() override { platform::SetPlatform(nullptr); }

  // A new keyboard and screen, so that table cases do not share state.
  void Fresh() {
    // This assignment destroys the previous platform, so the new one must be installed before the
    // set-up calls that follow.
    p = std::make_unique<platform::ScriptedPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_tk.dialogMode = true;  // fields are edited in dialogs
  }

  // Puts the field's text on the screen, then edits it with the keys.
  void Edit(const std::string& screenText, int width, const std::vector<std::string>& keys) {
    // EditField is given no text: it reads its starting value from the screen cells, so the text
    // has to be there before the call.
    PutText(kRow, kCol, screenText);
    for (auto& k : keys) p->Press(k);
    EditField(kRow, kCol, width);
  }

  std::unique_ptr<platform::ScriptedPlatform> p;
};

// Each case only presses Enter, so the work string shows what the editor made of the cells. Losing
// zeros keeps the sign: "-05" in four columns becomes "-5".
TEST_F(FieldEditorTest, StartingTextComesFromTheScreen) {
  struct Case {
    std::string screen;
    int width;
    std::string expected;
  } cases[] = {
      {"  12  ", 6, "12"},
      {"007", 5, "7"},         // narrow field: a whole number loses its zeros
      {"007", 10, "007"},      // a wide field keeps the text as it is
      {"-05", 4, "-5"},
      {"12.50", 8, "12.50"},   // not a whole number
      {"ab\xfa\xfa \xfa", 6, "ab"},  // filler dots and blanks at the end
      {" a b ", 5, "a b"},
      {"", 6, ""},
  };
  for (auto& c : cases) {
    // Without a new screen the last case, which puts no text, would read what " a b " left in the
    // same cells.
    Fresh();
    Edit(c.screen, c.width, {"Enter"});
    EXPECT_EQ(g_tk.workString, c.expected) << "[" << c.screen << "] width " << c.width;
    EXPECT_EQ(g_tk.exitCode, kExitAccepted);
  }
}

// Ten columns from column 75 would end at 84, but row 25 is the last and has only the six cells 75
// to 80. The four that do not exist count as blanks, and only the six real ones are drawn.
TEST_F(FieldEditorTest, FieldRunningPastTheLastCellReadsBlanksThere) {
  PutText(25, 75, "abc");
  p->Keys({"End", "x", "Enter"});
  EditField(25, 75, 10);
  EXPECT_EQ(g_tk.workString, "abcx");
  EXPECT_EQ(p->Text(25, 75, 6), "abcx\xfa\xfa");
}

// The sixth cell read is just outside the five-column field and must stay blank: the dots stop at
// the field's width.
TEST_F(FieldEditorTest, FieldIsShownWithDotsAndTheCursorWhileEditing) {
  PutText(kRow, kCol, "ab");
  p->Press("Right");
  EXPECT_THROW(EditField(kRow, kCol, 5), platform::ScriptEnded);  // waits for the next key
  EXPECT_EQ(p->Text(kRow, kCol, 6), "ab\xfa\xfa\xfa ");
  EXPECT_TRUE(p->cursorVisible());
  EXPECT_EQ(p->CursorRow(), kRow);
  EXPECT_EQ(p->CursorCol(), kCol + 1);
}

// The cursor is checked as an offset from the field's first column, and never passes its last one.
// In "abc" of width 3, End goes to offset 2, X replaces c and cannot advance, so Y replaces X and
// gives "abY".
TEST_F(FieldEditorTest, EditingKeys) {
  struct Case {
    const char* name;
    std::string screen;
    int width;
    bool insert;
    std::vector<std::string> keys;
    std::string expected;
    int cursorPos;  // at the final key, -1 not checked
  } cases[] = {
      {"overwrite at the last column stays there", "abc", 3, false, {"End", "X", "Y", "Enter"}, "abY", 2},
      {"overwrite in the middle", "abc", 5, false, {"Right", "X", "Enter"}, "aXc", 2},
      {"overwrite at the end appends", "ab", 5, false, {"End", "X", "Enter"}, "abX", 3},
      {"insert", "abc", 5, true, {"Right", "X", "Enter"}, "aXbc", 2},
      {"insert into a full field drops the last character", "abcde", 5, true, {"X", "Enter"}, "Xabcd", 1},
      {"the Ins key toggles the mode", "abc", 5, false, {"Ins", "X", "Enter"}, "Xabc", 1},
      {"backspace", "abc", 5, false, {"End", "Backspace", "Enter"}, "ab", 2},
      {"backspace on the first column", "abc", 5, false, {"Backspace", "Enter"}, "abc", 0},
      {"del", "abc", 5, false, {"Right", "Del", "Enter"}, "ac", 1},
      {"del at the end", "abc", 5, false, {"End", "Del", "Enter"}, "abc", 3},
      {"left stops at the first column", "ab", 5, false, {"Left", "X", "Enter"}, "Xb", 1},
      {"right stays within the text", "ab", 5, false, {"Right", "Right", "Right", "Right", "X", "Enter"}, "abX", 3},
      {"right stays within the field", "abc", 3, false, {"Right", "Right", "Right", "Enter"}, "abc", 2},
      {"end of a full field is its last column", "abc", 3, false, {"End", "Enter"}, "abc", 2},
      {"home", "abc", 5, false, {"End", "Home", "X", "Enter"}, "Xbc", 1},
      {"ctrl-t cuts at the cursor", "hello", 8, false, {"Right", "Right", "Ctrl-T", "Enter"}, "he", 2},
      {"ctrl-y then ctrl-r gives back the deleted text", "hello", 8, false,
       {"End", "Backspace", "Ctrl-Y", "a", "b", "Ctrl-R", "Enter"}, "hell", 0},
      {"ctrl-r alone gives back the starting text", "hello", 8, false,
       {"End", "Backspace", "Backspace", "Home", "Z", "Ctrl-R", "Enter"}, "hello", 0},
      {"ctrl-y empties the field", "hello", 8, false, {"Ctrl-Y", "Enter"}, "", 0},
  };
  // Ctrl-Y keeps the text it deletes for Ctrl-R. Backspace turns "hello" into "hell", Ctrl-Y saves
  // that and empties the field, "ab" is typed, and Ctrl-R puts "hell" in its place with the cursor
  // at offset 0. With no Ctrl-Y before it, Ctrl-R goes back to the starting "hello".
  for (auto& c : cases) {
    Fresh();
    // Insert mode is taken from the keyboard's shift state, so it is set on the platform after
    // Fresh has made a new one.
    if (c.insert) p->ToggleShift(platform::kInsertBit);
    Edit(c.screen, c.width, c.keys);
    EXPECT_EQ(g_tk.workString, c.expected) << c.name;
    if (c.cursorPos >= 0) {
      EXPECT_EQ(p->CursorCol(), kCol + c.cursorPos) << c.name;
    }
    EXPECT_EQ(p->beeps(), 0) << c.name;
  }
}

TEST_F(FieldEditorTest, ExitCodes) {
  struct Case {
    std::string key;
    int exit;
  } cases[] = {{"Enter", kExitAccepted}, {"Down", kExitAccepted}, {"Tab", kExitPrevious},
               {"Shift-Tab", kExitPrevious}, {"Up", kExitPrevious}, {"F2", kExitF2},
               {"F3", kExitSave}, {"Esc", kExitEsc}};
  for (auto& c : cases) {
    Fresh();
    // A marker that shows whether the editor stored its text: Esc must leave the caller's string
    // alone, while the other ending keys replace it with "Xbc".
    g_tk.workString = "before";
    Edit("abc", 5, {"X", c.key});
    EXPECT_EQ(g_tk.exitCode, c.exit) << c.key;
    EXPECT_EQ(g_tk.workString, c.exit == kExitEsc ? "before" : "Xbc") << c.key;
    EXPECT_FALSE(p->cursorVisible()) << c.key;
    EXPECT_EQ(p->PendingKeys(), 0u) << c.key;
  }
}

TEST_F(FieldEditorTest, UnknownKeysBeepAndChangeNothing) {
  PutText(kRow, kCol, "abc");
  p->Keys({"F7", "~", "Ctrl-B", "Enter"});
  EditField(kRow, kCol, 5);
  EXPECT_EQ(p->beeps(), 3);
  EXPECT_EQ(g_tk.workString, "abc");

  // Silent, but the keys typed ahead are still discarded.
  Fresh();
  g_config.keyboardBeeper = 0;
  PutText(kRow, kCol, "abc");
  p->Press("F7");
  // Z is already waiting when F7 is refused, so it is thrown away with the other typed-ahead keys;
  // had it survived, the text would be "Zbc". The Enter is pressed later and still ends the edit.
  p->TypeAhead({"Z"});
  p->Press("Enter");
  EditField(kRow, kCol, 5);
  EXPECT_EQ(p->beeps(), 0);
  EXPECT_EQ(g_tk.workString, "abc");
}

// The window is 18 columns wide and leaves eight columns free between itself and the cursor. Up to
// column 48 it stands to the right, at column + 9 (48 gives 57); from 49 it stands to the left, at
// column - 26 (49 gives 23, so its right edge is at 40).
TEST_F(FieldEditorTest, EditingHelpIsPlacedByTheCursor) {
  struct Case {
    int col;
    int left;  // left frame column
  } cases[] = {{10, 19}, {48, 57}, {49, 23}, {70, 44}};
  for (auto& c : cases) {
    Fresh();
    p->Press("F1");
    // The script ends right after F1, which leaves the window up to be examined.
    EXPECT_THROW(EditField(kRow, c.col, 5), platform::ScriptEnded);
    EXPECT_TRUE(g_editor.helpUp);
    EXPECT_EQ(p->Char(7, c.left), 0xDA) << c.col;
    EXPECT_EQ(p->Char(17, c.left + 17), 0xD9) << c.col;
    EXPECT_EQ(p->Text(7, c.left + 2, 14), " Editing Help ");
    EXPECT_EQ(p->Attr(7, c.left + 2), Reverse(10));
    EXPECT_EQ(p->Text(8, c.left + 2, 15), "Tab  Prev Field");
    EXPECT_EQ(p->Text(15, c.left + 2, 15), "Ctrl-Restore Ln");
    EXPECT_EQ(p->Attr(15, c.left + 7), Bright(9));  // "Ctrl-R" stands out
    EXPECT_EQ(p->Attr(15, c.left + 8), Normal(9));
    EXPECT_EQ(p->Attr(10, c.left + 5), Bright(9));
    EXPECT_EQ(p->Attr(10, c.left + 6), Normal(9));
  }
}

// Every row gets its own letter and attribute, so a cell put back wrongly from another row shows
// up in the comparison of whole screens. With the cursor at column 30 the window starts at 39,
// over the field's columns 30 to 49.
TEST_F(FieldEditorTest, EditingHelpComesDownOnTheNextKey) {
  // The field runs on under the help window, so both must come back exactly.
  for (int r = 1; r <= 25; ++r) FillRow(r, 1, 80, uint8_t('a' + r), uint8_t(r));
  const int col = 30, width = 20;
  PutText(kRow, col, "hello" + std::string(width - 5, ' '));
  // The picture is taken before the edit and only the field's characters are changed in it, so the
  // attributes must come back as they were too.
  auto expected = p->screen();
  std::string shown = "Xello" + std::string(width - 5, '\xfa');
  for (int i = 0; i < width; ++i) expected[CellOffset(kRow, col + i)] = uint8_t(shown[i]);
  // F1 while up does nothing; Esc is used up by taking the help down; a
  // letter takes it down and is typed.
  p->Keys({"F1", "F1", "Esc", "F1", "X", "Enter"});
  EditField(kRow, col, width);
  EXPECT_EQ(g_tk.exitCode, kExitAccepted);
  EXPECT_EQ(g_tk.workString, "Xello");
  EXPECT_FALSE(g_editor.helpUp);
  EXPECT_EQ(p->screen(), expected);
  EXPECT_EQ(p->beeps(), 0);
}

struct AmountCase {
  std::string typed;
  int width;
  double expected;
};

TEST_F(FieldEditorTest, AmountsAreReadAndRoundedToCents) {
  AmountCase cases[] = {
      {"1,234.5", 10, 1234.50}, {".5", 6, 0.50},      {"12.", 6, 12.00},    {"", 6, 0},
      {"2.345", 6, 2.35},       {"-3.456", 8, -3.46}, {"1 000", 8, 1000},   {"-.25", 6, -0.25},
      {"99.99", 5, 99.99},      {"+7", 6, 7},         {"0.004", 6, 0.0},
  };
  for (auto& c : cases) {
    Fresh();
    p->Type(c.typed);
    p->Press("Enter");
    Real48 value = EnterAmount(kRow, kCol, c.width);
    EXPECT_EQ(value, Real48::Of(c.expected)) << c.typed << " gave " << value.ToDouble();
    EXPECT_EQ(g_editor.lastAmount, value);
    EXPECT_EQ(p->beeps(), 0) << c.typed;
  }
}

TEST_F(FieldEditorTest, UnacceptableAmountsBeepAndAskAgain) {
  AmountCase cases[] = {
      {"12345", 6, 0},     // 12345.00 is wider than the field
      {"abc", 6, 0},       {"1.2.3", 6, 0}, {"1e5", 6, 0}, {"12-", 6, 0}, {"-", 6, 0},
      {"$5", 6, 0},
      {"1" + std::string(40, '0'), 60, 0},  // too large for the stored form
  };
  for (auto& c : cases) {
    Fresh();
    p->Type(c.typed);
    // Ctrl-Y clears the refused text, so the 4 is read alone. Exactly one beep shows that the
    // second entry was taken.
    p->Keys({"Enter", "Ctrl-Y", "4", "Enter"});
    Real48 value = EnterAmount(kRow, kCol, c.width);
    EXPECT_EQ(p->beeps(), 1) << c.typed;
    EXPECT_EQ(value, Real48::Of(4)) << c.typed;
  }
}

// The typed 9 is dropped and the result is read from the text that was on the screen. Text that is
// no valid number gives 0 without a beep, so "1,234.50" is 0 as an integer but 1234.5 as an
// amount.
TEST_F(FieldEditorTest, EscInANumberFieldKeepsItsValue) {
  struct Case {
    std::string screen;
    int32_t integer;
    double amount;
  } cases[] = {{"", 0, 0}, {"42", 42, 42}, {"1,234.50", 0, 1234.5}, {"abc", 0, 0}};
  for (auto& c : cases) {
    Fresh();
    PutText(kRow, kCol, c.screen);
    p->Keys({"9", "Esc"});
    EXPECT_EQ(EnterInteger(kRow, kCol, 10), c.integer) << c.screen;
    EXPECT_EQ(g_tk.exitCode, kExitEsc);
    Fresh();
    PutText(kRow, kCol, c.screen);
    p->Keys({"9", "Esc"});
    EXPECT_EQ(EnterAmount(kRow, kCol, 10), Real48::Of(c.amount)) << c.screen;
    EXPECT_EQ(g_tk.exitCode, kExitEsc);
    EXPECT_EQ(p->beeps(), 0);
  }
}

// Values must fit 32 signed bits, and both limits are accepted. The 16-bit copy is the low half
// read as signed: 70000 - 65536 = 4464, and 2147483647 gives -1.
TEST_F(FieldEditorTest, Integers) {
  struct Case {
    std::string typed;
    bool accepted;
    int32_t value;
    int16_t low16;
  } cases[] = {
      {"1,234", true, 1234, 1234},
      {"-17", true, -17, -17},
      {"", true, 0, 0},
      {"70000", true, 70000, 4464},
      {"2147483647", true, 2147483647, -1},
      {"-2147483648", true, INT32_MIN, 0},
      {"2147483648", false, 0, 0},
      {"99999999999999999999", false, 0, 0},
      {"12a", false, 0, 0},
      {"1.5", false, 0, 0},
      {"+", false, 0, 0},
  };
  for (auto& c : cases) {
    Fresh();
    p->Type(c.typed);
    p->Press("Enter");
    // Only a refused entry is asked for again; after an accepted one these keys would never be
    // read.
    if (!c.accepted) p->Keys({"Ctrl-Y", "8", "Enter"});
    int32_t value = EnterInteger(kRow, kCol, 20);
    EXPECT_EQ(p->beeps(), c.accepted ? 0 : 1) << c.typed;
    EXPECT_EQ(value, c.accepted ? c.value : 8) << c.typed;
    EXPECT_EQ(g_editor.lastInteger, value);
    // After a refusal the 16-bit copy belongs to the 8 typed next, not to the table's value.
    if (c.accepted) {
      EXPECT_EQ(g_editor.lastInteger16, c.low16) << c.typed;
    }
  }
}

// Both helpers change the shared work string in place, so the second works on the first one's
// result. Separators go wherever they stand, inside the text as well as at its ends.
TEST_F(FieldEditorTest, WorkStringHelpers) {
  g_tk.workString = " 1,234 abc, ";
  StripSeparators();
  EXPECT_EQ(g_tk.workString, "1234abc");
  UpcaseWork();
  EXPECT_EQ(g_tk.workString, "1234ABC");
}

}  // namespace
}  // namespace vma
