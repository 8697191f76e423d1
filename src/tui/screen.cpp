// Screen primitives, save areas and colour tables.
#include "tui/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "tui/help_bars.h"
#include "tui/toolkit_state.h"

namespace vma {

// Text is drawn straight into an 80 by 25 buffer of character and attribute byte pairs, addressed
// by row and column from 1. Most routines go through drawTarget, which points at the visible
// screen or at mainCopy, so the same drawing code can update the main screen's copy behind an open
// window. SetUpScreen sets that target and has to run first; ChooseColours comes after it, as it
// reads the adapter kind found there. Windows are saved, drawn and restored in that order, and
// each save area holds one picture, so a second save before the restore overwrites the first.
ScreenState g_scr;

namespace {

constexpr ColourTables kColourValues = {
    {0x07, 0x03, 0x03, 0x0F, 0x0F, 0x0F, 0x05, 0x1B, 0x57, 0x24, 0x60, 0x70, 0x70, 0x6F, 0x57},
    {0x4F, 0x57, 0x34, 0x4F, 0x1F, 0x5B, 0x5F, 0x71, 0x4F, 0x07, 0x21, 0x6F, 0x6F, 0x0E, 0x0E,
     0x3F, 0x0E, 0x70, 0x5E},
    {0x20, 0x02, 0x0E, 0x1F, 0x1E, 0x21, 0x0E, 0x5E, 0x5E, 0x21, 0x60, 0x6F, 0x6F, 0x3F, 0x7F,
     0x6F, 0x60, 0x6E, 0x5E, 0x5E, 0x0E},
    {0x8E, 0x8A, 0xAA},
};

constexpr char kEscMarker[] = "\x10 ESCape \x11";

// Does no range check and needs drawTarget set, so callers test InScreen first or pass fixed
// positions.
uint8_t* Cell(int row, int col) { return g_scr.drawTarget + CellOffset(row, col); }

bool InScreen(int row, int col) { return row >= 1 && row <= 25 && col >= 1 && col <= 80; }

}  // namespace

uint8_t* VisibleScreen() { return platform::P().VideoMemory(); }

void SetUpScreen() {
  auto& p = platform::P();
  g_scr.leaveRow = std::min(25, p.CursorRow() + 1);
  g_scr.monochrome = (p.VideoMode() & 7) == 7;
  g_scr.drawTarget = VisibleScreen();
  // Must be taken before the first drawing, or RestoreDosScreen would bring back the program's own
  // picture.
  std::memcpy(g_scr.dosSave.data(), VisibleScreen(), kScreenSize);
  p.SerialInit();
}

void ChooseColours(bool colourMonitor) {
  g_scr.colours.normal.fill(0x07);
  g_scr.colours.reverse.fill(0x70);
  g_scr.colours.bright.fill(0x0F);
  g_scr.colours.blinking.fill(0x8F);
  if (colourMonitor && !g_scr.monochrome) g_scr.colours = kColourValues;
}

void DrawToMainCopy() { g_scr.drawTarget = g_scr.mainCopy.data(); }
void DrawToScreen() { g_scr.drawTarget = VisibleScreen(); }

// Writes characters only and leaves the attributes already there. Text past column 80 goes on in
// the next row: "abc" at column 79 puts "c" in column 1 below. It stops after 80 characters or at
// the end of row 25.
void PutText(int row, int col, const std::string& text) {
  size_t n = std::min<size_t>(text.size(), 80);
  for (size_t i = 0; i < n; ++i) {
    int c = col + int(i);
    int r = row + (c - 1) / 80;
    c = (c - 1) % 80 + 1;
    if (!InScreen(r, c)) return;
    *Cell(r, c) = uint8_t(text[i]);
  }
}

void FillAttr(int row, int col, int count, uint8_t attr) {
  int start = CellOffset(row, col);
  for (int i = 0; i < count; ++i) {
    int offset = start + i * kCellBytes;
    if (offset < 0 || offset >= kScreenSize) return;
    g_scr.drawTarget[offset + 1] = attr;
  }
}

void PutAttrText(int row, int col, uint8_t attr, const std::string& text) {
  FillAttr(row, col, int(std::min<size_t>(text.size(), 80)), attr);
  PutText(row, col, text);
}

void FillCells(uint8_t* address, int count, uint8_t ch, uint8_t attr) {
  for (int i = 0; i < count; ++i) {
    address[i * 2] = ch;
    address[i * 2 + 1] = attr;
  }
}

void FillRow(int row, int col, int count, uint8_t ch, uint8_t attr) {
  if (!InScreen(row, col)) return;
  // The count is clipped at the end of the buffer, not of the row: from (25, 1) the offset is
  // 3840, which leaves room for 80 cells.
  int limit = (kScreenSize - CellOffset(row, col)) / kCellBytes;
  FillCells(Cell(row, col), std::min(count, limit), ch, attr);
}

// The kExitNoEscMarker preset is used up here, so it holds for one window. A fill of 0 keeps what
// is inside the frame, and a frame of 0 draws neither border nor marker.
void DrawWindow(int top, int left, int bottom, int right, uint8_t fill, uint8_t frame) {
  bool marker = g_tk.exitCode != kExitNoEscMarker;
  if (!marker) g_tk.exitCode = 0;
  if (fill != 0) {
    for (int r = top + 1; r <= bottom - 1; ++r) FillRow(r, left + 1, right - left - 1, ' ', fill);
  }
  if (frame == 0) return;
  for (int c = left + 1; c <= right - 1; ++c) {
    FillRow(top, c, 1, 0xC4, frame);
    FillRow(bottom, c, 1, 0xC4, frame);
  }
  for (int r = top + 1; r <= bottom - 1; ++r) {
    FillRow(r, left, 1, 0xB3, frame);
    FillRow(r, right, 1, 0xB3, frame);
  }
  FillRow(top, left, 1, 0xDA, frame);
  FillRow(top, right, 1, 0xBF, frame);
  FillRow(bottom, left, 1, 0xC0, frame);
  FillRow(bottom, right, 1, 0xD9, frame);
  // The 10 characters take on the frame's attribute. For columns 15 to 66 they start at 81 / 2 - 4
  // = 36.
  if (marker) PutText(bottom, (left + right) / 2 - 4, kEscMarker);
}

void SetCursor(bool normal) {
  g_scr.cursorNormal = normal;
  platform::P().SetCursorVisible(normal);
}

void GotoXY(int row, int col) { platform::P().SetCursorPos(row, col); }

// A cell beyond the buffer (a field running past row 25, column 80) reads
// as a blank.
uint8_t CharAt(int row, int col) {
  int offset = CellOffset(row, col);
  return offset >= 0 && offset < kScreenSize ? g_scr.drawTarget[offset] : uint8_t(' ');
}
uint8_t AttrAt(int row, int col) {
  int offset = CellOffset(row, col);
  return offset >= 0 && offset < kScreenSize ? g_scr.drawTarget[offset + 1] : uint8_t(0);
}

void SaveStrips(uint8_t* buffer, int top, int bottom, int col, int count) {
  for (int r = top; r <= bottom; ++r) {
    std::memcpy(buffer, Cell(r, col), size_t(count) * kCellBytes);
    buffer += count * kCellBytes;
  }
}

void RestoreStrips(const uint8_t* buffer, int top, int bottom, int col, int count) {
  for (int r = top; r <= bottom; ++r) {
    std::memcpy(Cell(r, col), buffer, size_t(count) * kCellBytes);
    buffer += count * kCellBytes;
  }
}

namespace {

void CopyRows(uint8_t* to, const uint8_t* from, int firstRow, int lastRow) {
  // While drawing goes to the main copy, source and target are the same buffer, which memcpy must
  // not be given.
  if (to == from) return;
  int start = CellOffset(firstRow, 1);
  std::memcpy(to + start, from + start, size_t(lastRow - firstRow + 1) * kRowBytes);
}

void DrawStatusLine() {
  if (g_hooks.drawStatusLine) g_hooks.drawStatusLine();
  g_tk.dialogMode = false;
}

}  // namespace

void SaveMainScreen() { CopyRows(g_scr.mainCopy.data(), g_scr.drawTarget, 2, 24); }
void RestoreMainScreen() { CopyRows(g_scr.drawTarget, g_scr.mainCopy.data(), 2, 24); }

void RestoreKeyBar() {
  DrawStatusLine();
  CopyRows(g_scr.drawTarget, g_scr.mainCopy.data(), 25, 25);
}

void RestoreWholeMainScreen() {
  uint8_t* screen = g_scr.drawTarget;
  if (screen != g_scr.mainCopy.data()) {
    // Row 1 is otherwise left to the status line hook; these nine cells, columns 37 to 45, come
    // from the copy.
    std::memcpy(screen + CellOffset(1, 37), g_scr.mainCopy.data() + CellOffset(1, 37), 9 * kCellBytes);
  }
  RestoreKeyBar();
  CopyRows(screen, g_scr.mainCopy.data(), 2, 24);
  if (g_hooks.afterWholeMainScreen) g_hooks.afterWholeMainScreen();
}

// The strips match the centre window: rows 10 to 16 and 32 cells from column 25 make 7 * 64 bytes.
void SaveCentreArea() {
  SaveStrips(g_scr.centreArea.data(), 10, 16, 25, 32);
  std::memcpy(g_scr.centreKeyBar.data(), Cell(25, 1), kRowBytes);
}

void RestoreCentreArea() {
  RestoreStrips(g_scr.centreArea.data(), 10, 16, 25, 32);
  std::memcpy(Cell(25, 1), g_scr.centreKeyBar.data(), kRowBytes);
  // Also ends dialog mode, whatever it was before the window opened.
  DrawStatusLine();
}

void DrawCentreWindow() { DrawWindow(10, 25, 16, 56, Reverse(4), Reverse(4)); }

void OpenCentreWindow() {
  SaveCentreArea();
  DrawCentreWindow();
  ShowOneKeyHelpBar();
}

void CloseCentreWindow() { RestoreCentreArea(); }

void SaveMessageArea() {
  // One run of 800 bytes, not strips: it goes from (11, 15) to (16, 14) and so covers the box at
  // rows 11-15, columns 15-66.
  std::memcpy(g_scr.messageArea.data(), Cell(11, 15), g_scr.messageArea.size());
  std::memcpy(g_scr.messageKeyBar.data(), Cell(25, 1), kRowBytes);
  // Comes after the key bar is saved, because it wipes row 25. It also clears parts of row 1,
  // which RestoreMessageArea does not bring back; the caller redraws the status line for that.
  BlankBars();
}

void RestoreMessageArea() {
  std::memcpy(Cell(11, 15), g_scr.messageArea.data(), g_scr.messageArea.size());
  std::memcpy(Cell(25, 1), g_scr.messageKeyBar.data(), kRowBytes);
}

void ClearKeyBar() {
  FillRow(25, 1, 80, ' ', Normal(4));
  if (g_tk.dialogMode) {
    for (int c = 1; c <= 5; ++c) *Cell(1, c) = ' ';
    FillRow(1, 49, 24, ' ', Normal(4));
  }
}

void BlankBars() {
  // Set first, since ClearKeyBar clears its parts of row 1 only in dialog mode.
  g_tk.dialogMode = true;
  ClearKeyBar();
}

void RestoreDosScreen() { std::memcpy(VisibleScreen(), g_scr.dosSave.data(), kScreenSize); }

void ResetScreenState() { g_scr = ScreenState{}; }

}  // namespace vma
