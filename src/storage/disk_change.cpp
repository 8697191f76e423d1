// The change of several files and its intent log: the after-images held in
// memory, the log record written and read back, and the disk's Begin,
// Commit, Settle and start-up Recover.
#include "storage/disk_change.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <functional>

#include "storage/disk.h"
#include "storage/host_open.h"
#include "storage/host_sync.h"
#include "storage/whole_file.h"

namespace vma::platform {

namespace {

constexpr char kMagic[8] = {'V', 'M', 'A', 'C', 'H', 'N', 'G', '1'};
constexpr size_t kHeaderBytes = 28;
constexpr uint8_t kKindContents = 1, kKindRemoved = 2;
// Room kept free beyond the log record and the files' growth: directory
// entries and blocks the file system needs besides.
constexpr int64_t kSpareBytes = 4096;
// A log this long is settled after the commit that made it so.
constexpr int64_t kSettleBytes = int64_t(4) << 20;
// No change the program makes comes near this (the largest rewrite files of
// a few hundred records); a longer record is refused when logged, and one
// read is none the program wrote.
constexpr uint64_t kLargestRecord = uint64_t(64) << 20;
// The program's own temporary files (Disk::WriteWholeFile).
constexpr char kTemporaryPrefix[] = ".vma-";
constexpr char kTemporarySuffix[] = ".tmp";

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t Get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

int PwriteAll(int fd, const uint8_t* bytes, size_t count, int64_t at) {
  while (count > 0) {
    const ssize_t n = pwrite(fd, bytes, count, off_t(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return WriteResult(errno);
    }
    if (n == 0) return kIoDiskFull;
    bytes += n;
    at += n;
    count -= size_t(n);
  }
  return kIoOk;
}

size_t PreadAll(int fd, uint8_t* bytes, size_t count, int64_t at) {
  size_t total = 0;
  while (total < count) {
    const ssize_t n = pread(fd, bytes + total, count - total, off_t(at) + off_t(total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += size_t(n);
  }
  return total;
}

std::string HostParent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsTemporaryName(const std::string& name) {
  const size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  return name.size() > prefix + suffix && name.compare(0, prefix, kTemporaryPrefix) == 0 &&
         name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

// Puts a run of bytes into a set of disjoint extents, merging it with every
// extent it overlaps or touches.
void PutExtent(std::map<int64_t, std::vector<uint8_t>>& extents, int64_t at, const uint8_t* bytes,
               size_t count) {
  const int64_t end = at + int64_t(count);
  auto first = extents.upper_bound(at);
  if (first != extents.begin()) {
    auto before = std::prev(first);
    if (before->first + int64_t(before->second.size()) >= at) first = before;
  }
  int64_t start = at, stop = end;
  auto last = first;
  for (; last != extents.end() && last->first <= end; ++last) {
    start = std::min(start, last->first);
    stop = std::max(stop, last->first + int64_t(last->second.size()));
  }
  std::vector<uint8_t> merged(size_t(stop - start));
  for (auto it = first; it != last; ++it) {
    std::copy(it->second.begin(), it->second.end(), merged.begin() + (it->first - start));
  }
  std::copy(bytes, bytes + count, merged.begin() + (at - start));
  extents.erase(first, last);
  extents.emplace(start, std::move(merged));
}

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// One record's entries. False when they could never have been logged: they
// run past the record's end, hold a kind no record has, a run outside its
// file or a size no company file can have; *why then says what.
bool DecodeEntries(const uint8_t* p, size_t size, uint32_t entries, std::vector<FileChange>* out,
                   std::string* why) {
  size_t at = kHeaderBytes;
  auto need = [&](size_t n) { return at + n <= size; };
  *why = "a change the program cannot read";
  for (uint32_t e = 0; e < entries; ++e) {
    if (!need(3)) return false;
    const uint8_t kind = p[at];
    const size_t nameLength = size_t(Get(p + at + 1, 2));
    at += 3;
    if (!need(nameLength) || nameLength == 0) return false;
    FileChange file;
    file.name.assign(reinterpret_cast<const char*>(p + at), nameLength);
    at += nameLength;
    if (kind == kKindRemoved) {
      file.removed = true;
    } else if (kind == kKindContents) {
      if (!need(20)) return false;
      const uint64_t keep = Get(p + at, 8), newSize = Get(p + at + 8, 8);
      const uint32_t extents = uint32_t(Get(p + at + 16, 4));
      at += 20;
      if (newSize > uint64_t(kLargestCompanyFile)) {
        *why = "a size of " + std::to_string(newSize) + " bytes for " + Printable(file.name) +
               ", more than a company file can have";
        return false;
      }
      file.keep = int64_t(keep);
      file.size = int64_t(newSize);
      if (keep > newSize) return false;
      for (uint32_t x = 0; x < extents; ++x) {
        if (!need(12)) return false;
        const uint64_t offset = Get(p + at, 8);
        const size_t length = size_t(Get(p + at + 8, 4));
        at += 12;
        // (The offset read may be anything: compared so that no sum overflows.)
        if (!need(length) || offset > uint64_t(file.size) - length || length > uint64_t(file.size)) return false;
        file.extents.emplace(int64_t(offset), std::vector<uint8_t>(p + at, p + at + length));
        at += length;
      }
    } else {
      return false;
    }
    out->push_back(std::move(file));
  }
  return at == size;
}

// Reads bytes of a log at an offset; the bytes read.
using ReadAt = std::function<size_t(uint64_t at, uint8_t* bytes, size_t count)>;

// The records of a log, read one after the other from its start, never more
// than one in memory (a log may be anything: a hand-made one can claim any
// length).
class LogReader {
 public:
  LogReader(ReadAt read, uint64_t size) : read_(std::move(read)), size_(size) {}

  enum class Next {
    kRecord,  // the next whole record, decoded
    kEnd,     // no whole record after the last one: a torn record or nothing
    kForeign  // a record whose checksum holds but that the program never writes
  };
  Next Read(std::vector<FileChange>* files);
  // The bytes of the whole records read so far.
  uint64_t whole() const { return at_; }
  // What a foreign record holds.
  const std::string& why() const { return why_; }

 private:
  ReadAt read_;
  uint64_t size_;
  uint64_t at_ = 0;
  uint32_t sequence_ = 1;
  std::string why_;
};

LogReader::Next LogReader::Read(std::vector<FileChange>* files) {
  files->clear();
  if (size_ - at_ < kHeaderBytes) return Next::kEnd;
  uint8_t header[kHeaderBytes];
  if (read_(at_, header, kHeaderBytes) != kHeaderBytes) return Next::kEnd;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || Get(header + 8, 4) != sequence_) return Next::kEnd;
  const uint64_t length = Get(header + 16, 8);
  if (length < kHeaderBytes || length > size_ - at_) return Next::kEnd;
  // Never the program's, nor a part of one: refused unread (a hand-made
  // log may claim a terabyte).
  if (length > kLargestRecord) {
    why_ = "a change of " + std::to_string(length) + " bytes, more than the program ever logs";
    return Next::kForeign;
  }
  std::vector<uint8_t> record(static_cast<size_t>(length));
  if (read_(at_, record.data(), record.size()) != record.size()) return Next::kEnd;
  std::fill(record.begin() + 24, record.begin() + 28, uint8_t(0));
  if (Crc32(record.data(), record.size()) != uint32_t(Get(header + 24, 4))) return Next::kEnd;
  if (!DecodeEntries(record.data(), record.size(), uint32_t(Get(header + 12, 4)), files, &why_)) {
    files->clear();
    return Next::kForeign;
  }
  at_ += length;
  ++sequence_;
  return Next::kRecord;
}

// Reads a log file by its descriptor.
ReadAt FileReader(int fd) {
  return [fd](uint64_t at, uint8_t* bytes, size_t count) { return PreadAll(fd, bytes, count, int64_t(at)); };
}

uint64_t FileSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
}

// A name the program logs: inside the company's tree, and no dot file (the
// program's own, such as the log and the lock, have no DOS names).
bool IsCompanyName(Disk& disk, const std::string& name) {
  if (disk.HostPath(name).empty()) return false;
  for (size_t start = 0; start <= name.size();) {
    const size_t end = std::min(name.find('\\', start), name.size());
    if (end > start && name[start] == '.') return false;
    start = end + 1;
  }
  return true;
}

// What the user is told of a log that keeps the start from going on.
std::string UnreadableLog(int err) {
  return std::string(kIntentLogName) + " cannot be read (" + std::strerror(err) +
         "): it may hold a change VMA was cut short in. Start VMA as the user who can read it (ls -l " +
         kIntentLogName + " shows its owner); nothing was changed";
}
std::string NotALog() {
  return std::string(kIntentLogName) + " is not a regular file (a FIFO, a device or a link), as VMA's log always is. "
         "Remove it (rm " + kIntentLogName + ") and start again; nothing was changed";
}
std::string ForeignLog(const std::string& holds) {
  return std::string(kIntentLogName) + " was not written by VMA: it holds " + holds +
         ". Nothing was changed. Move it out of the company directory (mv " + kIntentLogName +
         " ../vma-intent.saved) and start again";
}

// A file replaced whole by its image: the runs written, the rest zeros
// (never made in memory), through the one whole-file replace.
int ReplaceFromImage(Disk& disk, const std::string& path, const FileChange& file) {
  WholeFileReplace out(path, [&](DiskOp op) { return disk.Inject(op, file.name); });
  int rc = out.Open();
  for (auto it = file.extents.begin(); rc == kIoOk && it != file.extents.end(); ++it) {
    rc = out.WriteAt(it->first, it->second.data(), it->second.size());
  }
  if (rc == kIoOk) rc = out.Resize(file.size);
  if (rc == kIoOk) rc = out.Seal();
  if (rc == kIoOk) rc = out.Commit();
  // A directory that could not be synced holds the new name all the same.
  return out.Renamed() ? kIoOk : rc;
}

// Keeps the disk's change out of the way while the log's files are written.
class ChangeSetAside {
 public:
  explicit ChangeSetAside(std::unique_ptr<DiskChange>& change) : slot_(change), held_(std::move(change)) {}
  ~ChangeSetAside() { slot_ = std::move(held_); }

 private:
  std::unique_ptr<DiskChange>& slot_;
  std::unique_ptr<DiskChange> held_;
};

}  // namespace

bool LogMoveAllowed(LogState from, LogState to) {
  using S = LogState;
  switch (from) {
    // Read: written (nothing was there, or all of it is in its files now)
    // or found unwritten.
    case S::kLeftUnread: return to == S::kLeftUnread || to == S::kLeftUnwritten || to == S::kWritten;
    case S::kLeftUnwritten:
      return to == S::kLeftUnwritten || to == S::kLeftWriting || to == S::kLeftUnread;
    case S::kLeftWriting: return to == S::kLeftUnwritten;
    // Read again (a recovery asked for twice) or a change logged.
    case S::kWritten: return to == S::kWritten || to == S::kUnwritten;
    case S::kUnwritten: return to == S::kUnwritten || to == S::kWriting || to == S::kWritten;
    case S::kWriting: return to == S::kUnwritten;
  }
  return false;
}

bool IntentLog::Checked() const {
  return state == LogState::kWritten || state == LogState::kUnwritten || state == LogState::kWriting;
}

bool IntentLog::Unwritten() const {
  return state != LogState::kLeftUnread && state != LogState::kWritten;
}

bool IntentLog::Writing() const { return state == LogState::kLeftWriting || state == LogState::kWriting; }

void IntentLog::MoveTo(LogState to) {
  assert(LogMoveAllowed(state, to) && "a move of the intent log's state that no change makes");
  state = to;
}

void IntentLog::MarkUnwritten() { MoveTo(Checked() ? LogState::kUnwritten : LogState::kLeftUnwritten); }
void IntentLog::MarkWritten() { MoveTo(Checked() ? LogState::kWritten : LogState::kLeftUnread); }
void IntentLog::BeginWriting() { MoveTo(Checked() ? LogState::kWriting : LogState::kLeftWriting); }
void IntentLog::EndWriting() { MoveTo(Checked() ? LogState::kUnwritten : LogState::kLeftUnwritten); }
void IntentLog::MarkChecked() { MoveTo(LogState::kWritten); }

uint32_t Crc32(const uint8_t* bytes, size_t count, uint32_t crc) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  crc = ~crc;
  for (size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// --- The change in memory ---

DiskChange::~DiskChange() {
  for (auto& [path, held] : files_) {
    if (held.base >= 0) close(held.base);
  }
}

const FileChange* DiskChange::Find(const std::string& hostPath) const {
  const auto it = files_.find(hostPath);
  return it == files_.end() ? nullptr : &it->second.change;
}

FileChange& DiskChange::Touch(const std::string& hostPath, const std::string& dosName) {
  auto it = files_.find(hostPath);
  if (it != files_.end()) return it->second.change;
  Held held;
  held.change.name = dosName;
  struct stat st;
  if (stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    held.existed = true;
    held.sizeOnDisk = int64_t(st.st_size);
    held.change.keep = held.change.size = held.sizeOnDisk;
    held.base = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  }
  order_.push_back(hostPath);
  return files_.emplace(hostPath, std::move(held)).first->second.change;
}

void DiskChange::Write(FileChange& file, int64_t at, const uint8_t* bytes, size_t count) {
  file.removed = false;
  if (count == 0) return;
  PutExtent(file.extents, at, bytes, count);
  file.size = std::max(file.size, at + int64_t(count));
}

void DiskChange::Resize(FileChange& file, int64_t size) {
  file.removed = false;
  if (size < file.size) {
    file.keep = std::min(file.keep, size);
    auto it = file.extents.lower_bound(size);
    file.extents.erase(it, file.extents.end());
    if (!file.extents.empty()) {
      auto& last = *file.extents.rbegin();
      if (last.first + int64_t(last.second.size()) > size) last.second.resize(size_t(size - last.first));
    }
  }
  file.size = size;
}

void DiskChange::Replace(FileChange& file) {
  file.removed = false;
  file.keep = file.size = 0;
  file.extents.clear();
}

void DiskChange::Remove(FileChange& file) {
  Replace(file);
  file.removed = true;
}

size_t DiskChange::Read(const std::string& hostPath, int64_t at, uint8_t* bytes, size_t count) const {
  const Held& held = files_.at(hostPath);
  const FileChange& file = held.change;
  if (file.removed || at < 0 || at >= file.size) return 0;
  const size_t n = size_t(std::min<int64_t>(int64_t(count), file.size - at));
  std::memset(bytes, 0, n);
  if (at < file.keep && held.base >= 0) {
    PreadAll(held.base, bytes, size_t(std::min<int64_t>(int64_t(n), file.keep - at)), at);
  }
  const int64_t end = at + int64_t(n);
  auto it = file.extents.upper_bound(at);
  if (it != file.extents.begin()) --it;
  for (; it != file.extents.end() && it->first < end; ++it) {
    const int64_t from = std::max(at, it->first);
    const int64_t to = std::min(end, it->first + int64_t(it->second.size()));
    if (from >= to) continue;
    std::memcpy(bytes + (from - at), it->second.data() + (from - it->first), size_t(to - from));
  }
  return n;
}

std::vector<const FileChange*> DiskChange::Files() const {
  std::vector<const FileChange*> files;
  for (const std::string& path : order_) {
    const Held& held = files_.at(path);
    // A file made and removed again within the change is nothing to do.
    if (held.change.removed && !held.existed) continue;
    files.push_back(&held.change);
  }
  return files;
}

int64_t DiskChange::Largest() const {
  int64_t largest = 0;
  for (const auto& [path, held] : files_) {
    if (!held.change.removed) largest = std::max(largest, held.change.size);
  }
  return largest;
}

int64_t DiskChange::Growth() const {
  int64_t growth = 0;
  for (const auto& [path, held] : files_) {
    if (!held.change.removed) growth += std::max<int64_t>(held.change.size - held.sizeOnDisk, 0);
  }
  return growth;
}

std::vector<uint8_t> DiskChange::Record(uint32_t sequence) const {
  const std::vector<const FileChange*> files = Files();
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put32(out, sequence);
  Put32(out, uint32_t(files.size()));
  Put64(out, 0);  // length, filled in below
  Put32(out, 0);  // checksum
  for (const FileChange* file : files) {
    out.push_back(file->removed ? kKindRemoved : kKindContents);
    Put16(out, uint32_t(file->name.size()));
    out.insert(out.end(), file->name.begin(), file->name.end());
    if (file->removed) continue;
    Put64(out, uint64_t(file->keep));
    Put64(out, uint64_t(file->size));
    Put32(out, uint32_t(file->extents.size()));
    for (const auto& [offset, bytes] : file->extents) {
      Put64(out, uint64_t(offset));
      Put32(out, uint32_t(bytes.size()));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  const uint64_t length = out.size();
  for (int i = 0; i < 8; ++i) out[16 + size_t(i)] = uint8_t(length >> (8 * i));
  const uint32_t crc = Crc32(out.data(), out.size());
  for (int i = 0; i < 4; ++i) out[24 + size_t(i)] = uint8_t(crc >> (8 * i));
  return out;
}

std::vector<std::vector<FileChange>> DecodeIntentLog(const std::vector<uint8_t>& bytes, size_t* whole,
                                                     std::string* foreign) {
  LogReader reader(
      [&bytes](uint64_t at, uint8_t* out, size_t count) {
        const size_t n = at >= bytes.size() ? 0 : size_t(std::min<uint64_t>(count, bytes.size() - at));
        if (n > 0) std::memcpy(out, bytes.data() + at, n);
        return n;
      },
      bytes.size());
  std::vector<std::vector<FileChange>> records;
  std::vector<FileChange> files;
  LogReader::Next next;
  while ((next = reader.Read(&files)) == LogReader::Next::kRecord) records.push_back(std::move(files));
  if (whole != nullptr) *whole = size_t(reader.whole());
  if (foreign != nullptr) *foreign = next == LogReader::Next::kForeign ? reader.why() : std::string();
  return records;
}

// --- The disk's side ---

Disk::Disk() : log_(std::make_unique<IntentLog>()) {}

Disk::~Disk() {
  // However the run ends, the log stays as it is: a crash leaves it too.
  if (log_ && log_->fd >= 0) close(log_->fd);
}

Disk::Disk(Disk&& other) noexcept
    : fault_(std::move(other.fault_)),
      freeSpace_(other.freeSpace_),
      change_(std::move(other.change_)),
      log_(std::move(other.log_)) {
  other.log_ = std::make_unique<IntentLog>();
}

Disk& Disk::operator=(Disk&& other) noexcept {
  if (this != &other) {
    if (log_ && log_->fd >= 0) close(log_->fd);
    fault_ = std::move(other.fault_);
    freeSpace_ = other.freeSpace_;
    change_ = std::move(other.change_);
    log_ = std::move(other.log_);
    other.log_ = std::make_unique<IntentLog>();
  }
  return *this;
}

uint64_t Disk::ChangeNumber() const { return log_->changes; }

int Disk::Begin() {
  if (change_) return kIoAccessDenied;
  if (log_->Unwritten()) {
    const int rc = CompleteLogged();
    if (rc != kIoOk) return rc;
  }
  change_ = std::make_unique<DiskChange>();
  ++log_->changes;
  return kIoOk;
}

void Disk::Abandon() { change_.reset(); }

CommitResult Disk::Commit() {
  if (!change_) return {};
  if (change_->Empty()) {
    change_.reset();
    return {};
  }
  IntentLog& log = *log_;
  // What no start could apply again is never logged: a file beyond any
  // company file's size, or a record longer than any change.
  if (change_->Largest() > kLargestCompanyFile) return {CommitState::kNotWritten, kIoDiskFull};
  int rc = OpenLog();
  if (rc != kIoOk) return {CommitState::kNotWritten, rc};
  const std::vector<uint8_t> record = change_->Record(log.sequence + 1);
  if (record.size() > kLargestRecord) return {CommitState::kNotWritten, kIoDiskFull};
  const int64_t need = int64_t(record.size()) + change_->Growth() + kSpareBytes;
  const int64_t free = FreeSpace(0);
  if (free >= 0 && free < need) return {CommitState::kNotWritten, kIoDiskFull};
  rc = Inject(DiskOp::Write, kIntentLogName);
  if (rc == kIoOk) rc = PwriteAll(log.fd, record.data(), record.size(), log.end);
  if (rc == kIoOk) rc = Inject(DiskOp::Sync, kIntentLogName);
  if (rc == kIoOk) rc = SyncHostFile(log.fd, true);
  if (rc != kIoOk) {
    // Whatever part of the record reached the log fails its checksum; it
    // is cut off so that the next record follows the last whole one.
    if (ftruncate(log.fd, off_t(log.end)) == 0) SyncHostFile(log.fd, true);
    return {CommitState::kNotWritten, rc};
  }
  log.end += int64_t(record.size());
  ++log.sequence;
  // From here the change stands: the log has it whole.
  const std::unique_ptr<DiskChange> change = std::move(change_);
  log.MarkUnwritten();
  rc = ApplyFiles(change->Files());
  if (rc != kIoOk) return {CommitState::kLoggedNotApplied, rc};
  log.MarkWritten();
  if (log.end >= kSettleBytes) Settle();
  return {};
}

int Disk::ApplyFiles(const std::vector<const FileChange*>& files) {
  IntentLog& log = *log_;
  const ChangeSetAside aside(change_);
  struct Writing {
    IntentLog& log;
    explicit Writing(IntentLog& l) : log(l) { log.BeginWriting(); }
    ~Writing() { log.EndWriting(); }
  } writing(log);
  for (const FileChange* file : files) {
    const std::string dir = HostParent(HostPath(file->name));
    if (file->removed) {
      // A file whose directory is gone is gone with it.
      const int rc = Remove(file->name);
      if (rc != kIoOk && rc != kIoFileNotFound && rc != kIoPathNotFound) return rc;
      log.directories.insert(dir);
      continue;
    }
    DosFile out;
    int rc = Open(file->name, &out);
    if (rc == kIoAccessDenied && file->keep == 0) {
      // A whole file the program may replace but not write (one made read
      // only) is replaced as outside a change: through a new file renamed
      // over it, made durable at once.
      rc = ReplaceFromImage(*this, HostPath(file->name), *file);
      if (rc != kIoOk) return rc;
      continue;
    }
    // A directory removed since the change was logged (an archive folder,
    // say) is made again, so that the change is there whole.
    if (rc == kIoPathNotFound) {
      rc = MakeParents(file->name);
      if (rc == kIoOk) rc = kIoFileNotFound;
    }
    if (rc == kIoFileNotFound) {
      rc = Create(file->name, &out);
      log.directories.insert(HostParent(HostPath(file->name)));
    }
    if (rc != kIoOk) return rc;
    int64_t size = out.Size();
    if (size > file->keep) {
      rc = out.Seek(file->keep);
      if (rc == kIoOk) rc = out.Truncate();
      size = file->keep;
    }
    if (rc == kIoOk && size != file->size) {
      rc = out.Seek(file->size);
      if (rc == kIoOk) rc = out.Truncate();
    }
    for (auto it = file->extents.begin(); rc == kIoOk && it != file->extents.end(); ++it) {
      rc = out.Seek(it->first);
      if (rc == kIoOk) rc = out.Write(it->second.data(), it->second.size());
    }
    log.unsynced.insert(file->name);
    const int closed = out.Close();
    if (rc != kIoOk) return rc;
    if (closed != kIoOk) return closed;
  }
  return kIoOk;
}

int Disk::MakeParents(const std::string& dosName) {
  IntentLog& log = *log_;
  for (size_t cut = dosName.find('\\'); cut != std::string::npos; cut = dosName.find('\\', cut + 1)) {
    const std::string dir = dosName.substr(0, cut);
    // The root of the drive is the company directory, which is there.
    if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) continue;
    if (IsDirectory(HostPath(dir))) continue;
    if (const int rc = MakeDir(dir)) return rc;
    // Its entry, and then its own entries, are made durable by the settle.
    log.directories.insert(HostParent(HostPath(dir)));
  }
  return kIoOk;
}

int Disk::OpenLog() {
  IntentLog& log = *log_;
  if (!log.Checked()) {
    // A log left by an earlier run is finished before a new one begins.
    Recovery r;
    if (const int rc = ReplayLeftLog(&r)) return rc;
  }
  if (log.fd >= 0) return kIoOk;
  if (const int rc = Inject(DiskOp::Create, kIntentLogName)) return rc;
  // Only ever a file of the program's own: never a link followed, nor a
  // FIFO or a device opened in its place.
  int fd = -1;
  const int err = OpenRegularHostFile(kIntentLogName, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, &fd);
  if (err != 0) return err == kNotRegularFile || err == ELOOP ? kIoAccessDenied : WriteResult(err);
  // The log's own directory entry must last as long as what it holds: a
  // log whose name could be lost holds nothing yet.
  int rc = Inject(DiskOp::Sync, ".");
  if (rc == kIoOk) rc = SyncHostDirectory(".");
  if (rc != kIoOk) {
    close(fd);
    return rc;
  }
  log.fd = fd;
  log.end = 0;
  log.sequence = 0;
  return kIoOk;
}

int Disk::OpenLeftLog(int* fd) {
  *fd = -1;
  const int err = OpenRegularHostFile(kIntentLogName, O_RDONLY | O_NOFOLLOW, fd);
  if (err == 0 || err == ENOENT) return kIoOk;
  // A log that is there but cannot be read is never taken for none: the
  // change it may hold would be lost under the next ones.
  log_->problem = err == kNotRegularFile || err == ELOOP ? NotALog() : UnreadableLog(err);
  return kIoAccessDenied;
}

int Disk::CheckLog(int fd) {
  LogReader reader(FileReader(fd), FileSize(fd));
  std::vector<FileChange> files;
  for (int records = 0;; ++records) {
    const LogReader::Next next = reader.Read(&files);
    if (next == LogReader::Next::kEnd) return records;
    std::string holds = next == LogReader::Next::kForeign ? reader.why() : std::string();
    for (const FileChange& file : files) {
      if (holds.empty() && !IsCompanyName(*this, file.name))
        holds = "the name " + Printable(file.name) + ", which is no file of this company";
    }
    if (!holds.empty()) {
      log_->problem = ForeignLog(holds);
      return -1;
    }
  }
}

int Disk::ApplyLog() {
  IntentLog& log = *log_;
  log.lastApplied = 0;
  log.lastTornTail = log.lastFound = false;
  log.problem.clear();
  if (const int rc = Inject(DiskOp::Open, kIntentLogName)) return rc;
  int fd = -1;
  if (const int rc = OpenLeftLog(&fd)) return rc;
  if (fd < 0) return kIoOk;
  log.lastFound = true;
  const struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (const int rc = Inject(DiskOp::Read, kIntentLogName)) return rc;
  // Every record is checked before the first is applied: a log holding
  // anything the program never logs changes no file.
  if (CheckLog(fd) < 0) return kIoAccessDenied;
  const uint64_t size = FileSize(fd);
  LogReader reader(FileReader(fd), size);
  std::vector<FileChange> record;
  while (reader.Read(&record) == LogReader::Next::kRecord) {
    std::vector<const FileChange*> files;
    for (const FileChange& file : record) files.push_back(&file);
    if (const int rc = ApplyFiles(files)) return rc;
    ++log.lastApplied;
  }
  log.lastTornTail = reader.whole() < size;
  return kIoOk;
}

int Disk::LeftChanges(std::string* problem) {
  log_->problem.clear();
  int fd = -1;
  if (OpenLeftLog(&fd) != kIoOk) {
    *problem = log_->problem;
    return -1;
  }
  if (fd < 0) return 0;
  const int records = CheckLog(fd);
  close(fd);
  if (records < 0) *problem = log_->problem;
  return records;
}

int Disk::CompleteLogged() {
  if (!log_->Unwritten()) return kIoOk;
  const int rc = ApplyLog();
  if (rc == kIoOk) log_->MarkWritten();
  return rc;
}

int Disk::SyncWritten() {
  IntentLog& log = *log_;
  const ChangeSetAside aside(change_);
  for (auto it = log.unsynced.begin(); it != log.unsynced.end();) {
    DosFile file;
    const int opened = OpenRead(*it, &file);
    // A file removed since holds nothing to lose; one that will not open
    // now is not known to be durable, and the log stays for it.
    if (opened != kIoOk && opened != kIoFileNotFound && opened != kIoPathNotFound) return opened;
    if (opened == kIoOk) {
      const int rc = file.Sync();
      file.Close();
      if (rc != kIoOk) return rc;
    }
    it = log.unsynced.erase(it);
  }
  for (auto it = log.directories.begin(); it != log.directories.end();) {
    if (const int rc = Inject(DiskOp::Sync, *it)) return rc;
    if (const int rc = SyncHostDirectory(*it)) return rc;
    it = log.directories.erase(it);
  }
  return kIoOk;
}

int Disk::Settle() {
  IntentLog& log = *log_;
  if (log.Unwritten()) {
    const int rc = CompleteLogged();
    if (rc != kIoOk) return rc;
  }
  if (log.end == 0 && log.unsynced.empty()) return kIoOk;
  if (const int rc = SyncWritten()) return rc;
  if (log.fd >= 0 && log.end > 0) {
    if (const int rc = Inject(DiskOp::Truncate, kIntentLogName)) return rc;
    // Every file the log covers is durable: it starts again empty. A cut
    // that fails keeps records already written, which are applied again
    // harmlessly before any later one.
    if (ftruncate(log.fd, 0) != 0) return WriteResult(errno);
    // Cut, whether or not the cut is durable yet: the next record is the
    // first of the file (written after a hole, no start could read it).
    // Its own sync makes the cut durable too.
    log.end = 0;
    log.sequence = 0;
    if (const int rc = Inject(DiskOp::Sync, kIntentLogName)) return rc;
    return SyncHostFile(log.fd, true);
  }
  return kIoOk;
}

bool Disk::SettleBeforeDirectWrite(bool standsAlone) {
  const IntentLog& log = *log_;
  if (log.Writing() || (log.end == 0 && !log.Unwritten())) return true;
  if (Settle() == kIoOk) return true;
  return log.Unwritten() && !standsAlone;
}

int Disk::AsOwnChange(const std::function<int()>& write) {
  IntentLog& log = *log_;
  // A change logged and not yet written keeps every new change out, since
  // they could build on bytes it has not written; a write that stands
  // alone builds on none, and is logged after it (which stays to write).
  const bool pending = log.Unwritten();
  if (pending) log.MarkWritten();
  int rc = Begin();
  if (rc == kIoOk) rc = write();
  if (rc == kIoOk) {
    const CommitResult done = Commit();
    // Not logged: nothing was written. Logged but not written: it is in
    // the log, which the next start applies; the caller hears of the error.
    if (done.state == CommitState::kNotWritten) Abandon();
    rc = done.io;
  } else {
    Abandon();
  }
  if (pending) log.MarkUnwritten();
  return rc;
}

void Disk::Finish() {
  change_.reset();
  IntentLog& log = *log_;
  if (Settle() != kIoOk || log.fd < 0) return;  // a log kept is applied at the next start
  if (log.end != 0) return;
  close(log.fd);
  log.fd = -1;
  unlink(kIntentLogName);
  SyncHostDirectory(".");
}

int Disk::ReplayLeftLog(Recovery* result) {
  IntentLog& log = *log_;
  if (log.fd >= 0) {
    close(log.fd);
    log.fd = -1;
  }
  log.end = 0;
  log.sequence = 0;
  log.MarkUnwritten();
  int rc = ApplyLog();
  result->changesApplied = log.lastApplied;
  result->tornTail = log.lastTornTail;
  result->lastRunCut = log.lastFound;
  result->problem = log.problem;
  if (rc == kIoOk) rc = SyncWritten();
  if (rc != kIoOk) return rc;
  log.MarkWritten();
  if (unlink(kIntentLogName) == 0) SyncHostDirectory(".");
  log.MarkChecked();
  return kIoOk;
}

int Disk::StartRun() { return OpenLog(); }

Recovery Disk::Recover(const std::string& archiveDir) {
  Recovery result;
  change_.reset();
  result.io = ReplayLeftLog(&result);
  if (result.io != kIoOk) return result;
  result.temporariesRemoved = RemoveTemporaries("");
  if (!archiveDir.empty()) result.temporariesRemoved += RemoveTemporaries(archiveDir);
  return result;
}

int Disk::RemoveTemporaries(const std::string& dosDir) {
  std::string dir = ".";
  if (!dosDir.empty()) {
    std::string name = dosDir;
    if (name.back() == '\\') name.pop_back();
    if (!name.empty() && !(name.size() == 2 && name[1] == ':')) {
      dir = HostPath(name);
      if (dir.empty()) return 0;
    }
  }
  std::vector<std::string> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      if (IsTemporaryName(entry->d_name)) found.push_back(entry->d_name);
    }
    closedir(d);
  }
  int removed = 0;
  for (const std::string& name : found) {
    if (Remove(dosDir + name) == kIoOk) ++removed;
  }
  return removed;
}

}  // namespace vma::platform
