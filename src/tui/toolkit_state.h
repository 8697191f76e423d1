// The toolkit's shared globals: key results, exit code, result code, error
// flag, work string and dialog mode. Operations communicate through them.
#pragma once

#include <cstdint>
#include <string>

namespace vma {

// Exit codes of a field or answer.
inline constexpr int kExitAccepted = 0;
inline constexpr int kExitEsc = 1;
inline constexpr int kExitSave = 2;      // F3
inline constexpr int kExitPrevious = 3;  // Tab, Shift-Tab, Up
inline constexpr int kExitF2 = 4;
inline constexpr int kExitNoEscMarker = 10;  // preset before DrawWindow
inline constexpr int kExitFormMode = 50;     // preset before AskYesNo

struct ToolkitState {
  // Key results of the last key read.
  int rawChar = 0;
  int character = 0;  // upper case
  int scanCode = 0;
  int panelChar = 0;  // set by WaitCommandKey
  int exitCode = 0;
  int resultCode = 0;  // last Y/N answer or I/O result
  int errorFlag = 0;
  bool dialogMode = false;
  std::string workString;  // at most 160 characters
};

extern ToolkitState g_tk;

// Hooks by which the program above the toolkit keeps its status line and
// views in step with the toolkit; each may be left empty (setup, manual).
struct ToolkitHooks {
  void (*refreshStatus)() = nullptr;       // every pass of the key wait
  void (*drawStatusLine)() = nullptr;      // status line redrawn
  void (*afterWholeMainScreen)() = nullptr;  // list target, print width
  bool (*hotKey)(int ch) = nullptr;        // Ctrl-A/D/T outside dialogs; true = consumed
  void (*stepPrintDestination)() = nullptr;  // Ctrl-P
  // The platform asks the program to end (a hang-up, a termination signal,
  // the terminal gone): run at the next wait for a key; it does not return.
  void (*endRequested)() = nullptr;
};

extern ToolkitHooks g_hooks;

void ResetToolkitState();

}  // namespace vma
