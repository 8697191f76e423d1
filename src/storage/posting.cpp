// The posting's change of the disk, what it keeps of the program's state,
// and the dialog it asks when a commit fails.
#include "storage/posting.h"

#include <stdexcept>

#include "storage/disk.h"

namespace vma {

namespace {

PostingDialog* g_dialog = nullptr;
platform::Disk* g_disk = nullptr;
// The posting that owns the change under way, which joined ones keep with.
Posting* g_owner = nullptr;

platform::Disk& TheDisk() {
  if (!g_disk) throw std::logic_error("no disk for postings");
  return *g_disk;
}

}  // namespace

void SetPostingDialog(PostingDialog* dialog) { g_dialog = dialog; }

bool RetryDiskCall(int io) { return g_dialog && g_dialog->RetryCall(io); }
void SetPostingDisk(platform::Disk* disk) { g_disk = disk; }

Posting::Posting() {
  auto& disk = TheDisk();
  if (disk.InChange()) {
    began_ = joined_ = true;
    outer_ = g_owner;
    return;
  }
  for (;;) {
    if (disk.Begin() == platform::kIoOk) break;
    // A change from before is in the log but not yet in every file: no
    // new one is made on files half written.
    if (!g_dialog || !g_dialog->RetryBegin()) return;
  }
  own_ = began_ = true;
  number_ = disk.ChangeNumber();
  g_owner = this;
}

Posting::~Posting() { Abandon(); }

void Posting::Release() {
  own_ = false;
  if (g_owner == this) g_owner = nullptr;
}

void Posting::Abandon() {
  if (joined_) return;
  if (own_) {
    Release();
    auto& disk = TheDisk();
    if (disk.InChange() && disk.ChangeNumber() == number_) disk.Abandon();
  }
  PutBack();
}

void Posting::PutBackWith(std::function<void()> putBack) {
  if (joined_) {
    if (outer_) outer_->PutBackWith(std::move(putBack));
    return;
  }
  kept_.push_back(std::move(putBack));
}

void Posting::PutBack() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)();
  kept_.clear();
}

bool Posting::Commit() {
  if (!began_) return false;
  if (!own_) return true;
  auto& disk = TheDisk();
  Release();
  for (;;) {
    const platform::CommitResult result = disk.Commit();
    switch (result.state) {
      case platform::CommitState::kApplied:
        kept_.clear();
        return true;
      case platform::CommitState::kNotWritten:
        if (result.io == platform::kIoDiskFull) {
          if (g_dialog) g_dialog->DiskFull();
        } else if (g_dialog && g_dialog->RetryCommit()) {
          continue;
        }
        disk.Abandon();
        PutBack();
        return false;
      case platform::CommitState::kLoggedNotApplied:
        // The change stands: the log has it whole.
        kept_.clear();
        while (g_dialog && g_dialog->RetryFinish() && disk.CompleteLogged() != platform::kIoOk) {
        }
        return true;
    }
  }
}

}  // namespace vma
