// The machine as the program sees it: a PC text screen, keyboard, clock,
// disk, printer ports, serial port and speaker. Everything above this layer
// reaches the terminal, the clock and the file system only through it, so the
// scripted backend of the tests can stand in for all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "storage/disk.h"

namespace vma::platform {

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
  // What the job that follows at the port is (told at its start), or the
  // document that starts here within it (each letter of a run): a port
  // that files every document on its own (a PDF directory) names the file
  // after it. Other ports print the job as they would.
  virtual void PrinterNameDocument(int port, const PrintJobName& name) = 0;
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
