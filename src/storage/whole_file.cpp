// The whole-file replace on Linux: a temporary of a random name made with
// O_EXCL (which never follows a link), then rename(2), or renameat2(2)'s
// exchange for a set of files that must be able to go back.
#include "storage/whole_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>

#include "storage/host_sync.h"

namespace vma::platform {

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Sixteen hex digits no other program can count on: another user cannot
// have a link or a file of theirs waiting at the name.
std::string RandomTag() {
  static unsigned counter = 0;
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    // No randomness yet (early boot): the exclusive create still refuses
    // any name that is taken.
    bits = (uint64_t(getpid()) << 32) ^ uint64_t(time(nullptr)) ^ (uint64_t(++counter) << 48);
  }
  char text[17];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The old file's owner and mode for the new one. Only the owner may give a
// file away, so a user replacing another user's file keeps it as their own.
void KeepOwnerAndMode(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
    // Neither: the new file is the user's, in their group.
  }
  // After the owner: a change of owner clears the set-id bits.
  fchmod(fd, old.st_mode & 07777);
}

bool Exchange(const std::string& a, const std::string& b) {
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

WholeFileReplace::WholeFileReplace(std::string path, ReplaceFault fault)
    : path_(std::move(path)), dir_(DirectoryOf(path_)), fault_(std::move(fault)) {}

WholeFileReplace::~WholeFileReplace() { Abandon(); }

int WholeFileReplace::Fail(int io, int err) {
  error_ = err;
  Abandon();
  return io;
}

int WholeFileReplace::Open(mode_t mode) {
  if (const int injected = Injected(DiskOp::Create)) return Fail(injected, 0);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = JoinPath(dir_, ".vma-" + std::to_string(getpid()) + "-" + RandomTag() + ".tmp");
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST && errno != EINTR) {
      const int err = errno;
      const int io = OpenResult(err, temp_);
      temp_.clear();
      return Fail(io, err);
    }
  }
  if (fd_ < 0) {
    temp_.clear();
    return Fail(kIoAccessDenied, EEXIST);
  }
  struct stat old;
  if (stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) KeepOwnerAndMode(fd_, old);
  return kIoOk;
}

int WholeFileReplace::Write(const void* bytes, size_t count) {
  if (fd_ < 0) return kIoNotOpen;
  if (const int injected = Injected(DiskOp::Write)) return Fail(injected, 0);
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t n = write(fd_, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(WriteResult(errno), errno);
    // No progress means no room left.
    if (n == 0) return Fail(kIoDiskFull, ENOSPC);
    at += n;
    count -= size_t(n);
  }
  return kIoOk;
}

int WholeFileReplace::WriteAt(int64_t offset, const void* bytes, size_t count) {
  if (fd_ < 0) return kIoNotOpen;
  if (lseek(fd_, off_t(offset), SEEK_SET) < 0) return Fail(kIoDiskFull, errno);
  return Write(bytes, count);
}

int WholeFileReplace::Resize(int64_t size) {
  if (fd_ < 0) return kIoNotOpen;
  if (ftruncate(fd_, off_t(size)) != 0) return Fail(WriteResult(errno), errno);
  return kIoOk;
}

int WholeFileReplace::Seal() {
  if (fd_ < 0) return kIoNotOpen;
  if (const int injected = Injected(DiskOp::Sync)) return Fail(injected, 0);
  if (const int rc = SyncHostFile(fd_)) return Fail(rc, errno);
  if (const int injected = Injected(DiskOp::Close)) return Fail(injected, 0);
  const int rc = close(fd_);
  const int err = errno;
  fd_ = -1;
  // Linux frees the descriptor even when close fails; an interrupted close
  // has written what it had.
  if (rc < 0 && err != EINTR) return Fail(kIoDiskFull, err);
  return kIoOk;
}

int WholeFileReplace::Commit() {
  if (fd_ >= 0 || temp_.empty()) return kIoNotOpen;
  if (const int injected = Injected(DiskOp::Rename)) return Fail(injected, 0);
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    const int err = errno;
    return Fail(OpenResult(err, path_), err);
  }
  renamed_ = true;
  temp_.clear();
  return SyncHostDirectory(dir_);
}

int WholeFileReplace::CommitAsNew(const std::string& path) {
  if (fd_ >= 0 || temp_.empty()) return kIoNotOpen;
  if (DirectoryOf(path) != dir_) return kIoInvalidName;
  if (const int injected = Injected(DiskOp::Rename)) return Fail(injected, 0);
  int rc = renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system that cannot rename so: a second link refuses a name
    // that is taken as well.
    rc = link(temp_.c_str(), path.c_str());
    if (rc == 0) unlink(temp_.c_str());
  }
  if (rc != 0) {
    const int err = errno;
    if (err == EEXIST) return kIoFileExists;
    return Fail(OpenResult(err, path), err);
  }
  path_ = path;
  renamed_ = true;
  temp_.clear();
  return SyncHostDirectory(dir_);
}

void WholeFileReplace::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty() && !renamed_) unlink(temp_.c_str());
  temp_.clear();
}

int WholeFileReplace::ReplaceWith(const void* bytes, size_t count, mode_t mode) {
  int rc = Open(mode);
  if (rc == kIoOk) rc = Write(bytes, count);
  if (rc == kIoOk) rc = Seal();
  if (rc == kIoOk) rc = Commit();
  return rc;
}

int WholeFileReplace::TakeName(Took* took) {
  if (fd_ >= 0 || temp_.empty()) return kIoNotOpen;
  if (const int injected = Injected(DiskOp::Rename)) return injected;
  struct stat st;
  const bool there = lstat(path_.c_str(), &st) == 0;
  // An exchange would put a directory where the temporary was.
  if (there && S_ISDIR(st.st_mode)) return kIoAccessDenied;
  if (there && Exchange(temp_, path_)) {
    *took = Took::kExchanged;
  } else if (!there && renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) {
    *took = Took::kMade;
  } else if ((errno == EINVAL || errno == ENOSYS) && rename(temp_.c_str(), path_.c_str()) == 0) {
    *took = Took::kRenamedOver;
  } else {
    error_ = errno;
    return OpenResult(errno, path_);
  }
  return kIoOk;
}

void WholeFileReplace::GiveBack(Took took) {
  if (took == Took::kExchanged) Exchange(temp_, path_);
  if (took == Took::kMade) rename(path_.c_str(), temp_.c_str());
  // Renamed over its old file, which is gone: it stays.
  if (took == Took::kRenamedOver) {
    renamed_ = true;
    temp_.clear();
  }
  Abandon();
}

void WholeFileReplace::Keep(Took took) {
  // The temporary holds the old file now.
  if (took == Took::kExchanged) unlink(temp_.c_str());
  renamed_ = true;
  temp_.clear();
}

int CommitTogether(const std::vector<WholeFileReplace*>& files) {
  std::vector<WholeFileReplace::Took> took(files.size());
  size_t named = 0;
  int rc = kIoOk;
  while (named < files.size() && (rc = files[named]->TakeName(&took[named])) == kIoOk) ++named;
  if (rc != kIoOk) {
    // The ones before go back, last first.
    while (named-- > 0) files[named]->GiveBack(took[named]);
    for (WholeFileReplace* f : files) f->Abandon();
    return rc;
  }
  std::set<std::string> dirs;
  for (size_t i = 0; i < files.size(); ++i) {
    files[i]->Keep(took[i]);
    dirs.insert(files[i]->dir_);
  }
  for (const std::string& dir : dirs) {
    if (const int synced = SyncHostDirectory(dir)) rc = synced;
  }
  return rc;
}

}  // namespace vma::platform
