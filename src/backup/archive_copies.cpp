// Archive copies taken out and put back by a restore.
#include "backup/archive_copies.h"

#include <algorithm>
#include <set>

#include "backup/company_files.h"
#include "ledger/journal.h"
#include "storage/disk_change.h"

namespace vma::backup {

namespace {

using platform::Disk;
using platform::DosFile;
using platform::kIoOk;

// Each kind of document: the journals its records go to, its copies' extension.
struct Kind {
  const char* journals;
  const char* extension;
};
// The patterns serve twice: HeldNow searches the company directory with them, and HeldBy matches
// them against the names in a backup's list of contents. Both sets are therefore built from the
// same choice of journals.
constexpr Kind kKinds[] = {{"RC??????.VMA", ".INV"}, {"PY??????.VMA", ".PAY"}, {"PO??.VMA", ".PO"}};
// The buffer holds a whole number of records, so a full read ends on a record boundary and the
// next one starts on a new record.
constexpr size_t kRecordsAtOnce = 1024;

// The names of the copies its documents would have ("00001010.INV"), for
// every record of a journal whose transaction is a document's number.
void AddDocuments(Disk& disk, const std::string& journal, const std::string& extension, std::set<std::string>* held) {
  DosFile file;
  if (disk.OpenRead(journal, &file) != kIoOk || file.Size() > kMostCompanyFileBytes) return;
  std::vector<uint8_t> records(kRecordsAtOnce * kJournalRecordBytes);
  size_t got = 0;
  while (file.Read(records.data(), records.size(), &got) == kIoOk && got > 0) {
    // The bound stops before an incomplete record at the end of what was read, so the fixed
    // offsets below stay inside the bytes just filled.
    for (size_t at = 0; at + kJournalRecordBytes <= got; at += kJournalRecordBytes) {
      const std::string number(reinterpret_cast<const char*>(&records[at + 1]), 8);
      // The record's first byte must be 8 and the eight bytes after it are the number. With
      // "00001010" and ".INV" the name becomes "00001010.INV"; the name check then drops
      // eight-character texts that are no document number.
      if (records[at] == 8 && IsArchiveCopyName(number + extension)) held->insert(number + extension);
    }
  }
}

// The documents that today's journals hold.
std::set<std::string> HeldNow(Disk& disk) {
  std::set<std::string> held;
  for (const Kind& kind : kKinds) {
    for (const std::string& journal : disk.Search(kind.journals)) AddDocuments(disk, journal, kind.extension, &held);
  }
  return held;
}

// The documents that a backup's journals hold.
std::set<std::string> HeldBy(Disk& disk, const BackupInfo& backup) {
  std::set<std::string> held;
  for (const Kind& kind : kKinds) {
    for (const BackupFile& f : backup.manifest->files) {
      if (platform::MatchDosPattern(kind.journals, f.name)) {
        AddDocuments(disk, BackupPath(backup.name, f.name), kind.extension, &held);
      }
    }
  }
  return held;
}

// A file that is missing or cannot be read counts as not holding the copy. PutCopiesBack then
// writes it, or leaves it alone where it would have removed it.
bool Holds(Disk& disk, const std::string& dosName, const BackupFile& copy) {
  int64_t size = 0;
  uint32_t crc = 0;
  return Checksum(disk, dosName, &size, &crc) == kIoOk && size == copy.size && crc == copy.crc;
}

}  // namespace

std::vector<std::string> CopiesToSave(Disk& disk, const std::string& archiveDir, const BackupInfo& backup) {
  std::vector<std::string> save;
  const std::set<std::string> now = HeldNow(disk), then = HeldBy(disk, backup);
  for (const Kind& kind : kKinds) {
    for (const std::string& name : disk.Search(archiveDir + "*" + kind.extension)) {
      if (!IsArchiveCopyName(name)) continue;
      const BackupFile* own = backup.manifest->FindCopy(name);
      // A copy whose document is in neither set of journals, or in both, is not treated as posted
      // since.
      const bool postedSince = now.count(name) != 0 && then.count(name) == 0;
      if (postedSince || (own != nullptr && !Holds(disk, archiveDir + name, *own))) save.push_back(name);
    }
  }
  // The search goes extension by extension, so the names need a sort to come out in one order.
  std::sort(save.begin(), save.end());
  return save;
}

int PutCopiesBack(Disk& disk, const std::string& archiveDir, const BackupInfo& backup, const BackupInfo& undo,
                  std::string* stoppedAt) {
  bool changed = false;
  for (const BackupFile& copy : backup.manifest->copies) {
    const std::string into = archiveDir + copy.name;
    // Copies already in place are skipped, which lets a second run pick up where a cut one
    // stopped.
    if (Holds(disk, into, copy)) continue;
    std::vector<uint8_t> bytes;
    int rc = ReadSmallFile(disk, BackupPath(backup.name, copy.name), kMostCompanyFileBytes, &bytes);
    // The bytes are checked before the write, so a damaged copy in the backup stops the restore
    // instead of replacing the file in the archive.
    if (rc == kIoOk && platform::Crc32(bytes.data(), bytes.size()) != copy.crc) rc = platform::kIoReadError;
    if (rc == kIoOk) rc = disk.WriteWholeFile(into, bytes);
    if (rc != kIoOk) {
      *stoppedAt = into;
      return rc;
    }
    changed = true;
  }
  for (const BackupFile& saved : undo.manifest->copies) {
    const std::string name = archiveDir + saved.name;
    // A name the backup holds itself was settled by the loop above. A file that no longer matches
    // what was saved has no copy in the undo backup, so removing it would lose it.
    if (backup.manifest->FindCopy(saved.name) != nullptr || !Holds(disk, name, saved)) continue;
    if (const int rc = disk.Remove(name); rc != kIoOk) {
      *stoppedAt = name;
      return rc;
    }
    changed = true;
  }
  // The archive directory's names made durable, when any changed.
  if (!changed) return kIoOk;
  // The names above are joined straight onto archiveDir, so it ends in its separator, which is cut
  // off here. "C:\ARCH\" gives "C:\ARCH"; "C:\" gives "C:", and the next line puts the backslash
  // back because a bare drive does not name its root.
  const std::string dir = archiveDir.empty() ? "." : archiveDir.substr(0, archiveDir.size() - 1);
  return disk.SyncDir(dir.empty() || dir.back() == ':' ? dir + "\\" : dir);
}

}  // namespace vma::backup
