// The cash drawer's serial port.
#include "devices/serial_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "devices/port_target.h"
#include "machine/quiet_write.h"

namespace vma::platform {

SerialPort::~SerialPort() { Close(); }

void SerialPort::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void SerialPort::SetDevice(const std::string& device) {
  if (device == device_) return;
  Close();
  device_ = device;
}

void SerialPort::Init() {
  if (fd_ >= 0 || device_.empty()) return;
  struct stat st;
  if (stat(device_.c_str(), &st) != 0) return;
  if (!(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) || !RefusedPortTarget(device_).empty()) return;
  // Non-blocking: neither a modem line without carrier nor a FIFO without
  // its reader may hold the program.
  fd_ = open(device_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) return;  // not a serial line: bytes go as they are
  cfmakeraw(&t);
  cfsetispeed(&t, B300);
  cfsetospeed(&t, B300);
  t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL;
  tcsetattr(fd_, TCSANOW, &t);
}

void SerialPort::Send(uint8_t ch) {
  if (fd_ < 0) Init();
  if (fd_ < 0) return;
  // A device that went away (a USB adapter pulled out) is opened afresh next
  // time; one that is busy loses the character, as the BIOS's time-out did.
  if (QuietWrite(fd_, &ch, 1) < 0 && errno != EAGAIN) Close();
}

}  // namespace vma::platform
