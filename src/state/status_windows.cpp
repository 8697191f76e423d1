// Setting the access level, the date and the time from anywhere outside a
// dialog. The date and time shift the program's clock only.
#include "state/status_windows.h"

#include <cctype>
#include <string>

#include "platform/platform.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

constexpr size_t kMaxEnteredCode = 255;

// Splits "a<sep>b<sep>c" into three numbers. A part that is not a plain
// number (letters, nothing at all) is -1, which every check refuses.
void SplitThree(const std::string& text, char sep, int parts[3]) {
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find(sep, start) : std::string::npos;
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    bool digits = !part.empty() && part.size() <= 4;
    for (char c : part) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    parts[i] = digits ? std::stoi(part) : -1;
    if (end == std::string::npos) {
      for (int j = i + 1; j < 3; ++j) parts[j] = -1;
      return;
    }
    start = end + 1;
  }
}

// The date or time window: shows the current value, edits it and asks the
// clock to take it until it is accepted or Esc.
template <typename Apply>
void SetClockWindow(const char* title, const char* label, const std::string& current, int refusal,
                    Apply apply) {
  OpenCentreWindow();
  PutText(10, 32, title);
  PutText(13, 29, label);
  PutText(13, 45, current);
  for (;;) {
    EditField(13, 45, 8);
    if (g_tk.exitCode == kExitEsc) break;
    if (apply(g_tk.workString)) break;
    ShowMessage(refusal);
  }
  CloseCentreWindow();
  SetCursor(false);
}

}  // namespace

void AccessCodeWindow() {
  SaveMessageArea();
  DrawWindow(11, 24, 15, 57, Reverse(2), Reverse(2));
  PutText(13, 27, "Enter Security Access Code");
  GotoXY(13, 54);
  SetCursor(true);
  g_status.enteredCode.clear();
  for (;;) {
    WaitKey();
    if (g_tk.rawChar == kEsc) break;
    if (g_tk.rawChar == kEnter) {
      EvaluateAccessLevel();
      break;
    }
    // Nothing is echoed; extended keys carry no character.
    if (g_tk.rawChar != 0 && g_status.enteredCode.size() < kMaxEnteredCode) {
      g_status.enteredCode.push_back(char(g_tk.rawChar));
    }
  }
  RestoreMessageArea();
  DrawStatusLine();
  SetCursor(false);
}

void SetDateWindow() {
  SetClockWindow(" Set System Date ", "Date (mm-dd-yy)", g_status.today, msg::kInvalidDate,
                 [](const std::string& text) {
                   int p[3];
                   SplitThree(text, '-', p);
                   if (p[2] < 0) return false;
                   int year = p[2] + 1900;
                   if (year < 1970) year += 100;  // 00-69 are 2000-2069
                   if (!platform::P().SetDate(year, p[0], p[1])) return false;
                   ForceDateRedraw();
                   return true;
                 });
}

void SetTimeWindow() {
  SetClockWindow(" Set System Time ", "Time (hh:mm:ss)", g_status.timeText, msg::kInvalidTime,
                 [](const std::string& text) {
                   int p[3];
                   SplitThree(text, ':', p);
                   if (!platform::P().SetTime(p[0], p[1], p[2])) return false;
                   ForceTimeRedraw();
                   return true;
                 });
}

bool StatusHotKey(int ch) {
  switch (ch) {
    case 1: AccessCodeWindow(); return true;
    case 4: SetDateWindow(); return true;
    case 20: SetTimeWindow(); return true;
    default: return false;
  }
}

}  // namespace vma
