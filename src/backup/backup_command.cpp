// `velmor backups` and `velmor restore`.
#include "backup/backup_command.h"

#include <iomanip>
#include <ostream>

#include "backup/backup_store.h"
#include "backup/company_files.h"
#include "backup/restore.h"
#include "storage/company_lock.h"

namespace vma::backup {

namespace {

using platform::kIoOk;

std::string Reason(int io) {
  switch (io) {
    case platform::kIoDiskFull: return "the disk is full";
    case platform::kIoAccessDenied: return "no permission";
    case platform::kIoFileNotFound: return "file not found";
    case platform::kIoPathNotFound: return "path not found";
    case platform::kIoReadError: return "read error";
    default: return "disk error " + std::to_string(io);
  }
}

// A DOS name as the owner sees it on Linux.
std::string Shown(std::string dosName) {
  for (char& c : dosName) {
    if (c == '\\') c = '/';
  }
  return dosName;
}

std::string Kilobytes(int64_t bytes) {
  std::string digits = std::to_string((bytes + 1023) / 1024);
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  return digits + " KB";
}

void ListTo(CommandContext& c) {
  auto& out = c.out;
  const KeepSetting keep = ReadKeepSetting(c.disk);
  if (!keep.problem.empty()) c.err << Shown(kSettingFile) << ": " << keep.problem << "\n";
  const std::vector<BackupInfo> backups = ListBackups(c.disk);
  if (backups.empty()) {
    out << "No backups yet: VMA makes one in BACKUP/ at its first start each day.\n";
  } else {
    out << "Backups of this company in BACKUP/ (the newest " << keep.days << " days are kept; KEEP= in "
        << Shown(kSettingFile) << "):\n\n";
    out << "  " << std::left << std::setw(12) << "Backup" << std::setw(21) << "Made" << std::right << std::setw(12)
        << "Holds" << std::setw(12) << "Wrote" << "  Why\n";
    for (const auto& b : backups) {
      out << "  " << std::left << std::setw(12) << b.name;
      if (!b.Whole()) {
        out << "not a whole backup: its list of contents is missing or cut short\n";
        continue;
      }
      const Manifest& m = *b.manifest;
      out << std::setw(21) << m.made << std::right << std::setw(12) << Kilobytes(m.TotalBytes()) << std::setw(12)
          << Kilobytes(m.NewBytes()) << "  " << m.what << "\n";
    }
    out << "\nTo put one back: velmor restore NAME (today's files are saved first, so it can be undone).\n";
  }
  const std::string cut = CutRestoreName(c.disk);
  if (!cut.empty()) {
    out << "A restore of " << cut << " was cut short: run velmor restore " << cut << " to finish it.\n";
  }
}

bool ParseDays(const std::string& text, int* days) {
  if (text.empty() || text.size() > 4) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  *days = std::stoi(text);
  return *days >= 1 && *days <= kMostKeepDays;
}

void BlockLine(CommandContext& c, int block) {
  switch (block) {
    case kIoOk: c.out << "VMA's settings (setup's settings block) are back as they were too.\n"; break;
    case platform::kIoFileNotFound: break;  // no VMA here, or the backup holds no block
    case kBlockOtherVersion:
      c.out << "VMA's settings were left alone: this VMA is another version than the backup's; check them with setup.\n";
      break;
    default: c.err << "velmor restore: VMA's settings could not be written back (" << Reason(block) << ").\n";
  }
}

}  // namespace

int BackupsCommand(const std::vector<std::string>& args, CommandContext& c) {
  if (args.empty()) {
    ListTo(c);
    return 0;
  }
  std::string value;
  if (args.size() == 2 && args[0] == "--keep") value = args[1];
  else if (args.size() == 1 && args[0].rfind("--keep=", 0) == 0) value = args[0].substr(7);
  int days = 0;
  if (!ParseDays(value, &days)) {
    c.err << "usage: velmor backups [--keep DAYS]   (DAYS from 1 to " << kMostKeepDays << ")\n";
    return 2;
  }
  const int rc = WriteKeepSetting(c.disk, days);
  if (rc != kIoOk) {
    c.err << "velmor backups: " << Shown(kSettingFile) << " could not be written (" << Reason(rc) << ").\n";
    return 1;
  }
  c.out << "The backups of the newest " << days << " days are kept from the next backup on.\n";
  return 0;
}

int RestoreCommand(const std::vector<std::string>& args, CommandContext& c) {
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    c.err << "usage: velmor restore NAME   (velmor backups lists the names)\n";
    return 2;
  }
  platform::CompanyLock lock;
  std::string why;
  switch (lock.Acquire(".", &why)) {
    case platform::CompanyLock::Result::Taken: break;
    case platform::CompanyLock::Result::HeldElsewhere:
      c.err << "velmor restore: VMA or setup is running in this directory; end it first. Nothing was changed.\n";
      return 1;
    case platform::CompanyLock::Result::Failed:
      c.err << "velmor restore: the company directory cannot be locked (" << why << "). Nothing was changed.\n";
      return 1;
  }
  const std::string& name = args[0];
  const RestoreResult r = RestoreBackup(c.disk, c.now, name);
  switch (r.status) {
    case RestoreStatus::NoSuchBackup:
      c.err << "velmor restore: there is no backup " << name << " here; velmor backups lists them.\n";
      return 1;
    case RestoreStatus::NotWhole:
      c.err << "velmor restore: BACKUP/" << name << " is not a whole backup (its list of contents is missing or "
            << "cut short). Nothing was changed.\n";
      return 1;
    case RestoreStatus::Damaged:
      c.err << "velmor restore: the copy " << Shown(r.file) << " is damaged (not as it was backed up). "
            << "Nothing was changed; restore another backup.\n";
      return 1;
    case RestoreStatus::NotRecovered:
      c.err << "velmor restore: the change VMA was making when it last stopped could not be finished first ("
            << Reason(r.io) << "). Nothing was restored.\n";
      return 1;
    case RestoreStatus::AsideFailed:
      c.err << "velmor restore: today's files could not be saved first (" << Reason(r.io) << " at " << Shown(r.file)
            << "). Nothing was changed.\n";
      return 1;
    case RestoreStatus::NotStarted:
      c.err << "velmor restore: " << Shown(r.file) << " could not be written (" << Reason(r.io)
            << "). Nothing was changed.\n";
      return 1;
    case RestoreStatus::Failed:
      BlockLine(c, r.block);
      c.err << "velmor restore: stopped at " << Shown(r.file) << " (" << Reason(r.io) << "). VMA finishes the "
            << "restore when it next starts, or run velmor restore " << name << " again. The files as they were "
            << "before are in the backup " << r.aside << ".\n";
      return 1;
    case RestoreStatus::Done: break;
  }
  c.out << "Restored the backup " << name << ".\n";
  BlockLine(c, r.block);
  c.out << "The files as they were before are in the backup " << r.aside << "; to undo this restore: velmor restore "
        << r.aside << "\n";
  return 0;
}

}  // namespace vma::backup
