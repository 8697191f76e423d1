// The export's output: what the path names, then a whole-file replace or a
// stream written into.
#include "velmor/export_output.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "machine/quiet_write.h"
#include "storage/disk.h"
#include "storage/whole_file.h"

namespace vma::velmor {

namespace {

// What TargetOf decides about a path by looking at it, before anything is opened for writing;
// WriteExportFile then acts on it. A name that is not there yet counts as kReplace.
enum class Way { kReplace, kStream, kDescriptor, kRefused };

// A Target starts out as a refusal, so writing needs a way chosen on purpose.
struct Target {
  Way way = Way::kRefused;
  int fd = -1;      // kDescriptor: velmor's own descriptor
  std::string why;  // kRefused
};

// Plain text work, with nothing looked up: "out.txt" gives ".", "/out" gives "/", "/a/b" gives
// "/a".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor a path such as /proc/self/fd/1 or /dev/fd/63 names: its
// directory is this process's /proc/PID/fd. -1 for any other path.
int DescriptorNamed(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string number = slash == std::string::npos ? "" : path.substr(slash + 1);
  // Nine digits at most keep std::stoi below from overflowing an int: 999999999 still fits.
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  char real[PATH_MAX];
  // realpath resolves the directory alone, so /dev/fd and /proc/self/fd both become /proc/PID/fd.
  // Resolving the whole path would go on to what the descriptor is open on and lose its number.
  if (realpath(DirectoryOf(path).c_str(), real) == nullptr) return -1;
  if (std::string(real) != "/proc/" + std::to_string(getpid()) + "/fd") return -1;
  return std::stoi(number);
}

// Follows a chain of links (/dev/stdout, then /proc/self/fd/1) to one of
// velmor's descriptors, which the chain then stands for; -1 when it leads
// elsewhere.
int OwnDescriptor(std::string path) {
  // The name is tested before its link is read, because the link of /proc/self/fd/1 leads on to
  // the open file or pipe. The hop limit ends a loop of links.
  for (int hop = 0; hop < 40; ++hop) {
    if (const int fd = DescriptorNamed(path); fd >= 0) return fd;
    char target[PATH_MAX];
    // readlink puts no zero at the end, so the length n bounds the text. A path that is no link,
    // or cannot be read, ends the chain here.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return -1;
    const std::string next(target, size_t(n));
    // A relative link counts from the directory that holds it: /tmp/out linking to ../x becomes
    // /tmp/../x.
    path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  return -1;
}

bool IsStream(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode); }

// What a path that is no regular file is, for a refusal.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISBLK(mode)) return "a disk";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

Target LinkTarget(const std::string& path) {
  // This comes before stat, which would see through /dev/stdout to a redirected regular file and
  // have it refused as a link to a file.
  if (const int fd = OwnDescriptor(path); fd >= 0) return {Way::kDescriptor, fd, ""};
  struct stat st;
  // stat follows the chain, so this is the type of what lies at its end.
  if (stat(path.c_str(), &st) == 0 && IsStream(st.st_mode)) return {Way::kStream, -1, ""};
  char target[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  const std::string to = n > 0 ? " to " + std::string(target, size_t(n)) : "";
  return {Way::kRefused, -1,
          path + " is a symbolic link" + to +
              ": a link is neither replaced nor written through; give the file itself"};
}

Target TargetOf(const std::string& path) {
  struct stat st;
  // lstat keeps a link visible as a link; with stat, a link to a regular file would pass for the
  // file and be replaced. Errors other than a missing name refuse the path with the system's
  // reason.
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {Way::kReplace, -1, ""};
    return {Way::kRefused, -1, "cannot write " + path + ": " + std::strerror(errno)};
  }
  if (S_ISREG(st.st_mode)) return {Way::kReplace, -1, ""};
  if (S_ISLNK(st.st_mode)) return LinkTarget(path);
  if (IsStream(st.st_mode)) return {Way::kStream, -1, ""};
  return {Way::kRefused, -1, path + " is " + KindOf(st.st_mode) + ": give a file, a device or a FIFO"};
}

bool WriteInto(int fd, const std::string& text, const std::string& path, std::string* why) {
  size_t done = 0;
  // A write may take part of the text: if 4096 of 10000 bytes went, the next one starts at byte
  // 4096. Empty text succeeds without a write.
  while (done < text.size()) {
    const ssize_t n = platform::QuietWrite(fd, text.data() + done, text.size() - done);
    // A write that takes nothing is reported as a full device, and would otherwise repeat forever.
    if (n <= 0) {
      *why = "cannot write " + path + ": " +
             (n < 0 && errno == EPIPE ? std::string("its reader went away") : std::strerror(n < 0 ? errno : ENOSPC));
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A device or a FIFO, opened without blocking first: a FIFO with no reader
// yet is waited on, and said so.
int OpenStream(const std::string& path, std::ostream& notes) {
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  // ENXIO can also come from a device file with no device behind it, so the wait is entered for a
  // FIFO alone.
  if (fd < 0 && errno == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    notes << "velmor: waiting for a reader of " << path << "\n" << std::flush;
    do {
      // Without O_NONBLOCK this open sleeps until a reader comes; a signal that interrupts it
      // starts it again.
      fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return -1;
  // What was opened is a stream still, not a file put there meanwhile.
  if (fstat(fd, &st) != 0 || !IsStream(st.st_mode)) {
    close(fd);
    // Set after close, which may change errno: WriteStream builds its message from it.
    errno = EINVAL;
    return -1;
  }
  // Writes must block again, or a slow reader would give EAGAIN, which WriteInto takes for a
  // failure.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool WriteStream(const std::string& path, const std::string& text, std::ostream& notes, std::string* why) {
  const int fd = OpenStream(path, notes);
  if (fd < 0) {
    *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool ok = WriteInto(fd, text, path, why);
  // A failed close counts if the writing went well, so an earlier reason in why is not
  // overwritten.
  if (close(fd) != 0 && ok && errno != EINTR) {
    *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return ok;
}

// The descriptor belongs to the process and is left open here. fstat fails for a number that is
// not open.
bool WriteDescriptor(int fd, const std::string& path, const std::string& text, std::string* why) {
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    *why = path + " names descriptor " + std::to_string(fd) + ", which velmor does not have open for writing";
    return false;
  }
  return WriteInto(fd, text, path, why);
}

std::string Failure(const std::string& what, const platform::WholeFileReplace& file, int rc) {
  const std::string reason = file.error() != 0 ? std::strerror(file.error()) : "I/O result " + std::to_string(rc);
  return "cannot " + what + " " + file.path() + ": " + reason;
}

}  // namespace

bool WriteExportFile(const std::string& path, const std::string& text, std::ostream& notes, std::string* why) {
  const Target target = TargetOf(path);
  switch (target.way) {
    case Way::kRefused:
      *why = target.why;
      return false;
    case Way::kStream: return WriteStream(path, text, notes, why);
    case Way::kDescriptor: return WriteDescriptor(target.fd, path, text, why);
    case Way::kReplace: break;
  }
  platform::WholeFileReplace file(path);
  const int rc = file.ReplaceWith(text.data(), text.size(), 0666);
  // Once renamed, the new text stands under the path, so a later error is no failure of the
  // export.
  if (rc == platform::kIoOk || file.Renamed()) return true;
  *why = Failure("write", file, rc);
  return false;
}

bool WriteExportSet(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    std::string* why) {
  // All names are checked before the first file is opened, so a refusal finds the directory
  // untouched.
  for (const auto& [name, text] : files) {
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *why = path + " is " + (S_ISLNK(st.st_mode) ? "a symbolic link" : KindOf(st.st_mode)) +
             ": the CSV files are replaced as files; nothing was written";
      return false;
    }
  }
  // sealed holds pointers into set. A deque leaves its elements in place when it grows at the end;
  // a vector would move them and leave the pointers dangling.
  std::deque<platform::WholeFileReplace> set;
  std::vector<platform::WholeFileReplace*> sealed;
  for (const auto& [name, text] : files) {
    platform::WholeFileReplace& file = set.emplace_back(dir + "/" + name);
    int rc = file.Open(0666);
    if (rc == platform::kIoOk) rc = file.Write(text.data(), text.size());
    if (rc == platform::kIoOk) rc = file.Seal();
    if (rc != platform::kIoOk) {
      *why = Failure("write", file, rc) + "; the files in " + dir + " are as they were";
      return false;
    }
    sealed.push_back(&file);
  }
  const int rc = platform::CommitTogether(sealed);
  // If two of three files took their names, both flags end false and the message says that some
  // files are new.
  bool renamed = true, kept = true;
  for (const platform::WholeFileReplace* file : sealed) {
    renamed = renamed && file->Renamed();
    kept = kept && !file->Renamed();
    if (file->error() != 0) *why = Failure("replace", *file, rc);
  }
  // Only the directory's sync failed: the new set stands.
  if (rc == platform::kIoOk || renamed) return true;
  // why is expected to come in empty; text left in it would be taken for a file's error.
  if (why->empty()) *why = "cannot replace the files in " + dir + " (I/O result " + std::to_string(rc) + ")";
  *why += kept ? "; the files in " + dir + " are as they were" : "; some of the files in " + dir + " are new";
  return false;
}

}  // namespace vma::velmor
