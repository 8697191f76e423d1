// Directory listings kept in memory, read again when the directory changed
// behind the program's back.
#include "storage/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace vma::platform {

namespace {

// Only a few directories are ever looked in; more are dropped, not kept.
constexpr size_t kMaxListings = 16;

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The clock the file systems stamp changes with.
timespec Tick() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// True when a later change must give the directory another time than
// stamp, read between the ticks before and after. A file system that
// stamps changes with the clock's tick gives a change in the current tick
// the tick itself, so only a stamp older than the tick before will do; one
// that stamps whole seconds (or two) needs two seconds; a stamp newer than
// the tick after comes from one that stamps each change finely, and such a
// one stamps the next change newer still once the time has been read (as it
// was, here).
bool Settled(const timespec& stamp, const timespec& before, const timespec& after) {
  if (stamp.tv_nsec == 0) return stamp.tv_sec + 2 <= before.tv_sec;
  return Before(stamp, before) || Before(after, stamp);
}

bool Listed(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

void DirListing::Add(Listing* listing, const std::string& name) {
  if (!Listed(name)) return;
  Listing::Entry entry{UpperAscii(name), name};
  auto& entries = listing->entries;
  const auto at = std::lower_bound(entries.begin(), entries.end(), entry);
  if (at != entries.end() && at->name == name) return;
  entries.insert(at, std::move(entry));
}

void DirListing::Drop(Listing* listing, const std::string& name) {
  const Listing::Entry entry{UpperAscii(name), name};
  auto& entries = listing->entries;
  const auto at = std::lower_bound(entries.begin(), entries.end(), entry);
  if (at != entries.end() && at->name == name) entries.erase(at);
}

bool DirListing::Read(const std::string& dir, Listing* listing) {
  ++readings_;
  *listing = Listing{};
  // The tick is taken first: a change after it is stamped with it or a
  // later one, so a directory stamped before it cannot change unseen.
  const timespec tick = Tick();
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  struct stat st;
  if (fstat(dirfd(d), &st) != 0) {
    closedir(d);
    return false;
  }
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (Listed(name)) listing->entries.push_back({UpperAscii(name), std::move(name)});
  }
  closedir(d);
  std::sort(listing->entries.begin(), listing->entries.end());
  listing->valid = true;
  listing->dev = st.st_dev;
  listing->ino = st.st_ino;
  listing->mtime = st.st_mtim;
  listing->trusted = Settled(st.st_mtim, tick, Tick());
  return true;
}

bool DirListing::Current(const std::string& dir, Listing** listing) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    dirs_.erase(dir);
    return false;
  }
  if (dirs_.size() >= kMaxListings && dirs_.find(dir) == dirs_.end()) dirs_.clear();
  Listing& l = dirs_[dir];
  const bool current = l.valid && l.trusted && l.dev == st.st_dev && l.ino == st.st_ino && Same(l.mtime, st.st_mtim);
  if (!current && !Read(dir, &l)) {
    dirs_.erase(dir);
    return false;
  }
  *listing = &l;
  return true;
}

std::string DirListing::Find(const std::string& dir, const std::string& upperName) {
  Listing* l = nullptr;
  if (!Current(dir, &l)) return std::string();
  // The first of the name's entries in byte order, where upper case comes
  // first.
  const auto at = std::lower_bound(l->entries.begin(), l->entries.end(), Listing::Entry{upperName, std::string()});
  return at == l->entries.end() || at->upper != upperName ? std::string() : at->name;
}

bool DirListing::BeforeChange(const std::string& dir) {
  const auto it = dirs_.find(dir);
  if (it == dirs_.end() || !it->second.valid || !it->second.trusted) return false;
  struct stat st;
  const Listing& l = it->second;
  return stat(dir.c_str(), &st) == 0 && l.dev == st.st_dev && l.ino == st.st_ino && Same(l.mtime, st.st_mtim);
}

void DirListing::AfterChange(const std::string& dir, bool wasCurrent, const std::string& added,
                             const std::string& removed) {
  const auto it = dirs_.find(dir);
  if (it == dirs_.end()) return;
  Listing& l = it->second;
  struct stat st;
  const timespec tick = Tick();
  if (!wasCurrent || stat(dir.c_str(), &st) != 0 || l.dev != st.st_dev || l.ino != st.st_ino) {
    l.valid = false;
    return;
  }
  if (!removed.empty()) Drop(&l, removed);
  if (!added.empty()) Add(&l, added);
  l.mtime = st.st_mtim;
  // Another program's change in this same tick would leave the time as it
  // is now: until the tick has passed, look-ups read the directory again.
  l.trusted = Settled(st.st_mtim, tick, Tick());
}

}  // namespace vma::platform
