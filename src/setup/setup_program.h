// The configuration program: it opens the VMA executable, reads the settings
// block at its fixed offset, lets the user edit it in one menu with a dialog
// per group of fields, and writes the block back once, on leaving.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/config_block.h"
#include "storage/disk.h"

namespace vma::setup {

// setup's own version text: a block of another release is refused.
inline constexpr char kOwnVersion[] = "4.12";

inline constexpr char kMissingLine[] = "VMA.EXE cannot be found\a";
inline constexpr char kWrongVersionLine[] = "Incorrect Version of Velmor Accounting\a";
// The block could not be written back on leaving.
inline constexpr char kNotWrittenLine[] = "VMA.EXE cannot be written\a";

// Exit codes of a run.
inline constexpr int kSetupDone = 0;
inline constexpr int kSetupNoFile = 1;
inline constexpr int kSetupWrongVersion = 2;
inline constexpr int kSetupNotWritten = 3;
// Another program holds the directory (the line names it), or it cannot
// be locked: setup changes nothing.
inline constexpr int kSetupInUse = 4;
// Asked to end (a hang-up, a shutdown) before Quit & Save: nothing written.
inline constexpr int kSetupEnded = 5;

// The attribute of every element of setup's screen; one set for a
// monochrome screen, one for colour.
struct SetupColours {
  uint8_t mainFill, mainFrame, mainTitle;
  uint8_t highlight;  // menu key letters, row 1 columns 61-80, the Esc marker
  uint8_t fixed;      // edition line, version, setting values
  uint8_t codeWindow;
  uint8_t printFill, printFrame, printTitle, printValues;
  uint8_t archiveFill, archiveFrame, archiveTitle;
  uint8_t ratesFill, ratesFrame, ratesTitle, ratesValues;
  uint8_t ownerFill, ownerFrame, ownerTitle, ownerEmpty;
  uint8_t helpFill, helpFrame, helpTitle, helpKeys;
  uint8_t barText, barKeys;
};

inline constexpr SetupColours kMonoColours = {
    0x07, 0x0F, 0x70, 0x0F, 0x0F, 0x70, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x0F, 0x70, 0x07,
    0x0F, 0x70, 0x0F, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x0F, 0x70, 0x0F, 0x07, 0x0F};
inline constexpr SetupColours kColourColours = {
    0x03, 0x05, 0x5F, 0x0E, 0x0F, 0x34, 0x60, 0x6F, 0x6F, 0x6F, 0x04, 0x4F, 0x4F, 0x71,
    0x71, 0x1F, 0x7F, 0x1B, 0x1F, 0x71, 0x1E, 0x24, 0x21, 0x21, 0x21, 0x0F, 0x02};

struct SetupState {
  platform::DosFile file;  // the VMA executable, open for the whole run
  // The block as read with the code unscrambled; the dialogs edit it.
  ConfigBlock image;
  // What the user has accepted (all but the version is used).
  ConfigBlock accepted;
  bool upperCase = false;   // the field editor upper-cases letters
  int shownLocks = -1;      // lock bits last shown on row 1; -1 draws all
  bool monochromeAdapter = false;
  SetupColours colours = kMonoColours;
  std::array<uint8_t, 4000> savedScreen{};
  std::array<uint8_t, 24 * 160> menuRows{};  // rows 2-25 under a dialog
  int savedCursorRow = 1;
  // The one line written to the shell when the run ends, or empty.
  std::string consoleLine;
  int exitCode = 0;
};

extern SetupState g_setup;

// The whole program on the current platform; returns its exit code. A line
// for the shell is left in g_setup.consoleLine.
int RunSetup();

void DrawSetupScreen();
// The menu loop, until Quit & Save (g_setup.exitCode then tells how it went).
void RunMenu();
// Waits for a key, keeping the lock indicators of row 1 up to date; the key
// results land in g_tk (an extended key has rawChar 0 and its scan code).
void ReadSetupKey();
// Accepted values over the image, code scrambled, 310 bytes written and
// synced at the block's offset; the I/O result.
int WriteBackBlock();

void EditAccessCode();
void EditPrintCodes();
void EditArchivePath();
void EditRates();
void EditOwnerLines();

// The help bars of row 25 for one-field and multi-field dialogs.
void ShowOneFieldBar();
void ShowMultiFieldBar();

void ResetSetupState();

}  // namespace vma::setup
