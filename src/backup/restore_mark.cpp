// Writing, reading and checking a restore's mark.
#include "backup/restore_mark.h"

#include <cstdio>
#include <sstream>

#include "backup/company_files.h"
#include "settings/settings_check.h"

namespace vma::backup {

namespace {

using platform::kIoOk;

// Writes a restore's mark, reads it back and decides whether the restore it describes can still be
// finished. CheckMark leads: it reads the file, ParseMark feeds each line to TakeLine, then
// BackupsFault and FilesFault hold the result against the backups and the company's files. The
// first fault found ends the check and becomes its problem. FormatMark and TakeLine must agree on
// tags and fields, or a restore could not be finished from its own mark.
constexpr char kFirstLine[] = "VELMOR RESTORE 1";

// Checks the shape only, digits and separators in their places, not whether the date exists.
bool IsStamp(const std::string& text) {
  if (text.size() != 19) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Here '9' stands for any digit; the other characters must match exactly.
    const char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '9';
    if (want == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != want) return false;
  }
  return true;
}

bool ParseCrc(const std::string& text, uint32_t* crc) {
  // Checked before std::stoul, which would throw on text without digits and would accept a sign or
  // a "0x". Eight digits also keep the value within 32 bits.
  if (text.size() != 8 || text.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
  *crc = uint32_t(std::stoul(text, nullptr, 16));
  return true;
}

// One line after the first; false when it is not a line of a mark.
bool TakeLine(const std::string& tag, const std::string& rest, RestoreMark* m) {
  // Fields are stored before they are judged, so after a false *m may hold a bad value and must be
  // dropped, as ParseMark does.
  if (tag == "BACKUP") {
    m->backup = rest;
    return IsBackupName(rest);
  }
  if (tag == "UNDO") {
    // Only the first blank divides the line, because the stamp after the name has a blank of its
    // own. Without any blank undoMade is empty and IsStamp refuses it.
    m->undo = rest.substr(0, rest.find(' '));
    m->undoMade = rest.size() > m->undo.size() ? rest.substr(m->undo.size() + 1) : "";
    return IsBackupName(m->undo) && IsStamp(m->undoMade);
  }
  if (tag == "ARCHIVE") {
    m->archive = rest;
    // The path is accepted only when cleaning changes nothing in it.
    return CleanArchivePath(rest) == rest;
  }
  if (tag == "PORTS") {
    m->portsKept = rest == "KEPT";
    return rest == "KEPT" || rest == "TAKEN";
  }
  if (tag == "BLOCK") {
    m->hasBlock = true;
    return ParseCrc(rest, &m->blockCrc);
  }
  return false;
}

// A null entry, a file that backup does not hold, matches nothing.
bool SameAs(const BackupFile* held, int64_t size, uint32_t crc) {
  return held != nullptr && held->size == size && held->crc == crc;
}

// Points into the caller's vector, so that vector must outlive the MarkCheck that keeps the
// pointer.
const BackupInfo* Named(const std::vector<BackupInfo>& backups, const std::string& name) {
  for (const auto& b : backups) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

// The mark's two backups, whole and as it says; "" or what is wrong.
std::string BackupsFault(const RestoreMark& m, const std::vector<BackupInfo>& backups, MarkCheck* check) {
  // Both pointers are set before any test and may be null when a fault is returned; rely on them
  // only once the state is Ours.
  check->backup = Named(backups, m.backup);
  check->undo = Named(backups, m.undo);
  if (check->backup == nullptr || !check->backup->Whole()) {
    return "the backup it names, " + m.backup + ", is not here as a whole backup";
  }
  if (check->undo == nullptr || !check->undo->Whole()) {
    return "the backup of the files before it, " + m.undo + ", is not here as a whole backup";
  }
  const Manifest& undo = *check->undo->manifest;
  // The name alone is not enough: the undo must also carry the time noted in the mark and the
  // reason that TakeUndo gave it.
  if (undo.made != m.undoMade || undo.what != UndoReason(m.backup)) {
    return "the backup " + m.undo + " is not the one its restore made";
  }
  return "";
}

// Every company file now as the backup or its undo holds it.
std::string FilesFault(platform::Disk& disk, const MarkCheck& check) {
  // A restore cut short leaves each file either as it was or as the backup has it. Anything else
  // was changed since, and finishing would overwrite that change. Only files present are looked
  // at, since the restore also removes some.
  for (const std::string& name : CompanyFiles(disk)) {
    int64_t size = 0;
    uint32_t crc = 0;
    if (Checksum(disk, name, &size, &crc) != kIoOk) return name + " cannot be read";
    if (!SameAs(check.backup->manifest->Find(name), size, crc) && !SameAs(check.undo->manifest->Find(name), size, crc)) {
      return name + " is as neither " + check.backup->name + " nor " + check.undo->name + " holds it";
    }
  }
  return "";
}

}  // namespace

// Both written into the undo's WHAT line and compared in BackupsFault, so a new wording would make
// marks already on disk fail the check.
std::string UndoReason(const std::string& backup) { return "before restoring " + backup; }

std::string FormatMark(const RestoreMark& m) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "BACKUP " + m.backup + "\n";
  out += "UNDO " + m.undo + " " + m.undoMade + "\n";
  out += "ARCHIVE " + m.archive + "\n";
  out += std::string("PORTS ") + (m.portsKept ? "KEPT" : "TAKEN") + "\n";
  if (m.hasBlock) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", m.blockCrc);
    out += std::string("BLOCK ") + crc + "\n";
  }
  // END comes last, so a mark that lost its tail is recognised as cut short.
  return out + "END\n";
}

// Writes *problem without testing the pointer, so one must be passed; it is left alone on success.
std::optional<RestoreMark> ParseMark(const std::string& text, std::string* problem) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) {
    *problem = "it is no mark of ours (its first line is not " + std::string(kFirstLine) + ")";
    return std::nullopt;
  }
  RestoreMark m;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (line == "END") {
      // An END without both names falls through to the "cut short" answer.
      if (!m.backup.empty() && !m.undo.empty()) return m;
      break;
    }
    const size_t space = line.find(' ');
    const std::string tag = line.substr(0, space);
    if (!TakeLine(tag, space == std::string::npos ? "" : line.substr(space + 1), &m)) {
      *problem = "its line " + std::to_string(number) + " is damaged";
      return std::nullopt;
    }
  }
  *problem = "it is cut short";
  return std::nullopt;
}

// Answers "" when there is no mark and "?" when one stands but yields no backup name. It does not
// check the backups or files, as CheckMark does.
std::string CutRestoreName(platform::Disk& disk) {
  if (!disk.Exists(kRestoreMark)) return "";
  std::vector<uint8_t> bytes;
  std::string problem;
  const auto mark = ReadSmallFile(disk, kRestoreMark, kMostMarkBytes, &bytes) == kIoOk
                        ? ParseMark(std::string(bytes.begin(), bytes.end()), &problem)
                        : std::nullopt;
  if (mark) return mark->backup;
  // A mark of an older restore: the backup's name on its first line.
  const std::string text(bytes.begin(), bytes.end());
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  return IsBackupName(first) ? first : "?";
}

MarkCheck CheckMark(platform::Disk& disk, const std::vector<BackupInfo>& backups) {
  MarkCheck check;
  if (!disk.Exists(kRestoreMark)) return check;
  // Assumed until every check has passed, so each early return below already carries the right
  // state.
  check.state = MarkState::NotOurs;
  std::vector<uint8_t> bytes;
  const int rc = ReadSmallFile(disk, kRestoreMark, kMostMarkBytes, &bytes);
  if (rc != kIoOk) {
    check.problem = rc == kIoTooLarge ? "it is far larger than any mark of ours"
                                      : "it cannot be read (it is no regular file, or not ours to read)";
    return check;
  }
  const auto mark = ParseMark(std::string(bytes.begin(), bytes.end()), &check.problem);
  if (!mark) return check;
  check.mark = *mark;
  check.problem = BackupsFault(check.mark, backups, &check);
  // FilesFault follows both backup pointers, so it may run only after BackupsFault has found them
  // whole.
  if (check.problem.empty()) check.problem = FilesFault(disk, check);
  if (check.problem.empty()) check.state = MarkState::Ours;
  return check;
}

}  // namespace vma::backup
