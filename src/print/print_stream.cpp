// The print stream. Each text goes to a printer port whole, every character
// after its status check, and the pause key is looked at before each text,
// so an error or a key press is noticed at once; the platform gathers what
// a port takes into blocks. The disk file gathers 8,192 bytes before each
// write.
#include "print/print_stream.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "machine/clock.h"
#include "platform/platform.h"
#include "print/port_output.h"
#include "settings/config_block.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

using platform::kIoOk;

[[maybe_unused]] constexpr int kPrinterErrorBits =
    platform::kPrinterTimeOut | platform::kPrinterIoError | platform::kPrinterOutOfPaper;

std::string ArchivePath() { return g_config.archivePath.Str(); }

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

std::string CodeText(const std::array<uint8_t, 2>& code) {
  return std::string(reinterpret_cast<const char*>(code.data()), code.size());
}

// The stream gives up on the job: every later write is skipped.
void AbandonJob() {
  ++g_print.abortFlag;
  g_tk.resultCode = 1;
}

// A key pressed while printing: Esc asks whether to go on, any other key is
// dropped. False when the user stopped the job. Cheap enough to ask before
// every text: the key test reads the terminal only when it has sent
// something.
bool UserLetsJobGoOn() {
  if (!KeyWaiting()) return true;
  CheckPause(msg::kPrintingPaused);
  return g_tk.resultCode == 'Y';
}

// The stream's answers to a port that waits or fails: the clock and the
// pause key while it waits, the printer messages when it fails.
class StreamDialog : public PortDialog {
 public:
  bool WhileWaiting() override {
    RefreshStatus();
    platform::P().Present();
    return UserLetsJobGoOn();
  }
  bool TryAgain(const std::string& why) override {
    ShowMessage(msg::kPrinterError, why);
    return g_tk.resultCode == 'Y';
  }
  bool NoPort(const std::string& why) override {
    ShowMessage(msg::kPortNotConnected, why);
    return false;
  }
  void JobReached() override {
    if (g_print.jobReached) return;
    g_print.jobReached = true;
    if (g_print.onJobReached) g_print.onJobReached();
  }
};

// The caller's name of the job with the company and today's date.
platform::PrintJobName JobNameNow() {
  platform::PrintJobName name = g_print.jobName;
  name.author = g_config.ownerName1.Str();
  name.date = platform::IsoDate(platform::P().Now());
  return name;
}

// Notes the port a job prints to; moving to another port ends the job on
// the old one first, so each port gets its own whole job.
bool NoteJobPort(int port) {
  if (g_print.jobPort == port) return true;
  // The name is the new job's.
  const platform::PrintJobName name = g_print.jobName;
  const bool ended = EndPrintJob();
  g_print.jobName = name;
  g_print.jobReached = false;
  // A port that prints text tells the settings block's codes from the text.
  platform::P().PrinterSetCodes({CodeText(g_config.compressedOn), CodeText(g_config.compressedOff)});
  g_print.jobPort = port;
  platform::P().PrinterNameDocument(port, JobNameNow());
  return ended;
}

// A text to printer port p, asking to retry on printer errors. False when
// the job was abandoned.
bool SendToPort(int port, const std::string& text) {
  StreamDialog dialog;
  if (NoteJobPort(port) && vma::SendToPort(port, text, dialog)) return true;
  if (g_print.abortFlag == 0) AbandonJob();
  return false;
}

// (Re)creates the disk file under its name; the buffer is left alone so a
// retry after a failed create still writes what was gathered.
void CreateDiskFile() {
  auto& d = g_print.disk;
  d.file = platform::DosFile();
  d.flushedBytes = 0;
  // A name made from what a user typed stays a plain file name.
  if (!platform::IsPlainFileName(g_print.diskFileName)) {
    d.openResult = platform::kIoInvalidName;
    return;
  }
  d.openResult = platform::P().disk().Create(d.dosName, &d.file);
}

// The disk output stops: what was written stays, the rest is dropped.
void GiveUpDiskFile() {
  auto& d = g_print.disk;
  g_print.archiveCopy = false;
  g_tk.resultCode = 1;
  // A failed archive copy does not stop the printer.
  if (PrintingToDisk()) ++g_print.abortFlag;
  d.buffer.clear();
  if (d.file.IsOpen()) d.file.Close();
  d.openResult = platform::kIoNotOpen;
}

// Writes the gathered bytes, asking to retry on disk errors. False when the
// stream gave up on the disk file.
bool FlushDiskBuffer() {
  auto& d = g_print.disk;
  for (;;) {
    int rc = d.openResult;
    if (rc == kIoOk) rc = d.file.Seek(d.flushedBytes);
    if (rc == kIoOk) rc = d.file.Write(d.buffer.data(), d.buffer.size());
    if (rc == kIoOk) {
      d.flushedBytes += int64_t(d.buffer.size());
      d.buffer.clear();
      return true;
    }
    if (rc == platform::kIoDiskFull) {
      ShowMessage(msg::kDiskFull);
      GiveUpDiskFile();
      return false;
    }
    ShowMessage(msg::kDiskError);
    if (g_tk.resultCode != 'Y') {
      GiveUpDiskFile();
      return false;
    }
    if (d.openResult != kIoOk) CreateDiskFile();
  }
}

void DiskWrite(const std::string& text) {
  auto& d = g_print.disk;
  // A file that could not be made is reported at the first text for it.
  if (d.openResult != kIoOk && !FlushDiskBuffer()) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t at = 0;
  while (at < text.size()) {
    size_t n = std::min(kDiskBufferBytes - d.buffer.size(), text.size() - at);
    d.buffer.insert(d.buffer.end(), bytes + at, bytes + at + n);
    at += n;
    if (d.buffer.size() >= kDiskBufferBytes && !FlushDiskBuffer()) return;
  }
}

}  // namespace

int PrintDestination() {
  int d = g_print.destinationForJobs >= 0 ? g_print.destinationForJobs : g_state.printDestination;
  return d >= 0 && d <= kPrintToDisk ? d : 0;
}

bool PrintingToDisk() { return PrintDestination() == kPrintToDisk; }

void PrintText(const std::string& text) {
  // The status line's clock and the screen are brought up to date a display
  // frame at a time, not at every text.
  if (platform::P().FrameDue()) {
    RefreshStatus();
    platform::P().Present();
  }
  if (g_print.abortFlag != 0) return;
  const int destination = PrintDestination();
  if (destination == kPrintToDisk) {
    if (!UserLetsJobGoOn()) {
      g_print.archiveCopy = false;
      AbandonJob();
      return;
    }
    DiskWrite(text);
    return;
  }
  if (!text.empty()) {
    if (!UserLetsJobGoOn()) {
      AbandonJob();
      return;
    }
    if (!SendToPort(destination, text)) return;
  }
  if (g_config.diskArchiving == 1 && g_print.archiveCopy) DiskWrite(text);
}

void PrintLine(const std::string& text) {
  PrintText(text);
  PrintText("\r\n");
}

void PrintChars(int count, char character) {
  count = std::clamp(count, 0, 255);
  PrintText(std::string(size_t(count), character));
}

void PrintNewLines(int count) {
  std::string ends;
  for (int i = 0; i < count; ++i) ends += "\r\n";
  PrintText(ends);
}

void PrintSpaces(int count) { PrintChars(count, ' '); }

void PrintDashRule() {
  if (g_print.lastRuleRow == g_print.currentRow) return;
  PrintChars(g_print.lineWidth, '-');
  PrintNewLines(1);
  g_print.lastRuleRow = g_print.currentRow;
}

void PrintDoubleRule() {
  PrintChars(g_print.lineWidth, '=');
  PrintNewLines(1);
  g_print.lastRuleRow = g_print.currentRow;
}

void PrintRuleBelow() {
  PrintNewLines(1);
  PrintDoubleRule();
}

void PrintRuleAfterGap() {
  PrintNewLines(2);
  PrintDoubleRule();
}

void SelectCompressedPrint() {
  PrintText(CodeText(g_config.compressedOn));
  g_print.lineWidth = 131;
}

void FormFeed() { PrintText("\f"); }

void EndPrintout() {
  FormFeed();
  PrintText(CodeText(g_config.compressedOff));
}

void PrintOwnerHeading() {
  PrintNewLines(1);
  const std::string owner = g_config.ownerName1.Str();
  PrintText(owner);
  // The date ends at the line width.
  PrintSpaces(g_print.lineWidth - 8 - int(owner.size()));
  PrintText(g_status.today);
  PrintNewLines(2);
}

void NamePrintJob(const std::string& kind, const std::string& reference, const std::string& title) {
  g_print.jobName = {kind, reference, title, "", ""};
  if (g_print.jobPort >= 0 && g_print.abortFlag == 0) platform::P().PrinterNameDocument(g_print.jobPort, JobNameNow());
}

void NamePrintJobFor(const std::string& reference) {
  const platform::PrintJobName& name = g_print.jobName;
  NamePrintJob(name.kind, reference, name.title.empty() ? reference : name.title + " " + reference);
}

void OpenDiskFile() {
  auto& d = g_print.disk;
  // A file still open keeps what was printed into it.
  if (d.file.IsOpen() && !d.buffer.empty()) FlushDiskBuffer();
  d.buffer.clear();
  d.buffer.reserve(kDiskBufferBytes);
  d.dosName = ArchivePath() + g_print.diskFileName;
  CreateDiskFile();
}

void OpenDiskFile(const std::string& fileName) {
  g_print.diskFileName = fileName.substr(0, 80);
  OpenDiskFile();
}

void StartFiling(const std::string& baseName) {
  if (!PrintingToDisk()) return;
  DrawCentreWindow();
  std::string base = baseName.substr(0, 8);
  // The blanks of a padded base name ("GROUPS  ") fall away.
  base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
  const std::string name = UpperAscii(base + ".TXT");
  PutText(13, 30, "Filing to ");
  PutText(13, 40, name);
  platform::P().Present();
  OpenDiskFile(name);
}

void CloseDiskFile() {
  auto& d = g_print.disk;
  // What is still gathered must reach the file: losing it quietly would
  // leave a short file that looks complete.
  if (!d.buffer.empty()) FlushDiskBuffer();
  if (d.file.IsOpen()) {
    d.file.Sync();
    d.file.Close();
  }
  d.buffer.clear();
  d.flushedBytes = 0;
  d.openResult = platform::kIoNotOpen;
  EndPrintJob();
}

bool EndPrintJob() {
  g_print.jobName = {};
  if (g_print.jobPort < 0) return true;
  const int port = g_print.jobPort;
  g_print.jobPort = -1;
  // An abandoned job is not handed on: a spooler gets none of it.
  if (g_print.abortFlag != 0) {
    platform::P().PrinterDropJob(port);
    return false;
  }
  // A retry that went through leaves the caller's result as it was.
  const int result = g_tk.resultCode;
  StreamDialog dialog;
  if (!EndJobAtPort(port, dialog)) {
    AbandonJob();
    return false;
  }
  g_tk.resultCode = result;
  return true;
}

void PrintPageMayEnd() {
  if (g_print.jobPort >= 0 && g_print.abortFlag == 0 && !PrintingToDisk()) {
    platform::P().PrinterPageMayEnd(g_print.jobPort);
  }
}

void DropPrintJob() {
  g_print.jobName = {};
  if (g_print.jobPort < 0) return;
  platform::P().PrinterDropJob(g_print.jobPort);
  g_print.jobPort = -1;
}

char CurrentDriveLetter() { return char('A' - 1 + platform::Disk::kCurrentDrive); }

void RequestDiskFullTest() { g_print.diskFullTest = true; }

bool CheckDrive(char driveLetter) {
  const char letter = char(std::toupper(static_cast<unsigned char>(driveLetter)));
  for (;;) {
    g_tk.errorFlag = 0;
    // Only A to Z name drives; drive 0 would be the current one.
    const int64_t free = letter >= 'A' && letter <= 'Z' ? platform::P().disk().FreeSpace(letter - 64) : -1;
    if (free < 0) {
      ShowMessage(msg::kDiskError);
      if (g_tk.resultCode == 'Y') continue;
      // The request is one-shot whatever the outcome.
      g_print.diskFullTest = false;
      return false;
    }
    if (g_print.diskFullTest && free <= kDiskFullBytes) ShowMessage(msg::kDiskFull);
    g_print.diskFullTest = false;
    return g_tk.errorFlag == 0;
  }
}

bool CheckCurrentDrive() { return CheckDrive(CurrentDriveLetter()); }

void CheckArchivePath() {
  if (g_config.diskArchiving != 1) return;
  const std::string path = ArchivePath();
  if (path.empty()) return;
  const bool drivePrefix = path.size() >= 2 && path[1] == ':';
  if (drivePrefix && !CheckDrive(path[0])) {
    g_config.archivePath.Set("");
    return;
  }
  if (path.back() != '\\') return;
  // The root of a drive ("C:\", or "\") is there already.
  if (drivePrefix && path.size() == 3) return;
  const std::string dir = path.substr(0, path.size() - 1);
  if (dir.empty()) return;
  const int rc = platform::P().disk().MakeDir(dir);
  if (rc == kIoOk || rc == platform::kIoAccessDenied) return;
  ShowMessage(msg::kInvalidArchivePath);
  g_config.archivePath.Set("");
}

void ReprintTextFile(const std::string& fileName) {
  if (PrintingToDisk()) {
    ShowMessage(msg::kStreamIsDisk);
    return;
  }
  platform::DosFile file;
  if (!platform::IsPlainFileName(fileName) ||
      platform::P().disk().OpenRead(ArchivePath() + fileName, &file) != kIoOk) {
    ShowMessage(msg::kFileNotFound);
    return;
  }
  // Lines end at CR LF, CR or LF; the rest of a line longer than 139
  // characters is dropped.
  std::string line;
  bool lineOpen = false;
  bool skipLineFeed = false;
  uint8_t chunk[kDiskBufferBytes];
  bool done = false;
  while (!done && g_print.abortFlag == 0) {
    size_t got = 0;
    if (file.Read(chunk, sizeof chunk, &got) != kIoOk || got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      const char c = char(chunk[i]);
      if (skipLineFeed) {
        skipLineFeed = false;
        if (c == '\n') continue;
      }
      if (c == '\r' || c == '\n') {
        PrintLine(line);
        line.clear();
        lineOpen = false;
        skipLineFeed = c == '\r';
        if (g_print.abortFlag != 0) {
          done = true;
          break;
        }
        continue;
      }
      lineOpen = true;
      if (line.size() < size_t(kPrintTextLength)) line.push_back(c);
    }
  }
  if (lineOpen && g_print.abortFlag == 0) PrintLine(line);
  file.Close();
  EndPrintJob();
}

}  // namespace vma
