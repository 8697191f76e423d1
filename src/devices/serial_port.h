// The first serial port (COM1), where a cash drawer hangs: /dev/ttyS0 unless
// LPT.CFG names another device ("COM1=/dev/ttyUSB0"), set to 300 baud, 8 data
// bits, no parity, 1 stop bit. Sending never waits and never fails aloud: a
// device that is missing, refused or failing drops the character, so a sale
// never stops for the drawer. Only a serial line, a FIFO or another
// character device is written to, never a file.
#pragma once

#include <cstdint>
#include <string>

namespace vma::platform {

class SerialPort {
 public:
  explicit SerialPort(std::string device = "/dev/ttyS0") : device_(std::move(device)) {}
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  void SetDevice(const std::string& device);
  void Init();
  void Send(uint8_t ch);

 private:
  void Close();
  std::string device_;
  int fd_ = -1;
};

}  // namespace vma::platform
