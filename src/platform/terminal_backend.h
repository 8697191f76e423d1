// The terminal backend: the program's 80x25 screen image shown through
// ncursesw in the terminal's alternate screen, keys read raw from standard
// input and decoded as PC keys, the bell, the machine's clock with the
// program's offset, and the printer and serial ports of the machine.
#pragma once

#include <array>
#include <deque>

#include "devices/printer_ports.h"
#include "devices/serial_port.h"
#include "machine/clock.h"
#include "machine/keydecode.h"
#include "platform/platform.h"

namespace vma::platform {

class TerminalPlatform : public Platform {
 public:
  // Takes over the terminal: alternate screen, raw keyboard.
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  uint8_t* VideoMemory() override { return image_.data(); }
  int VideoMode() override { return colour_ ? 3 : 7; }
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void SetCursorPos(int row, int col) override {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  int CursorRow() override { return cursorRow_; }
  int CursorCol() override { return cursorCol_; }
  void Present() override;
  bool FrameDue() override;

  bool KeyWaiting() override;
  Key ReadKey() override;
  void WaitForKeyOrTick() override;
  bool EndRequested() override;
  uint8_t ShiftFlags() override;

  void Beep() override;

  DateTime Now() override { return clock_.At(SystemMicros()); }
  bool SetDate(int year, int month, int day) override {
    return clock_.SetDate(SystemMicros(), year, month, day);
  }
  bool SetTime(int hour, int minute, int second) override {
    return clock_.SetTime(SystemMicros(), hour, minute, second);
  }
  void Sleep(int milliseconds) override;

  int PrinterStatus(int port) override { return printers_.Status(port); }
  int PrinterSend(int port, uint8_t ch) override { return printers_.Send(port, ch); }
  int PrinterSendText(int port, std::string_view text, size_t* taken) override {
    return printers_.SendText(port, text, taken);
  }
  void PrinterWait(int port, int milliseconds) override;
  JobState PrinterEndJob(int port) override { return printers_.EndJob(port); }
  void PrinterDropJob(int port) override { printers_.DropJob(port); }
  std::string PrinterProblem(int port) override { return printers_.Problem(port); }
  void PrinterSetCodes(const PrinterCodes& codes) override { printers_.SetCodes(codes); }
  void PrinterPageMayEnd(int port) override { printers_.PageMayEnd(port); }
  void PrinterNameDocument(int port, const PrintJobName& name) override { printers_.NameDocument(port, name); }
  bool PrinterJobReached(int port) override { return printers_.JobReached(port); }
  void PrinterTakeBackLeftJobs() override { printers_.TakeBackLeftJobs(); }

  void SerialInit() override {
    serial_.SetDevice(printers_.SerialDevice());
    serial_.Init();
  }
  void SerialSend(uint8_t ch) override { serial_.Send(ch); }

  Disk& disk() override { return disk_; }

  // Leaves the alternate screen; safe to call more than once.
  void Shutdown() override;

 private:
  void SetUpColours();
  short PairOf(int colourIndex) const;
  void DrawCell(int index);
  void PlaceCursor();
  // Takes what the terminal has sent; with waitMs > 0 waits that long at
  // most for it (or for a resize).
  void Pump(int waitMs);
  void HandleResize();
  void ShowSizeNotice();
  void Repaint();

  std::array<uint8_t, kScreenBytes> image_{};
  std::array<uint8_t, kScreenBytes> shown_{};  // what the terminal was last given
  bool shownValid_ = false;
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true;
  int shownCursorRow_ = 0, shownCursorCol_ = 0, shownCursorVisible_ = -1;
  bool colour_ = false;
  bool sixteenColours_ = false;
  bool swapPairs_ = false;
  bool tooSmall_ = false;
  int rows_ = 0, cols_ = 0;
  bool active_ = false;
  bool inputClosed_ = false;
  // The terminal's own file description that raises SIGIO; -1 without.
  int inputSignalFd_ = -1;
  unsigned keyTests_ = 0;
  int64_t lastPresentMs_ = 0;
  int64_t lastInputPollMs_ = 0;
  bool endReported_ = false;

  KeyDecoder decoder_;
  std::deque<Key> keys_;
  bool insert_ = false, scrollLock_ = false;
  bool shiftChanged_ = false;  // a lock state changed that no key tells of
  bool console_ = false;  // a Linux virtual console: its LEDs can be read

  OffsetClock clock_;
  Disk disk_;
  PrinterPorts printers_;
  SerialPort serial_;
};

}  // namespace vma::platform
