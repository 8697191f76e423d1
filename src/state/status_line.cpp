// The status line is refreshed on every pass of the key wait, so the clock
// ticks while any key is awaited.
#include "state/status_line.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "settings/config_block.h"
#include "state/main_view.h"
#include "state/state_record.h"
#include "tui/lists.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Draws the status line and the key indicators, and touches the screen only where something
// changed. RefreshStatus compares the clock and the shift keys with the values last shown in
// g_status, where -1 matches nothing and so forces a redraw. DrawStatusLine puts up the labels,
// destination and access level but not the date or clock, which wait for the next RefreshStatus.
StatusState g_status;

namespace {

constexpr const char* kWeekdays[7] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
constexpr const char* kDestinations[5] = {"LPT1", "LPT2", "LPT3", "LPT4", "Disk"};

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

std::string DateText(const platform::DateTime& t) {
  return TwoDigits(t.month) + "-" + TwoDigits(t.day) + "-" + TwoDigits(t.year % 100);
}

// Writes on the visible screen whatever the draw target is.
class OnScreen {
 public:
  OnScreen() : saved_(g_scr.drawTarget) { DrawToScreen(); }
  // Putting back the saved target lets these objects nest, as when DrawStatusLine calls
  // ShowPrintDestination.
  ~OnScreen() { g_scr.drawTarget = saved_; }

 private:
  uint8_t* saved_;
};

}  // namespace

void UpdateToday() { g_status.today = DateText(platform::P().Now()); }

void RefreshStatus() {
  auto& p = platform::P();
  SetCursor(g_scr.cursorNormal);
  // The shown values stay as they are here, so changes made meanwhile are drawn once the main
  // screen is up again.
  if (!g_main.screenUp) return;
  OnScreen visible;
  uint8_t flags = p.ShiftFlags();
  g_lists.scrollLock = (flags & platform::kScrollLockBit) != 0;
  static const uint8_t kBits[4] = {platform::kScrollLockBit, platform::kNumLockBit,
                                   platform::kCapsLockBit, platform::kInsertBit};
  static const char* kLabels[4] = {" Scr", " Num", " Cap", " Ins"};
  for (int i = 0; i < 4; ++i) {
    int on = (flags & kBits[i]) ? 1 : 0;
    if (on == g_status.shownKeyStates[i]) continue;
    g_status.shownKeyStates[i] = on;
    // Each label is four cells wide, starting at columns 33, 37, 41 and 45; together they make the
    // 16 cells copied below.
    PutAttrText(24, 33 + 4 * i, Reverse(5), on ? kLabels[i] : "    ");
    // The main-screen copy keeps the indicators, so restoring it keeps them right.
    std::memcpy(g_scr.mainCopy.data() + CellOffset(24, 33), VisibleScreen() + CellOffset(24, 33),
                16 * kCellBytes);
  }
  auto now = p.Now();
  if (now.second != g_status.shownSecond) {
    g_status.timeText = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
    PutAttrText(1, 73, Bright(2), g_status.timeText);
    g_status.shownSecond = now.second;
  }
  // The weekday stands in for the whole date. Setting the clock exactly a week ahead would leave
  // it equal, so a date change has to call ForceDateRedraw.
  if (now.weekday != g_status.shownWeekday) {
    g_status.shownWeekday = now.weekday;
    g_status.today = DateText(now);
    PutAttrText(1, 7, Bright(2), kWeekdays[now.weekday]);
    PutAttrText(1, 11, Bright(2), g_status.today);
  }
}

void DrawStatusLine() {
  OnScreen visible;
  static const struct {
    int col;
    const char* text;
  } kLabels[4] = {{1, "^Date"}, {21, "^Print \x1a"}, {49, "^Access"}, {67, "^Time"}};
  for (auto& label : kLabels) {
    FillAttr(1, label.col, 2, Bright(1));
    PutText(1, label.col, label.text);
  }
  ShowPrintDestination();
  // The level is worked out again from the stored code at each full draw, so a changed access code
  // in the configuration takes effect here.
  EvaluateAccessLevel();
  g_tk.dialogMode = false;
}

void ShowPrintDestination() {
  OnScreen visible;
  int d = g_state.printDestination;
  // An out-of-range value is shown as LPT1, but the stored setting is left alone.
  if (d < 0 || d > 4) d = 0;
  PutAttrText(1, 30, Bright(2), kDestinations[d]);
}

void EvaluateAccessLevel() {
  OnScreen visible;
  // Both sides are compared as ten characters: a typed "ABC" gains seven blanks, and anything past
  // the tenth character is cut off.
  std::string code = g_status.enteredCode + std::string(10, ' ');
  code.resize(10);
  g_status.accessLevel = code == g_config.accessCode.Str() ? kManager : kClerk;
  // "Clerk" is padded to seven characters to cover a "Manager" shown before.
  PutAttrText(1, 57, Bright(2), g_status.accessLevel == kManager ? "Manager" : "Clerk  ");
}

void StepPrintDestination() {
  int d = g_state.printDestination + 1;
  // From Disk, 4 + 1 = 5 wraps to 0, which is LPT1; a negative result also becomes 0.
  g_state.printDestination = int16_t(d > 4 || d < 0 ? 0 : d);
  ShowPrintDestination();
}

bool IsManager() { return g_status.accessLevel == kManager; }

void ForceDateRedraw() { g_status.shownWeekday = -1; }
void ForceTimeRedraw() { g_status.shownSecond = -1; }

// This also puts the shown values back to -1, so the next refresh redraws everything.
void ResetStatusState() { g_status = StatusState{}; }

}  // namespace vma
