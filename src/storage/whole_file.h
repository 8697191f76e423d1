// A host file replaced whole, never half-written: the new bytes go into a
// temporary file beside it, made by exclusive create under a name no one can
// guess (so that nothing planted there, a link or another user's file, is
// ever written through), synced, then renamed over the old name, and the
// directory synced so that the new name lasts. Until the rename the old file
// is as it was; a replace that fails, is abandoned or is destroyed before it
// removes its temporary. A file replaced keeps its mode, and its owner and
// group where the user may give them.
//
// This is the one way the programs write a file whole: Disk::WriteWholeFile
// and every file velmor writes use it. The temporaries are named
// ".vma-PID-RANDOM.tmp": the dot keeps them out of every DOS search, and
// VMA's start removes any that a crash left in the company directory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/disk.h"

namespace vma::platform {

// Asked before each step (Create, Write, Sync, Close, Rename); a non-zero I/O
// result makes that step fail, for tests.
using ReplaceFault = std::function<int(DiskOp op)>;

class WholeFileReplace {
 public:
  explicit WholeFileReplace(std::string path, ReplaceFault fault = {});
  ~WholeFileReplace();
  WholeFileReplace(const WholeFileReplace&) = delete;
  WholeFileReplace& operator=(const WholeFileReplace&) = delete;

  // Makes the temporary. `mode` is for a file that is not there yet (less the
  // user's file creation mask); a file replaced keeps its own.
  int Open(mode_t mode = 0644);
  int Write(const void* bytes, size_t count);
  // Writes at an offset of the new file, and sets its size: what no write
  // reaches reads as zeros, left as holes where the file system keeps them
  // (never written out, never made in memory).
  int WriteAt(int64_t offset, const void* bytes, size_t count);
  int Resize(int64_t size);
  // Every byte on the disk: the temporary synced and closed.
  int Seal();
  // The temporary renamed over the file, then the directory synced. A
  // directory that cannot be synced is reported, but the file is replaced
  // by then (Renamed()).
  int Commit();
  // The temporary takes the name `path` (in the same directory) only where
  // no file has it, then the directory is synced: a file is never written
  // over. kIoFileExists when the name is taken; the temporary stays, sealed,
  // for another name.
  int CommitAsNew(const std::string& path);
  // The temporary removed; the file untouched.
  void Abandon();
  // Open, Write, Seal and Commit at once.
  int ReplaceWith(const void* bytes, size_t count, mode_t mode = 0644);

  const std::string& path() const { return path_; }
  const std::string& temporary() const { return temp_; }
  bool Renamed() const { return renamed_; }
  // The host's errno of the step that failed, for a message (0 when the
  // failure was injected).
  int error() const { return error_; }

 private:
  friend int CommitTogether(const std::vector<WholeFileReplace*>& files);
  // How a file of a set took its name: exchanged with the old file (which
  // the temporary then holds), made where there was none, or renamed over
  // the old one where names cannot be exchanged.
  enum class Took { kExchanged, kMade, kRenamedOver };
  int TakeName(Took* took);
  void GiveBack(Took took);
  void Keep(Took took);
  int Fail(int io, int err);
  int Injected(DiskOp op) const { return fault_ ? fault_(op) : 0; }

  std::string path_, dir_, temp_;
  ReplaceFault fault_;
  int fd_ = -1;
  bool renamed_ = false;
  int error_ = 0;
};

// Several files replaced as one: each must be sealed already, so that every
// byte of the set is on the disk before the first takes its name. A rename
// that fails puts back the files renamed before it (the old file, or no file
// where there was none), so the set stays the old one. The names are
// exchanged with the old files, which is what makes them come back; on a
// file system that cannot exchange names a file is renamed over the old one
// and cannot be put back (it is Renamed() after a failure).
int CommitTogether(const std::vector<WholeFileReplace*>& files);

}  // namespace vma::platform
