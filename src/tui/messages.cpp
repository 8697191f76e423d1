// The message box with its table of 31 numbered texts, the pause question
// of long operations, the small prompt boxes, the "Saving" and "Sorting"
// notices and the file help window of the list screens.
#include "tui/messages.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"
#include "settings/config_block.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

MessageState g_messages;

namespace {

// A detail line's room inside the box's frame, a blank kept at each side.
constexpr size_t kDetailWidth = 48;

// Every text is 46 characters so that the box never changes size.
constexpr std::array<const char*, kMessageCount> kMessages = {
    "     Searching Paused - Continue (Y/N)?       ",
    "      Printer ERROR - Try Again (Y/N)?        ",
    "     Disk Drive ERROR - Try Again (Y/N)?      ",
    " Total EXCEEDS Credit Limit - Continue (Y/N)? ",
    "Order EXCEEDS Stock on Hand - Continue (Y/N)? ",
    "  Search was Unsuccessful - Try Again (Y/N)?  ",
    "Account # Cannot be Located - Try Again (Y/N)?",
    "ID-Code # Cannot be Located - Try Again (Y/N)?",
    "   Printing/Filing Paused - Continue (Y/N)?   ",
    "      Disk Drive is FULL - Press any key      ",
    "    File Cannot Be Located - Press any key    ",
    "   Manager Access Required - Press any key    ",
    "    Insufficient File Room - Press any key    ",
    "Must be Charged to an Account - Press any key ",
    "  No Entries in the Invoice - Press any key   ",
    "        Duplicate Name - Press any key        ",
    "      Duplicate ID-Code - Press any key       ",
    "  Invalid Archive Path Name - Press any key   ",
    "   Invalid Template Format - Press any key    ",
    "             Cannot Be Located - Press any key",
    " Print Stream is set to Disk - Press any key  ",
    "Printer Port is not Connected - Press any key ",
    "First Letter MUST be A thru Z - Press any key ",
    "First Character Cannot be \"*\" - Press any key ",
    "     Insufficient Memory - Press any key      ",
    "         Invalid Date - Press any key         ",
    "Must be Zero Balance to Delete - Press any key",
    " Must be Zero Stock to Delete - Press any key ",
    "   No Entries can be Found - Press any key    ",
    "Insert another sheet of paper - Press any key ",
    "         Invalid Time - Press any key         ",
};

// Messages 0-8 are questions answered Y or N.
constexpr int kFirstNotice = 9;

// Where message 14 names the document, and how much of message 19 a
// template name may take.
constexpr size_t kDocumentWordAt = 20, kDocumentWordLength = 7;
constexpr size_t kTemplateNameLength = 12;

// The table as shown now: two texts are edited in place.
std::array<std::string, kMessageCount> g_table;

void LoadTable() {
  for (int i = 0; i < kMessageCount; ++i) g_table[i] = kMessages[i];
}

bool g_tableLoaded = false;

std::array<std::string, kMessageCount>& Table() {
  if (!g_tableLoaded) {
    LoadTable();
    g_tableLoaded = true;
  }
  return g_table;
}

constexpr const char* kFileHelpLines[6] = {"Home 1st  Ln", "End  Last Ln", "\x18    Prev Ln",
                                           "\x19    Next Ln", "PgUp Prev Pg", "PgDn Next Pg"};

}  // namespace

std::string MessageText(int n) {
  if (n < 0 || n >= kMessageCount) return std::string(kMessageWidth, ' ');
  return Table()[n];
}

void SetMessageDocumentWord(const std::string& word) {
  Table()[14].replace(kDocumentWordAt, kDocumentWordLength, Fitted(word, kDocumentWordLength));
}

void SetMessageTemplateName(const std::string& name) {
  Table()[19].replace(0, kTemplateNameLength, Fitted(name, kTemplateNameLength));
}

namespace {

std::string Centred(const std::string& text) {
  const std::string line = text.substr(0, kMessageWidth);
  const size_t left = (kMessageWidth - line.size()) / 2;
  return std::string(left, ' ') + line + std::string(kMessageWidth - line.size() - left, ' ');
}

void ShowBox(const std::string& text, const std::string& detail, bool question) {
  bool wasDialog = g_tk.dialogMode;
  SaveMessageArea();
  g_tk.errorFlag = 1;
  // A preset left for the caller's next window or form answer must not
  // change this box: it keeps its Esc marker and a plain Y/N answer.
  int callerExit = g_tk.exitCode;
  if (g_tk.exitCode == kExitNoEscMarker || g_tk.exitCode == kExitFormMode) g_tk.exitCode = 0;
  DrawWindow(11, 15, 15, 66, Reverse(3), Reverse(3));
  PutText(13, 18, text);
  PutMessageDetail(detail);
  Beep(g_config.errorBeeper == 1);
  if (question) {
    AskYesNo();
  } else {
    WaitKey();
    g_tk.exitCode = callerExit;
  }
  RestoreMessageArea();
  if (!wasDialog) {
    if (g_hooks.drawStatusLine) g_hooks.drawStatusLine();
    g_tk.dialogMode = false;
  }
}

}  // namespace

void ShowMessage(int n) { ShowBox(MessageText(n), "", n >= 0 && n < kFirstNotice); }

void ShowMessage(int n, const std::string& detail) {
  ShowBox(MessageText(n), detail, n >= 0 && n < kFirstNotice);
}

void ShowNotice(const std::string& text) { ShowBox(Centred(text), "", false); }

void ShowNotice(const std::string& text, const std::string& detail) { ShowBox(Centred(text), detail, false); }

void PutMessageDetail(const std::string& detail) {
  // The lines go above and below the text, centred in the box.
  const size_t newline = detail.find('\n');
  const std::string lines[2] = {detail.substr(0, newline),
                                newline == std::string::npos ? "" : detail.substr(newline + 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string line = lines[i].substr(0, kDetailWidth);
    PutText(12 + 2 * i, 16 + int(kDetailWidth + 2 - line.size()) / 2, line);
  }
}

void CheckPause(int n) {
  g_tk.resultCode = 'Y';
  if (KeyWaiting()) {
    ReadKeyNow();
    if (g_tk.character == kEsc) ShowMessage(n);
  }
  FlushKeys();
}

void DrawPromptBox(uint8_t fill) { DrawWindow(10, 27, 16, 54, fill, Reverse(3)); }

void AskDelete() {
  DrawPromptBox(Reverse(3));
  PutText(13, 34, "Delete  (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
}

void ShowSaving() {
  g_tk.exitCode = kExitNoEscMarker;
  DrawPromptBox(Blinking(0));
  PutText(13, 38, "Saving");
}

void ShowFileHelp() { ShowFileHelp({}); }

void ShowFileHelp(const std::vector<std::string>& keyLines) {
  // The movement keys alone keep the window of every list.
  size_t widest = 12;
  for (const std::string& line : keyLines) widest = std::max(widest, line.size());
  const int bottom = 12 + int(keyLines.size());
  const int width = int(widest) + 6;
  g_messages.fileHelpUp = true;
  g_messages.helpBottom = bottom;
  g_messages.helpWidth = width;
  g_messages.helpSaved.assign(size_t((bottom - 4) * width * kCellBytes), 0);
  SaveStrips(g_messages.helpSaved.data(), 5, bottom, 15, width);
  DrawWindow(5, 15, bottom, 15 + width - 3, Normal(9), Bright(5));
  PutAttrText(5, 17, Reverse(10), " File Help ");
  for (int i = 0; i < 6; ++i) {
    PutText(6 + i, 17, kFileHelpLines[i]);
    FillAttr(6 + i, 17, 4, Bright(9));
  }
  for (size_t i = 0; i < keyLines.size(); ++i) {
    PutText(12 + int(i), 17, keyLines[i]);
    FillAttr(12 + int(i), 17, 4, Bright(9));
  }
}

void HideFileHelp() {
  if (!g_messages.fileHelpUp) return;
  RestoreStrips(g_messages.helpSaved.data(), 5, g_messages.helpBottom, 15, g_messages.helpWidth);
  g_messages.fileHelpUp = false;
}

bool WaitListWindowKey() {
  WaitCommandKey();
  if (!g_messages.fileHelpUp) return true;
  const bool extended = g_tk.character == 0;
  if (extended && g_tk.scanCode == scan::kF1) return false;
  HideFileHelp();
  return extended || g_tk.character != kEsc;
}

void ResetMessageState() {
  g_messages = MessageState{};
  LoadTable();
  g_tableLoaded = true;
}

}  // namespace vma
