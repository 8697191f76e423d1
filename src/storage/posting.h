// A posting: every file it writes changes together with the others, or none
// does. It holds a change of the disk (storage/disk_change.h) from its
// start to its commit, so a posting reads as ask, check, print, post: the
// writes in between wait in memory, and nothing of a posting given up (an
// error, Esc, a printer that failed, the end of the program) reaches a file.
//
// The program's state that a posting changes is kept with it too: each
// global (or part of one) given to Keep before it is changed is put back
// when the posting is given up, so memory and files never disagree.
//
// Postings nest: one begun while another is under way (a journal entry of a
// document, say) joins it, and the outer one commits both; what a joined
// posting keeps is kept by the outer one.
//
// A posting tells the user of a disk that fails through the posting dialog
// (PostingDialog, which the screen toolkit provides); without one, nothing
// is tried again.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vma::platform {
class Disk;
}

namespace vma {

// What a posting asks the user when the disk fails it.
class PostingDialog {
 public:
  virtual ~PostingDialog() = default;
  // A change from before is in the log but not yet in every file, so no new
  // one may begin. True to try again.
  virtual bool RetryBegin() = 0;
  // The commit could not write its log record: no file changed. True to
  // try again; false gives the posting up.
  virtual bool RetryCommit() = 0;
  // The disk is full: no file changed, and the posting is given up.
  virtual void DiskFull() = 0;
  // The change is logged, but some file could not be written yet; it
  // stands, and the next start finishes it. True to try writing it now.
  virtual bool RetryFinish() = 0;
  // A call of a file function failed with I/O result `io`: a full disk is
  // told and the call given up (false); any other error is asked about,
  // true to try the call again.
  virtual bool RetryCall(int io) = 0;
};

// The file functions' question after a disk call that failed (RetryCall of
// the dialog); false, giving the call up, when there is no dialog.
bool RetryDiskCall(int io);

// The dialog of every posting from now on (nullptr: none).
void SetPostingDialog(PostingDialog* dialog);
// The disk every posting changes: the company's (set with the platform).
void SetPostingDisk(platform::Disk* disk);

class Posting {
 public:
  Posting();
  ~Posting();
  Posting(const Posting&) = delete;
  Posting& operator=(const Posting&) = delete;

  // False when the disk could not begin: a change from before could not be
  // finished (the dialog said so). Nothing may be written then.
  bool Began() const { return began_; }
  // Writes the change. True when it stands: in every file, or in the intent
  // log after a file failed, which finishes it later. False when no file
  // changed (the dialog said so); what was kept is back then. A joined
  // posting leaves the writing to the outer one and is true.
  bool Commit();
  // Gives the posting up now (as its end does, uncommitted): no file
  // changes, and what was kept is put back; a posting that never began
  // puts back what it kept too. A joined posting leaves this to the outer
  // one.
  void Abandon();

  // Keeps what `place` holds now, to be put back if the posting is given up.
  template <typename T>
  void Keep(T& place) {
    PutBackWith([&place, saved = place]() { place = saved; });
  }
  // The same for state that only a function of its own puts back (a
  // snapshot of several globals, say).
  void PutBackWith(std::function<void()> putBack);

 private:
  void PutBack();
  // No longer the owner of the change under way.
  void Release();

  bool own_ = false;  // holds the change, not yet committed or given up
  bool began_ = false;
  bool joined_ = false;
  uint64_t number_ = 0;
  // What Keep saved, in the order kept; put back newest first.
  std::vector<std::function<void()>> kept_;
  // The posting this one joined (nullptr for an outer one).
  Posting* outer_ = nullptr;
};

}  // namespace vma
