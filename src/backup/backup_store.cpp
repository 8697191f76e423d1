// Making, listing and removing backups.
#include "backup/backup_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "backup/company_files.h"
#include "machine/clock.h"
#include "storage/disk_change.h"

namespace vma::backup {

namespace {

using platform::Disk;
using platform::DosFile;
using platform::kIoOk;

constexpr char kTempName[] = "NEW.TMP";
constexpr char kRemovedSuffix[] = ".DEL";
constexpr size_t kChunk = 64 * 1024;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "20261222" or "20261222.12": a day that the calendar has, and a number
// without a leading zero.
bool ParseBackupName(const std::string& name, int* date, int* number) {
  const std::string day = name.substr(0, 8);
  if (day.size() != 8 || !AllDigits(day)) return false;
  const int d = std::stoi(day);
  if (!platform::ValidDate(d / 10000, d / 100 % 100, d % 100)) return false;
  int n = 0;
  if (name.size() > 8) {
    const std::string rest = name.substr(9);
    if (name[8] != '.' || rest.size() > 3 || !AllDigits(rest) || rest[0] == '0') return false;
    n = std::stoi(rest);
  }
  *date = d;
  *number = n;
  return true;
}

bool IsDirectory(Disk& disk, const std::string& dosName) {
  std::vector<platform::DirEntry> entries;
  return disk.List(dosName, &entries) == kIoOk;
}

// Reads a whole file in chunks, giving each to `use`; the I/O result.
template <typename Use>
int ReadChunks(Disk& disk, const std::string& dosName, Use use) {
  DosFile file;
  int rc = disk.OpenRead(dosName, &file);
  if (rc != kIoOk) return rc;
  std::vector<uint8_t> chunk(kChunk);
  for (;;) {
    size_t got = 0;
    rc = file.Read(chunk.data(), chunk.size(), &got);
    if (rc != kIoOk) return rc;
    if (got == 0) break;
    use(chunk.data(), got);
  }
  return file.Close();
}

int Checksum(Disk& disk, const std::string& dosName, int64_t* size, uint32_t* crc) {
  *size = 0;
  *crc = 0;
  return ReadChunks(disk, dosName, [&](const uint8_t* bytes, size_t count) {
    *crc = platform::Crc32(bytes, count, *crc);
    *size += int64_t(count);
  });
}

// True when both files hold the same bytes.
bool SameBytes(Disk& disk, const std::string& a, const std::string& b) {
  std::vector<uint8_t> first, second;
  if (ReadChunks(disk, a, [&](const uint8_t* p, size_t n) { first.insert(first.end(), p, p + n); }) != kIoOk) {
    return false;
  }
  if (ReadChunks(disk, b, [&](const uint8_t* p, size_t n) { second.insert(second.end(), p, p + n); }) != kIoOk) {
    return false;
  }
  return first == second;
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

// Copies a company file into the backup; *size and *crc tell what was
// copied, *readFailed whether a failure was the company file's.
int CopyFile(Disk& disk, const std::string& from, const std::string& to, int64_t* size, uint32_t* crc,
             bool* readFailed) {
  *readFailed = false;
  DosFile out;
  int rc = disk.Create(to, &out);
  if (rc != kIoOk) return rc;
  *size = 0;
  *crc = 0;
  int written = kIoOk;
  rc = ReadChunks(disk, from, [&](const uint8_t* bytes, size_t count) {
    if (written == kIoOk) written = out.Write(bytes, count);
    *crc = platform::Crc32(bytes, count, *crc);
    *size += int64_t(count);
  });
  *readFailed = rc != kIoOk;
  if (rc == kIoOk) rc = written;
  const int closed = out.Close();
  return rc != kIoOk ? rc : closed;
}

// Folders that a backup or a removal cut short left behind.
void RemoveLeftovers(Disk& disk) {
  std::vector<platform::DirEntry> entries;
  if (disk.List(kBackupDir, &entries) != kIoOk) return;
  for (const auto& e : entries) {
    if (e.directory && (e.name == kTempName || EndsWith(e.name, kRemovedSuffix))) {
      RemoveTree(disk, BackupPath(e.name));
    }
  }
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// A company file planned into the backup.
struct Planned {
  BackupFile file;
  std::string sharedFrom;  // the previous backup's copy, when it is the same
};

}  // namespace

std::string BackupPath(const std::string& name, const std::string& file) {
  std::string path = std::string(kBackupDir) + "\\" + name;
  return file.empty() ? path : path + "\\" + file;
}

std::string DayName(const platform::DateTime& when) {
  return std::to_string(when.year) + Two(when.month) + Two(when.day);
}

std::string StampOf(const platform::DateTime& when) {
  return std::to_string(when.year) + "-" + Two(when.month) + "-" + Two(when.day) + " " + Two(when.hour) + ":" +
         Two(when.minute) + ":" + Two(when.second);
}

std::string NextExtraName(Disk& disk, const platform::DateTime& when) {
  const std::string day = DayName(when);
  int next = 1;
  std::vector<platform::DirEntry> entries;
  disk.List(kBackupDir, &entries);
  for (const auto& e : entries) {
    int date = 0, number = 0;
    if (ParseBackupName(e.name, &date, &number) && e.name.compare(0, 8, day) == 0) {
      next = std::max(next, number + 1);
    }
  }
  return day + "." + std::to_string(next);
}

std::vector<BackupInfo> ListBackups(Disk& disk) {
  std::vector<BackupInfo> out;
  std::vector<platform::DirEntry> entries;
  if (disk.List(kBackupDir, &entries) != kIoOk) return out;
  for (const auto& e : entries) {
    BackupInfo info;
    if (!e.directory || !ParseBackupName(e.name, &info.date, &info.number)) continue;
    info.name = e.name;
    std::vector<uint8_t> bytes;
    if (disk.ReadWholeFile(BackupPath(e.name, kManifestName), &bytes) == kIoOk) {
      info.manifest = ParseManifest(std::string(bytes.begin(), bytes.end()));
    }
    out.push_back(std::move(info));
  }
  std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) {
    return a.date != b.date ? a.date < b.date : a.number < b.number;
  });
  return out;
}

KeepSetting ReadKeepSetting(Disk& disk) {
  KeepSetting setting;
  std::vector<uint8_t> bytes;
  if (disk.ReadWholeFile(kSettingFile, &bytes) != kIoOk) return setting;
  setting.fileFound = true;
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }),
               line.end());
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    std::string key = line.substr(0, line.find('='));
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string value = line.find('=') == std::string::npos ? "" : line.substr(line.find('=') + 1);
    if (key != "KEEP") {
      setting.problem = "\"" + line + "\" is not a setting; KEEP=" + std::to_string(setting.days) + " is used";
      continue;
    }
    if (!AllDigits(value) || value.size() > 4 || std::stoi(value) < 1) {
      setting.problem = "\"" + line + "\" is not a number of days from 1 to " + std::to_string(kMostKeepDays) +
                        "; KEEP=" + std::to_string(kDefaultKeepDays) + " is used";
      setting.days = kDefaultKeepDays;
      continue;
    }
    setting.days = std::stoi(value);
  }
  return setting;
}

int WriteKeepSetting(Disk& disk, int days) {
  const int made = disk.MakeDir(kBackupDir);
  if (made != kIoOk && !IsDirectory(disk, kBackupDir)) return made;
  const std::string text =
      "# Velmor Accounting backups: how many days of backups are kept.\n"
      "# A backup is made at the first start of VMA each day; after it, the\n"
      "# backups of all but the newest KEEP days that have one are removed.\n"
      "KEEP=" +
      std::to_string(days) + "\n";
  return disk.WriteWholeFile(kSettingFile, std::vector<uint8_t>(text.begin(), text.end()));
}

BackupResult MakeBackup(Disk& disk, const platform::DateTime& now, const std::string& name,
                        const std::string& what) {
  BackupResult r;
  r.name = name;
  auto stop = [&](int io, const std::string& file) {
    r.io = io;
    r.file = file;
    return r;
  };
  int rc = disk.MakeDir(kBackupDir);
  if (rc != kIoOk && !IsDirectory(disk, kBackupDir)) return stop(rc, kBackupDir);
  RemoveLeftovers(disk);
  const std::string target = BackupPath(name);
  if (disk.Exists(target)) return stop(platform::kIoAccessDenied, target);

  // What the newest whole backup holds already is shared, not copied.
  const std::vector<BackupInfo> existing = ListBackups(disk);
  const BackupInfo* previous = nullptr;
  for (const auto& b : existing) {
    if (b.Whole()) previous = &b;
  }
  std::vector<Planned> plan;
  int64_t needed = 0;
  for (const std::string& file : CompanyFiles(disk)) {
    Planned p;
    p.file.name = file;
    rc = Checksum(disk, file, &p.file.size, &p.file.crc);
    if (rc != kIoOk) return stop(rc, file);
    const BackupFile* old = previous ? previous->manifest->Find(file) : nullptr;
    if (old != nullptr && old->size == p.file.size && old->crc == p.file.crc &&
        SameBytes(disk, file, BackupPath(previous->name, file))) {
      p.sharedFrom = BackupPath(previous->name, file);
    } else {
      needed += p.file.size;
    }
    r.totalBytes += p.file.size;
    plan.push_back(std::move(p));
  }
  SettingsBlock block;
  const int blockRead = ReadCompanyBlock(disk, &block);
  if (blockRead != kIoOk && blockRead != platform::kIoFileNotFound) return stop(blockRead, "VMA");

  // Never fill the disk: the day's own work needs room after the backup.
  needed += int64_t(plan.size()) * 64 + kConfigBlockBytes + 4096;
  const int64_t free = disk.FreeSpace(0);
  if (free >= 0 && free < needed + kRoomLeft) return stop(platform::kIoDiskFull, target);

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
  for (auto& p : plan) {
    const std::string into = BackupPath(kTempName, p.file.name);
    if (!p.sharedFrom.empty() && disk.Link(p.sharedFrom, into) == kIoOk) {
      p.file.shared = true;
    } else {
      // No links on this disk, or none left: a copy of its own.
      int64_t size = 0;
      uint32_t crc = 0;
      bool readFailed = false;
      rc = CopyFile(disk, p.file.name, into, &size, &crc, &readFailed);
      if (rc != kIoOk) return fail(rc, readFailed ? p.file.name : BackupPath(name, p.file.name));
      if (size != p.file.size || crc != p.file.crc) return fail(platform::kIoReadError, p.file.name);
      r.newBytes += size;
      written.push_back(into);
    }
    manifest.files.push_back(p.file);
  }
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

std::vector<std::string> RemoveOldBackups(Disk& disk, int keepDays, const std::string& spare) {
  std::vector<std::string> removed;
  RemoveLeftovers(disk);
  const std::vector<BackupInfo> backups = ListBackups(disk);
  std::vector<int> days;
  for (const auto& b : backups) {
    if (b.Whole() && (days.empty() || days.back() != b.date)) days.push_back(b.date);
  }
  if (int(days.size()) <= keepDays) return removed;
  const int oldestKept = days[days.size() - size_t(keepDays)];
  for (const auto& b : backups) {
    if (!b.Whole() || b.date >= oldestKept || b.name == spare) continue;
    const std::string doomed = BackupPath(b.name + kRemovedSuffix);
    if (disk.Rename(BackupPath(b.name), doomed) != kIoOk) continue;
    RemoveTree(disk, doomed);
    removed.push_back(b.name);
  }
  disk.SyncDir(kBackupDir);
  return removed;
}

int RemoveTree(Disk& disk, const std::string& dir) {
  std::vector<platform::DirEntry> entries;
  int rc = disk.List(dir, &entries);
  if (rc != kIoOk) return rc;
  for (const auto& e : entries) {
    const std::string path = dir + "\\" + e.name;
    const int one = e.directory ? RemoveTree(disk, path) : disk.Remove(path);
    if (rc == kIoOk) rc = one;
  }
  const int self = disk.RemoveDir(dir);
  return rc != kIoOk ? rc : self;
}

}  // namespace vma::backup
