// The list of contents that every backup folder keeps as BACKUP.LST, a text
// file written last, just before the folder is renamed into place. A folder
// is a whole backup only when its list ends with an END line that counts
// its FILE and COPY lines. One line each, fields separated by one blank:
//
//   VELMOR BACKUP 1                      first line, the format's version
//   MADE 2026-12-22 10:00:05             the program's clock when it was made
//   WHAT start of the day                why it was made (the rest of the line)
//   FILE CUSTOMER.VMA 117450 89AB12CD NEW
//                                        a company file: name, size in bytes,
//                                        CRC-32 in hex (the disk's Crc32), NEW when written by
//                                        this backup, SAME when it is a second
//                                        name of the previous backup's copy
//   COPY 00001010.INV 2210 5E6F7A8B NEW  an archive copy of a document, from
//                                        the archive directory (only in the
//                                        backup a restore makes of the files
//                                        it replaces)
//   BLOCK 310 1A2B3C4D                   SETTINGS.BLK holds VMA's settings block
//   END 752                              the number of FILE and COPY lines
//
// Names are the company's own (case does not matter, and none twice); a list
// naming anything else is none of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vma::backup {

inline constexpr char kManifestName[] = "BACKUP.LST";
inline constexpr char kBlockFileName[] = "SETTINGS.BLK";

struct BackupFile {
  std::string name;  // upper case
  int64_t size = 0;
  uint32_t crc = 0;
  bool shared = false;  // a second name of the previous backup's copy
};

struct Manifest {
  std::string made;  // "YYYY-MM-DD HH:MM:SS"
  std::string what;
  std::vector<BackupFile> files;
  std::vector<BackupFile> copies;  // archive copies
  bool hasBlock = false;
  uint32_t blockCrc = 0;

  const BackupFile* Find(const std::string& name) const;
  const BackupFile* FindCopy(const std::string& name) const;
  int64_t TotalBytes() const;
  int64_t NewBytes() const;
};

std::string FormatManifest(const Manifest& manifest);
// Empty for a list that is not whole (cut short, or not one of ours), with
// what is wrong with it in *problem ("it is cut short", "it names
// ..\CUSTOMER.VMA, a path outside the company directory").
std::optional<Manifest> ParseManifest(const std::string& text, std::string* problem = nullptr);

}  // namespace vma::backup
