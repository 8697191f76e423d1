// Writes of the host's files and directories made durable, as the disk
// services and the intent log need them, and what a host call that failed is
// to the program. Some file systems cannot sync (a read-only one, a pipe):
// their data is as safe as they make it, and that is no error.
#pragma once

#include <string>

namespace vma::platform {

// fsync (fdatasync where only the data and the size must last): kIoOk, or
// kIoDiskFull when the system could not make the writes durable.
int SyncHostFile(int fd, bool dataOnly = false);

// A directory's entries (files made, renamed or removed in it) made
// durable. A directory that is gone has none left to lose: kIoOk. One that
// cannot be opened: kIoAccessDenied.
int SyncHostDirectory(const std::string& dir);

// What a host write that failed with errno `err` is to the program:
// kIoAccessDenied where the file may not be written, kIoDiskFull otherwise
// (no room, a quota, a file too large, an I/O error).
int WriteResult(int err);

// What an open, rename or removal of the host path that failed with errno
// `err` is to the program: a file or a path not found, a name too long, no
// room, too many files open, or access denied.
int OpenResult(int err, const std::string& path);

}  // namespace vma::platform
