// The backups of a company, kept in the folder BACKUP of its directory:
// one folder a backup, named after the day (BACKUP\20261222), with more
// made the same day numbered after it (20261222.1, made before a restore).
// A backup folder holds copies of the company's files under their own
// names, SETTINGS.BLK and its list of contents (manifest.h).
//
// A backup is made in BACKUP\NEW.TMP and renamed into place once every file
// is written and synced, so a folder with a backup's name is always whole.
// A file that equals the previous backup's copy (the journals and totals of
// past days and years, templates, anything unchanged) is given a second name
// (a hard link) instead of a new copy: each backup is complete on its own
// and a restore copies from one folder, while unchanged files take their
// room only once. Folders are removed by renaming them to NAME.DEL first,
// so a removal cut short never leaves a half backup under a backup's name;
// leftovers of either kind are removed the next time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/manifest.h"
#include "platform/platform.h"
#include "storage/disk.h"

namespace vma::backup {

inline constexpr char kBackupDir[] = "BACKUP";
// The folder a backup is made in, renamed to its name once whole.
inline constexpr char kTempName[] = "NEW.TMP";
// The owner's setting: a line KEEP=14 (days of backups kept).
inline constexpr char kSettingFile[] = "BACKUP\\BACKUP.CFG";
inline constexpr int kDefaultKeepDays = 14;
inline constexpr int kMostKeepDays = 9999;
// What a backup leaves free at the least, for the day's own work.
inline constexpr int64_t kRoomLeft = 1 << 20;
// The most a backup's own text files may hold: a list of contents (one line
// a file, for decades of daily journals), the setting, a restore's mark.
inline constexpr int64_t kMostListBytes = 8 << 20;
inline constexpr int64_t kMostSettingBytes = 64 << 10;
// The I/O result of ReadSmallFile for a file beyond its limit.
inline constexpr int kIoTooLarge = -3;

struct BackupInfo {
  std::string name;  // "20261222" or "20261222.1"
  int date = 0;      // 20261222
  int number = 0;    // 0 for the day's own backup, then 1, 2, ...
  std::optional<Manifest> manifest;  // empty when the folder is no whole backup
  std::string problem;               // then what is wrong with its list ("is missing")
  bool Whole() const { return manifest.has_value(); }
};

// Folders of BACKUP named like a backup, whole or not, oldest first.
std::vector<BackupInfo> ListBackups(platform::Disk& disk);
// The DOS name of a backup folder, or of a file in it.
std::string BackupPath(const std::string& name, const std::string& file = "");
// True for a name of a backup folder: "20261222" (a day the calendar has),
// or "20261222.1" to "20261222.999".
bool IsBackupName(const std::string& name);

// Reads a file of the backups' own whole, refusing one of more than `most`
// bytes (kIoTooLarge) before it reads anything; a FIFO or a device is
// refused by the disk.
int ReadSmallFile(platform::Disk& disk, const std::string& dosName, int64_t most, std::vector<uint8_t>* bytes);
// The CRC-32 and size of a file, read in blocks; kIoTooLarge for one beyond
// the largest company file.
int Checksum(platform::Disk& disk, const std::string& dosName, int64_t* size, uint32_t* crc);

// "20261222": the name of a day's own backup.
std::string DayName(const platform::DateTime& when);
// The next free name of the day after its own backup: "20261222.1", ...
std::string NextExtraName(platform::Disk& disk, const platform::DateTime& when);
// "2026-12-22 10:00:05".
std::string StampOf(const platform::DateTime& when);

struct KeepSetting {
  int days = kDefaultKeepDays;
  bool fileFound = false;
  // There but not to be read (a FIFO, no permission, far too large): no
  // backup is removed on a number of days that may not be the owner's.
  bool unreadable = false;
  std::string problem;  // a line that could not be used, with what was kept instead
};
KeepSetting ReadKeepSetting(platform::Disk& disk);
int WriteKeepSetting(platform::Disk& disk, int days);

struct BackupResult {
  int io = platform::kIoOk;  // what stopped it, or kIoOk
  std::string file;          // the DOS name it stopped at: in BACKUP, or a company file it could not read
  std::string why;           // for a company file that is no file to copy: "not a regular file", ...
  bool made = false;
  std::string name;
  int64_t totalBytes = 0;  // the company's files it holds
  int64_t newBytes = 0;    // the bytes it wrote; the rest it shares
};

// Archive copies of documents a backup holds besides the company's files:
// the names in the archive directory `dir` (a DOS path ending in "\", or
// "" for the company directory).
struct ArchiveCopies {
  std::string dir;
  std::vector<std::string> names;
};

// Makes the backup `name` of the company's files now (and of the archive
// copies, when given). Nothing older is touched; on failure nothing of the
// new backup is left behind.
BackupResult MakeBackup(platform::Disk& disk, const platform::DateTime& now, const std::string& name,
                        const std::string& what, const ArchiveCopies& copies = {});

// Removes the folders that a backup or a removal cut short left behind.
void RemoveLeftovers(platform::Disk& disk);

// Removes the whole backups of all but the newest keepDays days that have
// one; never `spare`. The names removed.
std::vector<std::string> RemoveOldBackups(platform::Disk& disk, int keepDays, const std::string& spare);

// Removes a folder with everything in it.
int RemoveTree(platform::Disk& disk, const std::string& dir);

}  // namespace vma::backup
