// The platform the program runs on.
#include "platform/platform.h"

#include <stdexcept>

#include "storage/posting.h"

namespace vma::platform {

namespace {
// Keeps the current platform as a plain pointer, never deleted here, and gives backends a
// character-by-character way to send printer text.
Platform* g_platform = nullptr;
}

Platform& P() {
  if (!g_platform) throw std::logic_error("no platform set");
  return *g_platform;
}

void SetPlatform(Platform* platform) {
  g_platform = platform;
  // Postings change the disk of the platform the program runs on.
  SetPostingDisk(platform ? &platform->disk() : nullptr);
}

int Platform::PrinterSendText(int port, std::string_view text, size_t* taken) {
  constexpr int kErrorBits = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;
  *taken = 0;
  int status = 0;
  for (const char c : text) {
    status = PrinterStatus(port);
    if (status < 0 || (status & kErrorBits) != 0) return status;
    status = PrinterSend(port, uint8_t(c));
    // The refused character stays uncounted, so the caller resumes at *taken: busy at the C of
    // "ABC" leaves 2.
    if (status < 0 || (status & kErrorBits) != 0) return status;
    ++*taken;
  }
  // Empty text gives 0 without asking the port.
  return status;
}

}  // namespace vma::platform
