// The numbered message box, the fixed prompts, the "Saving" and "Sorting"
// notices and the file help window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vma {

inline constexpr int kMessageCount = 31;
inline constexpr int kMessageWidth = 46;

// Message numbers used across the program.
namespace msg {
inline constexpr int kSearchPaused = 0, kPrinterError = 1, kDiskError = 2, kCreditLimit = 3,
                     kExceedsStock = 4, kSearchUnsuccessful = 5, kAccountNotFound = 6,
                     kIdNotFound = 7, kPrintingPaused = 8, kDiskFull = 9, kFileNotFound = 10,
                     kManagerRequired = 11, kNoFileRoom = 12, kMustBeCharged = 13,
                     kNoInvoiceEntries = 14, kDuplicateName = 15, kDuplicateId = 16,
                     kInvalidArchivePath = 17, kInvalidTemplate = 18, kTemplateNotFound = 19,
                     kStreamIsDisk = 20, kPortNotConnected = 21, kFirstLetter = 22,
                     kFirstCharStar = 23, kNoMemory = 24, kInvalidDate = 25, kMustBeZeroBalance = 26,
                     kMustBeZeroStock = 27, kNoEntriesFound = 28, kInsertSheet = 29,
                     kInvalidTime = 30;
}  // namespace msg

// The texts as shown now (messages 14 and 19 are edited in place).
std::string MessageText(int n);
// Message 14 names the document of the side; message 19 a template.
void SetMessageDocumentWord(const std::string& word);  // "Invoice" or "Payable"
void SetMessageTemplateName(const std::string& name);

// Shows message n; for 0-8 the Y/N answer is left in the result code.
void ShowMessage(int n);
// With a detail of up to two lines ("first\nsecond", 48 characters each)
// shown above and below the text: what a printer port says went wrong.
void ShowMessage(int n, const std::string& detail);
// Puts such a detail into the message box drawn at rows 11-15, columns 15-66.
void PutMessageDetail(const std::string& detail);
// A notice of the program's own (46 characters at most) in the same box,
// closed by any key; it sets the error flag as the messages do.
void ShowNotice(const std::string& text);
// With a detail of up to two lines, as ShowMessage gives one.
void ShowNotice(const std::string& text, const std::string& detail);

// The notices of amounts that no field could hold (a damaged file).
inline constexpr const char* kDamagedAmountNotice = "Amount in the File is Damaged - Press any key";
inline constexpr const char* kInterestRateNotice = "Interest Rate Out of Range - Press any key";
inline constexpr const char* kTaxRateNotice = "Sales Tax Rate Out of Range - Press any key";
// A document number whose filed copy exists already.
inline constexpr const char* kNumberFiledNotice = "That Number is Filed Already - Press any key";
// Reads the waiting key; Esc asks question n. Callers go on while the
// result code is 'Y'.
void CheckPause(int n);
void DrawPromptBox(uint8_t fill);
void AskDelete();
void ShowSaving();
void ShowFileHelp();
// The same with lines of a window's own keys below the movement keys
// ("F8   Import statement"), the window as wide as the longest.
void ShowFileHelp(const std::vector<std::string>& keyLines);
void HideFileHelp();
// Reads the next key of a list window that may show the file help: any key
// but F1 takes the help down, and an Esc that does so is used up. False when
// the key was used up.
bool WaitListWindowKey();

struct MessageState {
  bool fileHelpUp = false;
  // What a help window with key lines covers, kept to put back.
  int helpBottom = 12, helpWidth = 18;
  std::vector<uint8_t> helpSaved;
};
extern MessageState g_messages;

void ResetMessageState();

}  // namespace vma
