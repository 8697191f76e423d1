// The backups' own text files, as a folder copied in from elsewhere may hold
// them: a day's list of contents BACKUP.LST, the restore's mark RESTORE.RUN
// and the setting BACKUP.CFG, over a whole backup of the sample company.
// Each is parsed (what parses writes back as it read), then listed by
// velmor backups (nothing it prints is a control byte but the line end), the
// mark taken by VMA's start and the backup restored: whatever is refused
// leaves the company's files as they were.
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "backup/backup_command.h"
#include "backup/backup_store.h"
#include "backup/manifest.h"
#include "backup/restore.h"
#include "backup/restore_mark.h"
#include "fuzz_support.h"

using namespace vma;
using namespace vma::fuzz;

namespace {

platform::DateTime Today() {
  platform::DateTime t;
  t.year = kYear;
  t.month = kMonth;
  t.day = kDay;
  t.hour = 9;
  return t;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void CheckParsers(const std::string& list, const std::string& mark) {
  std::string problem;
  if (const auto m = backup::ParseManifest(list, &problem)) {
    const std::string again = backup::FormatManifest(*m);
    const auto back = backup::ParseManifest(again, &problem);
    if (!back || backup::FormatManifest(*back) != again) std::abort();
  }
  if (const auto m = backup::ParseMark(mark, &problem)) {
    const auto back = backup::ParseMark(backup::FormatMark(*m), &problem);
    if (!back || backup::FormatMark(*back) != backup::FormatMark(*m)) std::abort();
  }
}

void CheckShown(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c != '\n' && (u < 0x20 || u == 0x7f)) std::abort();
  }
}

// The company's files (the backups aside).
Files CompanyNow() {
  Files files = ReadDirectory();
  files.erase(".vma.lock");
  return files;
}

}  // namespace

// Input: the list, the mark and the setting (see SplitInput).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const auto parts = SplitInput(data, size, 3);
  CheckParsers(Text(parts[0]), Text(parts[1]));
  LayOutCompany({});
  platform::Disk disk;
  // As at a start: what the sample's last run left in its intent log is
  // finished first, so that only the restore can change a file.
  if (disk.Recover().io != platform::kIoOk) std::abort();
  const std::string day = backup::DayName(Today());
  if (!backup::MakeBackup(disk, Today(), day, "start of the day").made) std::abort();
  std::filesystem::remove("BACKUP/" + day + "/BACKUP.LST");
  WriteFile("BACKUP/" + day + "/BACKUP.LST", parts[0]);
  WriteFile("BACKUP/RESTORE.RUN", parts[1]);
  WriteFile("BACKUP/BACKUP.CFG", parts[2]);
  const Files before = CompanyNow();

  std::ostringstream out, err;
  backup::CommandContext context{disk, Today(), out, err};
  backup::BackupsCommand({}, context);
  const backup::CutRestore cut = backup::FinishCutRestore(disk);
  if (!cut.finished && CompanyNow() != before) std::abort();
  if (backup::RestoreCommand({day}, context) != 0 && !cut.finished && CompanyNow() != before) std::abort();
  CheckShown(out.str() + err.str());
  return 0;
}
