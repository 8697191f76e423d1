// The live status line of row 1 (weekday, date, print destination, access
// level, clock), the keyboard-state indicators of row 24, today's date
// text and the access level.
#pragma once

#include <string>

namespace vma {

inline constexpr int kClerk = 0;
inline constexpr int kManager = 1;

struct StatusState {
  int accessLevel = kManager;
  std::string enteredCode;  // what was last typed after Ctrl-A
  std::string today = "01-01-80";  // "mm-dd-yy"
  std::string timeText = "00:00:00";
  int shownSecond = -1;
  int shownWeekday = -1;
  int shownKeyStates[4] = {-1, -1, -1, -1};
};

extern StatusState g_status;

void RefreshStatus();
void DrawStatusLine();
void ShowPrintDestination();
void EvaluateAccessLevel();
// Steps the print destination LPT1, LPT2, LPT3, LPT4, Disk and back.
void StepPrintDestination();
// Today's date text from the clock, without drawing.
void UpdateToday();
bool IsManager();

// Forces the next refresh to redraw the date and weekday, or the clock.
void ForceDateRedraw();
void ForceTimeRedraw();

void ResetStatusState();

}  // namespace vma
