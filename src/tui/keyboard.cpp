// Key reading: the status line stays alive while a key is awaited, and the
// hot keys are handled here so they work from almost anywhere.
#include "tui/keyboard.h"

#include "platform/platform.h"
#include "settings/config_block.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// The answer of Tab, Shift-Tab and Up in a form.
constexpr int kAnswerPrevious = 255;

// The current answer byte of a Y/N form field.
char g_formAnswer = ' ';

// Only a to z have an upper case: the other code page characters stay as
// typed, whatever the terminal's locale would make of their bytes.
int UpperCase(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

void SetKeyResults(const platform::Key& key) {
  g_tk.rawChar = key.ch;
  g_tk.character = UpperCase(key.ch);
  g_tk.scanCode = 0;
}

// A hang-up or termination signal ends the program the normal way when it
// next looks for a key; a posting under way was either done or not begun.
void EndIfRequested() {
  if (g_hooks.endRequested == nullptr || !platform::P().EndRequested()) return;
  auto end = g_hooks.endRequested;
  g_hooks.endRequested = nullptr;
  end();
}

}  // namespace

bool KeyWaiting() {
  EndIfRequested();
  return platform::P().KeyWaiting();
}

bool IsListMovementKey() {
  switch (g_tk.scanCode) {
    case scan::kHome:
    case scan::kUp:
    case scan::kPgUp:
    case scan::kEnd:
    case scan::kDown:
    case scan::kPgDn:
      return true;
    default:
      return false;
  }
}

void ReadKeyNow() {
  auto key = platform::P().ReadKey();
  SetKeyResults(key);
  if (key.ch == 0) g_tk.scanCode = key.scan;
}

void WaitKey() {
  auto& p = platform::P();
  // The user is about to wait: the time to make the files of the postings
  // durable and empty the intent log.
  EndIfRequested();
  if (!p.KeyWaiting()) {
    // What asks for the key is shown first: settling can take a while (a
    // sync for every file written), and a pause question must not wait for it.
    if (g_hooks.refreshStatus) g_hooks.refreshStatus();
    SetCursor(g_scr.cursorNormal);
    p.Present();
    p.disk().Settle();
  }
  for (;;) {
    while (!p.KeyWaiting()) {
      if (g_hooks.refreshStatus) g_hooks.refreshStatus();
      SetCursor(g_scr.cursorNormal);
      p.Present();
      p.WaitForKeyOrTick();
      EndIfRequested();
    }
    auto key = p.ReadKey();
    SetKeyResults(key);
    if (key.ch != 0) {
      if (!g_tk.dialogMode && (key.ch == 1 || key.ch == 4 || key.ch == 20) && g_hooks.hotKey &&
          g_hooks.hotKey(key.ch)) {
        continue;
      }
      if (key.ch == 16) {
        if (g_hooks.stepPrintDestination) g_hooks.stepPrintDestination();
        continue;
      }
      return;
    }
    g_tk.scanCode = key.scan;
    // The Insert key only changes the keyboard's Insert state.
    if (key.scan == scan::kInsert) continue;
    return;
  }
}

void WaitCommandKey() {
  static const int kDigitKeys[10] = {0,           scan::kEnd,   scan::kDown, scan::kPgDn,
                                     scan::kLeft, scan::kNoKey, scan::kRight, scan::kHome,
                                     scan::kUp,   scan::kPgUp};
  WaitKey();
  g_tk.panelChar = g_tk.character;
  if (g_tk.character >= '1' && g_tk.character <= '9') {
    g_tk.scanCode = kDigitKeys[g_tk.character - '0'];
    g_tk.character = 0;
    g_tk.rawChar = 0;
    g_tk.panelChar = 0;
  }
}

void FlushKeys() {
  auto& p = platform::P();
  while (p.KeyWaiting()) p.ReadKey();
}

void Beep(bool sound) {
  if (sound) platform::P().Beep();
  FlushKeys();
}

void RejectKey() { Beep(g_config.keyboardBeeper == 1); }

void AskYesNoForm(char currentAnswer) {
  g_formAnswer = currentAnswer;
  g_tk.exitCode = kExitFormMode;
  AskYesNo();
}

void AskYesNo() {
  bool formMode = g_tk.exitCode == kExitFormMode;
  ClearKeyBar();
  for (;;) {
    WaitKey();
    int answer = g_tk.character;
    if (answer == kAnswerPrevious) answer = 0;  // the character FFh is no answer
    if (formMode) {
      // Only the field keys answer by their scan code: other extended keys
      // (Shift-F6 is 59h, the code of "Y") are no answer at all.
      const int scanCode = answer == 0 ? g_tk.scanCode : 0;
      if (answer == kEnter || scanCode == scan::kDown) answer = g_formAnswer == '+' ? 'Y' : 'N';
      if (answer == kTab || scanCode == scan::kShiftTab || scanCode == scan::kUp) {
        answer = kAnswerPrevious;
      }
    }
    g_tk.resultCode = answer;
    if (answer == kEsc) {
      g_tk.exitCode = kExitEsc;
      return;
    }
    if (answer == 'Y' || answer == 'N') {
      g_tk.exitCode = kExitAccepted;
      return;
    }
    if (answer == kAnswerPrevious) {
      g_tk.exitCode = kExitPrevious;
      return;
    }
    RejectKey();
  }
}

void ResetKeyboardState() { g_formAnswer = ' '; }

}  // namespace vma
