// setup's field editor and its editing help window. Keys come from setup's
// own key reader, so the lock indicators stay live while a field is edited.
#include "setup/setup_editor.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "setup/setup_program.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::setup {

namespace {

constexpr uint8_t kFiller = 0xFA;
constexpr int kCtrlR = 18, kCtrlT = 20, kCtrlY = 25;
constexpr int kHelpTop = 10, kHelpBottom = 20, kHelpWidth = 18;

struct EditingHelpLine {
  const char* text;
  int keyCells;
};

constexpr EditingHelpLine kHelpLines[9] = {
    {"Tab  Prev Field", 4}, {"\x1a    Next Char", 4}, {"\x1b    Prev Char", 4},
    {"Home 1st  Char", 4},  {"End  Last Char", 4},   {"DEL  Dele Char", 4},
    {"Ctrl-Y Dele Ln", 6},  {"Ctrl-Restore Ln", 6},  {"Ctrl-Truncate", 6},
};

struct HelpState {
  bool up = false;
  int left = 0;
  std::array<uint8_t, (kHelpBottom - kHelpTop + 1) * kHelpWidth * 2> saved{};
};

HelpState g_help;

bool IsBlankOrFiller(char c) { return c == ' ' || uint8_t(c) == kFiller; }

std::string FieldText(int row, int col, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) text.push_back(char(CharAt(row, col + i)));
  while (!text.empty() && IsBlankOrFiller(text.back())) text.pop_back();
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

bool InsertOn() { return (platform::P().ShiftFlags() & platform::kInsertBit) != 0; }

}  // namespace

void SetupBeep() { Beep(true); }

void ShowSetupEditingHelp(int cursorColumn) {
  const SetupColours& c = g_setup.colours;
  // The window stands right of the cursor unless its text would pass
  // column 50; then it moves to the left of the cursor.
  int left = cursorColumn + 9;
  if (left + 2 > 50) left = cursorColumn - 26;
  g_help.left = left;
  SaveStrips(g_help.saved.data(), kHelpTop, kHelpBottom, left, kHelpWidth);
  DrawWindow(kHelpTop, left, kHelpBottom, left + kHelpWidth - 1, c.helpFill, c.helpFrame);
  PutAttrText(kHelpTop, left + 2, c.helpTitle, " Editing Help ");
  for (int i = 0; i < 9; ++i) {
    PutText(kHelpTop + 1 + i, left + 2, kHelpLines[i].text);
    FillAttr(kHelpTop + 1 + i, left + 2, kHelpLines[i].keyCells, c.helpKeys);
  }
  g_help.up = true;
}

void HideSetupEditingHelp() {
  if (!g_help.up) return;
  RestoreStrips(g_help.saved.data(), kHelpTop, kHelpBottom, g_help.left, kHelpWidth);
  g_help.up = false;
}

void SetupEditField(int row, int col, int width) {
  SetCursor(true);
  g_help.up = false;
  std::string text = FieldText(row, col, width);
  std::string restore = text;  // what Ctrl-R puts back
  int pos = 0;
  for (;;) {
    const int length = int(text.size());
    // While the help is up the field cannot change; drawing it could write
    // into the help window.
    if (!g_help.up) {
      PutText(row, col, text + std::string(size_t(width > length ? width - length : 0), char(kFiller)));
    }
    GotoXY(row, col + pos);
    ReadSetupKey();
    const bool extended = g_tk.rawChar == 0;
    const int key = extended ? g_tk.scanCode : g_tk.rawChar;
    if (g_help.up) {
      if (extended && key == scan::kF1) continue;
      HideSetupEditingHelp();
      if (!extended && key == kEsc) continue;
    }
    int exit = -1;
    if (!extended) {
      if (key >= 0x20 && key <= 0x7D) {
        char ch = char(key);
        if (g_setup.upperCase) ch = char(std::toupper(uint8_t(ch)));
        if (InsertOn() || pos >= length) {
          text.insert(size_t(pos), 1, ch);
        } else {
          text[size_t(pos)] = ch;
        }
        if (int(text.size()) > width) text.pop_back();
        if (pos < width - 1) ++pos;
      } else if (key == kEnter) {
        exit = kExitAccepted;
      } else if (key == kTab) {
        exit = kExitPrevious;
      } else if (key == kEsc) {
        g_tk.exitCode = kExitEsc;
        SetCursor(false);
        return;
      } else if (key == kBackspace) {
        if (pos > 0) {
          --pos;
          if (pos < length) text.erase(size_t(pos), 1);
        }
      } else if (key == kCtrlY) {
        restore = text;
        text.clear();
        pos = 0;
      } else if (key == kCtrlR) {
        text = restore.substr(0, size_t(width));
        pos = 0;
      } else if (key == kCtrlT) {
        if (pos < length) text.resize(size_t(pos));
      } else {
        SetupBeep();
      }
    } else {
      switch (key) {
        case scan::kDown: exit = kExitAccepted; break;
        case scan::kUp: exit = kExitPrevious; break;
        case scan::kF2: exit = kExitF2; break;
        case scan::kF3: exit = kExitSave; break;
        case scan::kF1: ShowSetupEditingHelp(col + pos); break;
        case scan::kHome: pos = 0; break;
        case scan::kEnd: pos = length < width ? length : width - 1; break;
        case scan::kLeft:
          if (pos > 0) --pos;
          break;
        case scan::kRight:
          if (pos < length && pos < width - 1) ++pos;
          break;
        case scan::kDelete:
          if (pos < length) text.erase(size_t(pos), 1);
          break;
        default: SetupBeep(); break;
      }
    }
    if (exit >= 0) {
      g_tk.exitCode = exit;
      g_tk.workString = text;
      SetCursor(false);
      return;
    }
  }
}

}  // namespace vma::setup
