// The manual viewer's own printer output: LPT1 driven one character at a
// time with a status check before each, the Esc pause, and the small message
// box with its Y/N answer.
#include <array>
#include <cctype>
#include <cstring>

#include "machine/clock.h"
#include "manual/manual_viewer.h"
#include "platform/platform.h"
#include "print/port_output.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"

namespace vma {

namespace {

constexpr int kPort = 0;  // the manual always prints on LPT1

// The user stopped the printout, or a key other than Esc was dropped.
bool UserLetsPrintingGoOn() {
  auto& p = platform::P();
  // Asked to end (a hang-up, a shutdown): the printout stops there.
  if (p.EndRequested()) return false;
  if (!p.KeyWaiting()) return true;
  if (p.ReadKey().ch == kEsc) {
    ManualMessage(2);
    if (g_manual.answer != 'Y') return false;
  }
  FlushKeys();
  return true;
}

// The manual's answers to a port that waits or fails: its own pause and
// printer messages; a missing port is a printer error too.
class ManualDialog : public PortDialog {
 public:
  bool WhileWaiting() override {
    platform::P().Present();
    return UserLetsPrintingGoOn();
  }
  bool TryAgain(const std::string& why) override {
    ManualMessage(1, why);
    return g_manual.answer == 'Y';
  }
  bool NoPort(const std::string& why) override { return TryAgain(why); }
};

}  // namespace

void ManualPrintText(const std::string& text) {
  if (g_manual.abortFlag) return;
  ManualDialog dialog;
  for (unsigned char ch : text) {
    if (!UserLetsPrintingGoOn() || !SendToPort(kPort, ch, dialog)) {
      g_manual.abortFlag = 1;
      return;
    }
  }
}

void ManualStartPrintJob() {
  const std::string date = platform::IsoDate(platform::P().Now());
  platform::P().PrinterNameDocument(kPort, {"Manual", "", "Velmor Accounting Manual", "", date});
}

void ManualEndPrintJob() {
  if (g_manual.abortFlag) {
    platform::P().PrinterDropJob(kPort);
    return;
  }
  ManualDialog dialog;
  if (!EndJobAtPort(kPort, dialog)) g_manual.abortFlag = 1;
}

void ManualPrintLine(const std::string& text) {
  ManualPrintText(text);
  ManualPrintText("\r\n");
}

void ManualEmptyLines(int count) {
  for (int i = 0; i < count; ++i) ManualPrintText("\r\n");
}

void ManualBlanks(int count) {
  if (count > 0) ManualPrintText(std::string(size_t(count), ' '));
}

void ManualPageFooter() {
  ManualEmptyLines(kManualPrintedPage - g_manual.lineCount);
  ++g_manual.pageNumber;
  ManualBlanks(39);
  ManualPrintText("- " + std::to_string(g_manual.pageNumber) + " -\f");
}

void ManualAskYesNo() {
  for (;;) {
    Beep(true);
    platform::Key key = ManualReadKey();
    int answer = std::toupper(key.ch);
    if (key.ch != 0 && (answer == kEsc || answer == 'N' || answer == 'Y')) {
      g_manual.answer = answer;
      return;
    }
  }
}

void ManualMessage(int n, const std::string& detail) {
  uint8_t* screen = platform::P().VideoMemory() + CellOffset(11, 15);
  std::array<uint8_t, 800> saved;
  std::memcpy(saved.data(), screen, saved.size());
  DrawWindow(11, 15, 15, 66, g_manual.messageAttr, g_manual.messageAttr);
  PutText(13, 18, n == 1 ? kManualPrinterError : kManualPrintingPaused);
  PutMessageDetail(detail);
  ManualAskYesNo();
  std::memcpy(screen, saved.data(), saved.size());
  FlushKeys();
  platform::P().Present();
}

}  // namespace vma
