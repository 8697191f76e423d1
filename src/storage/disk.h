// Disk services of the platform: the current directory is drive C, names are
// the upper-case 8.3 names of DOS found case-insensitively, and every call
// gives a DOS-style I/O result. A test can inject a result for any call.
// Writes between Begin and Commit are one change of several files, made
// whole or not at all (disk_change.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/dir_listing.h"

namespace vma::platform {

// I/O results as the program tests them.
inline constexpr int kIoOk = 0;
inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoPathNotFound = 3;
inline constexpr int kIoAccessDenied = 5;
// A new file's name is taken (CommitAsNew).
inline constexpr int kIoFileExists = 80;
inline constexpr int kIoInvalidName = 123;
inline constexpr int kIoReadError = 100;
inline constexpr int kIoDiskFull = 101;
inline constexpr int kIoNotOpen = 103;
inline constexpr int kIoDriveNotReady = 152;

// The largest file a company holds: a DOS file's position is a signed 32-bit
// number. No change is logged that would make a file larger, and a log that
// gives one a larger size is none the program wrote.
inline constexpr int64_t kLargestCompanyFile = (int64_t(1) << 31) - 1;

enum class DiskOp { Open, Create, Read, Write, Seek, Truncate, Close, Sync, MakeDir, Rename, Remove };

// A fault hook: returns a non-zero I/O result to make the named call fail.
using DiskFault = std::function<int(DiskOp op, const std::string& dosName)>;

class Disk;
class DiskChange;
struct FileChange;
struct IntentLog;

// One entry of a directory listing.
struct DirEntry {
  std::string name;  // as the host names it
  bool directory = false;
  int64_t size = 0;  // bytes, for a file
};

// One open file. Closed by its destructor. While the disk holds a change
// (Disk::Begin), its writes go into the change and its reads see them.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  bool IsOpen() const { return fd_ >= 0 || inChange_; }
  const std::string& name() const { return name_; }

  // Reads up to count bytes; *got tells how many came.
  int Read(void* buffer, size_t count, size_t* got);
  // Writes all bytes or fails.
  int Write(const void* buffer, size_t count);
  int Seek(int64_t position);
  int64_t Size();
  int64_t Position();
  // Cuts the file at the current position.
  int Truncate();
  // So that the write reaches the disk.
  int Sync();
  int Close();

 private:
  friend class Disk;
  DiskChange* Change() const;
  int fd_ = -1;
  std::string name_;
  std::string host_;  // the host path the name stood for when it was opened
  int64_t pos_ = 0;
  // Opened while a change was under way for a file that only the change
  // holds: no descriptor, everything goes to the change.
  bool inChange_ = false;
  // Opened for writing: a change takes no write through a handle opened
  // for reading only, which the file itself would refuse.
  bool writable_ = false;
  Disk* disk_ = nullptr;
};

// What became of Disk::Commit.
enum class CommitState {
  kApplied,          // every file holds the change
  kNotWritten,       // no file was touched; the change is still held
  kLoggedNotApplied  // in the intent log, some file not yet written
};
struct CommitResult {
  CommitState state = CommitState::kApplied;
  int io = 0;
};

// What Disk::Recover found at start-up.
struct Recovery {
  int io = 0;            // kIoOk, or the error that keeps the log
  int changesApplied = 0;
  bool tornTail = false;  // a change cut off while it was logged, dropped
  int temporariesRemoved = 0;
  // A log was there: the run that left it did not end normally (Finish
  // removes the log of every run that opened one, StartRun).
  bool lastRunCut = false;
  // Set when the log itself is what kept it from being applied (it cannot
  // be read, it is no regular file, or it holds what the program never
  // logs): a sentence that names the log and says what to do. Nothing was
  // changed then.
  std::string problem;
};

class Disk {
 public:
  // The drive the program runs on: 3 is C.
  static constexpr int kCurrentDrive = 3;

  Disk();
  ~Disk();
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;
  Disk(Disk&& other) noexcept;
  Disk& operator=(Disk&& other) noexcept;

  // Free bytes on a drive (1 A, 2 B, 3 C; 0 the current); -1 for a drive
  // that does not answer.
  int64_t FreeSpace(int drive);

  // The host path a DOS name stands for: an existing file found
  // case-insensitively, otherwise the upper-case name. "" when the name
  // leaves the company tree or names another drive.
  std::string HostPath(const std::string& dosName);
  bool Exists(const std::string& dosName);
  // True for a regular file, a link to one followed: the only kind the disk
  // opens (a FIFO, a device or a directory under the name is refused).
  bool IsRegularFile(const std::string& dosName);
  // The file system's unit of room, in bytes: a file takes whole units.
  int64_t ClusterBytes();

  int Open(const std::string& dosName, DosFile* file);       // read and write
  int OpenRead(const std::string& dosName, DosFile* file);   // read only
  int Create(const std::string& dosName, DosFile* file);     // create or truncate
  int MakeDir(const std::string& dosName);                   // 0, or 5 when it exists
  int Remove(const std::string& dosName);
  // Writes a whole file through a temporary file renamed over the old one
  // (whole_file.h), so that a crash never leaves it half-written.
  int WriteWholeFile(const std::string& dosName, const std::vector<uint8_t>& bytes);
  // The same at once, also while a change is under way: for a file that no
  // change ever writes (the list of print jobs to cancel), which must stand
  // whether or not the change does.
  int WriteWholeFileNow(const std::string& dosName, const std::vector<uint8_t>& bytes);
  int RemoveNow(const std::string& dosName);
  // Reads a whole file; kIoFileNotFound when it is missing.
  int ReadWholeFile(const std::string& dosName, std::vector<uint8_t>* bytes);
  // Names in the current directory (or the directory of the pattern) that
  // match a DOS pattern such as "RC*.VMA", in upper case, sorted. Inside a
  // change it lists the disk as it is, without the files the change makes
  // or removes (no posting searches by pattern).
  std::vector<std::string> Search(const std::string& pattern);

  // Directory services beyond those of DOS, for the backups kept in the
  // company directory. A rename never replaces: it refuses a target that
  // exists (kIoAccessDenied). RemoveDir removes an empty directory. Link
  // gives an existing file a second name, made in upper case as given (a
  // name in another case is not looked for); a file system without links
  // refuses it and the caller copies instead. List gives every entry of a
  // directory but "." and "..", sorted by name. SyncDir makes the
  // directory's renames, links and removals reach the disk. They act on
  // the disk at once, inside a change too: they are meant for folders that
  // no change writes.
  int Rename(const std::string& fromDosName, const std::string& toDosName);
  int RemoveDir(const std::string& dosName);
  int Link(const std::string& existingDosName, const std::string& newDosName);
  int List(const std::string& dosDir, std::vector<DirEntry>* entries);
  int SyncDir(const std::string& dosDir);

  // A change of several files, all or nothing (disk_change.h): Begin, the
  // usual calls, then Commit or Abandon. Begin fails only when a change
  // from before could not be finished.
  int Begin();
  CommitResult Commit();
  void Abandon();
  bool InChange() const { return change_ != nullptr; }
  // Tells one change from the next (raised by every Begin).
  uint64_t ChangeNumber() const;
  // Writes again what the intent log holds, after a commit that could not
  // write every file.
  int CompleteLogged();
  // Start-up: a change the log holds is finished, a torn one dropped, the
  // log removed, and the program's leftover temporary files removed from
  // the company directory and from the directory of `archiveDir` (a DOS
  // path ending in "\", or "").
  Recovery Recover(const std::string& archiveDir = "");
  // Opens the intent log for the run at once, empty, after Recover: a run
  // that ends without Finish (killed, the power gone) leaves it behind, and
  // the next Recover tells so (Recovery::lastRunCut).
  int StartRun();
  // A log left by an earlier run, read and not applied (for a tool that
  // must not read files a change is unfinished in): the changes it holds
  // whole, 0 when there is none; -1 when it is there but is no log the
  // program can apply, *problem then saying so as Recovery::problem does.
  int LeftChanges(std::string* problem);
  // Makes every file the log covers durable and empties the log (done while
  // the program waits for a key, and before any write outside a change).
  int Settle();
  // The end of a run: nothing held, everything durable, no log left.
  void Finish();

  void SetFault(DiskFault fault) { fault_ = std::move(fault); }
  // The free space the current drive reports, for tests of a nearly full
  // disk; nothing to read the file system again.
  void SetFreeSpace(std::optional<int64_t> bytes) { freeSpace_ = bytes; }
  int Inject(DiskOp op, const std::string& dosName) const {
    return fault_ ? fault_(op, dosName) : 0;
  }
  // The directory listings that name look-ups use (for tests).
  const DirListing& listing() const { return listing_; }

 private:
  friend class DosFile;
  int OpenFile(DiskOp op, const std::string& dosName, int flags, DosFile* file);
  void Attach(DosFile* file, int fd, const std::string& dosName, const std::string& path, bool writable);
  // Outside a change, a direct write first settles the log, so that a log
  // applied at the next start never writes over it. False when the log
  // could not be settled: it still holds changes that the next start
  // applies again, which would undo a write made directly now, so the
  // write is made as a change of its own (AsOwnChange), logged after them.
  // A write that stands alone (a whole file, a removal, a file emptied)
  // is logged so even while a logged change could not be written yet; one
  // that builds on a file's bytes cannot be, and goes directly then.
  bool SettleBeforeDirectWrite(bool standsAlone);
  int AsOwnChange(const std::function<int()>& write);
  int ApplyFiles(const std::vector<const FileChange*>& files);
  // Makes the directories a DOS name lies in that are not there.
  int MakeParents(const std::string& dosName);
  int ApplyLog();
  // Checks every record of the log open at fd (a name outside the company,
  // anything the program never logs); the records it holds whole, or -1
  // with the log's problem noted.
  int CheckLog(int fd);
  // Opens the log left by an earlier run to be read: kIoOk with *fd -1
  // when there is none; a refusal with the log's problem noted.
  int OpenLeftLog(int* fd);
  int OpenLog();
  int SyncWritten();
  int ReplayLeftLog(Recovery* result);
  int RemoveTemporaries(const std::string& dosDir);

  DiskFault fault_;
  std::optional<int64_t> freeSpace_;
  std::unique_ptr<DiskChange> change_;
  std::unique_ptr<IntentLog> log_;
  // A moved disk starts with empty listings: they are read at the next use.
  DirListing listing_;
};

// True for a name that stays a plain file name of the current or archive
// directory: no "/", "\", "..", ":" or leading "-", and not empty.
bool IsPlainFileName(const std::string& name);

// Text read from a file (or typed) as it may be shown on a terminal:
// printable ASCII and whole UTF-8 characters as they are, every other byte
// (controls, C1 controls, bytes of no UTF-8 character) as \xHH, so that
// nothing in it acts on the terminal.
std::string Printable(const std::string& text);

// DOS pattern match ("*" and "?"), case-insensitive.
bool MatchDosPattern(const std::string& pattern, const std::string& name);

}  // namespace vma::platform
