// The machine's own vocabulary, shared by every layer that speaks to it: a
// key as the BIOS gives it, the keyboard's shift states, the time of day,
// the printer status bits and the state of a print job's hand-over, and the
// size of the text screen. The services themselves are the Platform's
// (platform/platform.h).
#pragma once

#include <cstdint>
#include <string>

namespace vma::platform {

// One key as the PC BIOS gives it: a character code, or 0 and a scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// Keyboard shift-state bits as the BIOS keeps them at 0040:0017.
inline constexpr uint8_t kScrollLockBit = 0x10;
inline constexpr uint8_t kNumLockBit = 0x20;
inline constexpr uint8_t kCapsLockBit = 0x40;
inline constexpr uint8_t kInsertBit = 0x80;

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int weekday = 2;  // 0 Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Printer status bits of the BIOS printer service.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterNotBusy = 0x80;
// Returned by PrinterStatus for a port that does not exist.
inline constexpr int kPrinterNoPort = -1;
// Returned by PrinterSend when the port cannot take the character yet: send
// it again after PrinterWait. A port that stays busy answers with its
// time-out bit in the end, as the BIOS gave up on a busy printer.
inline constexpr int kPrinterBusy = -2;

// Where the hand-over of a print job stands at its end.
enum class JobState {
  Done,     // the port or its spooler has taken the whole job
  Waiting,  // under way: PrinterWait, then PrinterEndJob again
  Failed,   // PrinterProblem says why; PrinterEndJob again tries again
};

// The printer codes the program sends for compressed print on and off (the
// settings block's), so that a port printing text can tell them from text.
struct PrinterCodes {
  std::string compressedOn = std::string("\x0f\x00", 2);
  std::string compressedOff = std::string("\x12\x00", 2);
};

// What a print job is, or one document within it (each letter of a run):
// a port that files every document on its own (a PDF directory) names the
// file after it and writes the title and author into it. Texts are in code
// page 437, as the program keeps them.
struct PrintJobName {
  std::string kind;       // "Invoice", "Statement", "GeneralLedger"; "" for none
  std::string reference;  // its number or account ("1042", "00017"), "" for none
  std::string title;      // "Invoice 1042"
  std::string author;     // the company: the owner's name of the settings block
  std::string date;       // the program's today, "2027-01-04"
};

inline constexpr int kScreenBytes = 4000;

}  // namespace vma::platform
