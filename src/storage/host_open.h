// Opening a host file as the programs read and write theirs: only a regular
// file, and never blocking in the open. A FIFO without a writer, a device or
// a link to one named like a file of the program is refused at once instead
// of holding the program up (or, for a device, being written to).
#pragma once

#include <string>

namespace vma::platform {

// What OpenRegularHostFile gives for something there that is no regular
// file (a FIFO, a device, a directory, a socket).
inline constexpr int kNotRegularFile = -1;

// Opens path with the open flags given (O_CLOEXEC, O_NONBLOCK and O_NOCTTY
// are added; the descriptor blocks again once it is known to be a regular
// file). 0 and *fd, or the errno of the failure, or kNotRegularFile.
int OpenRegularHostFile(const std::string& path, int flags, int* fd, unsigned mode = 0644);

}  // namespace vma::platform
