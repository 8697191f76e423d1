// The toolkit's shared globals.
#include "tui/toolkit_state.h"

#include "tui/posting_dialog.h"

namespace vma {

ToolkitState g_tk;
ToolkitHooks g_hooks;

void ResetToolkitState() {
  g_tk = ToolkitState{};
  g_hooks = ToolkitHooks{};
  UsePostingMessages();
}

}  // namespace vma
