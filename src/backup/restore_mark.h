// BACKUP\RESTORE.RUN, the mark of a restore under way: written before the
// restore changes anything, removed once it is whole. A restore cut short
// is finished from it, but only when it is this company's own: it names a
// whole backup being put back and the whole backup that the restore made of
// the files before (its undo, made when the mark says), and every company
// file is now as one of those two holds it. A mark copied in with a BACKUP
// folder from elsewhere, or left over from files that have changed since,
// is none of ours and is never acted on. Text, one line each:
//
//   VELMOR RESTORE 1                      first line, the format's version
//   BACKUP 20261221                       the backup being put back
//   UNDO 20261222.1 2026-12-22 17:00:05   its undo, and when that was made
//   ARCHIVE C:\ARCHIVE\                   the archive directory the archive
//                                         copies are taken out of and put
//                                         back into (the rest of the line;
//                                         empty for the company directory)
//   PORTS KEPT                            LPT.CFG stays as it was (TAKEN:
//                                         the backup's is put back)
//   BLOCK 1A2B3C4D                        CRC-32 of the settings block that
//                                         goes into VMA; no line when VMA's
//                                         block is left alone
//   END
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/backup_store.h"
#include "storage/disk.h"

namespace vma::backup {

inline constexpr char kRestoreMark[] = "BACKUP\\RESTORE.RUN";
inline constexpr int64_t kMostMarkBytes = 4096;

struct RestoreMark {
  std::string backup;
  std::string undo;
  std::string undoMade;  // "YYYY-MM-DD HH:MM:SS"
  std::string archive;
  bool portsKept = false;
  bool hasBlock = false;
  uint32_t blockCrc = 0;
};

std::string FormatMark(const RestoreMark& mark);
// Empty, with what is wrong in *problem, for a text that is no whole mark.
std::optional<RestoreMark> ParseMark(const std::string& text, std::string* problem);

// What stands in BACKUP\RESTORE.RUN.
enum class MarkState { None, Ours, NotOurs };
struct MarkCheck {
  MarkState state = MarkState::None;
  RestoreMark mark;
  std::string problem;  // NotOurs: why ("it cannot be read", "CUSTOMER.VMA is ...")
  // Ours: the backup being put back and its undo, among those listed.
  const BackupInfo* backup = nullptr;
  const BackupInfo* undo = nullptr;
};
// Reads and checks the mark against the backups (as ListBackups gives
// them) and the company's files now.
MarkCheck CheckMark(platform::Disk& disk, const std::vector<BackupInfo>& backups);

// The backup the mark names, without the checks of CheckMark; "?" for a
// mark that names none, empty when there is no mark.
std::string CutRestoreName(platform::Disk& disk);

// "before restoring 20261221": why the undo of a restore was made.
std::string UndoReason(const std::string& backup);

}  // namespace vma::backup
