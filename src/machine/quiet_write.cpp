// Writes with SIGPIPE ignored for the call.
#include "machine/quiet_write.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vma::platform {

ssize_t QuietWrite(int fd, const void* data, size_t count) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  ssize_t n;
  // A signal that interrupts before any byte is written repeats the call; a short count goes back
  // to the caller.
  do {
    n = write(fd, data, count);
  } while (n < 0 && errno == EINTR);
  // The sigaction below could overwrite errno, which callers read for EPIPE or EAGAIN.
  const int saved = errno;
  sigaction(SIGPIPE, &old, nullptr);
  errno = saved;
  return n;
}

}  // namespace vma::platform
