// The key reader with its hot keys, the digit-to-navigation variant for
// menus and panels, the beeps and the Y/N reader.
#pragma once

#include <cstdint>

namespace vma {

// PC scan codes the program acts on.
namespace scan {
inline constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                     kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr int kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D,
                     kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
inline constexpr int kShiftTab = 0x0F;
inline constexpr int kShiftF6 = 0x59;
inline constexpr int kCtrlF1 = 0x5E, kCtrlF10 = 0x67, kAltF1 = 0x68, kAltF10 = 0x71;
inline constexpr int kAltS = 0x1F;
inline constexpr int kNoKey = 0x5A;  // digit 5 in a menu: no key of the program
}  // namespace scan

inline constexpr int kEsc = 27, kEnter = 13, kTab = 9, kBackspace = 8;

void WaitKey();
void WaitCommandKey();
void FlushKeys();
void Beep(bool sound);
void RejectKey();
void AskYesNo();
// The Y/N answer field of a form shows "+" for yes.
void AskYesNoForm(char currentAnswer);

// The last key's scan code is Home, Up, PgUp, End, Down or PgDn.
bool IsListMovementKey();

// A key waiting in the keyboard buffer.
bool KeyWaiting();
// Reads one key without the status-line wait (the caller knows one waits).
void ReadKeyNow();

void ResetKeyboardState();

}  // namespace vma
