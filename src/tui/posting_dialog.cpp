// The disk messages of a posting, shown by the toolkit's message box.
#include "tui/posting_dialog.h"

#include "storage/disk.h"
#include "storage/posting.h"
#include "tui/messages.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// Turns the disk failures of a posting into message boxes, and gives back each retry question's
// answer as a bool read from g_tk.resultCode straight after ShowMessage has set it.
class PostingMessages : public PostingDialog {
 public:
  bool RetryBegin() override { return Ask(kNoMeansNothingSaved); }
  bool RetryCommit() override { return Ask(kNoMeansNothingSaved); }
  void DiskFull() override { ShowMessage(msg::kDiskFull, kNothingSaved); }
  bool RetryFinish() override { return Ask(kNoMeansFinishedLater); }
  bool RetryCall(int io) override {
    // Message 9 is outside 0-8, so it leaves no Y/N answer: a full disk gives false at once,
    // without reading the result code.
    if (io == platform::kIoDiskFull) {
      ShowMessage(msg::kDiskFull);
      return false;
    }
    ShowMessage(msg::kDiskError);
    return g_tk.resultCode == 'Y';
  }

 private:
  static bool Ask(const char* detail) {
    ShowMessage(msg::kDiskError, detail);
    return g_tk.resultCode == 'Y';
  }
};

PostingMessages g_postingMessages;

}  // namespace

void UsePostingMessages() { SetPostingDialog(&g_postingMessages); }

}  // namespace vma
