// Making a backup: the plan of what it copies and what it shares with the
// previous one, the room that takes on the disk (in the file system's whole
// units), then the copies written into BACKUP\NEW.TMP and the folder renamed
// into place.
#include <cstring>

#include "backup/backup_store.h"
#include "backup/company_files.h"
#include "storage/disk_change.h"

namespace vma::backup {

namespace {

using platform::Disk;
using platform::DosFile;
using platform::kIoOk;

constexpr size_t kChunk = 64 * 1024;
// What the file system takes for a name in a folder, at the most.
constexpr int64_t kEntryBytes = 64;
// What a line of the list of contents takes, at the most.
constexpr int64_t kListLineBytes = 96;

bool IsDirectory(Disk& disk, const std::string& dosName) {
  std::vector<platform::DirEntry> entries;
  return disk.List(dosName, &entries) == kIoOk;
}

int64_t InClusters(int64_t bytes, int64_t cluster) { return (bytes + cluster - 1) / cluster * cluster; }

// True when both files hold the same bytes, compared a block at a time.
bool SameBytes(Disk& disk, const std::string& a, const std::string& b) {
  DosFile first, second;
  if (disk.OpenRead(a, &first) != kIoOk || disk.OpenRead(b, &second) != kIoOk) return false;
  if (first.Size() != second.Size()) return false;
  std::vector<uint8_t> one(kChunk), other(kChunk);
  for (;;) {
    size_t got = 0, gotOther = 0;
    if (first.Read(one.data(), one.size(), &got) != kIoOk ||
        second.Read(other.data(), other.size(), &gotOther) != kIoOk || got != gotOther) {
      return false;
    }
    if (got == 0) return true;
    if (std::memcmp(one.data(), other.data(), got) != 0) return false;
  }
}

// Creates a file of the backup; SyncFiles makes it reach the disk.
int WriteNewFile(Disk& disk, const std::string& dosName, const void* bytes, size_t count) {
  DosFile file;
  int rc = disk.Create(dosName, &file);
  if (rc == kIoOk) rc = file.Write(bytes, count);
  const int closed = file.IsOpen() ? file.Close() : kIoOk;
  return rc != kIoOk ? rc : closed;
}

// Syncs the files a backup wrote, once all are written: the disk then
// writes them out together instead of one file at a time.
int SyncFiles(Disk& disk, const std::vector<std::string>& names, std::string* failed) {
  for (const auto& name : names) {
    DosFile file;
    int rc = disk.OpenRead(name, &file);
    if (rc == kIoOk) rc = file.Sync();
    const int closed = file.IsOpen() ? file.Close() : kIoOk;
    if (rc == kIoOk) rc = closed;
    if (rc != kIoOk) {
      *failed = name;
      return rc;
    }
  }
  return kIoOk;
}

// Copies a company file into the backup; it must still hold the bytes it
// was planned with. *readFailed tells whether a failure was the company
// file's.
int CopyFile(Disk& disk, const std::string& from, const std::string& to, const BackupFile& planned,
             bool* readFailed) {
  DosFile in, out;
  *readFailed = true;
  int rc = disk.OpenRead(from, &in);
  if (rc != kIoOk) return rc;
  *readFailed = false;
  rc = disk.Create(to, &out);
  if (rc != kIoOk) return rc;
  std::vector<uint8_t> chunk(kChunk);
  int64_t size = 0;
  uint32_t crc = 0;
  for (;;) {
    size_t got = 0;
    rc = in.Read(chunk.data(), chunk.size(), &got);
    if (rc != kIoOk) {
      *readFailed = true;
      return rc;
    }
    if (got == 0) break;
    size += int64_t(got);
    // A file that changed since it was planned is not what was planned.
    if (size > planned.size) break;
    crc = platform::Crc32(chunk.data(), got, crc);
    rc = out.Write(chunk.data(), got);
    if (rc != kIoOk) return rc;
  }
  if (size != planned.size || crc != planned.crc) {
    *readFailed = true;
    return platform::kIoReadError;
  }
  return out.Close();
}

// A file planned into the backup.
struct Planned {
  BackupFile file;
  std::string from;        // its DOS name where it is now
  std::string sharedFrom;  // the previous backup's copy, when it is the same
  bool copy = false;       // an archive copy, not a company file
};

struct Plan {
  std::vector<Planned> files;
  int64_t needed = 0;  // room on the disk, in whole clusters
};

// Why a file that could not be read is no file to back up ("" when it is
// one that failed to read).
std::string NoFileToCopy(Disk& disk, const std::string& name, int io) {
  if (io == kIoTooLarge) return "larger than any company file";
  if (disk.Exists(name) && !disk.IsRegularFile(name)) return "not a regular file";
  return "";
}

// Sizes and checks every file, and what the newest whole backup holds
// already, which is shared, not copied. The I/O result; *stopped names the
// file it stopped at.
int MakePlan(Disk& disk, const ArchiveCopies& copies, Plan* plan, BackupResult* stopped) {
  const std::vector<BackupInfo> existing = ListBackups(disk);
  const BackupInfo* previous = nullptr;
  for (const auto& b : existing) {
    if (b.Whole()) previous = &b;
  }
  std::vector<Planned> wanted;
  for (const std::string& file : CompanyFiles(disk)) wanted.push_back({{file}, file, "", false});
  for (const std::string& file : copies.names) wanted.push_back({{file}, copies.dir + file, "", true});
  const int64_t cluster = disk.ClusterBytes();
  for (auto& p : wanted) {
    const int rc = Checksum(disk, p.from, &p.file.size, &p.file.crc);
    if (rc != kIoOk) {
      stopped->file = p.from;
      stopped->why = NoFileToCopy(disk, p.from, rc);
      return rc;
    }
    const BackupFile* old = previous != nullptr && !p.copy ? previous->manifest->Find(p.file.name) : nullptr;
    if (old != nullptr && old->size == p.file.size && old->crc == p.file.crc &&
        SameBytes(disk, p.from, BackupPath(previous->name, p.file.name))) {
      p.sharedFrom = BackupPath(previous->name, p.file.name);
    } else {
      plan->needed += InClusters(p.file.size, cluster);
    }
    stopped->totalBytes += p.file.size;
    plan->files.push_back(std::move(p));
  }
  // The settings block, the list of contents and the folder's own names.
  const int64_t entries = int64_t(plan->files.size()) + 2;
  plan->needed += InClusters(kConfigBlockBytes, cluster) + InClusters(entries * kListLineBytes, cluster) +
                  InClusters(entries * kEntryBytes, cluster);
  return kIoOk;
}

// Writes the planned files into `temp`, into *manifest the list of them.
int WriteFiles(Disk& disk, const std::string& name, std::vector<Planned>& plan, Manifest* manifest,
               std::vector<std::string>* written, BackupResult* r) {
  for (auto& p : plan) {
    const std::string into = BackupPath(kTempName, p.file.name);
    if (!p.sharedFrom.empty() && disk.Link(p.sharedFrom, into) == kIoOk) {
      p.file.shared = true;
    } else {
      // No links on this disk, or none left: a copy of its own.
      bool readFailed = false;
      const int rc = CopyFile(disk, p.from, into, p.file, &readFailed);
      if (rc != kIoOk) {
        r->file = readFailed ? p.from : BackupPath(name, p.file.name);
        return rc;
      }
      r->newBytes += p.file.size;
      written->push_back(into);
    }
    (p.copy ? manifest->copies : manifest->files).push_back(p.file);
  }
  return kIoOk;
}

}  // namespace

BackupResult MakeBackup(Disk& disk, const platform::DateTime& now, const std::string& name,
                        const std::string& what, const ArchiveCopies& copies) {
  BackupResult r;
  r.name = name;
  auto stop = [&](int io, const std::string& file) {
    r.io = io;
    if (!file.empty()) r.file = file;
    return r;
  };
  int rc = disk.MakeDir(kBackupDir);
  if (rc != kIoOk && !IsDirectory(disk, kBackupDir)) return stop(rc, kBackupDir);
  RemoveLeftovers(disk);
  const std::string target = BackupPath(name);
  if (disk.Exists(target)) return stop(platform::kIoAccessDenied, target);

  Plan plan;
  rc = MakePlan(disk, copies, &plan, &r);
  if (rc != kIoOk) return stop(rc, "");
  SettingsBlock block;
  const int blockRead = ReadCompanyBlock(disk, &block);
  if (blockRead != kIoOk && blockRead != platform::kIoFileNotFound) return stop(blockRead, "VMA");

  // Never fill the disk: the day's own work needs room after the backup.
  const int64_t free = disk.FreeSpace(0);
  if (free >= 0 && free < plan.needed + kRoomLeft) return stop(platform::kIoDiskFull, target);

  const std::string temp = BackupPath(kTempName);
  rc = disk.MakeDir(temp);
  if (rc != kIoOk) return stop(rc, temp);
  auto fail = [&](int io, const std::string& file) {
    RemoveTree(disk, temp);
    r.newBytes = 0;
    return stop(io, file);
  };

  Manifest manifest;
  manifest.made = StampOf(now);
  manifest.what = what;
  std::vector<std::string> written;
  rc = WriteFiles(disk, name, plan.files, &manifest, &written, &r);
  if (rc != kIoOk) return fail(rc, "");
  if (blockRead == kIoOk) {
    const std::string into = BackupPath(kTempName, kBlockFileName);
    rc = WriteNewFile(disk, into, block.data(), block.size());
    if (rc != kIoOk) return fail(rc, BackupPath(name, kBlockFileName));
    written.push_back(into);
    manifest.hasBlock = true;
    manifest.blockCrc = platform::Crc32(block.data(), block.size());
  }
  // The list is written once everything it lists is on the disk.
  std::string unsynced;
  rc = SyncFiles(disk, written, &unsynced);
  if (rc != kIoOk) return fail(rc, unsynced);
  const std::string list = FormatManifest(manifest);
  const std::string listName = BackupPath(kTempName, kManifestName);
  rc = WriteNewFile(disk, listName, list.data(), list.size());
  if (rc == kIoOk) rc = SyncFiles(disk, {listName}, &unsynced);
  if (rc == kIoOk) rc = disk.SyncDir(temp);
  if (rc != kIoOk) return fail(rc, BackupPath(name, kManifestName));
  rc = disk.Rename(temp, target);
  if (rc != kIoOk) return fail(rc, target);
  disk.SyncDir(kBackupDir);
  r.made = true;
  return r;
}

}  // namespace vma::backup
