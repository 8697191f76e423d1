// Putting a backup back into the company directory. Today's files are first
// made into a backup of their own (BACKUP\YYYYMMDD.N), so a restore can be
// undone by restoring that one. The settings block goes back into the
// company's VMA after a mark BACKUP\RESTORE.RUN is written that names the
// backup (and the one of today's files), then its files are copied in, each
// through a temporary file renamed over the old one, and the company's files
// the backup does not hold are removed. A restore cut short is finished from
// its mark, from the start, before anything else reads the files; run again
// by hand, it keeps the first try's backup of today's files as the undo.
#pragma once

#include <string>

#include "backup/backup_store.h"
#include "platform/platform.h"
#include "storage/disk.h"

namespace vma::backup {

inline constexpr char kRestoreMark[] = "BACKUP\\RESTORE.RUN";

// NotStarted: the mark could not be written, and nothing was changed (the
// backup of today's files made for it is removed again).
enum class RestoreStatus { Done, NoSuchBackup, NotWhole, Damaged, NotRecovered, AsideFailed, NotStarted, Failed };

struct RestoreResult {
  RestoreStatus status = RestoreStatus::Done;
  int io = platform::kIoOk;
  std::string file;   // where it stopped, or the damaged copy
  std::string aside;  // the backup of the files as they were before
  // kIoOk when the settings block went back; kIoFileNotFound when the backup
  // or the directory has none; kBlockOtherVersion; or what stopped it.
  int block = platform::kIoFileNotFound;
};

// Restores the backup `name` (as ListBackups names it, in any case). A
// change that VMA left in its intent log is finished first, so that the
// files saved aside are whole and no log is applied over the restored ones.
RestoreResult RestoreBackup(platform::Disk& disk, const platform::DateTime& now, const std::string& name);

struct CutRestore {
  bool found = false;  // a restore was cut short
  std::string name;
  int io = platform::kIoOk;  // kIoOk once it is finished
};
// Finishes a restore that was cut short, if there is one.
CutRestore FinishCutRestore(platform::Disk& disk);
// The backup a restore cut short was putting back; empty when none was.
std::string CutRestoreName(platform::Disk& disk);

}  // namespace vma::backup
