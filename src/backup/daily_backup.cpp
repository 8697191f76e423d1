// The day's backup at VMA's start-up.
#include "backup/daily_backup.h"

#include <algorithm>

#include "backup/company_files.h"
#include "backup/shown_text.h"

namespace vma::backup {

StartUpBackup g_startUpBackup;

namespace {

constexpr char kStartOfDay[] = "start of the day";
// What the banner's window holds on one line.
constexpr size_t kNoticeWidth = 40;

// A whole backup made at a start of that day: the day's own, or the one
// made under the next name beside a folder that only has the day's name.
bool MadeThatDay(const std::vector<BackupInfo>& backups, const std::string& day) {
  return std::any_of(backups.begin(), backups.end(), [&](const BackupInfo& b) {
    return b.name.compare(0, day.size(), day) == 0 && b.Whole() &&
           (b.number == 0 || b.manifest->what == kStartOfDay);
  });
}

}  // namespace

DailyResult DailyBackup(platform::Disk& disk, const platform::DateTime& now) {
  DailyResult r;
  if (!HoldsBooks(disk)) return r;
  std::string name = DayName(now);
  if (disk.Exists(BackupPath(name))) {
    if (MadeThatDay(ListBackups(disk), name)) {
      r.status = DailyStatus::AlreadyMade;
      return r;
    }
    // A folder of the day's name that is no whole backup (copied in cut
    // short, its list lost) is kept as it is, and the day still gets one.
    name = NextExtraName(disk, now);
  }
  r.backup = MakeBackup(disk, now, name, kStartOfDay);
  if (!r.backup.made) {
    r.status = DailyStatus::Failed;
    return r;
  }
  r.status = DailyStatus::Made;
  const KeepSetting keep = ReadKeepSetting(disk);
  r.settingUnreadable = keep.unreadable;
  if (keep.unreadable) return r;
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

bool CutRestoreStopsStart() { return g_startUpBackup.cut.found && !g_startUpBackup.cut.finished; }

std::string CutRestoreLine() {
  const CutRestore& cut = g_startUpBackup.cut;
  if (!cut.notOurs.empty()) {
    return "BACKUP/RESTORE.RUN is not the mark of a restore of these files (" + Escaped(cut.notOurs) +
           "); nothing was loaded or changed. If no restore was cut short here, remove BACKUP/RESTORE.RUN; "
           "to put a backup back, run velmor restore NAME (velmor backups lists them)";
  }
  if (cut.blockLeft) {
    return "The restore of the backup " + cut.name + " was cut short before VMA's settings went back, which VMA "
           "cannot write into itself while it runs; nothing was loaded. Run velmor restore " + cut.name +
           " to finish it";
  }
  return "The restore of the backup " + cut.name + " was cut short and could not be finished (disk error " +
         std::to_string(cut.io) + "); nothing was loaded. Run velmor restore " + cut.name +
         " to finish it, or restore another backup";
}

namespace {

// A notice that fits the banner's line, or the short one.
std::string Fitted(const std::string& notice, const std::string& shorter) {
  return notice.size() <= kNoticeWidth ? notice : shorter;
}

std::string FailedNotice(const BackupResult& failed) {
  if (failed.io == platform::kIoDiskFull) return "No backup today: the disk is FULL";
  // A company file (or VMA, for its settings) that could not be read.
  if (failed.file.rfind(std::string(kBackupDir) + "\\", 0) != 0 && failed.file != kBackupDir) {
    const std::string file = Escaped(failed.file);
    if (failed.why == "not a regular file") return Fitted("No backup today: " + file + " not a file",
                                                          "No backup today: a file is not a file");
    if (!failed.why.empty()) return Fitted("No backup today: " + file + " too large",
                                           "No backup today: a file is too large");
    return Fitted("No backup today: " + file + " unreadable", "No backup today: a file is unreadable");
  }
  if (failed.io == platform::kIoAccessDenied) return "No backup today: BACKUP not writable";
  return "No backup today: Disk Drive ERROR";
}

}  // namespace

std::string BackupNotice() {
  const CutRestore& cut = g_startUpBackup.cut;
  if (cut.finished) return "Finished the restore of " + cut.name;
  if (!cut.notOurs.empty()) return "RESTORE.RUN is no restore of these files";
  if (CutRestoreStopsStart()) return "A restore was cut short: velmor restore";
  const DailyResult& daily = g_startUpBackup.daily;
  if (daily.status == DailyStatus::Failed) return FailedNotice(daily.backup);
  if (daily.settingUnreadable) return "BACKUP.CFG unreadable: no backup removed";
  return "";
}

}  // namespace vma::backup
