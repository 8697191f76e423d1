// The day's backup at VMA's start-up.
#include "backup/daily_backup.h"

#include "backup/company_files.h"

namespace vma::backup {

StartUpBackup g_startUpBackup;

DailyResult DailyBackup(platform::Disk& disk, const platform::DateTime& now) {
  DailyResult r;
  if (!HoldsBooks(disk)) return r;
  const std::string name = DayName(now);
  if (disk.Exists(BackupPath(name))) {
    r.status = DailyStatus::AlreadyMade;
    return r;
  }
  r.backup = MakeBackup(disk, now, name, "start of the day");
  if (!r.backup.made) {
    r.status = DailyStatus::Failed;
    return r;
  }
  r.status = DailyStatus::Made;
  const KeepSetting keep = ReadKeepSetting(disk);
  // The setting file is written once, so the owner finds it to change.
  if (!keep.fileFound) WriteKeepSetting(disk, keep.days);
  r.removed = RemoveOldBackups(disk, keep.days, name);
  return r;
}

void TakeDailyBackup() {
  auto& p = platform::P();
  g_startUpBackup = StartUpBackup{};
  g_startUpBackup.cut = FinishCutRestore(p.disk());
  if (CutRestoreStopsStart()) return;
  g_startUpBackup.daily = DailyBackup(p.disk(), p.Now());
}

bool CutRestoreStopsStart() { return g_startUpBackup.cut.found && g_startUpBackup.cut.io != platform::kIoOk; }

std::string CutRestoreLine() {
  const CutRestore& cut = g_startUpBackup.cut;
  return "The restore of the backup " + cut.name + " was cut short and could not be finished (disk error " +
         std::to_string(cut.io) + "); nothing was loaded. Run velmor restore " + cut.name +
         " to finish it, or restore another backup";
}

std::string BackupNotice() {
  if (CutRestoreStopsStart()) return "A restore was cut short: velmor restore";
  if (g_startUpBackup.daily.status != DailyStatus::Failed) return "";
  switch (g_startUpBackup.daily.backup.io) {
    case platform::kIoDiskFull: return "No backup today: the disk is FULL";
    case platform::kIoAccessDenied: return "No backup today: BACKUP not writable";
    default: return "No backup today: Disk Drive ERROR";
  }
}

}  // namespace vma::backup
