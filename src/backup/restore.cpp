// Restoring a backup, and finishing a restore cut short.
#include "backup/restore.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "backup/archive_copies.h"
#include "backup/company_files.h"
#include "devices/left_jobs.h"
#include "devices/port_config.h"
#include "settings/settings_check.h"
#include "storage/disk_change.h"

namespace vma::backup {

namespace {

using platform::Disk;
using platform::kIoOk;

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const BackupInfo* FindBackup(const std::vector<BackupInfo>& backups, const std::string& name) {
  for (const auto& b : backups) {
    if (b.name == Upper(name)) return &b;
  }
  return nullptr;
}

// One copy of the backup is there with the bytes it was made with; "" or
// what is wrong with it.
std::string CopyFault(Disk& disk, const std::string& path, int64_t size, uint32_t crc) {
  if (size > kMostCompanyFileBytes) return "larger than any company file can be";
  int64_t got = 0;
  uint32_t sum = 0;
  const int rc = Checksum(disk, path, &got, &sum);
  if (rc == kIoTooLarge) return "larger than any company file can be";
  if (rc != kIoOk && disk.Exists(path) && !disk.IsRegularFile(path)) return "not a regular file";
  if (rc != kIoOk || got != size || sum != crc) return "not as it was backed up";
  return "";
}

// Every copy of the backup is there with the bytes it was made with.
bool CheckCopies(Disk& disk, const BackupInfo& backup, RestoreResult* r) {
  const Manifest& m = *backup.manifest;
  std::vector<BackupFile> all = m.files;
  all.insert(all.end(), m.copies.begin(), m.copies.end());
  if (m.hasBlock) all.push_back({kBlockFileName, kConfigBlockBytes, m.blockCrc});
  for (const auto& f : all) {
    const std::string path = BackupPath(backup.name, f.name);
    r->why = CopyFault(disk, path, f.size, f.crc);
    if (!r->why.empty()) {
      r->file = path;
      return false;
    }
  }
  return true;
}

// The settings block the restore writes into VMA: the backup's settings
// over VMA's own block, as setup writes them (the version and the edition
// line stay VMA's). kIoFileNotFound when the backup or the directory has
// none; kBlockOtherVersion, or kBlockRefused with the fault, when the
// backup's cannot go in.
int PlanBlock(Disk& disk, const BackupInfo& backup, SettingsBlock* out, std::string* fault) {
  if (!backup.manifest->hasBlock) return platform::kIoFileNotFound;
  std::vector<uint8_t> bytes;
  int rc = ReadSmallFile(disk, BackupPath(backup.name, kBlockFileName), kConfigBlockBytes, &bytes);
  if (rc == kIoOk && (bytes.size() != kConfigBlockBytes ||
                      platform::Crc32(bytes.data(), bytes.size()) != backup.manifest->blockCrc)) {
    rc = platform::kIoReadError;
  }
  if (rc == kIoOk) rc = ReadCompanyBlock(disk, out);
  if (rc != kIoOk) return rc;
  SettingsBlock saved;
  std::copy(bytes.begin(), bytes.end(), saved.begin());
  if (!std::equal(saved.begin(), saved.begin() + kOwnerSettingsFirst, out->begin())) return kBlockOtherVersion;
  *fault = SettingsFault(saved);
  if (!fault->empty()) return kBlockRefused;
  std::copy(saved.begin() + kOwnerSettingsFirst, saved.begin() + kOwnerSettingsEnd, out->begin() + kOwnerSettingsFirst);
  return kIoOk;
}

bool SameEntry(const BackupFile* a, const BackupFile* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->size == b->size && a->crc == b->crc;
}

// Writes a copy of a backup over a company file, unless it holds its bytes
// already.
int PutCopy(Disk& disk, const BackupInfo& from, const BackupFile& f) {
  std::vector<uint8_t> bytes, now;
  int rc = ReadSmallFile(disk, BackupPath(from.name, f.name), kMostCompanyFileBytes, &bytes);
  if (rc == kIoOk && (int64_t(bytes.size()) != f.size || platform::Crc32(bytes.data(), bytes.size()) != f.crc)) {
    rc = platform::kIoReadError;
  }
  if (rc != kIoOk) return rc;
  if (ReadSmallFile(disk, f.name, kMostCompanyFileBytes, &now) == kIoOk && now == bytes) return kIoOk;
  return disk.WriteWholeFile(f.name, bytes);
}

// The files a restore leaves as they are today: the list of print jobs
// still to be cancelled (they are in the queue, whatever the books say),
// and LPT.CFG unless the backup's is asked for.
bool KeptAsToday(const std::string& name, bool portsKept) {
  return name == platform::kLeftJobsName || (portsKept && name == platform::kPortConfigName);
}

// The backup's files copied over the company's, and the company's files it
// does not hold removed; those kept as today's as the undo holds them.
// Running it again gives the same result.
int PutFilesBack(Disk& disk, const BackupInfo& backup, const BackupInfo& undo, bool portsKept,
                 std::string* stoppedAt) {
  std::vector<std::pair<const BackupInfo*, const BackupFile*>> wanted;
  for (const auto& f : backup.manifest->files) {
    if (!KeptAsToday(f.name, portsKept)) wanted.push_back({&backup, &f});
  }
  for (const auto& f : undo.manifest->files) {
    if (KeptAsToday(f.name, portsKept)) wanted.push_back({&undo, &f});
  }
  std::set<std::string> held;
  for (const auto& [from, f] : wanted) {
    held.insert(f->name);
    if (const int rc = PutCopy(disk, *from, *f); rc != kIoOk) {
      *stoppedAt = f->name;
      return rc;
    }
  }
  for (const std::string& name : CompanyFiles(disk)) {
    if (held.count(name) != 0) continue;
    if (const int rc = disk.Remove(name); rc != kIoOk) {
      *stoppedAt = name;
      return rc;
    }
  }
  return disk.SyncDir(".");
}

// Everything the mark asks of the files, then the mark removed.
int FinishFiles(Disk& disk, const RestoreMark& mark, const BackupInfo& backup, const BackupInfo& undo,
                std::string* stoppedAt) {
  int rc = PutFilesBack(disk, backup, undo, mark.portsKept, stoppedAt);
  if (rc == kIoOk) rc = PutCopiesBack(disk, mark.archive, backup, undo, stoppedAt);
  if (rc == kIoOk) rc = disk.Remove(kRestoreMark);
  if (rc != kIoOk && stoppedAt->empty()) *stoppedAt = kRestoreMark;
  return rc;
}

// The backup of today's files that undoes the restore: the first try's,
// when this one finishes it, or a new one with the archive copies the
// restore takes out. *undo is left pointing into *backups.
bool TakeUndo(Disk& disk, const platform::DateTime& now, const BackupInfo& backup, const MarkCheck& check,
              std::vector<BackupInfo>* backups, RestoreMark* mark, RestoreResult* r) {
  if (check.state == MarkState::Ours && check.mark.backup == backup.name) {
    mark->undo = check.mark.undo;
    mark->archive = check.mark.archive;
    r->aside = mark->undo;
    return true;
  }
  if (check.state == MarkState::Ours) r->earlierUndo = check.mark.undo;
  if (check.state == MarkState::NotOurs) r->foreignMark = check.problem;
  mark->archive = CompanyArchivePath(disk);
  r->copiesSaved = CopiesToSave(disk, mark->archive, backup);
  r->aside = NextExtraName(disk, now);
  const BackupResult aside = MakeBackup(disk, now, r->aside, UndoReason(backup.name), {mark->archive, r->copiesSaved});
  if (!aside.made) {
    r->status = RestoreStatus::AsideFailed;
    r->io = aside.io;
    r->file = aside.file;
    r->why = aside.why;
    r->aside.clear();
    return false;
  }
  mark->undo = r->aside;
  *backups = ListBackups(disk);
  return true;
}

// The settings block written into VMA, first of all: when it cannot be,
// the restore does not start (VMA's own block is written back, the mark
// and a new undo removed), for a finish without it would not be whole. A
// restore that finishes an earlier try keeps that try's mark: the files
// are half one backup's already.
bool PutBlockBack(Disk& disk, const SettingsBlock& block, bool madeAside, RestoreResult* r) {
  SettingsBlock before;
  const bool read = ReadCompanyBlock(disk, &before) == kIoOk;
  r->block = WriteCompanyBlock(disk, block);
  if (r->block == kIoOk) return true;
  if (read) WriteCompanyBlock(disk, before);
  if (!madeAside || disk.Remove(kRestoreMark) != kIoOk) {
    // The mark stays, and with it the undo: the restore is finished from it.
    r->status = RestoreStatus::Failed;
    r->io = r->block;
    r->file = "VMA";
    return false;
  }
  RemoveTree(disk, BackupPath(r->aside));
  r->status = RestoreStatus::NotStarted;
  r->io = r->block;
  r->file = "VMA";
  r->aside.clear();
  return false;
}

}  // namespace

RestoreResult RestoreBackup(Disk& disk, const platform::DateTime& now, const std::string& name,
                            const RestoreOptions& options) {
  RestoreResult r;
  r.io = disk.Recover().io;
  if (r.io != kIoOk) {
    r.status = RestoreStatus::NotRecovered;
    return r;
  }
  std::vector<BackupInfo> backups = ListBackups(disk);
  const BackupInfo* found = FindBackup(backups, name);
  if (found == nullptr) {
    r.status = RestoreStatus::NoSuchBackup;
    return r;
  }
  const BackupInfo backup = *found;
  if (!backup.Whole()) {
    r.status = RestoreStatus::NotWhole;
    r.problem = backup.problem;
    return r;
  }
  if (!CheckCopies(disk, backup, &r)) {
    r.status = RestoreStatus::Damaged;
    return r;
  }
  SettingsBlock block;
  r.block = PlanBlock(disk, backup, &block, &r.blockFault);

  RestoreMark mark;
  mark.backup = backup.name;
  const MarkCheck check = CheckMark(disk, backups);
  const bool madeAside = !(check.state == MarkState::Ours && check.mark.backup == backup.name);
  if (!TakeUndo(disk, now, backup, check, &backups, &mark, &r)) return r;
  const BackupInfo undo = *FindBackup(backups, mark.undo);
  mark.undoMade = undo.manifest->made;
  mark.portsKept = !options.withPorts;
  r.portsKept = mark.portsKept && !SameEntry(undo.manifest->Find(platform::kPortConfigName),
                                             backup.manifest->Find(platform::kPortConfigName));
  mark.hasBlock = r.block == kIoOk;
  mark.blockCrc = platform::Crc32(block.data(), block.size());

  // From the mark on, whatever stops the restore is finished from it.
  const std::string text = FormatMark(mark);
  r.io = disk.WriteWholeFile(kRestoreMark, std::vector<uint8_t>(text.begin(), text.end()));
  if (r.io != kIoOk) {
    r.status = RestoreStatus::NotStarted;
    r.file = kRestoreMark;
    if (madeAside) RemoveTree(disk, BackupPath(r.aside));
    r.aside.clear();
    return r;
  }
  if (mark.hasBlock && !PutBlockBack(disk, block, madeAside, &r)) return r;
  r.io = FinishFiles(disk, mark, backup, undo, &r.file);
  if (r.io != kIoOk) r.status = RestoreStatus::Failed;
  return r;
}

CutRestore FinishCutRestore(Disk& disk) {
  CutRestore cut;
  const std::vector<BackupInfo> backups = ListBackups(disk);
  const MarkCheck check = CheckMark(disk, backups);
  if (check.state == MarkState::None) return cut;
  cut.found = true;
  if (check.state == MarkState::NotOurs) {
    cut.notOurs = check.problem;
    return cut;
  }
  cut.name = check.mark.backup;
  if (check.mark.hasBlock) {
    // Only velmor restore can write it: VMA cannot write into itself.
    SettingsBlock block;
    cut.blockLeft = ReadCompanyBlock(disk, &block) != kIoOk ||
                    platform::Crc32(block.data(), block.size()) != check.mark.blockCrc;
    if (cut.blockLeft) return cut;
  }
  std::string where;
  cut.io = FinishFiles(disk, check.mark, *check.backup, *check.undo, &where);
  cut.finished = cut.io == kIoOk;
  return cut;
}

}  // namespace vma::backup
