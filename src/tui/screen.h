// Direct screen output: the draw target, the main-screen copy, the save
// areas, windows, the cursor and the colour tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vma {

inline constexpr int kCellBytes = 2;
inline constexpr int kRowBytes = 160;
inline constexpr int kScreenSize = 4000;

// Byte offset of a cell (1-based row and column).
constexpr int CellOffset(int row, int col) { return (row - 1) * kRowBytes + (col - 1) * kCellBytes; }

// Colour tables: the attribute of every screen element.
struct ColourTables {
  std::array<uint8_t, 15> normal{};
  std::array<uint8_t, 19> reverse{};
  std::array<uint8_t, 21> bright{};
  std::array<uint8_t, 3> blinking{};
};

struct ScreenState {
  uint8_t* drawTarget = nullptr;
  std::array<uint8_t, kScreenSize> mainCopy{};
  std::array<uint8_t, kScreenSize> dosSave{};
  bool monochrome = false;
  bool cursorNormal = false;
  int leaveRow = 1;  // where the cursor is left at the end
  ColourTables colours;
  // Save areas.
  std::array<uint8_t, 800> messageArea{};
  std::array<uint8_t, kRowBytes> messageKeyBar{};
  std::array<uint8_t, 7 * 64> centreArea{};
  std::array<uint8_t, kRowBytes> centreKeyBar{};
  std::array<uint8_t, 11 * 36> editHelpArea{};
};

extern ScreenState g_scr;

inline uint8_t Normal(int i) { return g_scr.colours.normal[i]; }
inline uint8_t Reverse(int i) { return g_scr.colours.reverse[i]; }
inline uint8_t Bright(int i) { return g_scr.colours.bright[i]; }
inline uint8_t Blinking(int i) { return g_scr.colours.blinking[i]; }

// Adapter set-up: the visible screen, cursor shapes, DOS screen save,
// serial port.
void SetUpScreen();
// Monochrome values, then the colour values for a colour monitor on a
// colour adapter.
void ChooseColours(bool colourMonitor);

uint8_t* VisibleScreen();
void DrawToMainCopy();
void DrawToScreen();

void PutText(int row, int col, const std::string& text);
void FillAttr(int row, int col, int count, uint8_t attr);
void PutAttrText(int row, int col, uint8_t attr, const std::string& text);
void FillCells(uint8_t* address, int count, uint8_t ch, uint8_t attr);
// Fills count cells from (row, col) of the draw target.
void FillRow(int row, int col, int count, uint8_t ch, uint8_t attr);
void DrawWindow(int top, int left, int bottom, int right, uint8_t fill, uint8_t frame);
void SetCursor(bool normal);
void GotoXY(int row, int col);

// The character or attribute of a cell of the draw target.
uint8_t CharAt(int row, int col);
uint8_t AttrAt(int row, int col);

void SaveMainScreen();
void RestoreMainScreen();
void RestoreKeyBar();
void RestoreWholeMainScreen();
void SaveCentreArea();
void RestoreCentreArea();
void DrawCentreWindow();
void OpenCentreWindow();
void CloseCentreWindow();
void SaveMessageArea();
void RestoreMessageArea();
void ClearKeyBar();
void BlankBars();
// Copies the DOS screen save back (end of the run).
void RestoreDosScreen();

// Saves or restores strips of the draw target: rows top..bottom, count
// cells from col, into or from a buffer of (bottom-top+1)*count*2 bytes.
void SaveStrips(uint8_t* buffer, int top, int bottom, int col, int count);
void RestoreStrips(const uint8_t* buffer, int top, int bottom, int col, int count);

void ResetScreenState();

}  // namespace vma
