// The company directory's advisory lock.

#include "storage/company_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vma::platform {

CompanyLock::Result CompanyLock::Acquire(const std::string& directory, std::string* why) {
  if (fd_ >= 0) return Result::Taken;
  const std::string path = (directory.empty() ? std::string(".") : directory) + "/" + kCompanyLockName;
  // Opened for reading only: a flock needs no more, and a lock file that
  // another user of a shared company directory made still locks.
  const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why != nullptr) *why = path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return Result::HeldElsewhere;
    if (why != nullptr) *why = path + ": " + std::strerror(err);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Taken;
}

void CompanyLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the last descriptor drops the flock
  fd_ = -1;
}

}  // namespace vma::platform
