// Putting a backup back into the company directory. Today's files are first
// made into a backup of their own (BACKUP\YYYYMMDD.N, with the archive
// copies the restore takes out), so a restore can be undone by restoring
// that one. A mark BACKUP\RESTORE.RUN (restore_mark.h) is written next;
// then the settings block goes back into the company's VMA, its files are
// copied in, each through a temporary file renamed over the old one, the
// company's files the backup does not hold are removed, and the archive
// copies are put as it wants them. LPT.CFG, whose ports print to devices
// and commands, stays as it is unless the user asks for the backup's, and
// so does the list of print jobs still to be cancelled in the queues.
//
// A restore cut short is finished from its mark: by VMA at its next start,
// before anything else reads the files, when all that is left is files (VMA
// cannot write into its own executable while it runs), or by running the
// restore again, which keeps the first try's backup of today's files as the
// undo.
#pragma once

#include <string>
#include <vector>

#include "backup/backup_store.h"
#include "backup/restore_mark.h"
#include "platform/platform.h"
#include "storage/disk.h"

namespace vma::backup {

// NotStarted: the mark could not be written, and nothing was changed (the
// backup of today's files made for it is removed again).
enum class RestoreStatus { Done, NoSuchBackup, NotWhole, Damaged, NotRecovered, AsideFailed, NotStarted, Failed };

struct RestoreOptions {
  bool withPorts = false;  // the backup's LPT.CFG too
};

struct RestoreResult {
  RestoreStatus status = RestoreStatus::Done;
  int io = platform::kIoOk;
  std::string file;     // where it stopped, or the damaged copy
  std::string why;      // the damaged copy's or the unsaved file's fault, when there is more to say
  std::string problem;  // NotWhole: what is wrong with its list
  std::string aside;    // the backup of the files as they were before
  // kIoOk when the settings block went back; kIoFileNotFound when the backup
  // or the directory has none; kBlockOtherVersion; kBlockRefused (with the
  // fault in blockFault); or what stopped it.
  int block = platform::kIoFileNotFound;
  std::string blockFault;
  bool portsKept = false;                 // today's LPT.CFG kept, and the backup's differs
  std::vector<std::string> copiesSaved;   // archive copies taken out into the undo
  std::string foreignMark;                // a mark that was none of ours, replaced: why
  std::string earlierUndo;                // an earlier restore of another backup was cut short: its undo
};

// Restores the backup `name` (as ListBackups names it, in any case). A
// change that VMA left in its intent log is finished first, so that the
// files saved aside are whole and no log is applied over the restored ones.
RestoreResult RestoreBackup(platform::Disk& disk, const platform::DateTime& now, const std::string& name,
                            const RestoreOptions& options = {});

struct CutRestore {
  bool found = false;     // a mark stands in BACKUP
  bool finished = false;  // and the restore it marks is now whole
  std::string name;       // the backup it was putting back
  std::string notOurs;    // the mark is none of ours: why
  bool blockLeft = false;  // the settings block is still to go back into VMA
  int io = platform::kIoOk;
};
// VMA's start: finishes a restore that was cut short, when there is one and
// what is left of it is files.
CutRestore FinishCutRestore(platform::Disk& disk);

}  // namespace vma::backup
