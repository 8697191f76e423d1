// The posting's change of the disk and the messages of a commit that fails.
#include "tui/posting.h"

#include "platform/platform.h"
#include "tui/messages.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {
platform::Disk& TheDisk() { return platform::P().disk(); }
}  // namespace

Posting::Posting() {
  auto& disk = TheDisk();
  if (disk.InChange()) {
    began_ = true;
    return;
  }
  for (;;) {
    if (disk.Begin() == platform::kIoOk) break;
    // A change from before is in the log but not yet in every file: no
    // new one is made on files half written.
    ShowMessage(msg::kDiskError, kNoMeansNothingSaved);
    if (g_tk.resultCode != 'Y') return;
  }
  own_ = began_ = true;
  number_ = disk.ChangeNumber();
}

Posting::~Posting() {
  auto& disk = TheDisk();
  if (own_ && disk.InChange() && disk.ChangeNumber() == number_) disk.Abandon();
}

bool Posting::Commit() {
  if (!began_) return false;
  if (!own_) return true;
  auto& disk = TheDisk();
  own_ = false;
  for (;;) {
    const platform::CommitResult result = disk.Commit();
    switch (result.state) {
      case platform::CommitState::kApplied:
        return true;
      case platform::CommitState::kNotWritten:
        if (result.io == platform::kIoDiskFull) {
          ShowMessage(msg::kDiskFull, kNothingSaved);
          disk.Abandon();
          return false;
        }
        ShowMessage(msg::kDiskError, kNoMeansNothingSaved);
        if (g_tk.resultCode == 'Y') continue;
        disk.Abandon();
        return false;
      case platform::CommitState::kLoggedNotApplied:
        // The change stands: the log has it whole.
        for (;;) {
          ShowMessage(msg::kDiskError, kNoMeansFinishedLater);
          if (g_tk.resultCode != 'Y' || disk.CompleteLogged() == platform::kIoOk) return true;
        }
    }
  }
}

}  // namespace vma
