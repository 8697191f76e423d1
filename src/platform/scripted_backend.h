// The scripted backend: keys come from a script, the screen image and cursor
// can be read cell by cell, the clock is set by the test and moves only when
// the program waits, and printer ports capture output or fail on demand.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/printer_ports.h"
#include "devices/serial_port.h"
#include "machine/clock.h"
#include "platform/platform.h"

namespace vma::platform {

// Thrown when the program waits for a key and the script has none left.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("script ended") {}
};

// A key by name: "F1".."F10", "Shift-F1", "Ctrl-F1", "Alt-F1", "Alt-S",
// "Ctrl-A", "Esc", "Enter", "Tab", "Shift-Tab", "Backspace", "Up", "Down",
// "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", or a single
// character. The script also takes "ScrollLock" (the F12 toggle) and
// "Hangup" (from then on the program is asked to end, as by SIGHUP). Throws std::invalid_argument for an unknown name.
Key KeyByName(const std::string& name);

enum class PortMode { Capture, NotConnected, TimeOut, OutOfPaper, IoError };

struct ScriptedPort {
  PortMode mode = PortMode::Capture;
  // Characters accepted before the port turns to failMode (-1: never).
  int failAfter = -1;
  PortMode failMode = PortMode::OutOfPaper;
  // Failing answers the port gives before it works again, as when paper is
  // loaded (-1: it stays failed).
  int recoverAfter = -1;
  // Sends answered kPrinterBusy before the port takes bytes again, and job
  // ends answered Waiting; each PrinterWait on the port uses one up.
  int busyWaits = 0;
  int endWaits = 0;
  // Job ends that fail before one goes through (-1: every one), and what
  // PrinterProblem then says.
  int jobFailures = 0;
  std::string problem;
  // Every byte sent, and each job that was handed over whole.
  std::string printed;
  // Where in printed the jobs may go on to a new sheet, and where the
  // documents the print stream named begin.
  std::vector<size_t> pageEnds;
  std::vector<std::pair<size_t, PrintJobName>> documents;
  std::vector<std::string> jobs;
  int jobsEnded = 0;
  int jobsDropped = 0;
  int waits = 0;
  size_t jobStart = 0;  // where the job under way begins in printed
};

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();

  // The script. A key is typed when the program next waits (for a key, or
  // in a pause), one at a time, so a flush of the keyboard buffer discards
  // only what was typed before it.
  void Keys(std::initializer_list<std::string> names);
  // Keys typed ahead: in the keyboard buffer as soon as they reach the head
  // of the script, while the program is busy.
  void TypeAhead(std::initializer_list<std::string> names);
  void Press(const std::string& name) { Keys({name}); }
  void Type(const std::string& text);
  // The program's clock moves on by this much before the next key arrives.
  void Wait(int milliseconds);
  size_t PendingKeys() const;

  // Test access.
  uint8_t Char(int row, int col) const { return screen_[(row - 1) * 160 + (col - 1) * 2]; }
  uint8_t Attr(int row, int col) const { return screen_[(row - 1) * 160 + (col - 1) * 2 + 1]; }
  std::string Row(int row) const;
  std::string Text(int row, int col, int count) const;
  bool Shows(const std::string& text) const;
  bool cursorVisible() const { return cursorVisible_; }
  const std::array<uint8_t, kScreenBytes>& screen() const { return screen_; }
  void SetVideoMode(int mode) { videoMode_ = mode; }
  void SetClock(int year, int month, int day, int hour, int minute, int second);
  void ToggleShift(uint8_t bit) { shift_ ^= bit; }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  std::array<ScriptedPort, 4>& ports() { return ports_; }
  std::vector<uint8_t>& serial() { return serial_; }
  // The machine's own printer and serial ports, as the terminal backend has
  // them: all of them from the company directory's LPT.CFG, or one port set
  // to a target. Waits on them take real time (and the clock moves too).
  void UseHostPorts();
  void UseHostPort(int port, const std::string& target);

  // Platform.
  uint8_t* VideoMemory() override { return screen_.data(); }
  int VideoMode() override { return videoMode_; }
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void SetCursorPos(int row, int col) override {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  int CursorRow() override { return cursorRow_; }
  int CursorCol() override { return cursorCol_; }
  void Present() override { ++presents_; }
  bool KeyWaiting() override;
  platform::Key ReadKey() override;
  void WaitForKeyOrTick() override;
  bool EndRequested() override;
  uint8_t ShiftFlags() override { return shift_; }
  void Beep() override { ++beeps_; }
  DateTime Now() override { return clock_.At(micros_); }
  bool SetDate(int year, int month, int day) override { return clock_.SetDate(micros_, year, month, day); }
  bool SetTime(int hour, int minute, int second) override {
    return clock_.SetTime(micros_, hour, minute, second);
  }
  void Sleep(int milliseconds) override;
  int PrinterStatus(int port) override;
  int PrinterSend(int port, uint8_t ch) override;
  int PrinterSendText(int port, std::string_view text, size_t* taken) override;
  void PrinterWait(int port, int milliseconds) override;
  JobState PrinterEndJob(int port) override;
  void PrinterDropJob(int port) override;
  std::string PrinterProblem(int port) override;
  void PrinterSetCodes(const PrinterCodes& codes) override;
  void PrinterPageMayEnd(int port) override;
  void PrinterNameDocument(int port, const PrintJobName& name) override;
  bool PrinterJobReached(int port) override;
  void PrinterTakeBackLeftJobs() override;
  const PrinterCodes& codes() const { return codes_; }
  // The host ports (UseHostPort), made at the first use.
  PrinterPorts& HostPorts();
  void SerialInit() override;
  void SerialSend(uint8_t ch) override;
  Disk& disk() override { return disk_; }
  void Shutdown() override {}

 private:
  struct Item {
    platform::Key key;
    int64_t waitMicros = 0;  // a pause instead of a key
    bool scrollLock = false;  // F12: toggles Scroll Lock, never delivered
    bool typeAhead = false;
    bool hangup = false;
  };
  // Moves keys from the script into the keyboard buffer: type-ahead keys
  // always, and one key when the program is idle and the buffer is empty.
  void Pump(bool idle);
  std::deque<platform::Key> buffer_;
  void Advance(int64_t micros);

  std::array<uint8_t, kScreenBytes> screen_{};
  std::deque<Item> script_;
  int videoMode_ = 3;
  bool cursorVisible_ = true;
  int cursorRow_ = 1, cursorCol_ = 1;
  uint8_t shift_ = 0;
  int beeps_ = 0;
  int presents_ = 0;
  bool endRequested_ = false;
  bool endReported_ = false;
  int64_t micros_ = 0;
  OffsetClock clock_;
  bool Hosted(int port) const { return host_ && port >= 0 && port <= 3 && hosted_[size_t(port)]; }

  std::array<ScriptedPort, 4> ports_{};
  std::vector<uint8_t> serial_;
  Disk disk_;
  std::unique_ptr<PrinterPorts> host_;
  std::array<bool, 4> hosted_{};
  std::array<std::string, 4> hostTargets_{};
  std::unique_ptr<SerialPort> hostSerial_;
  PrinterCodes codes_;
};

}  // namespace vma::platform
