// A posting: every file it writes changes together with the others, or none
// does. It holds a change of the disk (platform/disk_change.h) from its
// start to its commit, so a posting reads as ask, check, print, post: the
// writes in between wait in memory, and nothing of a posting given up (an
// error, Esc, a printer that failed, the end of the program) reaches a file.
//
// Postings nest: one begun while another is under way (a journal entry of a
// document, say) joins it, and the outer one commits both.
#pragma once

#include <cstdint>

namespace vma {

class Posting {
 public:
  Posting();
  ~Posting();
  Posting(const Posting&) = delete;
  Posting& operator=(const Posting&) = delete;

  // False when the disk could not begin: a change from before could not be
  // finished (the message was shown). Nothing may be written then.
  bool Began() const { return began_; }
  // Writes the change. True when it stands: in every file, or in the intent
  // log after a file failed, which finishes it later. False when no file
  // changed; the disk message said so. A joined posting leaves the writing
  // to the outer one and is true.
  bool Commit();

 private:
  bool own_ = false;
  bool began_ = false;
  uint64_t number_ = 0;
};

// What the disk messages say of a posting, on the line below the message.
inline constexpr const char* kNothingSaved = "\nNot Saved - Every File Left As It Was";
inline constexpr const char* kNoMeansNothingSaved = "\nN: Not Saved - Every File Left As It Was";
inline constexpr const char* kNoMeansFinishedLater = "\nN: Saved - the Log Finishes It Later";

}  // namespace vma
