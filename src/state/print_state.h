// The print stream's global state: line width, abort flag, archive copy
// switch, rule markers, the disk file with its write buffer, and the drive
// check's one-shot disk-full request. The print destination itself is kept
// in the state record (g_state.printDestination), since it is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "storage/disk.h"

namespace vma {

// The one text file of the stream: print-to-disk output and archive copies.
struct PrintDiskFile {
  platform::DosFile file;
  // Bytes not yet written; flushed when 8,192 have gathered and at close.
  std::vector<uint8_t> buffer;
  // Where the buffer's first byte goes, so a retried write lands there again.
  int64_t flushedBytes = 0;
  // The result of the last create; non-zero while the file is not open.
  int openResult = platform::kIoNotOpen;
  // The full DOS name: archive path + file name.
  std::string dosName;
};

struct PrintState {
  // 0 until the main screen has been shown; 80, or 131 in compressed print.
  int lineWidth = 0;
  // While not 0 every write is skipped; raised by an abandoned print run.
  int abortFlag = 0;
  // On for one print job: the printer's text goes to the disk file too.
  bool archiveCopy = false;
  // Rule markers: the row of the last rule printed and the row the report
  // is at now. A dash rule is printed only when they differ.
  int16_t lastRuleRow = 0;
  int16_t currentRow = 0;
  // The file name the caller set for the disk file (the archive path is put
  // in front of it).
  std::string diskFileName;
  // One-shot request: the next CheckDrive also tests for free space.
  bool diskFullTest = false;
  // A destination for the jobs of a while (the checks' port of LPT.CFG) in
  // place of the user's, which the status line goes on showing; -1: none.
  int destinationForJobs = -1;
  // The port that has been sent characters since the last job end (-1: none).
  int jobPort = -1;
  // What the caller said the job (or its document under way) is: kind,
  // number or account, title. Cleared when the job ends.
  platform::PrintJobName jobName;
  // Some of the job printed last (or under way) may have reached paper at
  // its port, and what the caller of a print job does the first time it may.
  bool jobReached = false;
  std::function<void()> onJobReached;
  PrintDiskFile disk;
};

extern PrintState g_print;

void ResetPrintState();

}  // namespace vma
