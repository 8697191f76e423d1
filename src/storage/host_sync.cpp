// Syncs of host files and directories.
#include "storage/host_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/disk.h"

namespace vma::platform {

namespace {

// DOS "too many open files"; the program only tests it for non-zero.
constexpr int kIoTooManyFiles = 4;

int Synced(int rc, int err) { return rc < 0 && err != EINVAL && err != EROFS ? kIoDiskFull : kIoOk; }

// A missing file in a directory that is there, or a missing directory.
bool InDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int WriteResult(int err) {
  switch (err) {
    case EBADF:
    case EPERM:
    case EACCES:
    case EROFS:
      return kIoAccessDenied;
    default:
      return kIoDiskFull;
  }
}

int OpenResult(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return InDirectory(path) ? kIoFileNotFound : kIoPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return kIoPathNotFound;
    case ENAMETOOLONG:
      return kIoInvalidName;
    case ENOSPC:
    case EDQUOT:
      return kIoDiskFull;
    case EMFILE:
    case ENFILE:
      return kIoTooManyFiles;
    default:
      return kIoAccessDenied;
  }
}

int SyncHostFile(int fd, bool dataOnly) {
  int rc;
  do {
    rc = dataOnly ? fdatasync(fd) : fsync(fd);
  } while (rc < 0 && errno == EINTR);
  return Synced(rc, errno);
}

int SyncHostDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kIoOk : kIoAccessDenied;
  const int rc = SyncHostFile(fd);
  close(fd);
  return rc;
}

}  // namespace vma::platform
