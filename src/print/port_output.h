// Driving a printer port through the platform: a busy port is waited for,
// and a job's end waits for its hand-over, with the caller's dialog looked
// at between short waits, so the clock runs and the pause key works however
// long a printer, a device or a spooler command takes. The print stream and
// the manual's printout share it, each with its own message box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vma {

class PortDialog {
 public:
  virtual ~PortDialog() = default;
  // Between waits: the status line, the screen, the pause key. False when
  // the user stopped the job.
  virtual bool WhileWaiting() = 0;
  // The port failed (error bits, or a job its spooler did not take); `why`
  // is the port's own account of it. True to try again.
  virtual bool TryAgain(const std::string& why) = 0;
  // The port is not connected. True to look again.
  virtual bool NoPort(const std::string& why) = 0;
  // Some of the job may have reached paper (told at every step from then on).
  virtual void JobReached() {}
};

// How long one wait on a port lasts at most.
inline constexpr int kPortWaitMs = 50;

// A text to the port, each character after its status check; false when
// the job was given up (the characters before the one that failed went).
bool SendToPort(int port, std::string_view text, PortDialog& dialog);
// One character to the port.
bool SendToPort(int port, uint8_t ch, PortDialog& dialog);
// Ends the job at the port and waits until the port or its spooler has it;
// false when the job was given up (it is then dropped at the port).
bool EndJobAtPort(int port, PortDialog& dialog);

}  // namespace vma
