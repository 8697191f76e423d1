// A change of the company's files, made whole or not at all.
//
// Between Disk::Begin and Disk::Commit no data file is touched: every write,
// cut, whole-file rewrite and removal is held in memory as an after-image of
// its file, and reads through the disk see those images over the files. The
// commit first appends the whole change to the intent log and syncs it; only
// then are the files written. A crash before the log record is whole leaves
// every file as it was (the torn record is dropped at the next start); a
// crash after it leaves a record that the next start applies again, before
// anything is loaded. Applying a record twice writes the same bytes at the
// same places, so a record half applied and applied again ends as the change.
//
// The files are written through the page cache and made durable together
// later (Disk::Settle: while the program waits for a key, before a write
// outside a change, and at the end); until then the log holds every change
// since the last settle, and the next start applies them again in order. A
// write outside a change whose settle fails is logged as a change of its
// own, after them, so that applying them again never undoes it.
//
// .vma.intent, in the company directory (the dot keeps it out of reach of
// every DOS name): a run of change records in the order committed, emptied
// when settled and removed at the end of a run. Integers little-endian.
//   Change record:
//   OFFSET SIZE DESCRIPTION
//        0    8 magic "VMACHNG1"
//        8    4 sequence number: 1 for the first record of the log, then +1
//       12    4 entries: the files the change writes or removes
//       16    8 length of the record in bytes, these 28 included
//       24    4 CRC-32 of the whole record, this field taken as zero
//       28      the entries, one after the other
//   Entry:
//        0    1 kind: 1 the file's new contents, 2 the file removed
//        1    2 length n of the file's DOS name
//        3    n the DOS name as the program gave it
//   Kind 1 goes on:
//      3+n    8 bytes of the old file kept: the file is cut there first
//     11+n    8 size of the new file: cut or filled with zeros to it
//     19+n    4 extents: runs of new bytes written over the file
//     23+n      each extent: offset (8), length (4), the bytes
// A file that does not exist is created by its kind 1 entry. A record is at
// most 64 MiB long, and no size or run in it reaches past the largest
// company file (kLargestCompanyFile); the names are DOS names inside the
// company's tree. A record whose checksum holds but that breaks any of this,
// or whose header claims more than 64 MiB, was not written by the program
// (made by hand, or by something else): the start then applies no record
// of the log, and says so.
//
// The log is also the mark of a run: VMA opens it empty at its start
// (Disk::StartRun) and removes it at a normal end, so a log found at a
// start tells that the last run did not end normally.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vma::platform {

inline constexpr const char* kIntentLogName = ".vma.intent";

// The after-image of one file.
struct FileChange {
  std::string name;  // the DOS name, as the program gave it
  bool removed = false;
  int64_t keep = 0;  // bytes of the old file that stay (below any cut)
  int64_t size = 0;  // the file's size after the change
  std::map<int64_t, std::vector<uint8_t>> extents;  // disjoint, not touching
};

class DiskChange {
 public:
  DiskChange() = default;
  DiskChange(const DiskChange&) = delete;
  DiskChange& operator=(const DiskChange&) = delete;
  ~DiskChange();

  // The image of a host path, or nullptr when the change has not written it.
  const FileChange* Find(const std::string& hostPath) const;
  // The image of a host path, made from the file as it is on the disk the
  // first time the change writes it.
  FileChange& Touch(const std::string& hostPath, const std::string& dosName);

  void Write(FileChange& file, int64_t at, const uint8_t* bytes, size_t count);
  void Resize(FileChange& file, int64_t size);
  // Created or rewritten from nothing.
  void Replace(FileChange& file);
  void Remove(FileChange& file);
  // Reads from the image of a host path the change holds; the bytes read
  // (0 at or after its end).
  size_t Read(const std::string& hostPath, int64_t at, uint8_t* bytes, size_t count) const;

  bool Empty() const { return order_.empty(); }
  // The images in the order the change first wrote their files.
  std::vector<const FileChange*> Files() const;
  // The size of the largest file after the change.
  int64_t Largest() const;
  // Bytes the files grow by, for the free-space check.
  int64_t Growth() const;
  // The log record of the change.
  std::vector<uint8_t> Record(uint32_t sequence) const;

 private:
  struct Held {
    FileChange change;
    bool existed = false;
    int64_t sizeOnDisk = 0;
    int base = -1;  // the old file, read where the change keeps it
  };
  std::map<std::string, Held> files_;
  std::vector<std::string> order_;
};

// The whole records at the start of a log image, in order, each decoded;
// *whole is the bytes they take. The rest is a torn record or nothing, or a
// record whose checksum holds but that the program never writes (an entry
// it cannot read, a run outside its file, a size beyond any company file,
// a record longer than any change): *foreign then says what it holds, and
// is "" otherwise. A log with such a record is applied no further.
std::vector<std::vector<FileChange>> DecodeIntentLog(const std::vector<uint8_t>& bytes, size_t* whole,
                                                     std::string* foreign = nullptr);

// Where the intent log stands, one state at a time. A log an earlier run may
// have left is dealt with first (the Left states); from then on every change
// logged is in its files (Written), or one is logged whole with some file of
// it not written yet (Unwritten). Files are written from the log only while
// a change is unwritten (the Writing states), and nothing is settled then.
enum class LogState : uint8_t {
  kLeftUnread,     // a log an earlier run may have left: not dealt with yet
  kLeftUnwritten,  // that log is read, its files not all written yet
  kLeftWriting,    // its files are being written
  kWritten,        // every change logged is in its files
  kUnwritten,      // a change is logged whole, some file of it not written yet
  kWriting,        // the files of logged changes are being written
};

// True for a move the disk services may make; any other is a fault of
// theirs, stopped by an assertion in builds that keep them (the sanitized
// build among them).
bool LogMoveAllowed(LogState from, LogState to);

// The log as a Disk keeps it while the program runs.
struct IntentLog {
  int fd = -1;
  LogState state = LogState::kLeftUnread;
  int64_t end = 0;       // bytes of whole records in the file
  uint32_t sequence = 0;
  // Written since the last settle: DOS names, and host directories where a
  // file was created or removed.
  std::set<std::string> unsynced;
  std::set<std::string> directories;
  uint64_t changes = 0;  // changes begun, for telling one from the next
  // What the last reading of the log found.
  int lastApplied = 0;
  bool lastTornTail = false;
  bool lastFound = false;  // there was a log to read
  std::string problem;     // why it could not be applied (Recovery::problem)

  // A log left by an earlier run has been dealt with.
  bool Checked() const;
  // A change is logged but some file of it may not be written yet.
  bool Unwritten() const;
  // Files are being written from the log.
  bool Writing() const;

  void MoveTo(LogState to);
  // The moves of the disk services, each to the state that keeps whether
  // the left log is dealt with.
  void MarkUnwritten();
  void MarkWritten();
  void BeginWriting();
  void EndWriting();
  void MarkChecked();
};

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc = 0);

}  // namespace vma::platform
