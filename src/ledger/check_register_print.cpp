// The printed check register: every record of CHECKS.VMA (not only those
// in memory), from a beginning check number or for one supplier, in pages of
// 40 rows with a dash rule after every fifth, and the reconciled balance.
#include <string>
#include <vector>

#include "ledger/check_register.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

constexpr int kPromptRow = 13;
constexpr int kRowsPerPage = 40;
constexpr int kRowsPerGroup = 5;
constexpr size_t kRecordsPerRead = 128;

// The inside of the centre window's prompt row.
void ClearPromptRow() { PutText(kPromptRow, 26, std::string(30, ' ')); }

// Asks a number until it lies in range; false after Esc.
bool AskNumber(int labelCol, const char* label, int fieldCol, int width, int32_t high,
               int32_t* value) {
  ClearPromptRow();
  PutText(kPromptRow, labelCol, label);
  for (;;) {
    *value = EnterInteger(kPromptRow, fieldCol, width);
    if (g_tk.exitCode == kExitEsc) return false;
    if (*value >= 0 && *value <= high) return true;
    RejectKey();
  }
}

void PrintHeading() {
  PrintOwnerHeading();
  PrintSpaces(33);
  PrintText("Check Register");
  PrintRuleAfterGap();
  PrintText(std::string(" ") + kCheckHeader);
  PrintNewLines(1);
  PrintDoubleRule();
}

// Reads the next records; false at the end of the file or when the user
// gave up after a read error.
bool ReadRecords(platform::DosFile& file, std::vector<uint8_t>* bytes) {
  for (;;) {
    const int64_t at = file.Position();
    bytes->assign(kRecordsPerRead * kCheckRecordBytes, 0);
    size_t got = 0;
    const int io = file.Read(bytes->data(), bytes->size(), &got);
    if (io == platform::kIoOk) {
      bytes->resize(got - got % kCheckRecordBytes);
      return !bytes->empty();
    }
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y' || file.Seek(at) != platform::kIoOk) return false;
  }
}

void PrintRecords(int32_t supplier, int32_t beginning) {
  ClearPromptRow();
  PutText(kPromptRow, 30, "Printing Check Register");
  platform::P().Present();
  platform::DosFile file;
  if (platform::P().disk().OpenRead(kCheckFileName, &file) != platform::kIoOk) {
    ShowMessage(msg::kFileNotFound);
    return;
  }
  if (!CheckCurrentDrive()) return;
  NamePrintJob("CheckRegister", "", "Check Register");
  StartFiling("Checks");
  g_print.archiveCopy = false;
  g_print.abortFlag = 0;
  g_print.currentRow = 0;
  PrintHeading();
  int rows = 0;
  bool started = beginning == 0;
  std::vector<uint8_t> bytes;
  while (g_print.abortFlag == 0 && ReadRecords(file, &bytes)) {
    for (size_t at = 0; at < bytes.size() && g_print.abortFlag == 0; at += kCheckRecordBytes) {
      CheckEntry entry;
      entry.Unpack(bytes.data() + at);
      // From the first check at or above the beginning number, every entry.
      if (!started && entry.CheckNumber() < beginning) continue;
      started = true;
      if (supplier != 0 && entry.account != supplier) continue;
      ++rows;
      g_print.currentRow = int16_t(rows);
      PrintText(" " + CheckEntryRow(entry));
      PrintNewLines(1);
      if (rows % kRowsPerPage == 0) {
        PrintDoubleRule();
        FormFeed();
        PrintHeading();
      }
      if (rows % kRowsPerGroup == 0) PrintDashRule();
    }
  }
  if (g_print.abortFlag == 0) {
    PrintDoubleRule();
    PrintSpaces(47);
    PrintText(" * Reconciled Balance");
    PrintText(FormatMoney(g_checks.reconciled, 11));
    FormFeed();
  }
  file.Close();
  CloseDiskFile();
}

}  // namespace

void PrintCheckRegister() {
  SaveCentreArea();
  DrawCentreWindow();
  int32_t supplier = 0, beginning = 0;
  bool go = AskNumber(34, "Supplier #", 44, 5, 65535, &supplier);
  if (go && supplier == 0) go = AskNumber(31, "Beginning Check #", 48, 4, 9999, &beginning);
  if (go) PrintRecords(supplier, beginning);
  RestoreCentreArea();
}

}  // namespace vma
