// The case-insensitive listings of the directories names are looked up in
// (the company directory, the archive directory), kept in memory so that a
// name that is missing or not in upper case costs no scan of a directory
// that grows by two journal files a day.
//
// A listing is read again when its directory's modification time, device
// or inode differ from those it was read with, so a file created, renamed
// or removed by another program is seen at the next look-up. The disk
// services tell it of their own creates, renames and removes, which keep it
// current without a new reading.
//
// Many file systems stamp a change with a clock that moves in ticks of a
// few milliseconds (or with whole seconds): a change made in the same tick
// as the last one leaves the time as it was. A listing whose directory was
// changed in the tick it was read in (or in the tick of the program's own
// last change) is therefore not trusted: until the tick has passed, a
// look-up reads it again. File systems that stamp each change finely once
// its time has been read need no such wait.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace vma::platform {

class DirListing {
 public:
  // The entry of host directory dir whose name is upperName when upper-cased
  // ("" when there is none). Several such entries: the upper-case one, or
  // else the first in byte order.
  std::string Find(const std::string& dir, const std::string& upperName);

  // Around a change of dir that the program makes itself: BeforeChange
  // tells whether the listing was current just before it, and AfterChange
  // records the name the change added or removed (either may be "").
  bool BeforeChange(const std::string& dir);
  void AfterChange(const std::string& dir, bool wasCurrent, const std::string& added,
                   const std::string& removed);

  // Readings of a directory so far (for tests).
  int readings() const { return readings_; }

 private:
  struct Listing {
    bool valid = false;
    bool trusted = false;  // not changed in the tick it was read or changed in
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    // Every entry with its upper-cased name, in the order of (upper, name):
    // the first of an upper-cased name is the one a look-up gives.
    struct Entry {
      std::string upper, name;
      bool operator<(const Entry& other) const {
        return upper != other.upper ? upper < other.upper : name < other.name;
      }
    };
    std::vector<Entry> entries;
  };
  // Listing of dir as the directory stands now; false when it cannot be read.
  bool Current(const std::string& dir, Listing** listing);
  bool Read(const std::string& dir, Listing* listing);
  static void Add(Listing* listing, const std::string& name);
  static void Drop(Listing* listing, const std::string& name);

  std::map<std::string, Listing> dirs_;
  int readings_ = 0;
};

}  // namespace vma::platform
