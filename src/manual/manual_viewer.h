// The manual viewer: shows the manual text VMAMAN.TXT on the screen page by
// page, or prints it on LPT1 with page numbers, and leaves the screen as it
// found it. It has its own printer output and its own two-message box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace vma {

inline constexpr char kManualFile[] = "VMAMAN.TXT";
// A line is read into a string of this capacity; the rest is dropped.
inline constexpr int kManualLineLength = 90;
// Lines shown between two waits for a key on the screen.
inline constexpr int kManualScreenPage = 20;
// Lines of a printed page before its footer.
inline constexpr int kManualPrintedPage = 62;

inline constexpr char kManualNotFound[] = "VMAMAN.TXT File cannot be found";
inline constexpr char kManualPrinterError[] = "       Printer ERROR - Try Again (Y/N)?       ";
inline constexpr char kManualPrintingPaused[] = "  Printing Paused - Continue Printing (Y/N)?  ";
static_assert(sizeof kManualPrinterError - 1 == 46 && sizeof kManualPrintingPaused - 1 == 46);

struct ManualState {
  bool toPrinter = false;
  int lineCount = 0;   // lines on the current screen page or printed page
  int pageNumber = 0;  // of the last footer printed
  int abortFlag = 0;   // set when the printout is abandoned
  int answer = 0;      // the last Y/N answer: 'Y', 'N' or 27
  uint8_t boxAttr = 0x8F;      // inside of the "Printing" box
  uint8_t messageAttr = 0x70;  // frame of that box, and the message box
  int windowRow = 1, windowCol = 1;  // where the text window writes next
  int exitCode = 0;
  // What the viewer wrote as ordinary output (DOS would have put it on the
  // screen it leaves behind); shown again once the terminal is given back.
  std::string consoleText;
};

extern ManualState g_manual;

void ResetManualState();

// The program: ShowManual on the current platform; returns the exit code
// (1 when the manual file cannot be found).
int RunManual();
void ShowManual();

// Waits for a key (the screen is presented first) and takes it.
platform::Key ManualReadKey();

// Printer output to LPT1, one character at a time; nothing once the
// printout has been abandoned.
void ManualPrintText(const std::string& text);
void ManualPrintLine(const std::string& text);
void ManualEmptyLines(int count);
void ManualBlanks(int count);
void ManualPageFooter();
// Ends the printout's job at LPT1, waiting for its hand-over; an abandoned
// printout is dropped there.
void ManualEndPrintJob();
// Names the printout for a port that files it (a PDF directory): the
// "Manual" of today's date.
void ManualStartPrintJob();
// Message 1 (printer error) or 2 (printing paused), with the port's detail;
// the answer is left in g_manual.answer.
void ManualMessage(int n, const std::string& detail = "");
void ManualAskYesNo();

// The arrow bytes 193-196 (up, down, right, left) as screen characters, and
// as printer overstrikes (the printed line is cut to 90 characters).
std::string ScreenArrows(const std::string& line);
std::string PrinterArrows(const std::string& line);

}  // namespace vma
