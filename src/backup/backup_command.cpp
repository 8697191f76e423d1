// `velmor backups` and `velmor restore`.
#include "backup/backup_command.h"

#include <iomanip>
#include <ostream>

#include "backup/backup_store.h"
#include "backup/company_files.h"
#include "backup/restore.h"
#include "backup/shown_text.h"
#include "storage/company_lock.h"

namespace vma::backup {

namespace {

using platform::kIoOk;

// The texts are fragments without capital or full stop, because callers set them in brackets
// inside their own sentences. An unlisted code keeps its number so that it can still be told
// apart.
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

std::string Kilobytes(int64_t bytes) {
  // Rounds up, so a file of 1 byte shows as 1 KB and only 0 bytes show as 0 KB. 1500000 bytes give
  // 1465, shown as "1,465 KB".
  std::string digits = std::to_string((bytes + 1023) / 1024);
  // Commas go in from the right, so an insertion does not shift the places still to come:
  // "1234567" becomes "1234,567" and then "1,234,567".
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  return digits + " KB";
}

constexpr char kWithPorts[] = "--with-ports";

// What stands in BACKUP\RESTORE.RUN, and what to do about it.
void MarkLine(CommandContext& c, const std::vector<BackupInfo>& backups) {
  // The mark is judged against the backups just listed. A state other than the two below prints
  // nothing.
  const MarkCheck check = CheckMark(c.disk, backups);
  if (check.state == MarkState::Ours) {
    c.out << "A restore of " << check.mark.backup << " was cut short: run velmor restore " << check.mark.backup
          << " to finish it.\n";
  } else if (check.state == MarkState::NotOurs) {
    c.out << Shown(kRestoreMark) << " is not the mark of a restore of these files (" << Escaped(check.problem)
          << "): VMA will not start on it. If no restore was cut short here, remove it.\n";
  }
}

void ListTo(CommandContext& c) {
  auto& out = c.out;
  const KeepSetting keep = ReadKeepSetting(c.disk);
  // A faulty setting does not stop the listing. The complaint goes to the error stream, and
  // keep.days still holds the number of days in use.
  if (!keep.problem.empty()) c.err << Shown(kSettingFile) << ": " << Escaped(keep.problem) << "\n";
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
      // Such a backup has no manifest to read, so its row must end here, before the dereference
      // below. It is still listed, with the reason, so that the user sees why it cannot be
      // restored.
      if (!b.Whole()) {
        out << "not a whole backup: its list of contents " << Shown(b.problem) << "\n";
        continue;
      }
      const Manifest& m = *b.manifest;
      out << std::setw(21) << Escaped(m.made) << std::right << std::setw(12) << Kilobytes(m.TotalBytes())
          << std::setw(12) << Kilobytes(m.NewBytes()) << "  " << Escaped(m.what) << "\n";
    }
    out << "\nTo put one back: velmor restore NAME (today's files are saved first, so it can be undone).\n";
  }
  // Comes after both branches, so that a mark is reported even where no backup is listed.
  MarkLine(c, backups);
}

// Takes plain digits alone: no sign, blank or empty text. The limit of four characters keeps
// std::stoi well within an int; "0007" passes as 7, while "0" fails the range check at the end.
bool ParseDays(const std::string& text, int* days) {
  if (text.empty() || text.size() > 4) return false;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
  }
  *days = std::stoi(text);
  return *days >= 1 && *days <= kMostKeepDays;
}

// r.block carries either a disk code or one of the kBlock codes. Settings left alone on purpose
// are ordinary notes on the output stream; a failed write goes to the error stream.
void BlockLine(CommandContext& c, const RestoreResult& r) {
  switch (r.block) {
    case kIoOk: c.out << "VMA's settings (setup's settings block) are back as they were too.\n"; break;
    case platform::kIoFileNotFound: break;  // no VMA here, or the backup holds no block
    case kBlockOtherVersion:
      c.out << "VMA's settings were left alone: this VMA is another version than the backup's; check them with setup.\n";
      break;
    case kBlockRefused:
      c.out << "VMA's settings were left alone: the backup's are none that setup could have stored ("
            << Escaped(r.blockFault) << "); check them with setup.\n";
      break;
    default: c.err << "velmor restore: VMA's settings could not be written back (" << Reason(r.block) << ").\n";
  }
}

// What the restore did besides the files, and left as it was.
void NotesOf(CommandContext& c, const RestoreResult& r, const std::string& name) {
  // Each note below depends on its own field of the result, so several can appear after one
  // restore, or none.
  BlockLine(c, r);
  // The command shown repeats the name as the caller passed it, already escaped for display.
  if (r.portsKept) {
    c.out << "LPT.CFG (the printer ports) was kept as it is today; the backup's differs. To take the backup's too: "
          << "velmor restore " << name << " " << kWithPorts << "\n";
  }
  if (!r.copiesSaved.empty()) {
    c.out << r.copiesSaved.size() << " archive " << (r.copiesSaved.size() == 1 ? "copy" : "copies")
          << " of documents posted since the backup went with today's files into " << r.aside
          << ", so their numbers are offered again.\n";
  }
  if (!r.foreignMark.empty()) {
    c.out << "The mark " << Shown(kRestoreMark) << " that stood there was none of ours (" << Escaped(r.foreignMark)
          << ") and was replaced.\n";
  }
  if (!r.earlierUndo.empty()) {
    c.out << "An earlier restore was cut short here: the files as they were before it are in the backup "
          << r.earlierUndo << ".\n";
  }
}

// NAME, and whether the backup's LPT.CFG goes back too; false for a wrong
// command line.
bool ParseRestoreArgs(const std::vector<std::string>& args, std::string* name, RestoreOptions* options) {
  // The option may stand before or after the name, and giving it twice does no harm. An empty
  // argument, any other word starting with "-" and a second name are refused, so a mistyped option
  // is not taken for a backup's name.
  for (const std::string& arg : args) {
    if (arg == kWithPorts) {
      options->withPorts = true;
    } else if (arg.empty() || arg[0] == '-' || !name->empty()) {
      return false;
    } else {
      *name = arg;
    }
  }
  // The option without a name is a wrong command line too.
  return !name->empty();
}

}  // namespace

int BackupsCommand(const std::vector<std::string>& args, CommandContext& c) {
  if (args.empty()) {
    ListTo(c);
    return 0;
  }
  // The value stays empty for any command line that fits neither form. ParseDays refuses empty
  // text, so those cases end in the usage message without a test of their own.
  std::string value;
  // Both "--keep 30" and "--keep=30" are taken; "--keep=" is 7 characters long, so substr(7)
  // leaves "30".
  if (args.size() == 2 && args[0] == "--keep") value = args[1];
  else if (args.size() == 1 && args[0].rfind("--keep=", 0) == 0) value = args[0].substr(7);
  int days = 0;
  if (!ParseDays(value, &days)) {
    c.err << "usage: velmor backups [--keep DAYS]   (DAYS from 1 to " << kMostKeepDays << ")\n";
    return 2;
  }
  // This stores the number and removes no backup itself, which is why the message below speaks of
  // the next backup.
  const int rc = WriteKeepSetting(c.disk, days);
  if (rc != kIoOk) {
    c.err << "velmor backups: " << Shown(kSettingFile) << " could not be written (" << Reason(rc) << ").\n";
    return 1;
  }
  c.out << "The backups of the newest " << days << " days are kept from the next backup on.\n";
  return 0;
}

// The order matters: the command line is checked first, then the directory is locked, and only
// then does the restore touch files. Every refusal before RestoreBackup can therefore say that
// nothing was changed.
int RestoreCommand(const std::vector<std::string>& args, CommandContext& c) {
  std::string typed;
  RestoreOptions options;
  if (!ParseRestoreArgs(args, &typed, &options)) {
    c.err << "usage: velmor restore NAME [" << kWithPorts << "]   (velmor backups lists the names)\n";
    return 2;
  }
  // Declared at function level so that it outlives the RestoreBackup call; in an inner scope it
  // would end before the files were written.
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
  // The escaped form is for messages alone. RestoreBackup gets the text as typed, since escaping
  // could alter the name it has to find.
  const std::string name = Escaped(typed);
  const RestoreResult r = RestoreBackup(c.disk, c.now, typed, options);
  // Every status but Done returns from inside the switch, so the lines after it report a finished
  // restore.
  switch (r.status) {
    case RestoreStatus::NoSuchBackup:
      c.err << "velmor restore: there is no backup " << name << " here; velmor backups lists them.\n";
      return 1;
    case RestoreStatus::NotWhole:
      c.err << "velmor restore: BACKUP/" << name << " is not a whole backup: its list of contents "
            << Shown(r.problem) << ". Nothing was changed.\n";
      return 1;
    case RestoreStatus::Damaged:
      c.err << "velmor restore: the copy " << Shown(r.file) << " is damaged (" << r.why << "). "
            << "Nothing was changed; restore another backup.\n";
      return 1;
    case RestoreStatus::NotRecovered:
      c.err << "velmor restore: the change VMA was making when it last stopped could not be finished first ("
            << Reason(r.io) << "). Nothing was restored.\n";
      return 1;
    case RestoreStatus::AsideFailed:
      // Two kinds of failure share this status. An empty r.why means a disk error, told by its
      // code and file; otherwise r.why itself says what is wrong with the file.
      c.err << "velmor restore: today's files could not be saved first ("
            << (r.why.empty() ? Reason(r.io) + " at " + Shown(r.file) : Shown(r.file) + " is " + r.why)
            << "). Nothing was changed.\n";
      return 1;
    case RestoreStatus::NotStarted:
      c.err << "velmor restore: " << Shown(r.file) << " could not be written (" << Reason(r.io)
            << "). Nothing was changed.\n";
      return 1;
    case RestoreStatus::Failed:
      // The outcome for the settings block is told here as well, because a restore that stopped at
      // a file may still have a result for the settings.
      BlockLine(c, r);
      // Unlike the refusals above, this one can leave the files partly restored. The message
      // therefore names both ways on: finishing the restore, or going back through the backup in
      // r.aside.
      c.err << "velmor restore: stopped at " << Shown(r.file) << " (" << Reason(r.io) << "). VMA finishes the "
            << "restore when it next starts, or run velmor restore " << name << " again. The files as they were "
            << "before are in the backup " << r.aside << ".\n";
      return 1;
    case RestoreStatus::Done: break;
  }
  c.out << "Restored the backup " << name << ".\n";
  NotesOf(c, r, name);
  // The files saved first form a backup with a name of its own, so undoing is the same command
  // with that name.
  c.out << "The files as they were before are in the backup " << r.aside << "; to undo this restore: velmor restore "
        << r.aside << "\n";
  return 0;
}

}  // namespace vma::backup
