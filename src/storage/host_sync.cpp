// Syncs of host files and directories.
#include "storage/host_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "storage/disk.h"

namespace vma::platform {

namespace {

int Synced(int rc, int err) { return rc < 0 && err != EINVAL && err != EROFS ? kIoDiskFull : kIoOk; }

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
