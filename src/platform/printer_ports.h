// The machine's printer ports LPT1-LPT4 and first serial port. Each printer
// port is a device path (/dev/lp0../dev/lp3 unless the owner's LPT.CFG names
// another) or a spooler command ("|lp -d office") that gets each whole job on
// its standard input when the job ends. Status answers as the BIOS printer
// service did: time-out, I/O error and out of paper, or no port at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace vma::platform {

// The four port targets after the lines of LPT.CFG ("LPT2=|lp -d office",
// "LPT1=/dev/usb/lp0"; names in any case, blanks around them and lines of
// other forms ignored). An empty value leaves the port unconnected.
std::array<std::string, 4> ParseLptConfig(std::string_view text);

class PrinterPorts {
 public:
  // LPT.CFG is read through the disk, found case-insensitively, at the first
  // use of a port. Without a disk the defaults hold.
  explicit PrinterPorts(Disk* disk = nullptr);
  ~PrinterPorts();
  PrinterPorts(const PrinterPorts&) = delete;
  PrinterPorts& operator=(const PrinterPorts&) = delete;

  // Replaces the targets (tests, or a backend with its own settings).
  void SetTargets(const std::array<std::string, 4>& targets);
  const std::string& Target(int port);

  // BIOS status bits, or kPrinterNoPort.
  int Status(int port);
  // Error bits in the answer mean the byte was not taken (time-out after two
  // seconds busy, or a failed write), so sending it again prints it once.
  int Send(int port, uint8_t ch);
  // Closes the device; a spooler port hands the job to its command now.
  void EndJob(int port);
  // At the end of the run: jobs not yet ended are handed on too.
  void Finish();

 private:
  struct Port {
    std::string target;
    int fd = -1;
    bool statusIoctl = true;  // LPGETSTATUS not yet refused
    std::string job;          // bytes for the spooler
  };
  void Load();
  Port* Get(int port);
  int DeviceStatus(Port& p);
  void Close(Port& p);

  Disk* disk_;
  bool loaded_ = false;
  std::array<Port, 4> ports_;
};

// The first serial port at 300 baud, 8 data bits, no parity, 1 stop bit.
// Where the device cannot be opened, characters are dropped silently.
class SerialPort {
 public:
  explicit SerialPort(std::string path = "/dev/ttyS0") : path_(std::move(path)) {}
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  void Init();
  void Send(uint8_t ch);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace vma::platform
