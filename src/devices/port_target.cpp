// Port targets that are refused.
#include "devices/port_target.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "storage/disk.h"

namespace vma::platform {

namespace {

// The width a note may take inside the message box.
constexpr size_t kNoteWidth = 48;

constexpr const char* kCompanyPatterns[] = {
    "*.VMA",  // accounts, inventory, check register, groups, journals and totals
    "*.KEY",  // key indexes
    "*.TEM",  // templates
    "*.INV", "*.PAY", "*.PO", "*.STM",  // archive copies
    "VMA.ENV", "LPT.CFG", "VMAMAN.TXT", "PRINTER.LOG",
    ".VMA*",  // the disk layer's temporaries and the company lock
    "VMA", "VMA.EXE", "SETUP", "MANUAL", "VELMOR",
};

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const char* path) {
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The terminal the program draws on (its standard input or output), or the
// controlling terminal /dev/tty.
bool IsOwnTerminal(const struct stat& st) {
  if (major(st.st_rdev) == 5 && minor(st.st_rdev) == 0) return true;
  for (int fd : {0, 1, 2}) {
    struct stat own;
    if (isatty(fd) && fstat(fd, &own) == 0 && S_ISCHR(own.st_mode) && own.st_rdev == st.st_rdev) return true;
  }
  return false;
}

// A second name (a hard link) of one of the company's files in the company
// directory.
bool LinkedToCompanyFile(const struct stat& st) {
  if (st.st_nlink < 2) return false;
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  bool linked = false;
  while (const dirent* entry = readdir(dir)) {
    if (IsCompanyFileName(entry->d_name) && SameFile(st, entry->d_name)) {
      linked = true;
      break;
    }
  }
  closedir(dir);
  return linked;
}

// The company's backups folder (BACKUP, found in any case), as a real path.
std::string BackupsFolder() {
  char here[PATH_MAX];
  if (realpath(".", here) == nullptr) return "";
  DIR* dir = opendir(".");
  if (dir == nullptr) return "";
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, "BACKUP") == 0) {
      found = std::string(here) + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// A file in the backups folder (any depth), under any name: printing would
// damage a backup, its list, its settings block or the setting of the days
// kept. Backup copies are second names of each other, so a link from
// elsewhere to one is looked for among the backups' folders too.
bool InBackups(const std::string& path, const struct stat* st) {
  const std::string backups = BackupsFolder();
  if (backups.empty()) return false;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr && std::string(resolved).rfind(backups + "/", 0) == 0) return true;
  if (st == nullptr || !S_ISREG(st->st_mode) || st->st_nlink < 2) return false;
  DIR* top = opendir(backups.c_str());
  if (top == nullptr) return false;
  bool linked = false;
  for (const dirent* day = readdir(top); day != nullptr && !linked; day = readdir(top)) {
    if (day->d_name[0] == '.') continue;
    const std::string folder = backups + "/" + day->d_name;
    DIR* inner = opendir(folder.c_str());
    if (inner == nullptr) continue;
    while (const dirent* entry = readdir(inner)) {
      if (entry->d_name[0] != '.' && SameFile(*st, (folder + "/" + entry->d_name).c_str())) {
        linked = true;
        break;
      }
    }
    closedir(inner);
  }
  closedir(top);
  return linked;
}

}  // namespace

bool IsCompanyFileName(const std::string& name) {
  const std::string base = BaseName(name);
  for (const char* pattern : kCompanyPatterns) {
    if (MatchDosPattern(pattern, base)) return true;
  }
  return false;
}

std::string RefusedPortTarget(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  if (InBackups(path, &st)) return "a file of this company's backups";
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISBLK(st.st_mode)) return "a disk, not a printer";
  if (S_ISCHR(st.st_mode)) return IsOwnTerminal(st) ? "the screen of this program" : "";
  if (!S_ISREG(st.st_mode)) return "";
  if (SameFile(st, "/proc/self/exe")) return "this program";
  // A link may give a company file another name.
  char resolved[PATH_MAX];
  const bool linked = realpath(path.c_str(), resolved) != nullptr;
  if (IsCompanyFileName(path) || (linked && IsCompanyFileName(resolved)) || LinkedToCompanyFile(st)) {
    return "a file of this company";
  }
  return "";
}

std::string PortNote(const std::string& port, const std::string& target, const std::string& why) {
  const std::string tail = why.empty() ? "" : ": " + why;
  if (target.empty()) return (port + tail).substr(0, kNoteWidth);
  std::string shown = target;
  const size_t used = port.size() + 1 + tail.size();
  const size_t room = kNoteWidth > used ? kNoteWidth - used : 0;
  // The end of a long path tells the file; its start is given up first.
  if (shown.size() > room) shown = room > 3 ? "..." + shown.substr(shown.size() - (room - 3)) : "";
  return (port + "=" + shown + tail).substr(0, kNoteWidth);
}

}  // namespace vma::platform
