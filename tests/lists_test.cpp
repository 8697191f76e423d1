// List panels (paging keys, Scroll Lock, recalled bookmarks, row geometry,
// entry counter), the list pages grown by GrowList with their limits, the
// memory check before a key index, and the ID-code field.
#include "tui/lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/main_screen.h"
#include "app/program.h"
#include "state/state_record.h"
#include "harness.h"
#include "platform/scripted_backend.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "tui/id_code.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

// The list every test scrolls: its size is set per test.
int g_highest = 0;
// Raised by the hook installed in SetUp each time the inventory list reports a move. Tests set it
// to zero when they want to count the moves of a single call.
int g_linkRedraws = 0;

// The text names its own position, so reading a screen row tells which entry was drawn there.
std::string RowText(int position) { return "Entry " + std::to_string(position); }

class ListsTest : public ::testing::Test {
 protected:
  // The scripted platform is installed before the program state and the screen are set up, so that
  // these already work on it. The list sources and the hook come last, after the reset.
  void SetUp() override {
    p = std::make_unique<platform::ScriptedPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    g_highest = 0;
    g_linkRedraws = 0;
    // All targets share one source. The size is read from the global at each call, so a test can
    // change it without installing the source again. The loop relies on the target numbers being
    // consecutive.
    for (int t = kAccountList; t <= kCheckList; ++t)
      SetListSource(t, {RowText, [] { return g_highest; }});
    g_inventoryMoved = [] { ++g_linkRedraws; };
  }
  // The list pages outlive a test, so they are cleared here for the next one. The platform pointer
  // is withdrawn while the object it refers to still exists.
  void TearDown() override {
    ResetListPages();
    platform::SetPlatform(nullptr);
  }

  // One key on the given list of the given size and starting view.
  void Navigate(int target, int highest, int top, int cursor, int key, bool scrollLock) {
    // The size is set both for the drawing code, through the list source, and for NavigateList, as
    // an argument; the two must agree. The key is not an argument: NavigateList reads it from the
    // toolkit state.
    g_lists.target = target;
    g_highest = highest;
    g_lists.top[target] = top;
    g_lists.cursor[target] = cursor;
    g_lists.scrollLock = scrollLock;
    g_tk.scanCode = key;
    NavigateList(&g_lists.top[target], &g_lists.cursor[target], highest, Geometry(target).rows);
  }

  std::unique_ptr<platform::ScriptedPlatform> p;
  test::TempDir dir;
};

TEST_F(ListsTest, NavigateListKeysClampAtBothEnds) {
  struct Case {
    const char* what;
    // The highest value is the position of the last entry counted from zero, so 20 means 21
    // entries and -1 an empty list. The cursor is a row within the panel, not a position in the
    // list.
    int highest, top, cursor, key;
    bool scrollLock;
    // The view expected after the key. The last possible top is highest - rows + 1: 20 - 9 + 1 =
    // 12 for the nine-row lists and 30 - 11 + 1 = 20 for the invoices.
    int top2, cursor2;
  } cases[] = {
      // Fewer entries than rows.
      {"end on a short list", 3, 0, 0, scan::kEnd, false, 0, 3},
      {"down stops at the last entry", 3, 0, 3, scan::kDown, false, 0, 3},
      {"pgdn on a short list", 3, 0, 1, scan::kPgDn, false, 0, 3},
      {"end on an empty list", -1, 0, 0, scan::kEnd, false, 0, 0},
      // 21 entries in 9 rows: the last top is 12.
      {"home", 20, 7, 5, scan::kHome, false, 0, 0},
      {"up at the first entry", 20, 0, 0, scan::kUp, false, 0, 0},
      {"end", 20, 0, 0, scan::kEnd, false, 12, 8},
      {"up moves the highlight first", 20, 5, 4, scan::kUp, false, 5, 3},
      {"up at the top row scrolls", 20, 5, 0, scan::kUp, false, 4, 0},
      {"down at the bottom row scrolls", 20, 5, 8, scan::kDown, false, 6, 8},
      {"down at the last entry", 20, 12, 8, scan::kDown, false, 12, 8},
      {"pgup clamps the top", 20, 3, 4, scan::kPgUp, false, 0, 4},
      {"pgup on the first page goes to row 0", 20, 0, 4, scan::kPgUp, false, 0, 0},
      {"pgdn clamps the top", 20, 5, 2, scan::kPgDn, false, 12, 2},
      {"pgdn on the last page goes to the last row", 20, 12, 2, scan::kPgDn, false, 12, 8},
      // Scroll Lock: the list moves under the highlight.
      {"scroll: up in the middle", 20, 5, 4, scan::kUp, true, 4, 4},
      {"scroll: down in the middle", 20, 5, 4, scan::kDown, true, 6, 4},
      {"scroll: down at the last entry", 20, 12, 8, scan::kDown, true, 12, 8},
      {"scroll: down on the last page", 20, 12, 3, scan::kDown, true, 12, 4},
      {"scroll: up on the first page", 20, 0, 3, scan::kUp, true, 0, 2},
      {"scroll: pgup on the first page keeps the row", 20, 0, 4, scan::kPgUp, true, 0, 4},
      {"scroll: pgdn on the last page keeps the row", 20, 12, 2, scan::kPgDn, true, 12, 2},
      // The invoice panel: 11 rows.
      {"invoice end", 30, 0, 0, scan::kEnd, false, 20, 10},
  };
  for (const auto& c : cases) {
    // The panel is picked by how the case's label begins. A new case for the eleven-row panel must
    // therefore start with "invoice", or it runs on the nine-row account list.
    int target = std::strncmp(c.what, "invoice", 7) == 0 ? kInvoiceList : kAccountList;
    Navigate(target, c.highest, c.top, c.cursor, c.key, c.scrollLock);
    EXPECT_EQ(g_lists.top[target], c.top2) << c.what;
    EXPECT_EQ(g_lists.cursor[target], c.cursor2) << c.what;
  }
}

TEST_F(ListsTest, ScrollingRedrawsRowsAndKeepsTheHighlightRow) {
  Navigate(kInventoryList, 20, 0, 0, scan::kHome, false);
  g_lists.target = kInventoryList;
  DrawList();
  MoveHighlight(0);
  // With Scroll Lock on, Up takes the top from 5 to 4 and leaves the highlight in row 4. The panel
  // must then show entries 4 to 12.
  Navigate(kInventoryList, 20, 5, 4, scan::kUp, true);
  // The blank after the number is part of the check: a digit left from a longer number drawn there
  // before would show up.
  EXPECT_EQ(p->Text(15, 2, 8), "Entry 4 ");
  EXPECT_EQ(p->Text(23, 2, 9), "Entry 12 ");
  EXPECT_EQ(p->Text(15, 10, 31), std::string(31, ' '));  // the rest of the row is blanked
  EXPECT_EQ(p->Text(24, 17, 5), "    8");                // position 4 + 4
  EXPECT_EQ(p->Text(24, 26, 5), "   20");

  // Without Scroll Lock only the highlight moves.
  Navigate(kInventoryList, 20, 4, 4, scan::kDown, false);
  // The cursor goes from row 4 to row 5, which is screen row 15 + 5 = 20. Both ends of the row are
  // checked, so a highlight that covers just the text would fail.
  EXPECT_EQ(p->Attr(20, 2), Bright(6));
  EXPECT_EQ(p->Attr(20, 40), Bright(6));
  // The row left behind must get its normal colours back over the full width.
  EXPECT_EQ(p->Attr(19, 2), Normal(1));
  EXPECT_EQ(p->Attr(19, 40), Normal(1));
  EXPECT_GT(g_linkRedraws, 0);  // the inventory cursor drags the link line
}

TEST_F(ListsTest, RowGeometryAndAttributesOfEveryTarget) {
  struct Case {
    // Text and highlight can start in different columns: the group list writes from 31 but colours
    // from 30.
    int target, firstRow, textCol, highlightFirst, highlightLast, rows;
    uint8_t normal, highlight;
  } cases[] = {
      {kAccountList, 15, 42, 42, 79, 9, Normal(0), Bright(6)},
      {kInventoryList, 15, 2, 2, 40, 9, Normal(1), Bright(6)},
      {kInvoiceList, 3, 2, 2, 64, 11, Normal(2), Bright(6)},
      {kGroupList, 10, 31, 30, 52, 9, Normal(12), Bright(15)},
      {kCheckList, 10, 2, 2, 79, 9, Normal(11), Bright(13)},
  };
  for (const auto& c : cases) {
    // The screen is filled with dots in a colour none of the panels is expected to use, so that a
    // cell drawn outside the panel stands out.
    FillCells(VisibleScreen(), 2000, '.', 0x01);
    // Ninety characters are wider than any of the panels, so each row has to be cut at the panel's
    // right edge.
    SetListSource(c.target, {[](int) { return std::string(90, 'X'); }, [] { return 50; }});
    g_lists.target = c.target;
    g_lists.top[c.target] = 0;
    // With the cursor on the second row, the first shows the normal colour and the second the
    // highlight in one drawing.
    g_lists.cursor[c.target] = 1;
    DrawList();
    MoveHighlight(0);
    int last = c.firstRow + c.rows - 1;
    EXPECT_EQ(p->Char(c.firstRow, c.textCol), 'X') << c.target;
    EXPECT_EQ(p->Char(last, c.highlightLast), 'X') << c.target;
    EXPECT_EQ(p->Char(last + 1, c.textCol), '.') << c.target;
    EXPECT_EQ(p->Char(c.firstRow, c.highlightLast + 1), '.') << c.target;
    // For the group list this column belongs to the highlight but not to the text, so its colour
    // may change while its character stays.
    EXPECT_EQ(p->Char(c.firstRow, c.textCol - 1), '.') << c.target;
    EXPECT_EQ(p->Attr(c.firstRow, c.highlightFirst), c.normal) << c.target;
    EXPECT_EQ(p->Attr(c.firstRow + 1, c.highlightFirst), c.highlight) << c.target;
    EXPECT_EQ(p->Attr(c.firstRow + 1, c.highlightLast), c.highlight) << c.target;
    EXPECT_EQ(p->Attr(c.firstRow + 1, c.highlightLast + 1), 0x01) << c.target;
    EXPECT_EQ(p->Attr(c.firstRow + 1, c.highlightFirst - 1), 0x01) << c.target;
  }
}

TEST_F(ListsTest, EntryCounterOfTheAccountAndInventoryLists) {
  g_highest = 57;
  g_lists.target = kAccountList;
  // The counter shows the position in the whole list, top plus cursor: 40 + 3 = 43, beside the
  // highest position 57. Both are set to the right in five columns.
  g_lists.top[kAccountList] = 40;
  g_lists.cursor[kAccountList] = 3;
  ShowEntryCounter();
  EXPECT_EQ(p->Text(24, 59, 5), "   43");
  EXPECT_EQ(p->Text(24, 68, 5), "   57");
  EXPECT_EQ(p->Attr(24, 59), Reverse(18));
  // Every other target shows the inventory's numbers.
  g_lists.target = kCheckList;
  g_lists.top[kInventoryList] = 2;
  g_lists.cursor[kInventoryList] = 1;
  ShowEntryCounter();
  EXPECT_EQ(p->Text(24, 17, 5), "    3");
  EXPECT_EQ(p->Text(24, 26, 5), "   57");
}

TEST_F(ListsTest, WindowWithItsOwnPositionsIsDrawnFromThem) {
  g_lists.target = kGroupList;
  g_highest = 99;
  // The position is kept in local variables and not in the shared list state, as a window would
  // do. The rows drawn must follow these two.
  int top = 0, cursor = 8;
  g_tk.scanCode = scan::kDown;
  NavigateList(&top, &cursor, 99, 9);
  // The highlight is already in the last of nine rows, so Down scrolls by one and Entry 1 comes to
  // the top row.
  EXPECT_EQ(top, 1);
  EXPECT_EQ(p->Text(10, 31, 7), "Entry 1");
  g_tk.scanCode = scan::kUp;
  NavigateList(&top, &cursor, 99, 9);
  // Up now has room within the panel, so the highlight moves to row 7 and the top stays as it is.
  // On the screen that is row 17, and row 18 returns to its normal colour.
  EXPECT_EQ(cursor, 7);
  EXPECT_EQ(p->Attr(17, 30), Bright(15));
  EXPECT_EQ(p->Attr(18, 30), Normal(12));
}

TEST_F(ListsTest, RecalledBookmarksStayUnderTheHighlight) {
  struct Case {
    const char* what;
    // The cursor is the row before the recall, which is kept where the list allows it. Bookmark 10
    // with cursor 4 gives top 6. Bookmark 19 would need top 17, past the last one of 12, so the
    // highlight moves to row 7 instead.
    int highest, cursor, bookmark;
    int top2, cursor2;
  } cases[] = {
      {"near the end: the last page", 20, 2, 19, 12, 7},
      {"near the start", 20, 6, 3, 0, 3},
      {"in the middle", 20, 4, 10, 6, 4},
      {"a short list", 3, 5, 2, 0, 2},
      {"beyond a list that shrank", 20, 2, 30, 12, 8},
  };
  for (const auto& c : cases) {
    // Clearing the screen for each case keeps rows drawn by the one before from passing the text
    // check.
    FillCells(VisibleScreen(), 2000, ' ', 0x07);
    g_highest = c.highest;
    g_state.side = 1;
    // Bookmarks are kept by side and then by key, counted from zero. Slot 2 therefore belongs to
    // the third key, Alt-F1 + 2, pressed below.
    g_state.inventoryBookmarks[1][2] = int16_t(c.bookmark);
    g_lists.target = kInventoryList;
    g_lists.top[kInventoryList] = 0;
    g_lists.cursor[kInventoryList] = c.cursor;
    MoveHighlight(c.cursor);
    // Set to zero after the highlight has been placed, so that the count comes from the recall
    // alone.
    g_linkRedraws = 0;
    g_tk.scanCode = scan::kAltF1 + 2;
    StoreOrRecallInventoryBookmark();
    EXPECT_EQ(g_lists.top[kInventoryList], c.top2) << c.what;
    EXPECT_EQ(g_lists.cursor[kInventoryList], c.cursor2) << c.what;
    EXPECT_EQ(p->Text(15 + c.cursor2, 2, 9), (RowText(c.top2 + c.cursor2) + "   ").substr(0, 9)) << c.what;
    EXPECT_EQ(p->Attr(15 + c.cursor2, 2), Bright(6)) << c.what;
    EXPECT_GT(g_linkRedraws, 0) << c.what;
  }
  // Ctrl-F10 stores the current position of the current side only.
  g_lists.top[kInventoryList] = 5;
  g_lists.cursor[kInventoryList] = 3;
  g_tk.scanCode = scan::kCtrlF10;
  StoreOrRecallInventoryBookmark();
  // Position 5 + 3 = 8 goes to the tenth slot of side 1, and the same slot of side 0 keeps its
  // zero.
  EXPECT_EQ(g_state.inventoryBookmarks[1][9], 8);
  EXPECT_EQ(g_state.inventoryBookmarks[0][9], 0);
}

TEST_F(ListsTest, SuppressedFittingLeavesTheViewOnce) {
  g_lists.target = kInvoiceList;
  int top = 30, cursor = 4;
  // The flag holds for one call. The first leaves a view that doesn't fit an empty list as it is
  // and uses the flag up; the second, with the same arguments, fits it to 0 and 0.
  g_suppressFitting = true;
  FitRecalledPosition(&top, &cursor, -1, 11);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(cursor, 4);
  FitRecalledPosition(&top, &cursor, -1, 11);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(cursor, 0);
}

TEST_F(ListsTest, PagesAddressEntriesFromMinusOne) {
  g_print.lineWidth = 80;
  // GrowList takes no argument and adds a page to the list of the current panel, so the panel is
  // chosen first.
  g_main.currentPanel = kInventoryPanel;
  ListPages& pages = InventoryPages();
  EXPECT_EQ(pages.lastPage(), -1);
  EXPECT_EQ(pages.capacity(), 0);
  EXPECT_FALSE(pages.Holds(-1));
  ASSERT_TRUE(GrowList());
  ASSERT_TRUE(GrowList());
  EXPECT_EQ(pages.lastPage(), 1);
  // Capacity grows by ten a page, while the addresses reach a little further: with two pages,
  // entries -1 to 21 can be used.
  EXPECT_EQ(pages.capacity(), 20);
  EXPECT_TRUE(pages.Holds(21));
  EXPECT_FALSE(pages.Holds(22));
  EXPECT_THROW(pages.Entry(22), std::out_of_range);
  // Entry -1 in slot 0 of page 0, entry 10 in its last slot, entry 11 in
  // slot 1 of page 1: all distinct 42-byte slots.
  for (int k = -1; k <= 21; ++k) std::memset(pages.Entry(k), k + 1, kListSlotBytes);
  // All slots are filled before the first is checked. If two overlapped, the later fill would have
  // changed the first or last byte of the earlier one.
  for (int k = -1; k <= 21; ++k) {
    EXPECT_EQ(pages.Entry(k)[0], uint8_t(k + 1)) << k;
    EXPECT_EQ(pages.Entry(k)[kListSlotBytes - 1], uint8_t(k + 1)) << k;
  }
  EXPECT_EQ(pages.Entry(10) - pages.Entry(-1), 11 * kListSlotBytes);
  EXPECT_EQ(AccountPages(0).lastPage(), -1);
  EXPECT_TRUE(pages.ReleaseLastPage());
  EXPECT_FALSE(pages.ReleaseLastPage());  // the first page stays
  EXPECT_EQ(pages.capacity(), 10);
}

TEST_F(ListsTest, GrowListStopsAtTwentySixPagesWithMessage12) {
  g_print.lineWidth = 80;
  g_main.currentPanel = kAccountPanel;
  // Each side has its own account pages, so the growth must show on side 1 and leave side 0
  // without a page.
  g_state.side = 1;
  for (int i = 0; i < kListMaxPages; ++i) ASSERT_TRUE(GrowList()) << i;
  EXPECT_EQ(AccountPages(1).capacity(), 260);
  EXPECT_EQ(AccountPages(0).pageCount(), 0);
  // With no key queued, waiting for one ends the script by an exception, which leaves the message
  // on the screen to be read. The second attempt gets its Enter and returns.
  EXPECT_THROW(GrowList(), platform::ScriptEnded);  // the message waits for a key
  EXPECT_TRUE(p->Shows("Insufficient File Room - Press any key"));
  p->Press("Enter");
  // Cleared first, so that the 1 found afterwards was set by this refusal.
  g_tk.errorFlag = 0;
  EXPECT_FALSE(GrowList());
  EXPECT_EQ(g_tk.errorFlag, 1);
  EXPECT_EQ(AccountPages(1).pageCount(), 26);
}

TEST_F(ListsTest, GrowListWithoutMemoryShowsMessage24) {
  g_print.lineWidth = 80;
  g_main.currentPanel = kInventoryPanel;
  ASSERT_TRUE(GrowList());
  // The number is how many more requests succeed before they fail: 0 refuses the next one, and -1
  // turns the failures off.
  FailMemoryRequestsAfter(0);
  EXPECT_THROW(GrowList(), platform::ScriptEnded);
  EXPECT_TRUE(p->Shows("Insufficient Memory - Press any key"));
  p->Press("Enter");
  EXPECT_FALSE(GrowList());
  EXPECT_EQ(g_tk.errorFlag, 1);
  EXPECT_EQ(InventoryPages().capacity(), 10);
  FailMemoryRequestsAfter(-1);
  EXPECT_TRUE(GrowList());
  // A growth that succeeds also clears the error left by the refused one.
  EXPECT_EQ(g_tk.errorFlag, 0);
}

TEST_F(ListsTest, FailuresBeforeTheMainScreenEndTheProgram) {
  // The print line width is 0 until the main screen has been shown.
  g_main.currentPanel = kInventoryPanel;
  // One request is let through so that the first page can be made. The next growth fails and, as
  // the line width was not set, ends the program instead of returning false.
  FailMemoryRequestsAfter(1);
  ASSERT_TRUE(GrowList());
  p->Press("Enter");
  EXPECT_THROW(GrowList(), ProgramExit);
  p->Press("Enter");
  EXPECT_THROW(EnsureFreeMemory(), ProgramExit);
  EXPECT_FALSE(dir.Exists("VMA.ENV"));  // nothing saved from a start that failed

  FailMemoryRequestsAfter(-1);
  // With memory available again the check must return without a message, since no key is queued to
  // answer one.
  EnsureFreeMemory();
  auto index = AllocateKeyIndex();
  ASSERT_TRUE(index);
  // A new index starts with -1 in all its slots; zero would not do as a mark for empty, because it
  // is a valid list position.
  for (int16_t slot : *index) ASSERT_EQ(slot, -1);
}

TEST_F(ListsTest, IdCodeIsUpperCasedAndPaddedToTen) {
  struct Case {
    std::string typed;
    std::string code;
    bool empty;
  } cases[] = {
      {"ab-1", "AB-1      ", false},
      {"", "          ", true},
      {"abcdefghij", "ABCDEFGHIJ", false},
  };
  for (const auto& c : cases) {
    // The ten columns are blanked for each case, so nothing shown by the case before remains in
    // the field.
    FillRow(5, 20, 10, ' ', 0x07);
    p->Type(c.typed);
    p->Press("Enter");
    EnterIdCode(5, 20);
    EXPECT_EQ(g_tk.workString, c.code) << c.typed;
    // An empty entry is padded to ten blanks like any other code, so the flag is what tells that
    // nothing was typed. Enter still counts as accepted.
    EXPECT_EQ(g_idCode.empty, c.empty) << c.typed;
    EXPECT_EQ(g_tk.exitCode, kExitAccepted);
  }
}

}  // namespace
}  // namespace vma
