// Disk services on Linux: DOS names of the company directory (drive C) are
// turned into host paths found case-insensitively, and every file call gives
// the DOS I/O result the program tests. A test's fault hook is asked first.
// A name not on disk in upper case is looked up in the directory's listing
// kept in memory (dir_listing.h), which the creates, renames and removes
// here keep current.

#include "storage/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "storage/disk_change.h"
#include "storage/host_open.h"
#include "storage/host_sync.h"
#include "storage/whole_file.h"

namespace vma::platform {

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// A DOS name taken apart: the host directory it lies in and its last
// component as found on disk (or upper case when missing).
struct Resolved {
  int result = kIoOk;
  std::string path;  // relative host path, "." for the company directory itself
};

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir == "." ? name : dir + "/" + name;
}

// The entry of dir whose name matches component case-insensitively. An
// upper-case entry wins when several match, so the result does not depend on
// the order of readdir.
std::string FindEntry(const std::string& dir, const std::string& component, DirListing* listing) {
  const std::string upper = UpperCase(component);
  struct stat st;
  if (lstat(JoinHost(dir, upper).c_str(), &st) == 0) return upper;
  const std::string found = listing->Find(dir, upper);
  return found.empty() ? upper : found;
}

// Turns a DOS name into a host path inside the company directory. A name
// that names another drive, leaves the tree or holds characters a DOS name
// cannot is refused with the result the caller reports.
Resolved Resolve(const std::string& dosName, DirListing* listing) {
  Resolved out;
  if (dosName.empty()) {
    out.result = kIoInvalidName;
    return out;
  }
  std::string rest = dosName;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char drive = UpperAscii(rest[0]);
    if (drive < 'A' || drive > 'Z') {
      out.result = kIoInvalidName;
      return out;
    }
    if (drive != 'C') {
      out.result = kIoDriveNotReady;
      return out;
    }
    rest.erase(0, 2);
  }
  for (char c : rest) {
    if (c == '/' || c == ':' || IsControl(c)) {
      out.result = kIoInvalidName;
      return out;
    }
  }
  // The root of drive C is the company directory itself.
  if (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);

  std::string path = ".";
  size_t start = 0;
  while (start <= rest.size() && !rest.empty()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    const std::string component = rest.substr(start, end - start);
    if (component.empty() || component == "..") {
      out.result = kIoPathNotFound;
      return out;
    }
    if (component != ".") path = JoinHost(path, FindEntry(path, component, listing));
    if (end == rest.size()) break;
    start = end + 1;
  }
  out.path = path;
  return out;
}

// The directory part of a host path, for telling "file not found" from
// "path not found".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The last component of a host path.
std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only a regular file is a company file (host_open.h): whatever else is
// named like one is refused as DOS refused a directory.
int OpenHost(const std::string& path, int flags, int* fd) {
  const int err = OpenRegularHostFile(path, flags, fd);
  if (err == 0) return kIoOk;
  return err == kNotRegularFile ? kIoAccessDenied : OpenResult(err, path);
}

}  // namespace

// --- DosFile ---

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      host_(std::move(other.host_)),
      pos_(other.pos_),
      inChange_(other.inChange_),
      writable_(other.writable_),
      disk_(other.disk_) {
  other.fd_ = -1;
  other.inChange_ = false;
  other.disk_ = nullptr;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    host_ = std::move(other.host_);
    pos_ = other.pos_;
    inChange_ = other.inChange_;
    writable_ = other.writable_;
    disk_ = other.disk_;
    other.fd_ = -1;
    other.inChange_ = false;
    other.disk_ = nullptr;
  }
  return *this;
}

DosFile::~DosFile() {
  if (fd_ >= 0) close(fd_);
}

// The change the disk holds now, when there is one.
DiskChange* DosFile::Change() const { return disk_ != nullptr ? disk_->change_.get() : nullptr; }

int DosFile::Read(void* buffer, size_t count, size_t* got) {
  if (got != nullptr) *got = 0;
  if (disk_ != nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Read, name_)) return injected;
  }
  if (!IsOpen()) return kIoNotOpen;
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (DiskChange* change = Change(); change != nullptr && change->Find(host_) != nullptr) {
    const size_t n = change->Read(host_, pos_, bytes, count);
    pos_ += int64_t(n);
    if (got != nullptr) *got = n;
    return kIoOk;
  }
  if (fd_ < 0) return inChange_ && Change() != nullptr ? kIoOk : kIoNotOpen;
  size_t total = 0;
  while (total < count) {
    const ssize_t n = pread(fd_, bytes + total, count - total, off_t(pos_ + int64_t(total)));
    if (n < 0) {
      if (errno == EINTR) continue;
      pos_ += int64_t(total);
      if (got != nullptr) *got = total;
      return errno == EBADF ? kIoAccessDenied : kIoReadError;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  pos_ += int64_t(total);
  if (got != nullptr) *got = total;
  return kIoOk;
}

int DosFile::Write(const void* buffer, size_t count) {
  if (DiskChange* change = Change(); change != nullptr && IsOpen()) {
    if (!writable_) return kIoAccessDenied;
    change->Write(change->Touch(host_, name_), pos_, static_cast<const uint8_t*>(buffer), count);
    pos_ += int64_t(count);
    return kIoOk;
  }
  if (disk_ != nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Write, name_)) return injected;
  }
  if (fd_ < 0) return kIoNotOpen;
  if (disk_ != nullptr && !disk_->SettleBeforeDirectWrite(false)) {
    return disk_->AsOwnChange([&] { return Write(buffer, count); });
  }
  auto* bytes = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t n = pwrite(fd_, bytes, count, off_t(pos_));
    if (n < 0) {
      if (errno == EINTR) continue;
      return WriteResult(errno);
    }
    // No progress means no room left.
    if (n == 0) return kIoDiskFull;
    bytes += n;
    pos_ += n;
    count -= static_cast<size_t>(n);
  }
  return kIoOk;
}

int DosFile::Seek(int64_t position) {
  if (disk_ != nullptr && Change() == nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Seek, name_)) return injected;
  }
  if (!IsOpen()) return kIoNotOpen;
  if (position < 0) return kIoReadError;
  pos_ = position;
  return kIoOk;
}

int64_t DosFile::Size() {
  if (DiskChange* change = Change(); change != nullptr && IsOpen()) {
    if (const FileChange* image = change->Find(host_)) return image->removed ? 0 : image->size;
  }
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t DosFile::Position() { return IsOpen() ? pos_ : -1; }

int DosFile::Truncate() {
  if (DiskChange* change = Change(); change != nullptr && IsOpen()) {
    if (!writable_) return kIoAccessDenied;
    change->Resize(change->Touch(host_, name_), pos_);
    return kIoOk;
  }
  if (disk_ != nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Truncate, name_)) return injected;
  }
  if (fd_ < 0) return kIoNotOpen;
  if (disk_ != nullptr && !disk_->SettleBeforeDirectWrite(pos_ == 0)) {
    return disk_->AsOwnChange([&] { return Truncate(); });
  }
  int rc;
  do {
    rc = ftruncate(fd_, off_t(pos_));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) return errno == EINVAL ? kIoAccessDenied : WriteResult(errno);
  return kIoOk;
}

int DosFile::Sync() {
  // Inside a change the commit makes the writes durable.
  if (Change() != nullptr && IsOpen()) return kIoOk;
  if (disk_ != nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Sync, name_)) return injected;
  }
  if (fd_ < 0) return kIoNotOpen;
  return SyncHostFile(fd_);
}

int DosFile::Close() {
  if (Change() != nullptr && IsOpen()) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    inChange_ = false;
    return kIoOk;
  }
  if (disk_ != nullptr) {
    if (const int injected = disk_->Inject(DiskOp::Close, name_)) return injected;
  }
  inChange_ = false;
  if (fd_ < 0) return kIoNotOpen;
  // Linux frees the descriptor even when close fails, so it is never retried.
  const int rc = close(fd_);
  const int err = errno;
  fd_ = -1;
  if (rc < 0 && err != EINTR) return kIoDiskFull;
  return kIoOk;
}

// --- Disk ---

int64_t Disk::FreeSpace(int drive) {
  if (drive != 0 && drive != kCurrentDrive) return -1;
  if (freeSpace_) return *freeSpace_;
  struct statvfs fs;
  if (statvfs(".", &fs) != 0) return -1;
  const auto limit = static_cast<unsigned long long>(std::numeric_limits<int64_t>::max());
  const unsigned long long blocks = fs.f_bavail;
  const unsigned long long size = fs.f_frsize;
  if (size != 0 && blocks > limit / size) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(blocks * size);
}

std::string Disk::HostPath(const std::string& dosName) {
  const Resolved r = Resolve(dosName, &listing_);
  return r.result == kIoOk ? r.path : std::string();
}

bool Disk::Exists(const std::string& dosName) {
  const Resolved r = Resolve(dosName, &listing_);
  if (r.result != kIoOk) return false;
  if (change_) {
    if (const FileChange* image = change_->Find(r.path)) return !image->removed;
  }
  struct stat st;
  return stat(r.path.c_str(), &st) == 0;
}

bool Disk::IsRegularFile(const std::string& dosName) {
  const Resolved r = Resolve(dosName, &listing_);
  struct stat st;
  return r.result == kIoOk && stat(r.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t Disk::ClusterBytes() {
  struct statvfs fs;
  if (statvfs(".", &fs) != 0 || fs.f_frsize == 0) return 4096;
  return static_cast<int64_t>(fs.f_frsize);
}

namespace {

int OpenInto(Disk* disk, DirListing* listing, DiskOp op, const std::string& dosName, int flags, int* fd,
             std::string* path) {
  if (const int injected = disk->Inject(op, dosName)) return injected;
  const Resolved r = Resolve(dosName, listing);
  if (r.result != kIoOk) return r.result;
  *path = r.path;
  if ((flags & O_CREAT) == 0) return OpenHost(r.path, flags, fd);
  const std::string dir = ParentOf(r.path);
  const bool current = listing->BeforeChange(dir);
  const int rc = OpenHost(r.path, flags, fd);
  listing->AfterChange(dir, current, rc == kIoOk ? BaseOf(r.path) : std::string(), std::string());
  return rc;
}

}  // namespace

namespace {

// Inside a change, what its commit could never do is refused at once, as
// the call itself would be refused outside a change: a write to a file the
// program may not write, or a name made or removed in a directory it may
// not change. (A commit that cannot write its files leaves a log that every
// start after it tries again.) A whole file replaced is replaced as
// outside a change, through a new file renamed over it: only its directory
// must allow that.
int MayChangeInChange(const std::string& path, bool wholeFile, bool removing) {
  const bool exists = access(path.c_str(), F_OK) == 0;
  const bool directoryWritable = access(ParentOf(path).c_str(), W_OK | X_OK) == 0;
  if (!exists) return removing || directoryWritable ? kIoOk : kIoAccessDenied;
  if (removing) return directoryWritable ? kIoOk : kIoAccessDenied;
  if (access(path.c_str(), W_OK) == 0) return kIoOk;
  return wholeFile && directoryWritable ? kIoOk : kIoAccessDenied;
}

}  // namespace

void Disk::Attach(DosFile* file, int fd, const std::string& dosName, const std::string& path, bool writable) {
  *file = DosFile();
  file->fd_ = fd;
  file->writable_ = writable;
  file->name_ = dosName;
  file->host_ = path;
  file->inChange_ = change_ != nullptr && fd < 0;
  file->disk_ = this;
}

// Inside a change a file that only the change holds opens without a
// descriptor; one the change removed is not there.
int Disk::OpenFile(DiskOp op, const std::string& dosName, int flags, DosFile* file) {
  int fd = -1;
  std::string path;
  const int rc = OpenInto(this, &listing_, op, dosName, flags, &fd, &path);
  if (change_ && !path.empty()) {
    if (const FileChange* image = change_->Find(path)) {
      if (image->removed) {
        if (fd >= 0) close(fd);
        return kIoFileNotFound;
      }
      if (rc == kIoFileNotFound) {
        Attach(file, -1, dosName, path, (flags & O_ACCMODE) != O_RDONLY);
        return kIoOk;
      }
    }
  }
  if (rc != kIoOk) return rc;
  Attach(file, fd, dosName, path, (flags & O_ACCMODE) != O_RDONLY);
  return kIoOk;
}

int Disk::Open(const std::string& dosName, DosFile* file) { return OpenFile(DiskOp::Open, dosName, O_RDWR, file); }

int Disk::OpenRead(const std::string& dosName, DosFile* file) {
  return OpenFile(DiskOp::Open, dosName, O_RDONLY, file);
}

int Disk::Create(const std::string& dosName, DosFile* file) {
  if (change_) {
    // Made anew inside the change: the old file stays until the commit.
    const Resolved r = Resolve(dosName, &listing_);
    if (r.result != kIoOk) return r.result;
    if (IsDirectory(r.path)) return kIoAccessDenied;
    // What the commit could never write is refused now, as the open would be.
    if (!IsDirectory(ParentOf(r.path))) return kIoPathNotFound;
    if (const int rc = MayChangeInChange(r.path, false, false)) return rc;
    change_->Replace(change_->Touch(r.path, dosName));
    Attach(file, -1, dosName, r.path, true);
    return kIoOk;
  }
  const bool settled = SettleBeforeDirectWrite(true);
  int fd = -1;
  std::string path;
  const int rc = OpenInto(this, &listing_, DiskOp::Create, dosName, O_RDWR | O_CREAT | O_TRUNC, &fd, &path);
  if (rc != kIoOk) return rc;
  Attach(file, fd, dosName, path, true);
  // Made directly, so that the handle writes to the file itself; an
  // unsettled log learns that the file starts again from nothing.
  if (!settled) return AsOwnChange([&] { return file->Truncate(); });
  return kIoOk;
}

int Disk::MakeDir(const std::string& dosName) {
  if (const int injected = Inject(DiskOp::MakeDir, dosName)) return injected;
  const Resolved r = Resolve(dosName, &listing_);
  if (r.result != kIoOk) return r.result;
  const std::string dir = ParentOf(r.path);
  const bool current = listing_.BeforeChange(dir);
  const bool made = mkdir(r.path.c_str(), 0755) == 0;
  const int err = errno;
  listing_.AfterChange(dir, current, made ? BaseOf(r.path) : std::string(), std::string());
  if (made) {
    // Its entry made durable at once: files put in it later (archive copies
    // that a change writes, say) are durable only with it.
    if (Inject(DiskOp::Sync, dir) == kIoOk) SyncHostDirectory(dir);
    return kIoOk;
  }
  errno = err;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return kIoPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kIoDiskFull;
    default:
      return kIoAccessDenied;
  }
}

int Disk::Remove(const std::string& dosName) {
  if (change_) {
    const Resolved r = Resolve(dosName, &listing_);
    if (r.result != kIoOk) return r.result;
    if (IsDirectory(r.path)) return kIoAccessDenied;
    if (!Exists(dosName)) return IsDirectory(ParentOf(r.path)) ? kIoFileNotFound : kIoPathNotFound;
    if (const int rc = MayChangeInChange(r.path, false, true)) return rc;
    change_->Remove(change_->Touch(r.path, dosName));
    return kIoOk;
  }
  if (const int injected = Inject(DiskOp::Remove, dosName)) return injected;
  const Resolved r = Resolve(dosName, &listing_);
  if (r.result != kIoOk) return r.result;
  if (IsDirectory(r.path)) return kIoAccessDenied;
  if (!SettleBeforeDirectWrite(true)) return AsOwnChange([&] { return Remove(dosName); });
  const std::string dir = ParentOf(r.path);
  const bool current = listing_.BeforeChange(dir);
  const bool removed = unlink(r.path.c_str()) == 0;
  const int err = errno;
  listing_.AfterChange(dir, current, std::string(), removed ? BaseOf(r.path) : std::string());
  return removed ? kIoOk : OpenResult(err, r.path);
}

int Disk::WriteWholeFile(const std::string& dosName, const std::vector<uint8_t>& bytes) {
  if (change_) {
    // Inside a change the log is the copy that survives a crash.
    const Resolved r = Resolve(dosName, &listing_);
    if (r.result != kIoOk) return r.result;
    if (IsDirectory(r.path)) return kIoAccessDenied;
    if (!IsDirectory(ParentOf(r.path))) return kIoPathNotFound;
    if (const int rc = MayChangeInChange(r.path, true, false)) return rc;
    FileChange& image = change_->Touch(r.path, dosName);
    change_->Replace(image);
    change_->Write(image, 0, bytes.data(), bytes.size());
    return kIoOk;
  }
  if (const int injected = Inject(DiskOp::Create, dosName)) return injected;
  const Resolved r = Resolve(dosName, &listing_);
  if (r.result != kIoOk) return r.result;
  if (IsDirectory(r.path)) return kIoAccessDenied;
  if (!SettleBeforeDirectWrite(true)) return AsOwnChange([&] { return WriteWholeFile(dosName, bytes); });

  const std::string dir = ParentOf(r.path);
  // The temporary and the rename change the directory; the listing learns
  // the name, whatever way this ends.
  const bool current = listing_.BeforeChange(dir);
  bool renamed = false;
  struct ListingNote {
    DirListing& listing;
    const std::string& dir;
    bool current;
    const bool& renamed;
    std::string name;
    ~ListingNote() { listing.AfterChange(dir, current, renamed ? name : std::string(), std::string()); }
  } note{listing_, dir, current, renamed, BaseOf(r.path)};
  // The create was asked about above, before anything was touched.
  WholeFileReplace file(r.path, [&](DiskOp op) { return op == DiskOp::Create ? kIoOk : Inject(op, dosName); });
  const int rc = file.ReplaceWith(bytes.data(), bytes.size());
  renamed = file.Renamed();
  // A directory that could not be synced holds the new name all the same.
  return renamed ? kIoOk : rc;
}

// The change under way is set aside for the write: it holds nothing of the
// file, and a log settled meanwhile holds only changes committed before it.
int Disk::WriteWholeFileNow(const std::string& dosName, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<DiskChange> held = std::move(change_);
  const int rc = WriteWholeFile(dosName, bytes);
  change_ = std::move(held);
  return rc;
}

int Disk::RemoveNow(const std::string& dosName) {
  std::unique_ptr<DiskChange> held = std::move(change_);
  const int rc = Remove(dosName);
  change_ = std::move(held);
  return rc;
}

int Disk::ReadWholeFile(const std::string& dosName, std::vector<uint8_t>* bytes) {
  bytes->clear();
  DosFile file;
  int rc = OpenRead(dosName, &file);
  if (rc != kIoOk) return rc;
  const int64_t size = file.Size();
  if (size < 0) return kIoReadError;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  size_t got = 0;
  rc = file.Read(data.data(), data.size(), &got);
  if (rc != kIoOk) return rc;
  data.resize(got);
  // A file that grew while it was read is read to its end.
  uint8_t chunk[4096];
  for (;;) {
    rc = file.Read(chunk, sizeof chunk, &got);
    if (rc != kIoOk) return rc;
    if (got == 0) break;
    data.insert(data.end(), chunk, chunk + got);
  }
  *bytes = std::move(data);
  return file.Close();
}

std::vector<std::string> Disk::Search(const std::string& pattern) {
  std::vector<std::string> found;
  const size_t cut = pattern.rfind('\\');
  std::string dirPart;
  std::string namePart = pattern;
  if (cut != std::string::npos) {
    dirPart = pattern.substr(0, cut + 1);
    namePart = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dirPart = pattern.substr(0, 2);
    namePart = pattern.substr(2);
  }
  if (namePart.empty() || namePart.find_first_of("/:") != std::string::npos) return found;

  // "\" alone or "C:" is the company directory itself.
  std::string dir = ".";
  if (!dirPart.empty() && dirPart.back() == '\\') dirPart.pop_back();
  if (!dirPart.empty()) {
    const Resolved r = Resolve(dirPart, &listing_);
    if (r.result != kIoOk) return found;
    dir = r.path;
  }

  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    // Dot files are no DOS names (this also skips "." and "..").
    if (name.empty() || name[0] == '.') continue;
    if (!MatchDosPattern(namePart, name)) continue;
    // DOS searches for ordinary files list no directories.
    if (IsDirectory(JoinHost(dir, name))) continue;
    found.push_back(UpperCase(name));
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

int Disk::Rename(const std::string& fromDosName, const std::string& toDosName) {
  if (const int injected = Inject(DiskOp::Rename, fromDosName)) return injected;
  const Resolved from = Resolve(fromDosName, &listing_);
  if (from.result != kIoOk) return from.result;
  const Resolved to = Resolve(toDosName, &listing_);
  if (to.result != kIoOk) return to.result;
  struct stat st;
  if (lstat(from.path.c_str(), &st) != 0) return OpenResult(errno, from.path);
  if (lstat(to.path.c_str(), &st) == 0) return kIoAccessDenied;
  const std::string fromDir = ParentOf(from.path), toDir = ParentOf(to.path);
  const bool fromCurrent = listing_.BeforeChange(fromDir);
  const bool toCurrent = fromDir == toDir ? fromCurrent : listing_.BeforeChange(toDir);
  const bool renamed = rename(from.path.c_str(), to.path.c_str()) == 0;
  const int err = errno;
  if (fromDir == toDir) {
    listing_.AfterChange(fromDir, fromCurrent, renamed ? BaseOf(to.path) : std::string(),
                         renamed ? BaseOf(from.path) : std::string());
  } else {
    listing_.AfterChange(fromDir, fromCurrent, std::string(), renamed ? BaseOf(from.path) : std::string());
    listing_.AfterChange(toDir, toCurrent, renamed ? BaseOf(to.path) : std::string(), std::string());
  }
  return renamed ? kIoOk : OpenResult(err, to.path);
}

int Disk::RemoveDir(const std::string& dosName) {
  if (const int injected = Inject(DiskOp::Remove, dosName)) return injected;
  const Resolved r = Resolve(dosName, &listing_);
  if (r.result != kIoOk) return r.result;
  const std::string dir = ParentOf(r.path);
  const bool current = listing_.BeforeChange(dir);
  const bool removed = rmdir(r.path.c_str()) == 0;
  const int err = errno;
  listing_.AfterChange(dir, current, std::string(), removed ? BaseOf(r.path) : std::string());
  return removed ? kIoOk : OpenResult(err, r.path);
}

int Disk::Link(const std::string& existingDosName, const std::string& newDosName) {
  if (const int injected = Inject(DiskOp::Create, newDosName)) return injected;
  const Resolved from = Resolve(existingDosName, &listing_);
  if (from.result != kIoOk) return from.result;
  // The new name is made in upper case without a look-up for it in another
  // case: a look-up in a folder that is being filled reads it again each
  // time, and the backups link into folders of their own.
  const size_t cut = newDosName.rfind('\\');
  const std::string leaf = cut == std::string::npos ? newDosName : newDosName.substr(cut + 1);
  if (leaf.empty() || leaf == "." || leaf == ".." ||
      std::any_of(leaf.begin(), leaf.end(), [](char c) { return c == '/' || c == ':' || IsControl(c); })) {
    return kIoInvalidName;
  }
  std::string dir = ".";
  if (cut != std::string::npos && cut > 0) {
    const Resolved parent = Resolve(newDosName.substr(0, cut), &listing_);
    if (parent.result != kIoOk) return parent.result;
    dir = parent.path;
  }
  const std::string to = JoinHost(dir, UpperCase(leaf));
  const bool current = listing_.BeforeChange(dir);
  const bool linked = link(from.path.c_str(), to.c_str()) == 0;
  const int err = errno;
  listing_.AfterChange(dir, current, linked ? BaseOf(to) : std::string(), std::string());
  return linked ? kIoOk : OpenResult(err, to);
}

int Disk::List(const std::string& dosDir, std::vector<DirEntry>* entries) {
  entries->clear();
  const std::string name = dosDir.empty() ? "." : dosDir;
  if (const int injected = Inject(DiskOp::Open, name)) return injected;
  const Resolved r = Resolve(name, &listing_);
  if (r.result != kIoOk) return r.result;
  DIR* d = opendir(r.path.c_str());
  // A directory that is missing is a path DOS cannot find.
  if (d == nullptr) return errno == ENOTDIR || errno == ENOENT ? kIoPathNotFound : OpenResult(errno, r.path);
  while (dirent* entry = readdir(d)) {
    DirEntry e;
    e.name = entry->d_name;
    if (e.name == "." || e.name == "..") continue;
    struct stat st;
    if (lstat(JoinHost(r.path, e.name).c_str(), &st) != 0) continue;
    e.directory = S_ISDIR(st.st_mode);
    e.size = e.directory ? 0 : static_cast<int64_t>(st.st_size);
    entries->push_back(std::move(e));
  }
  closedir(d);
  std::sort(entries->begin(), entries->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return kIoOk;
}

int Disk::SyncDir(const std::string& dosDir) {
  const std::string name = dosDir.empty() ? "." : dosDir;
  if (const int injected = Inject(DiskOp::Sync, name)) return injected;
  const Resolved r = Resolve(name, &listing_);
  if (r.result != kIoOk) return r.result;
  const int fd = open(r.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OpenResult(errno, r.path);
  const int rc = SyncHostFile(fd);
  close(fd);
  return rc;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name[0] == '-') return false;
  if (name.find("..") != std::string::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || IsControl(c)) return false;
  }
  return true;
}

namespace {

// The length of the UTF-8 character at text[at] when it is a whole one and
// no control; 0 otherwise.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Overlong forms, surrogates and the C1 controls are refused.
  const uint32_t least[5] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++at;
    } else if (const size_t n = Utf8Length(text, at); n > 0) {
      out += text.substr(at, n);
      at += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++at;
    }
  }
  return out;
}

bool MatchDosPattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  // Greedy match with one backtrack point, the last "*" seen.
  size_t p = 0, n = 0;
  size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vma::platform
