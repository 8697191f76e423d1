// The day's backup, made by VMA once at start-up: after the company lock and
// the recovery of the files, before anything is loaded or changed. The first
// start of a day (by the program's clock) backs the company up; later starts
// that day make none. A backup that fails is said once, on the banner, and
// the day begins all the same; an older backup is never removed to make
// room, nor while the setting of the days kept cannot be read. A company
// file that is no regular file (a FIFO, a device) is never read: it is named
// on the banner. A restore cut short is finished first, and said on the
// banner; when it cannot be (its settings block is still to go into VMA, a
// file fails), or the mark in BACKUP is none of this company's, VMA does not
// start on the files and says what to run.
#pragma once

#include <string>
#include <vector>

#include "backup/backup_store.h"
#include "backup/restore.h"

namespace vma::backup {

enum class DailyStatus { Made, AlreadyMade, NoBooks, Failed };

struct DailyResult {
  DailyStatus status = DailyStatus::NoBooks;
  BackupResult backup;
  std::vector<std::string> removed;  // older backups removed after it
  bool settingUnreadable = false;    // so none were removed
};

// The day's backup of the company in `disk`'s directory, then the removal of
// the backups of all but the newest days the setting keeps.
DailyResult DailyBackup(platform::Disk& disk, const platform::DateTime& now);

struct StartUpBackup {
  CutRestore cut;
  DailyResult daily;
};
extern StartUpBackup g_startUpBackup;

// VMA's one call at start-up.
void TakeDailyBackup();
// The line the banner shows about it; empty when all went well.
std::string BackupNotice();
// True when VMA must not go on: a restore was cut short and is not
// finished, or the mark is none of ours.
bool CutRestoreStopsStart();
// The line for the shell when it does not: what to run.
std::string CutRestoreLine();

}  // namespace vma::backup
