// Listing and removing backups, their names, the days kept, and the reads
// of the files they are made of.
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

// A name with this suffix fails ParseBackupName: in "20261222.DEL" the part after the dot is no
// number, and in "20261222.12.DEL" it is too long. A directory renamed this way drops out of the
// listing at once.
constexpr char kRemovedSuffix[] = ".DEL";
constexpr size_t kChunk = 64 * 1024;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Empty text is not a number here. ParseBackupName and TakeSettingLine rely on that before they
// look at a first character or call std::stoi.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "20261222" or "20261222.12": a day that the calendar has, and a number
// without a leading zero.
bool ParseBackupName(const std::string& name, int* date, int* number) {
  // A shorter name gives a shorter text, which the length test on the next line refuses.
  const std::string day = name.substr(0, 8);
  if (day.size() != 8 || !AllDigits(day)) return false;
  const int d = std::stoi(day);
  // The day is split by division: 20261222 gives year 2026, month 12 and day 22. Eight digits fit
  // an int.
  if (!platform::ValidDate(d / 10000, d / 100 % 100, d % 100)) return false;
  int n = 0;
  if (name.size() > 8) {
    const std::string rest = name.substr(9);
    // Numbers run from 1 to 999. Refusing a leading zero gives each number one spelling, and
    // leaves 0 to mean the plain day name. For "20261222." the rest is empty, and AllDigits
    // refuses it before rest[0] is looked at.
    if (name[8] != '.' || rest.size() > 3 || !AllDigits(rest) || rest[0] == '0') return false;
    n = std::stoi(rest);
  }
  *date = d;
  *number = n;
  return true;
}

// Tells a directory by whether it can be listed, so one that cannot be read counts as none.
bool IsDirectory(Disk& disk, const std::string& dosName) {
  std::vector<platform::DirEntry> entries;
  return disk.List(dosName, &entries) == kIoOk;
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// What is wrong with a file of the backups' own (a list of contents, the
// setting) that could not be read.
std::string Unread(int io, const std::string& what) {
  // Each text is the end of a sentence whose subject the caller supplies, such as "its list of
  // contents" or "it".
  switch (io) {
    case platform::kIoFileNotFound: return "is missing";
    case kIoTooLarge: return "is far larger than any " + what + " of ours";
    case platform::kIoAccessDenied: return "cannot be read (it is no regular file, or not ours to read)";
    default: return "cannot be read (disk error " + std::to_string(io) + ")";
  }
}

}  // namespace

// Without a file name the result is the backup's own directory, with no backslash at its end.
std::string BackupPath(const std::string& name, const std::string& file) {
  std::string path = std::string(kBackupDir) + "\\" + name;
  return file.empty() ? path : path + "\\" + file;
}

bool IsBackupName(const std::string& name) {
  int date = 0, number = 0;
  return ParseBackupName(name, &date, &number);
}

int ReadSmallFile(Disk& disk, const std::string& dosName, int64_t most, std::vector<uint8_t>* bytes) {
  bytes->clear();
  DosFile file;
  int rc = disk.OpenRead(dosName, &file);
  if (rc != kIoOk) return rc;
  const int64_t size = file.Size();
  // A negative size means that the size could not be had. It must be caught before the conversion
  // to size_t, which would turn it into a huge buffer.
  if (size < 0) return platform::kIoReadError;
  if (size > most) return kIoTooLarge;
  // One byte more than the limit tells a file that grew meanwhile.
  bytes->resize(size_t(size) + 1);
  size_t got = 0;
  rc = file.Read(bytes->data(), bytes->size(), &got);
  if (rc == kIoOk && int64_t(got) > most) rc = kIoTooLarge;
  // Cuts the buffer to what was really read, or empties it on failure, so a caller does not see
  // half a file.
  bytes->resize(rc == kIoOk ? got : 0);
  const int closed = file.Close();
  // The read's error comes first; a failing close is reported when the read itself went well.
  return rc != kIoOk ? rc : closed;
}

int Checksum(Disk& disk, const std::string& dosName, int64_t* size, uint32_t* crc) {
  *size = 0;
  *crc = 0;
  DosFile file;
  int rc = disk.OpenRead(dosName, &file);
  if (rc != kIoOk) return rc;
  // Refused before anything is read, and given up when it grows past it.
  if (file.Size() > kMostCompanyFileBytes) return kIoTooLarge;
  std::vector<uint8_t> chunk(kChunk);
  // Reads until a read gives no bytes, not until the size seen at opening. The CRC so far goes
  // into each call, so the result covers the whole file without holding it in memory. After a
  // failure *size and *crc may cover just a part, so the return code has to be looked at first.
  for (;;) {
    size_t got = 0;
    rc = file.Read(chunk.data(), chunk.size(), &got);
    if (rc != kIoOk) return rc;
    if (got == 0) break;
    *crc = platform::Crc32(chunk.data(), got, *crc);
    *size += int64_t(got);
    if (*size > kMostCompanyFileBytes) return kIoTooLarge;
  }
  return file.Close();
}

// Month and day are padded to two digits, so a four-digit year gives the eight characters that
// ParseBackupName expects.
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
      // One past the highest number in use for that day, so gaps are not filled: with "20261222"
      // and "20261222.3" present the next is "20261222.4". The plain name counts as 0 and leads to
      // ".1".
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
    // Plain files and directories with other names, among them those being removed, are passed
    // over.
    if (!e.directory || !ParseBackupName(e.name, &info.date, &info.number)) continue;
    info.name = e.name;
    std::vector<uint8_t> bytes;
    const int rc = ReadSmallFile(disk, BackupPath(e.name, kManifestName), kMostListBytes, &bytes);
    if (rc == kIoOk) {
      info.manifest = ParseManifest(std::string(bytes.begin(), bytes.end()), &info.problem);
    } else {
      // A backup whose list cannot be read stays in the result without a manifest, so that callers
      // can show it with its problem.
      info.problem = Unread(rc, "list");
    }
    out.push_back(std::move(info));
  }
  // Sorted by the numbers and not by the text, which would put "20261222.10" before "20261222.2".
  // RemoveOldBackups depends on this order by date.
  std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) {
    return a.date != b.date ? a.date < b.date : a.number < b.number;
  });
  return out;
}

namespace {

// One line of the setting (blanks already taken out) into *setting.
void TakeSettingLine(const std::string& line, KeepSetting* setting) {
  // Without a "=" find gives npos and the key is the whole line. A bare "KEEP" thus has an empty
  // value and is refused below as no number.
  std::string key = line.substr(0, line.find('='));
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string value = line.find('=') == std::string::npos ? "" : line.substr(line.find('=') + 1);
  if (key != "KEEP") {
    setting->problem = "\"" + line + "\" is not a setting; KEEP=" + std::to_string(setting->days) + " is used";
    return;
  }
  // The order of the tests matters: digits and length are settled before std::stoi, which would
  // throw on other text or on a number too large for an int.
  if (!AllDigits(value) || value.size() > 4 || std::stoi(value) < 1) {
    setting->problem = "\"" + line + "\" is not a number of days from 1 to " + std::to_string(kMostKeepDays) +
                       "; KEEP=" + std::to_string(kDefaultKeepDays) + " is used";
    setting->days = kDefaultKeepDays;
    return;
  }
  // A later KEEP line replaces an earlier one.
  setting->days = std::stoi(value);
}

}  // namespace

KeepSetting ReadKeepSetting(Disk& disk) {
  KeepSetting setting;
  std::vector<uint8_t> bytes;
  const int rc = ReadSmallFile(disk, kSettingFile, kMostSettingBytes, &bytes);
  // A missing file or directory is the normal state before anything was set: the defaults hold and
  // no problem is reported.
  if (rc == platform::kIoFileNotFound || rc == platform::kIoPathNotFound) return setting;
  setting.fileFound = true;
  if (rc != kIoOk) {
    // Kept apart from a wrong value: here the user's wish is unknown, and removing backups by the
    // default could delete some that were meant to stay.
    setting.unreadable = true;
    setting.problem = "it " + Unread(rc, "setting") + "; KEEP=" + std::to_string(kDefaultKeepDays) +
                      " is used, and no backup is removed";
    return setting;
  }
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its line end.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Blanks go from everywhere in the line, not just its ends, and the "\r" of a DOS line end
    // goes too: "keep = 30" becomes "keep=30".
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }),
               line.end());
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    TakeSettingLine(line, &setting);
  }
  return setting;
}

int WriteKeepSetting(Disk& disk, int days) {
  const int made = disk.MakeDir(kBackupDir);
  // MakeDir also fails when the directory is already there, so its error counts only if no
  // directory can be listed.
  if (made != kIoOk && !IsDirectory(disk, kBackupDir)) return made;
  const std::string text =
      "# Velmor Accounting backups: how many days of backups are kept.\n"
      "# A backup is made at the first start of VMA each day; after it, the\n"
      "# backups of all but the newest KEEP days that have one are removed.\n"
      "KEEP=" +
      std::to_string(days) + "\n";
  return disk.WriteWholeFile(kSettingFile, std::vector<uint8_t>(text.begin(), text.end()));
}

// Clears what an interrupted run left behind: the directory under the temporary name, and those
// renamed for removal but not fully deleted.
void RemoveLeftovers(Disk& disk) {
  std::vector<platform::DirEntry> entries;
  if (disk.List(kBackupDir, &entries) != kIoOk) return;
  for (const auto& e : entries) {
    if (e.directory && (e.name == kTempName || EndsWith(e.name, kRemovedSuffix))) {
      RemoveTree(disk, BackupPath(e.name));
    }
  }
}

// Days are counted, not backups, and backups that are not whole neither count nor are removed.
// With keepDays 2 and whole backups of the 20th, the 21th twice and the 22nd, the days are 20, 21
// and 22; days[3 - 2] is the 21st, so only the 20th goes. The backup named by spare stays whatever
// its age.
std::vector<std::string> RemoveOldBackups(Disk& disk, int keepDays, const std::string& spare) {
  std::vector<std::string> removed;
  RemoveLeftovers(disk);
  const std::vector<BackupInfo> backups = ListBackups(disk);
  std::vector<int> days;
  for (const auto& b : backups) {
    // Comparing with the last day is enough to skip duplicates, because the list is sorted by
    // date.
    if (b.Whole() && (days.empty() || days.back() != b.date)) days.push_back(b.date);
  }
  if (int(days.size()) <= keepDays) return removed;
  // keepDays must be at least 1; with 0 the index would lie one past the end.
  const int oldestKept = days[days.size() - size_t(keepDays)];
  for (const auto& b : backups) {
    if (!b.Whole() || b.date >= oldestKept || b.name == spare) continue;
    const std::string doomed = BackupPath(b.name + kRemovedSuffix);
    // Renamed before anything in it is deleted. If the removal is cut short, the remains do not
    // pass for a backup, and RemoveLeftovers finishes them on a later run.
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
    // The first error is kept and the loop goes on, so one file that cannot be removed does not
    // keep the others.
    if (rc == kIoOk) rc = one;
  }
  // Tried last, since a directory must be empty before it can be removed.
  const int self = disk.RemoveDir(dir);
  return rc != kIoOk ? rc : self;
}

}  // namespace vma::backup
