// The manual viewer: reads VMAMAN.TXT line by line and shows it in a text
// window of rows 1-23 that scrolls, stopping every 20 lines for a key, or
// prints it with a footer on every page. The first character of a line may
// be a mark: "*" waits for a key (ends the printout), "$" is an empty line
// (a page end on paper).
#include "manual/manual_viewer.h"

#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "storage/disk.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

ManualState g_manual;

void ResetManualState() { g_manual = ManualState{}; }

namespace {

constexpr uint8_t kNormalAttr = 0x07;
constexpr uint8_t kHighlightAttr = 0x0F;
constexpr int kWindowBottom = 23;
// The text buffer the manual is read through.
constexpr size_t kTextBuffer = 58000;
constexpr uint8_t kEndOfText = 0x1A;  // Ctrl-Z ends a DOS text file

uint8_t* Screen() { return platform::P().VideoMemory(); }

// The manual file, read line by line; a line end is CR LF, LF or CR.
class ManualFile {
 public:
  bool Open() { return platform::P().disk().OpenRead(kManualFile, &file_) == platform::kIoOk; }
  void Close() { file_.Close(); }

  // False at the end of the file. Keeps the first 90 characters of a line.
  bool ReadLine(std::string* line) {
    line->clear();
    int ch = Next();
    if (ch < 0) return false;
    while (ch >= 0 && ch != '\n' && ch != '\r') {
      if (line->size() < size_t(kManualLineLength)) line->push_back(char(ch));
      ch = Next();
    }
    if (ch == '\r' && Peek() == '\n') Next();
    return true;
  }

 private:
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return buffer_[pos_];
  }
  int Next() {
    int ch = Peek();
    if (ch >= 0) ++pos_;
    return ch;
  }
  // A read error ends the text like the end of the file.
  bool Fill() {
    if (ended_) return false;
    size_t got = 0;
    if (file_.Read(buffer_.data(), buffer_.size(), &got) != platform::kIoOk || got == 0) {
      ended_ = true;
      return false;
    }
    pos_ = 0;
    end_ = got;
    const void* stop = std::memchr(buffer_.data(), kEndOfText, got);
    if (stop) {
      end_ = size_t(static_cast<const uint8_t*>(stop) - buffer_.data());
      ended_ = true;
    }
    return end_ > 0;
  }

  platform::DosFile file_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kTextBuffer);
  size_t pos_ = 0, end_ = 0;
  bool ended_ = false;
};

void ClearScreen() { FillRow(1, 1, 2000, ' ', kNormalAttr); }

void ScrollUp(int bottomRow) {
  std::memmove(Screen(), Screen() + kRowBytes, size_t(bottomRow - 1) * kRowBytes);
  FillRow(bottomRow, 1, 80, ' ', kNormalAttr);
}

// Ordinary output at the cursor, as DOS writes it: characters only, the
// screen scrolls at its last row.
void WriteOrdinaryLine(const std::string& text) {
  auto& p = platform::P();
  int row = p.CursorRow(), col = p.CursorCol();
  auto newLine = [&row, &col] {
    col = 1;
    if (row >= 25) {
      ScrollUp(25);
    } else {
      ++row;
    }
  };
  for (unsigned char ch : text) {
    if (col > 80) newLine();
    Screen()[CellOffset(row, col)] = ch;
    ++col;
  }
  newLine();
  p.SetCursorPos(row, col);
  g_manual.consoleText += text + "\n";
}

// The text window of rows 1-23: a line goes at the window's cursor, a line
// too long for the row goes on in the next one, and the window scrolls.
void WindowNewLine() {
  g_manual.windowCol = 1;
  if (g_manual.windowRow >= kWindowBottom) {
    ScrollUp(kWindowBottom);
  } else {
    ++g_manual.windowRow;
  }
}

void WindowWriteLine(const std::string& text) {
  for (unsigned char ch : text) {
    if (g_manual.windowCol > 80) WindowNewLine();
    FillRow(g_manual.windowRow, g_manual.windowCol, 1, ch, kNormalAttr);
    ++g_manual.windowCol;
  }
  WindowNewLine();
}

// S or P; false for Esc. Any other key beeps.
bool ChooseOutput() {
  for (;;) {
    platform::Key key = ManualReadKey();
    int ch = std::toupper(key.ch);
    if (key.ch != 0) {
      if (ch == kEsc) return false;
      if (ch == 'S' || ch == 'P') {
        g_manual.toPrinter = ch == 'P';
        return true;
      }
    }
    Beep(true);
  }
}

// The wait at the end of a screen page; false when Esc ends the viewer.
bool WaitForPage() {
  platform::Key key = ManualReadKey();
  g_manual.lineCount = 0;
  return key.ch != kEsc;
}

void StartOutput() {
  g_manual.lineCount = 0;
  g_manual.pageNumber = 0;
  if (g_manual.toPrinter) {
    DrawWindow(9, 27, 17, 54, g_manual.boxAttr, g_manual.messageAttr);
    PutText(13, 37, "Printing");
    platform::P().Present();
    ManualStartPrintJob();
    return;
  }
  ClearScreen();
  PutText(25, 25, "ESC = Exit  -  Enter = Next Page");
  FillAttr(25, 25, 3, kHighlightAttr);
  FillAttr(25, 40, 5, kHighlightAttr);
  g_manual.windowRow = 1;
  g_manual.windowCol = 1;
}

void ShowLines(ManualFile& file) {
  const bool printer = g_manual.toPrinter;
  std::string line;
  while (file.ReadLine(&line)) {
    if (!line.empty() && line[0] == '*') {
      if (printer || !WaitForPage()) return;
      continue;
    }
    if (!line.empty() && line[0] == '$') {
      if (printer) {
        ManualPageFooter();
        ManualEmptyLines(4);
        g_manual.lineCount = 4;
        continue;
      }
      line.clear();
    }
    if (printer) {
      ManualBlanks(5);
      ManualPrintLine(PrinterArrows(line));
      if (g_manual.abortFlag) return;
    } else {
      WindowWriteLine("   " + ScreenArrows(line));
    }
    ++g_manual.lineCount;
    if (!printer && g_manual.lineCount >= kManualScreenPage && !WaitForPage()) return;
  }
}

// Arrow bytes 193-196: up, down, right, left.
int ArrowIndex(unsigned char ch) { return ch >= 193 && ch <= 196 ? ch - 193 : -1; }

}  // namespace

platform::Key ManualReadKey() {
  auto& p = platform::P();
  while (!p.KeyWaiting()) {
    // Asked to end (a hang-up, a shutdown): as Esc, which ends the viewer.
    if (p.EndRequested()) return platform::Key{kEsc, 0};
    p.Present();
    p.WaitForKeyOrTick();
  }
  return p.ReadKey();
}

std::string ScreenArrows(const std::string& line) {
  static const char kScreenArrow[4] = {24, 25, 26, 27};
  std::string out = line;
  for (char& ch : out) {
    int i = ArrowIndex(static_cast<unsigned char>(ch));
    if (i >= 0) ch = kScreenArrow[i];
  }
  return out;
}

std::string PrinterArrows(const std::string& line) {
  static const char* const kOverstrike[4] = {"|\b^", "|\bv", "-\b>", "-\b<"};
  std::string out;
  for (unsigned char ch : line) {
    int i = ArrowIndex(ch);
    if (i >= 0) {
      out += kOverstrike[i];
    } else {
      out.push_back(char(ch));
    }
  }
  if (out.size() > size_t(kManualLineLength)) out.resize(kManualLineLength);
  return out;
}

void ShowManual() {
  auto& p = platform::P();
  g_scr.drawTarget = p.VideoMemory();
  g_tk.exitCode = 0;  // the boxes carry their Esc marker
  std::array<uint8_t, kScreenSize> savedScreen;
  std::memcpy(savedScreen.data(), Screen(), kScreenSize);
  const int savedRow = p.CursorRow();
  const bool monochrome = (p.VideoMode() & 7) == 7;
  g_manual.boxAttr = monochrome ? 0x8F : 0x8E;
  g_manual.messageAttr = monochrome ? 0x70 : 0x4F;

  ManualFile file;
  if (!file.Open()) {
    // The screen is left as it is, with the notice on it.
    WriteOrdinaryLine(kManualNotFound);
    Beep(true);
    g_manual.exitCode = 1;
    p.Present();
    return;
  }

  p.SetCursorVisible(false);
  ClearScreen();
  PutText(13, 28, "P = Printer  -  S = Screen");
  FillAttr(13, 28, 1, kHighlightAttr);
  FillAttr(13, 44, 1, kHighlightAttr);
  if (ChooseOutput()) {
    StartOutput();
    ShowLines(file);
    if (g_manual.toPrinter) {
      ManualPageFooter();
      ManualEndPrintJob();
    } else {
      ClearScreen();
    }
  }
  file.Close();

  p.SetCursorPos(savedRow, 1);
  std::memcpy(Screen(), savedScreen.data(), kScreenSize);
  // The cursor shape the program started with is the visible cursor.
  p.SetCursorVisible(true);
  p.Present();
}

int RunManual() {
  ResetManualState();
  ShowManual();
  return g_manual.exitCode;
}

}  // namespace vma
