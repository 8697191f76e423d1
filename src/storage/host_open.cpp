// The one open of a host file as a regular file only.
#include "storage/host_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vma::platform {

int OpenRegularHostFile(const std::string& path, int flags, int* fd, unsigned mode) {
  int handle;
  do {
    handle = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode_t(mode));
  } while (handle < 0 && errno == EINTR);
  // A FIFO opened for writing with no reader.
  if (handle < 0) return errno == ENXIO ? kNotRegularFile : errno;
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(handle);
    return kNotRegularFile;
  }
  const int status = fcntl(handle, F_GETFL);
  if (status >= 0) fcntl(handle, F_SETFL, status & ~O_NONBLOCK);
  *fd = handle;
  return 0;
}

}  // namespace vma::platform
