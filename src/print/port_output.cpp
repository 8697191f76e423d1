// The waits and retries of printer output.
#include "print/port_output.h"

#include <algorithm>

#include "platform/platform.h"

namespace vma {

namespace {

constexpr int kErrorBits = platform::kPrinterTimeOut | platform::kPrinterIoError | platform::kPrinterOutOfPaper;

// A negative status counts as failed whatever its bits; SendToPort picks out the no-port and busy
// codes before asking here.
bool Failed(int status) { return status < 0 || (status & kErrorBits) != 0; }

}  // namespace

bool SendToPort(int port, std::string_view text, PortDialog& dialog) {
  auto& p = platform::P();
  while (!text.empty()) {
    size_t taken = 0;
    const int status = p.PrinterSendText(port, text, &taken);
    // What was taken goes before the status is judged, so a retry never repeats it: "ABCDE" with 3
    // taken leaves "DE". The clamp keeps remove_prefix within the text.
    text.remove_prefix(std::min(taken, text.size()));
    if (taken > 0 && p.PrinterJobReached(port)) dialog.JobReached();
    if (status == platform::kPrinterNoPort) {
      if (dialog.NoPort(p.PrinterProblem(port))) continue;
      return false;
    }
    if (status == platform::kPrinterBusy) {
      p.PrinterWait(port, kPortWaitMs);
      if (!dialog.WhileWaiting()) return false;
      continue;
    }
    // A short take without error bits just goes round again for the rest.
    if (!Failed(status)) continue;
    // Trying again checks the status and sends the character that failed.
    if (!dialog.TryAgain(p.PrinterProblem(port))) return false;
  }
  return true;
}

// The view points at the local copy, which outlives the call.
bool SendToPort(int port, uint8_t ch, PortDialog& dialog) {
  const char c = char(ch);
  return SendToPort(port, std::string_view(&c, 1), dialog);
}

bool EndJobAtPort(int port, PortDialog& dialog) {
  auto& p = platform::P();
  platform::JobState state = p.PrinterEndJob(port);
  for (;;) {
    if (p.PrinterJobReached(port)) dialog.JobReached();
    switch (state) {
      case platform::JobState::Done: return true;
      case platform::JobState::Waiting:
        p.PrinterWait(port, kPortWaitMs);
        if (!dialog.WhileWaiting()) {
          // Giving up here drops the job at once, whereas SendToPort leaves that to its caller.
          p.PrinterDropJob(port);
          return false;
        }
        break;
      case platform::JobState::Failed:
        if (!dialog.TryAgain(p.PrinterProblem(port))) {
          p.PrinterDropJob(port);
          return false;
        }
        break;
    }
    // Each break leaves only the switch, so a wait or an agreed retry asks the port again.
    state = p.PrinterEndJob(port);
  }
}

}  // namespace vma
