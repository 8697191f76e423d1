// The owner's port settings, LPT.CFG in the company directory: one line a
// port, "LPTn=target" for the printer ports LPT1-LPT4 and "COM1=device" for
// the serial port of the cash drawer. Names in any case, blanks around them
// and lines of other forms are ignored; an empty value leaves the port
// unconnected.
//
// A printer target is a device path ("/dev/usb/lp0", the default /dev/lp0 to
// /dev/lp3), an existing plain file each job is appended to, a spooler
// command ("|lp -d office") that gets each whole job on its standard input,
// a CUPS queue ("cups:office") or a directory of PDF files ("pdf:invoices").
// "PAPER=A4" or "PAPER=Letter" sets the page of the PDF ports; without it
// the locale's paper holds.
// "CHECKS=LPTn" (or "CHECKS=Disk") names the port the checks print on, so
// the check stock can stay in a printer of its own.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "storage/disk.h"

namespace vma::platform {

inline constexpr const char* kPortConfigName = "LPT.CFG";
inline constexpr const char* kDefaultSerialDevice = "/dev/ttyS0";

// The page a port that makes its own pages (a PDF directory) lays them on.
enum class Paper { Locale, A4, Letter };

struct PortConfig {
  std::array<std::string, 4> printers = {"/dev/lp0", "/dev/lp1", "/dev/lp2", "/dev/lp3"};
  std::string serial = kDefaultSerialDevice;
  Paper paper = Paper::Locale;
  // The print destination of checks (0-3 LPT1-LPT4, 4 Disk); -1 when the
  // file names none, and checks go where everything else does.
  int checks = -1;
};

PortConfig ParsePortConfig(std::string_view text);

// LPT.CFG read through the disk (found case-insensitively); the defaults
// when it is missing or there is no disk.
PortConfig LoadPortConfig(Disk* disk);

}  // namespace vma::platform
