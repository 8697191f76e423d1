// The field editor: one line of text edited in place on the draw target,
// its editing help window, and the integer and amount fields that ask again
// until what was typed is acceptable.
#include "tui/field_editor.h"

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/platform.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// One shared state serves both EditField and setup's use of EditFieldWith. An edit refills its
// buffers when it starts, so startText describes the latest field only until the next edit begins.
EditorState g_editor;

namespace {

// SetWork cuts longer text to this many characters.
constexpr size_t kWorkCapacity = 160;

constexpr int kCtrlR = 18, kCtrlT = 20, kCtrlY = 25;

struct HelpLine {
  const char* text;
  // The number of leading cells that ShowEditingHelp recolours as the key name.
  int keyCells;
};

// Nine entries fill rows 8 to 16, between the frame rows 7 and 17; another entry needs a taller
// window, save area and loop count.
constexpr HelpLine kEditingHelp[9] = {
    {"Tab  Prev Field", 4}, {"\x1a    Next Char", 4}, {"\x1b    Prev Char", 4},
    {"Home 1st  Char", 4},  {"End  Last Char", 4},   {"DEL  Dele Char", 4},
    {"Ctrl-Y Dele Ln", 6},  {"Ctrl-Restore Ln", 6},  {"Ctrl-Truncate", 6},
};

// The cast matters where char is signed: the filler 0xFA would then compare as -6 and not match.
bool IsBlankOrFiller(char c) { return c == ' ' || uint8_t(c) == kFieldFiller; }

// The width characters at (row, col), without the filler dots and blanks
// around them.
std::string StartingText(int row, int col, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) text.push_back(char(CharAt(row, col + i)));
  while (!text.empty() && IsBlankOrFiller(text.back())) text.pop_back();
  // The trailing loop has already emptied a field of blanks and dots, so npos here means an empty
  // field.
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

bool InsertOn() { return (platform::P().ShiftFlags() & platform::kInsertBit) != 0; }

void SetWork(const std::string& text) {
  g_tk.workString = text.size() > kWorkCapacity ? text.substr(0, kWorkCapacity) : text;
}

std::string WithoutSeparators(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ',' && c != ' ') out.push_back(c);
  }
  return out;
}

// The text the number field evaluates: what was typed, or after Esc the
// value the field held before.
std::string NumberText() {
  // Esc leaves the work string untouched, so it may still hold another field's text; startText has
  // this field's own.
  if (g_tk.exitCode == kExitEsc) return WithoutSeparators(g_editor.startText);
  StripSeparators();
  return g_tk.workString;
}

std::string TwoDecimals(double value) {
  // The largest double prints as 309 digits, which with sign, point, two decimals and terminator
  // fits well within 400.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace

std::optional<int32_t> ParseInteger(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Refuses empty text and a lone sign.
  if (i == text.size()) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j) {
    if (!std::isdigit(uint8_t(text[j]))) return std::nullopt;
  }
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return int32_t(value);
}

std::optional<double> ParseAmount(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0, points = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] == '.') {
      ++points;
    } else if (std::isdigit(uint8_t(text[j]))) {
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  // Requiring a digit also refuses empty text, on which text[0] below depends.
  if (digits == 0 || points > 1) return std::nullopt;
  // from_chars never looks at the locale (the terminal sets one for its
  // character set). It takes no "+" sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double value = 0;
  auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

void UpcaseWork() {
  // a to z only: the code page's other letters stay as typed, whatever the
  // terminal's locale would make of their bytes.
  for (char& c : g_tk.workString) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

void StripSeparators() { g_tk.workString = WithoutSeparators(g_tk.workString); }

void ShowEditingHelp() {
  int cursor = g_editor.cursorColumn;
  // With the cursor at column 48 the window covers columns 57 to 74; at 49 it flips left, to
  // columns 23 to 40.
  int base = cursor + 8 > 56 ? cursor - 27 : cursor + 8;
  g_editor.helpColumn = base;
  // The cells must be saved before the window is drawn, with the same rows and width that
  // HideEditingHelp restores.
  SaveStrips(g_scr.editHelpArea.data(), 7, 17, base + 1, 18);
  DrawWindow(7, base + 1, 17, base + 18, Normal(9), Bright(5));
  PutAttrText(7, base + 3, Reverse(10), " Editing Help ");
  for (int i = 0; i < 9; ++i) {
    PutText(8 + i, base + 3, kEditingHelp[i].text);
    FillAttr(8 + i, base + 3, kEditingHelp[i].keyCells, Bright(9));
  }
  g_editor.helpUp = true;
}

void HideEditingHelp() {
  // Without this check a second call would put old saved cells over the current screen.
  if (!g_editor.helpUp) return;
  RestoreStrips(g_scr.editHelpArea.data(), 7, 17, g_editor.helpColumn + 1, 18);
  g_editor.helpUp = false;
}

void EditField(int row, int col, int width) {
  // The lambda drops the column because ShowEditingHelp takes it from g_editor.cursorColumn, which
  // the edit loop sets before reading a key.
  static const EditorStyle kVmaStyle = {
      WaitKey, [](int) { ShowEditingHelp(); }, HideEditingHelp, RejectKey};
  EditFieldWith(row, col, width, kVmaStyle);
}

// Runs a loop of drawing, reading a key through the style and applying it, until a key sets an
// exit code or Esc returns. Between keys the text is no longer than width, and pos stays within
// the text or just after it, never beyond the last cell.
void EditFieldWith(int row, int col, int width, const EditorStyle& style) {
  SetCursor(true);
  g_editor.helpUp = false;
  std::string& text = g_editor.editorBuffer;
  text = StartingText(row, col, width);
  g_editor.startText = text;
  // Taken before the number is normalised, so Ctrl-R brings back "007" even though editing starts
  // with "7".
  g_editor.restoreText = text;
  if (style.normaliseNumbers && width < 10) {
    if (auto number = ParseInteger(text)) text = std::to_string(*number);
  }
  int pos = 0;
  for (;;) {
    int length = int(text.size());
    // While the help is up nothing can change, and redrawing the text could
    // write into the help window.
    if (!g_editor.helpUp) {
      // The dots cover the cells that a deletion has freed.
      g_editor.fillString.assign(size_t(width > length ? width - length : 0), char(kFieldFiller));
      PutText(row, col, text + g_editor.fillString);
    }
    g_editor.cursorColumn = col + pos;
    GotoXY(row, col + pos);
    style.readKey();
    bool extended = g_tk.rawChar == 0;
    // Uses rawChar because ReadSetupKey upper-cases g_tk.character; upper-casing here is left to
    // style.upperCase.
    int key = extended ? g_tk.scanCode : g_tk.rawChar;
    if (g_editor.helpUp) {
      if (extended && key == scan::kF1) continue;
      style.hideHelp();
      // Cleared here as well, since a style's own help window, such as setup's, keeps a separate
      // flag.
      g_editor.helpUp = false;
      // Esc just closes the help; other keys close it and then act as usual.
      if (!extended && key == kEsc) continue;
    }
    int exit = -1;
    if (!extended) {
      if (key >= 0x20 && key <= 0x7D) {
        char ch = char(key);
        if (style.upperCase && ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        if (InsertOn() || pos >= length) {
          text.insert(size_t(pos), 1, ch);
        } else {
          text[size_t(pos)] = ch;
        }
        // Inserting into a full field pushes out its last character: X typed at position 1 of
        // "ABCDE" in width 5 gives "AXBCD".
        if (int(text.size()) > width) text.pop_back();
        // The cursor stops on the last cell, where further typing replaces that character with
        // Insert on or off.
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
        // Saves the line as edited so far, so Ctrl-R then returns this text instead of the
        // starting one.
        g_editor.restoreText = text;
        text.clear();
        pos = 0;
      } else if (key == kCtrlR) {
        text = g_editor.restoreText;
        if (int(text.size()) > width) text.resize(size_t(width));
        pos = 0;
      } else if (key == kCtrlT) {
        if (pos < length) text.resize(size_t(pos));
      } else {
        style.reject();
      }
    } else {
      // Zero matches no case below, so Shift-Tab is refused like an unknown key.
      if (key == scan::kShiftTab && !style.shiftTabIsPrevious) key = 0;
      switch (key) {
        case scan::kDown: exit = kExitAccepted; break;
        case scan::kUp:
        case scan::kShiftTab: exit = kExitPrevious; break;
        case scan::kF2: exit = kExitF2; break;
        case scan::kF3: exit = kExitSave; break;
        case scan::kF1:
          style.showHelp(col + pos);
          g_editor.helpUp = true;
          break;
        case scan::kHome: pos = 0; break;
        // In width 5, "ABC" puts the cursor at 3, after the text, but "ABCDE" at 4, on its last
        // character.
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
        default: style.reject(); break;
      }
    }
    if (exit >= 0) {
      g_tk.exitCode = exit;
      SetWork(text);
      SetCursor(false);
      return;
    }
  }
}

int32_t EnterInteger(int row, int col, int width) {
  int32_t value = 0;
  for (;;) {
    // Every round reads the field from the screen again, so refused text stays there to be
    // corrected.
    EditField(row, col, width);
    std::string text = NumberText();
    if (text.empty()) break;
    auto number = ParseInteger(text);
    if (number || g_tk.exitCode == kExitEsc) {
      value = number.value_or(0);
      break;
    }
    RejectKey();
  }
  g_editor.lastInteger = value;
  // Larger values wrap: 70000 becomes 4464 and 40000 becomes -25536.
  g_editor.lastInteger16 = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
  return value;
}

Real48 EnterAmount(int row, int col, int width) {
  double value = 0;
  for (;;) {
    EditField(row, col, width);
    std::string text = NumberText();
    if (text.empty()) break;
    // ".5" becomes "0.5" and "5." becomes "5"; a lone "." passes through both steps and counts as
    // 0.
    if (text.front() == '.') text.insert(text.begin(), '0');
    if (text.back() == '.') text.pop_back();
    auto amount = ParseAmount(text);
    // The cents must be representable too, or the stored amount would be wrong.
    bool holds = amount && Real48::FromDouble(*amount * 100).has_value();
    if (g_tk.exitCode == kExitEsc) {
      value = holds ? *amount : 0;
      break;
    }
    // Measures the amount as printed, not as typed: "1234.5" fits six cells, but "1234.50" needs
    // seven and is refused there.
    if (holds && int(TwoDecimals(*amount).size()) <= width) {
      value = *amount;
      break;
    }
    RejectKey();
  }
  // The result is held in cents, so 12.34 is stored as 1234.
  g_editor.lastAmount = Real48::Of(RoundCents(value * 100));
  return g_editor.lastAmount;
}

void ResetEditorState() { g_editor = EditorState{}; }

}  // namespace vma
