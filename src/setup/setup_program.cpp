// setup's run: the VMA executable opened and its block checked, the menu
// screen with its live lock indicators, the menu loop, and the one write of
// the block when the user leaves.
#include "setup/setup_program.h"

#include <cstring>

#include "block_offset.h"
#include "platform/platform.h"
#include "settings/settings_check.h"
#include "setup/setup_editor.h"
#include "storage/company_lock.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::setup {

SetupState g_setup;

namespace {

struct MenuEntry {
  int row;
  const char* text;
};

constexpr MenuEntry kMenu[] = {
    {8, " Security Access Code"}, {9, " Compressed Print Codes "}, {10, " Archive Drive & Path "},
    {11, " Interest & Sales Tax "}, {12, " Owner's Name & Address "}, {13, " Monitor Type"},
    {14, " Error Beeper"},          {15, " Keyboard Beeper"},         {16, " Disk Archiving"},
    {17, " Low Stock Warning"},     {18, " Form Letter Pause"},       {19, " Zero Balance Bills"},
    {21, " Quit & Save Changes"},
};

struct LockIndicator {
  uint8_t bit;
  int col;
  const char* text;
};

constexpr LockIndicator kLocks[] = {
    {platform::kNumLockBit, 69, "Num "},
    {platform::kCapsLockBit, 73, "Cap "},
    {platform::kInsertBit, 77, "Ins "},
};

// The six on/off options in the order of their menu rows 14 to 19.
uint8_t* OptionFlag(ConfigBlock& block, int index) {
  switch (index) {
    case 0: return &block.errorBeeper;
    case 1: return &block.keyboardBeeper;
    case 2: return &block.diskArchiving;
    case 3: return &block.lowStockWarning;
    case 4: return &block.formLetterPause;
    default: return &block.zeroBalanceBills;
  }
}

void Toggle(uint8_t* flag) { *flag = *flag == 1 ? 0 : 1; }

void AcceptedOverImage() {
  uint8_t image[kConfigBlockBytes];
  uint8_t accepted[kConfigBlockBytes];
  g_setup.image.Pack(image);
  g_setup.accepted.Pack(accepted);
  // Everything but the version and the edition line.
  std::memcpy(image + kOwnerSettingsFirst, accepted + kOwnerSettingsFirst, kOwnerSettingsEnd - kOwnerSettingsFirst);
  g_setup.image = ConfigBlock::Unpack(image);
}

// Steps 1 to 4 of a run: the file open, the block read and checked, the code
// unscrambled. False (with the line for the shell set) when setup must end.
bool LoadBlock() {
  auto& disk = platform::P().disk();
  // On Linux the executable is VMA; the DOS name is taken too.
  if (disk.Open("VMA", &g_setup.file) != platform::kIoOk &&
      disk.Open("VMA.EXE", &g_setup.file) != platform::kIoOk) {
    g_setup.consoleLine = kMissingLine;
    return false;
  }
  uint8_t bytes[kConfigBlockBytes] = {};
  size_t got = 0;
  bool whole = g_setup.file.Seek(kVmaBlockOffset) == platform::kIoOk &&
               g_setup.file.Read(bytes, sizeof bytes, &got) == platform::kIoOk &&
               got == sizeof bytes;
  // A file too short to hold the block is no VMA of this release either.
  if (!whole || bytes[0] != 4 || std::memcmp(bytes + 1, kOwnVersion, 4) != 0) {
    g_setup.file.Close();
    g_setup.consoleLine = kWrongVersionLine;
    return false;
  }
  g_setup.image = ConfigBlock::Unpack(bytes);
  UnscrambleAccessCode(g_setup.image);
  g_setup.accepted = g_setup.image;
  return true;
}

void SetUpSetupScreen() {
  auto& p = platform::P();
  g_setup.monochromeAdapter = (p.VideoMode() & 7) == 7;
  g_scr.drawTarget = p.VideoMemory();
  g_setup.savedCursorRow = p.CursorRow();
  std::memcpy(g_setup.savedScreen.data(), g_scr.drawTarget, kScreenSize);
  SetCursor(false);
  FillCells(g_scr.drawTarget, 2000, ' ', 0x07);
}

void ShowValueTexts() {
  const uint8_t attr = g_setup.colours.fixed;
  PutAttrText(13, 49, attr, g_setup.accepted.monitorType == 1 ? "Color" : "Mono ");
  for (int i = 0; i < 6; ++i) {
    PutAttrText(14 + i, 49, attr, *OptionFlag(g_setup.accepted, i) == 1 ? "On " : "Off");
  }
}

void ShowLockIndicators(uint8_t shift) {
  const int locks = shift & (platform::kNumLockBit | platform::kCapsLockBit | platform::kInsertBit);
  for (const auto& lock : kLocks) {
    const bool on = (locks & lock.bit) != 0;
    if (g_setup.shownLocks >= 0 && ((g_setup.shownLocks & lock.bit) != 0) == on) continue;
    PutText(1, lock.col, on ? lock.text : "    ");
  }
  g_setup.shownLocks = locks;
}

void ShowBar(int col, const std::string& text, std::initializer_list<int> keyCols) {
  PutAttrText(25, col, g_setup.colours.barText, text);
  for (int key : keyCols) FillAttr(25, key, 2, g_setup.colours.barKeys);
}

// Leaves the menu: the block written back, the file closed, the screen and
// cursor as they were at the start.
int EndRun() {
  int result = WriteBackBlock();
  int closed = g_setup.file.Close();
  if (result == platform::kIoOk) result = closed;
  auto& p = platform::P();
  GotoXY(g_setup.savedCursorRow, 1);
  std::memcpy(p.VideoMemory(), g_setup.savedScreen.data(), kScreenSize);
  SetCursor(true);
  p.Present();
  if (result != platform::kIoOk) {
    g_setup.consoleLine = kNotWrittenLine;
    return kSetupNotWritten;
  }
  return kSetupDone;
}

}  // namespace

void ShowOneFieldBar() { ShowBar(38, "F1=Help", {38}); }

void ShowMultiFieldBar() { ShowBar(22, "F1=Help     F2=Edit     F3=Quit & Save", {22, 34, 46}); }

void DrawSetupScreen() {
  g_setup.colours = kMonoColours;
  if (g_setup.accepted.monitorType == 1 && !g_setup.monochromeAdapter) {
    g_setup.colours = kColourColours;
  }
  const SetupColours& c = g_setup.colours;
  FillCells(g_scr.drawTarget, 2000, ' ', 0x07);
  FillAttr(1, 61, 20, c.highlight);
  g_setup.shownLocks = -1;
  PutAttrText(3, 30, c.fixed, g_setup.accepted.editionLine.Str());
  PutAttrText(4, 35, c.fixed, "Version");
  PutAttrText(4, 43, c.fixed, kOwnVersion);
  g_tk.exitCode = 0;  // the window shows its Esc marker
  DrawWindow(6, 25, 23, 56, c.mainFill, c.mainFrame);
  FillAttr(23, (25 + 56) / 2 - 4, 10, c.highlight);
  PutAttrText(6, 34, c.mainTitle, " Installation ");
  for (const auto& entry : kMenu) {
    PutText(entry.row, 28, entry.text);
    FillAttr(entry.row, 29, 1, c.highlight);
  }
}

namespace {
// Thrown when the end is asked for while setup waits for a key.
struct SetupEnd {};
}  // namespace

void ReadSetupKey() {
  auto& p = platform::P();
  for (;;) {
    if (p.EndRequested()) throw SetupEnd{};
    SetCursor(g_scr.cursorNormal);
    ShowLockIndicators(p.ShiftFlags());
    if (p.KeyWaiting()) {
      const platform::Key key = p.ReadKey();
      // The Insert key only changes the Insert state, which row 1 shows.
      if (key.ch == 0 && key.scan == scan::kInsert) continue;
      g_tk.rawChar = key.ch;
      g_tk.character = key.ch >= 'a' && key.ch <= 'z' ? key.ch - 'a' + 'A' : key.ch;
      g_tk.scanCode = key.ch == 0 ? key.scan : 0;
      return;
    }
    p.Present();
    p.WaitForKeyOrTick();
  }
}

int WriteBackBlock() {
  AcceptedOverImage();
  ScrambleAccessCode(g_setup.image);
  uint8_t bytes[kConfigBlockBytes];
  g_setup.image.Pack(bytes);
  auto& file = g_setup.file;
  int result = file.Seek(kVmaBlockOffset);
  if (result == platform::kIoOk) result = file.Write(bytes, sizeof bytes);
  if (result == platform::kIoOk) result = file.Sync();
  return result;
}

int RunSetup() {
  ResetSetupState();
  // Not while VMA runs here: the block it has in memory would be out of
  // step with the one written, and two programs would share the files.
  platform::CompanyLock lock("setup");
  std::string why;
  switch (lock.Acquire(".", &why)) {
    case platform::CompanyLock::Result::Taken: break;
    case platform::CompanyLock::Result::HeldElsewhere:
      g_setup.consoleLine = platform::InUseLine(lock.Holder()) + "\a";
      return kSetupInUse;
    case platform::CompanyLock::Result::Failed:
      g_setup.consoleLine = "setup cannot lock this directory: " + why + "\a";
      return kSetupInUse;
  }
  if (!LoadBlock()) {
    return g_setup.consoleLine == kMissingLine ? kSetupNoFile : kSetupWrongVersion;
  }
  SetUpSetupScreen();
  DrawSetupScreen();
  g_hooks.endRequested = [] { throw SetupEnd{}; };
  try {
    RunMenu();
  } catch (const SetupEnd&) {
    // Ended before Quit & Save: the block stays as it was.
    g_setup.file.Close();
    auto& p = platform::P();
    std::memcpy(p.VideoMemory(), g_setup.savedScreen.data(), kScreenSize);
    SetCursor(true);
    p.Present();
    return kSetupEnded;
  }
  return g_setup.exitCode;
}

void RunMenu() {
  for (;;) {
    AcceptedOverImage();
    g_setup.upperCase = false;
    ShowValueTexts();
    SaveStrips(g_setup.menuRows.data(), 2, 25, 1, 80);
    ReadSetupKey();
    // Extended keys are no menu keys, whatever their scan code.
    const int key = g_tk.rawChar == 0 ? -1 : g_tk.character;
    switch (key) {
      case 'S': EditAccessCode(); break;
      case 'C': EditPrintCodes(); break;
      case 'A': EditArchivePath(); break;
      case 'I': EditRates(); break;
      case 'O': EditOwnerLines(); break;
      case 'M':
        Toggle(&g_setup.accepted.monitorType);
        DrawSetupScreen();
        continue;
      case 'E': Toggle(OptionFlag(g_setup.accepted, 0)); break;
      case 'K': Toggle(OptionFlag(g_setup.accepted, 1)); break;
      case 'D': Toggle(OptionFlag(g_setup.accepted, 2)); break;
      case 'L': Toggle(OptionFlag(g_setup.accepted, 3)); break;
      case 'F': Toggle(OptionFlag(g_setup.accepted, 4)); break;
      case 'Z': Toggle(OptionFlag(g_setup.accepted, 5)); break;
      case 'Q':
      case kEsc:
        g_setup.exitCode = EndRun();
        return;
      default: SetupBeep(); continue;
    }
    RestoreStrips(g_setup.menuRows.data(), 2, 25, 1, 80);
  }
}

void ResetSetupState() {
  g_setup.file.Close();
  g_setup = SetupState{};
  ResetToolkitState();
  g_scr.cursorNormal = false;
}

}  // namespace vma::setup
