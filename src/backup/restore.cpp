// Restoring a backup, and finishing a restore cut short.
#include "backup/restore.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "backup/company_files.h"
#include "storage/disk_change.h"

namespace vma::backup {

namespace {

using platform::Disk;
using platform::kIoOk;

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Every copy of the backup is there with the bytes it was made with.
bool CheckCopies(Disk& disk, const BackupInfo& backup, std::string* damaged) {
  for (const auto& f : backup.manifest->files) {
    std::vector<uint8_t> bytes;
    const std::string path = BackupPath(backup.name, f.name);
    if (disk.ReadWholeFile(path, &bytes) != kIoOk || int64_t(bytes.size()) != f.size ||
        platform::Crc32(bytes.data(), bytes.size()) != f.crc) {
      *damaged = path;
      return false;
    }
  }
  if (backup.manifest->hasBlock) {
    std::vector<uint8_t> bytes;
    const std::string path = BackupPath(backup.name, kBlockFileName);
    if (disk.ReadWholeFile(path, &bytes) != kIoOk || bytes.size() != kConfigBlockBytes ||
        platform::Crc32(bytes.data(), bytes.size()) != backup.manifest->blockCrc) {
      *damaged = path;
      return false;
    }
  }
  return true;
}

// The backup's files copied over the company's, and the company's files it
// does not hold removed. Running it again gives the same result.
int PutFilesBack(Disk& disk, const BackupInfo& backup, std::string* stoppedAt) {
  std::set<std::string> held;
  for (const auto& f : backup.manifest->files) {
    held.insert(f.name);
    std::vector<uint8_t> bytes, now;
    int rc = disk.ReadWholeFile(BackupPath(backup.name, f.name), &bytes);
    // A file that holds the backup's bytes already is left as it is.
    if (rc == kIoOk && disk.ReadWholeFile(f.name, &now) == kIoOk && now == bytes) continue;
    if (rc == kIoOk) rc = disk.WriteWholeFile(f.name, bytes);
    if (rc != kIoOk) {
      *stoppedAt = f.name;
      return rc;
    }
  }
  for (const std::string& name : CompanyFiles(disk)) {
    if (held.count(name) != 0) continue;
    const int rc = disk.Remove(name);
    if (rc != kIoOk) {
      *stoppedAt = name;
      return rc;
    }
  }
  return disk.SyncDir(".");
}

const BackupInfo* FindBackup(const std::vector<BackupInfo>& backups, const std::string& name) {
  for (const auto& b : backups) {
    if (b.name == Upper(name)) return &b;
  }
  return nullptr;
}

}  // namespace

namespace {

// The mark's lines: the backup being put back, then the backup of the files
// as they were before (older marks have the first line only).
std::vector<std::string> MarkLines(Disk& disk, bool* found) {
  std::vector<uint8_t> bytes;
  *found = disk.ReadWholeFile(kRestoreMark, &bytes) == kIoOk;
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t b : bytes) {
    if (b == '\n' || b == '\r') {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += char(b);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string CutRestoreName(Disk& disk) {
  bool found = false;
  const std::vector<std::string> lines = MarkLines(disk, &found);
  if (!found) return "";
  // An empty mark still stands for a restore cut short.
  return lines.empty() ? "?" : lines[0];
}

CutRestore FinishCutRestore(Disk& disk) {
  CutRestore cut;
  cut.name = CutRestoreName(disk);
  if (cut.name.empty()) return cut;
  cut.found = true;
  const std::vector<BackupInfo> backups = ListBackups(disk);
  const BackupInfo* backup = FindBackup(backups, cut.name);
  std::string where;
  if (backup == nullptr || !backup->Whole()) {
    cut.io = platform::kIoFileNotFound;
    return cut;
  }
  cut.io = PutFilesBack(disk, *backup, &where);
  if (cut.io == kIoOk) cut.io = disk.Remove(kRestoreMark);
  return cut;
}

RestoreResult RestoreBackup(Disk& disk, const platform::DateTime& now, const std::string& name) {
  RestoreResult r;
  r.io = disk.Recover().io;
  if (r.io != kIoOk) {
    r.status = RestoreStatus::NotRecovered;
    return r;
  }
  const std::vector<BackupInfo> backups = ListBackups(disk);
  const BackupInfo* backup = FindBackup(backups, name);
  if (backup == nullptr) {
    r.status = RestoreStatus::NoSuchBackup;
    return r;
  }
  if (!backup->Whole()) {
    r.status = RestoreStatus::NotWhole;
    return r;
  }
  if (!CheckCopies(disk, *backup, &r.file)) {
    r.status = RestoreStatus::Damaged;
    return r;
  }

  // Run again after it was cut short, the files now are part this backup's
  // and part those saved aside by the first try: that backup stays the one
  // that undoes the restore.
  bool cutShort = false;
  const std::vector<std::string> mark = MarkLines(disk, &cutShort);
  const BackupInfo* before = cutShort && mark.size() > 1 ? FindBackup(backups, mark[1]) : nullptr;
  bool madeAside = false;
  if (before != nullptr && before->Whole() && before->name != backup->name) {
    r.aside = before->name;
  } else {
    r.aside = NextExtraName(disk, now);
    const BackupResult aside = MakeBackup(disk, now, r.aside, "before restoring " + backup->name);
    if (!aside.made) {
      r.status = RestoreStatus::AsideFailed;
      r.io = aside.io;
      r.file = aside.file;
      r.aside.clear();
      return r;
    }
    madeAside = true;
  }

  // From the mark on, whatever stops the restore is finished from it.
  const std::string text = backup->name + "\n" + r.aside + "\n";
  r.io = disk.WriteWholeFile(kRestoreMark, std::vector<uint8_t>(text.begin(), text.end()));
  if (r.io != kIoOk) {
    r.status = RestoreStatus::NotStarted;
    r.file = kRestoreMark;
    if (madeAside) RemoveTree(disk, BackupPath(r.aside));
    r.aside.clear();
    return r;
  }

  if (backup->manifest->hasBlock) {
    std::vector<uint8_t> bytes;
    r.block = disk.ReadWholeFile(BackupPath(backup->name, kBlockFileName), &bytes);
    if (r.block == kIoOk) {
      SettingsBlock block;
      std::copy(bytes.begin(), bytes.end(), block.begin());
      r.block = WriteCompanyBlock(disk, block);
    }
  }

  r.io = PutFilesBack(disk, *backup, &r.file);
  if (r.io == kIoOk) r.io = disk.Remove(kRestoreMark);
  if (r.io != kIoOk) r.status = RestoreStatus::Failed;
  return r;
}

}  // namespace vma::backup
