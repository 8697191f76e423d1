// The archive copies of documents (00001010.INV, .PAY, .PO in the archive
// directory) across a restore. The company's files a backup holds do not
// include them, but they count: VMA raises its document numbers past every
// copy it finds. A restore therefore takes out the copies of documents that
// today's journals hold and the restored ones do not (posted since the
// backup), so that their numbers are offered again, and saves them with
// today's files in the backup that undoes the restore, which puts them back.
#pragma once

#include <string>
#include <vector>

#include "backup/backup_store.h"
#include "storage/disk.h"

namespace vma::backup {

// The copies in `archiveDir` that a restore of `backup` removes or writes
// over: those of documents posted since it, and those its own copies would
// replace with other bytes. Upper case, sorted.
std::vector<std::string> CopiesToSave(platform::Disk& disk, const std::string& archiveDir, const BackupInfo& backup);

// Leaves the archive copies as the restore of `backup` wants them: its own
// copies written into `archiveDir`, and the copies that `undo` saved and
// `backup` does not hold removed (only while they still hold the bytes
// saved). Running it again gives the same result; *stoppedAt names the file
// a failure stopped at.
int PutCopiesBack(platform::Disk& disk, const std::string& archiveDir, const BackupInfo& backup,
                  const BackupInfo& undo, std::string* stoppedAt);

}  // namespace vma::backup
