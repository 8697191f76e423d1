// One write(2) to a pipe, FIFO or device whose reader may have gone away (a
// spooler command, a print daemon): the write fails with EPIPE instead of
// SIGPIPE ending the program.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vma::platform {

ssize_t QuietWrite(int fd, const void* data, size_t count);

}  // namespace vma::platform
