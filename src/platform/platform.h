// The machine as the program sees it: a PC text screen, keyboard, clock,
// disk, printer ports, serial port and speaker. Everything above this layer
// reaches the terminal, the clock and the file system only through it, so the
// scripted backend of the tests can stand in for all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace vma::platform {

// One key as the PC BIOS gives it: a character code, or 0 and a scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// Keyboard shift-state bits as the BIOS keeps them at 0040:0017.
inline constexpr uint8_t kScrollLockBit = 0x10;
inline constexpr uint8_t kNumLockBit = 0x20;
inline constexpr uint8_t kCapsLockBit = 0x40;
inline constexpr uint8_t kInsertBit = 0x80;

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Printer status bits of the BIOS printer service.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterNotBusy = 0x80;
// Returned by PrinterStatus for a port that does not exist.
inline constexpr int kPrinterNoPort = -1;
// Returned by PrinterSend when the port cannot take the character yet: send
// it again after PrinterWait. A port that stays busy answers with its
// time-out bit in the end, as the BIOS gave up on a busy printer.
inline constexpr int kPrinterBusy = -2;

// Where the hand-over of a print job stands at its end.
enum class JobState {
  Done,     // the port or its spooler has taken the whole job
  Waiting,  // under way: PrinterWait, then PrinterEndJob again
  Failed,   // PrinterProblem says why; PrinterEndJob again tries again
};

// The printer codes the program sends for compressed print on and off (the
// settings block's), so that a port printing text can tell them from text.
struct PrinterCodes {
  std::string compressedOn = std::string("\x0f\x00", 2);
  std::string compressedOff = std::string("\x12\x00", 2);
};

inline constexpr int kScreenBytes = 4000;

class Platform {
 public:
  virtual ~Platform() = default;

  // Screen: the 4000-byte text image (character, attribute per cell).
  virtual uint8_t* VideoMemory() = 0;
  // 3 for a colour adapter, 7 for monochrome.
  virtual int VideoMode() = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // 1-based row and column.
  virtual void SetCursorPos(int row, int col) = 0;
  virtual int CursorRow() = 0;
  virtual int CursorCol() = 0;
  // Shows the cells that changed since the last presentation.
  virtual void Present() = 0;
  // For a loop that would present at every step: true when the last
  // presentation is a display frame old, so that presenting now shows
  // something (a backend without frames always says true).
  virtual bool FrameDue() { return true; }

  // Keyboard. KeyWaiting is cheap enough for a test before every printed
  // character; it also presents the screen when a frame is due.
  virtual bool KeyWaiting() = 0;
  // Takes the next key; only called when KeyWaiting() is true or after
  // WaitForKeyOrTick has returned with a key waiting.
  virtual Key ReadKey() = 0;
  // Sleeps until a key arrives, the next clock second is due, or the end is
  // asked for.
  virtual void WaitForKeyOrTick() = 0;
  // The program is asked to end: a hang-up (the window closed, the
  // connection dropped), a termination or quit signal, or the terminal's
  // input gone. The program ends as after "Quit to DOS" at its next wait.
  virtual bool EndRequested() { return false; }
  virtual uint8_t ShiftFlags() = 0;

  // Sound: about 100 ms of tone.
  virtual void Beep() = 0;

  // Clock, with the program's offset applied.
  virtual DateTime Now() = 0;
  // Refused (false) as DOS refused them.
  virtual bool SetDate(int year, int month, int day) = 0;
  virtual bool SetTime(int hour, int minute, int second) = 0;
  // An idle pause (used while the banner waits, and by animations).
  virtual void Sleep(int milliseconds) = 0;

  // Printer ports 0-3 (LPT1-LPT4). None of these calls waits for the
  // printer: the caller waits in PrinterWait, so that the clock and the
  // keyboard stay alive meanwhile.
  virtual int PrinterStatus(int port) = 0;
  // Sends one character, returns the status after it, or kPrinterBusy.
  virtual int PrinterSend(int port, uint8_t ch) = 0;
  // Sends the characters of a text, each after its status check, as far as
  // the port takes them; *taken tells how many went. Returns the status
  // after the last, or what stopped the first one not taken: kPrinterNoPort,
  // kPrinterBusy, or a status with error bits. Sent again from there, every
  // character is printed once. A backend that gathers blocks answers for a
  // block at a time; by default, PrinterStatus and PrinterSend per character.
  virtual int PrinterSendText(int port, std::string_view text, size_t* taken);
  // Sleeps until the port may go on, a key comes, or the time has passed.
  virtual void PrinterWait(int port, int milliseconds) = 0;
  // Ends the print job at the port: what a device has not taken yet is
  // written, a spooler port hands the whole job to its command. Called again
  // while Waiting, and after Failed to hand the whole job over again.
  virtual JobState PrinterEndJob(int port) = 0;
  // Abandons the job: a spooler gets none of it, a running command is
  // stopped; a device keeps only what it has taken.
  virtual void PrinterDropJob(int port) = 0;
  // Why the port was not connected or failed last, for the message box ("" when
  // it has nothing to add to the status bits).
  virtual std::string PrinterProblem(int port) = 0;
  // The codes of the jobs that follow.
  virtual void PrinterSetCodes(const PrinterCodes& codes) = 0;
  // After each label or card of a run that has no form feeds: a port that
  // lays the job out on sheets of its own (a CUPS queue) goes on to a new
  // sheet only at such a place, so that none is cut across two sheets.
  virtual void PrinterPageMayEnd(int port) = 0;
  // Some of the job under way at the port may have reached paper: a device
  // took some of it, a command read some, a queue has been handed it.
  virtual bool PrinterJobReached(int port) = 0;
  // Start-up: the jobs given up at a CUPS queue in an earlier run that its
  // server could not be told to cancel are cancelled from now on, in the
  // background, once the server answers.
  virtual void PrinterTakeBackLeftJobs() = 0;

  // First serial port (COM1), where the cash drawer hangs.
  virtual void SerialInit() = 0;
  virtual void SerialSend(uint8_t ch) = 0;

  // Disk services.
  virtual Disk& disk() = 0;

  // The text that ends the run: the shell's screen comes back.
  virtual void Shutdown() = 0;
};

// The platform the program runs on; set by main() or by a test.
Platform& P();
void SetPlatform(Platform* platform);

}  // namespace vma::platform
