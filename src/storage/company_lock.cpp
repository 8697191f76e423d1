// The company directory's advisory lock, and the note naming its holder.

#include "storage/company_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "storage/disk.h"
#include "storage/host_open.h"

namespace vma::platform {

namespace {

// A note is one short line; anything longer is no note of ours.
constexpr size_t kNoteBytes = 128;

// The lock of a descriptor without waiting: 0, or the errno.
int LockNow(int fd) {
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

std::string Refused(const std::string& path, int err) {
  if (err == kNotRegularFile || err == ELOOP) {
    return path + " is not a regular file: remove it (rm " + path + ") and start again";
  }
  if (err == EACCES) {
    return path + " cannot be read (" + std::strerror(err) + "): its owner can let every user of the company " +
           "read it (chmod a+r " + path + ")";
  }
  return path + ": " + std::strerror(err);
}

// A process that is there (one of another user's answers EPERM).
bool Running(long pid) { return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// The process that holds a flock on the file or directory of `st`, from the
// system's table of locks; 0 when it is not found there.
long FlockHolder(const struct stat& st) {
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind >> mode >> access >> pid >> file;
    if (kind == "FLOCK" && file == id) return std::atol(pid.c_str());
  }
  return 0;
}

// A process's command as the user typed it: the program's name, and for
// velmor its command ("velmor export"); "" when it cannot be read.
std::string CommandName(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string program, command;
  std::getline(in, program, '\0');
  std::getline(in, command, '\0');
  program = program.substr(program.rfind('/') + 1);
  if (program == "velmor" && !command.empty()) program += " " + command;
  return Printable(program.substr(0, kNoteBytes));
}

struct Note {
  long pid = 0;
  std::string name;  // "" when there is no note
};

Note ReadNote(const std::string& path) {
  Note note;
  int fd = -1;
  if (OpenRegularHostFile(path, O_RDONLY | O_NOFOLLOW, &fd) != 0) return note;
  char text[kNoteBytes + 1] = {};
  const ssize_t got = pread(fd, text, kNoteBytes, 0);
  close(fd);
  if (got <= 0) return note;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  const char* newline = static_cast<const char*>(std::memchr(text, '\n', size_t(got)));
  if (end == text || *end != ' ' || newline == nullptr || newline <= end + 1) return note;
  note.pid = pid;
  note.name = Printable(std::string(static_cast<const char*>(end + 1), newline));
  return note;
}

}  // namespace

CompanyLock::CompanyLock(std::string holder) : name_(std::move(holder)) {
  if (name_.empty()) name_ = CommandName(getpid());
  if (name_.empty()) name_ = program_invocation_short_name;
}

CompanyLock::Result CompanyLock::Acquire(const std::string& directory, std::string* why) {
  if (Held()) return Result::Taken;
  holder_.clear();
  const std::string dir = directory.empty() ? std::string(".") : directory;
  std::string reason;
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (why != nullptr) *why = dir + ": " + std::strerror(errno);
    return Result::Failed;
  }
  const std::string path = dir == "." ? std::string(kCompanyLockName) : dir + "/" + kCompanyLockName;
  const int err = LockNow(fd);
  if (err != 0) {
    if (err != EWOULDBLOCK) {
      close(fd);
      if (why != nullptr) *why = dir + ": " + std::strerror(err);
      return Result::Failed;
    }
    FindHolder(fd, path);
    close(fd);
    return Result::HeldElsewhere;
  }
  directory_ = fd;
  const Result file = TakeFile(path, &reason);
  // The directory is this one's: a program of an earlier release holds the file.
  if (file == Result::HeldElsewhere) FindHolder(-1, path);
  if (file != Result::Taken) {
    Release();
    if (why != nullptr) *why = reason;
  }
  return file;
}

// The lock file, for the programs that lock only it, and the note.
CompanyLock::Result CompanyLock::TakeFile(const std::string& path, std::string* why) {
  int fd = -1;
  int err = OpenRegularHostFile(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, &fd);
  // Made here: readable by every user of the directory, whatever the mask.
  if (err == 0) fchmod(fd, 0644);
  if (err == EEXIST) err = OpenRegularHostFile(path, O_RDWR | O_NOFOLLOW, &fd);
  // Another user's file, or a directory that may not be written: a lock
  // needs no more than reading.
  if (err == EACCES || err == EROFS) err = OpenRegularHostFile(path, O_RDONLY | O_NOFOLLOW, &fd);
  // None, and none can be made: nothing else can lock it either.
  if (err == ENOENT) return Result::Taken;
  if (err != 0) {
    *why = Refused(path, err);
    return Result::Failed;
  }
  file_ = fd;
  const int locked = LockNow(fd);
  if (locked == EWOULDBLOCK) return Result::HeldElsewhere;
  if (locked != 0) {
    *why = Refused(path, locked);
    return Result::Failed;
  }
  const std::string note = std::to_string(getpid()) + " " + name_ + "\n";
  noted_ = ftruncate(fd, 0) == 0 && pwrite(fd, note.data(), note.size(), 0) == ssize_t(note.size());
  return Result::Taken;
}

void CompanyLock::FindHolder(int directory, const std::string& path) {
  struct stat st;
  long pid = directory >= 0 && fstat(directory, &st) == 0 ? FlockHolder(st) : 0;
  if (pid == 0 && stat(path.c_str(), &st) == 0) pid = FlockHolder(st);
  const Note note = ReadNote(path);
  // The note names its holder when it is the holder's; without the
  // system's table of locks, when its process is still there.
  if (!note.name.empty() && (note.pid == pid || (pid == 0 && Running(note.pid)))) {
    holder_ = note.name + " (process " + std::to_string(note.pid) + ")";
  } else if (pid != 0) {
    const std::string name = CommandName(pid);
    holder_ = (name.empty() ? std::string("a program") : name) + " (process " + std::to_string(pid) + ")";
  }
}

void CompanyLock::Release() {
  if (file_ >= 0) {
    // Cleared while still held: the next holder writes its own.
    if (noted_ && ftruncate(file_, 0) != 0) noted_ = false;
    close(file_);
  }
  // Closing the last descriptor drops the flock.
  if (directory_ >= 0) close(directory_);
  file_ = directory_ = -1;
  noted_ = false;
}

std::string InUseLine(const std::string& holder) {
  return (holder.empty() ? std::string("VMA or setup") : holder) + " is already running in this directory";
}

}  // namespace vma::platform
