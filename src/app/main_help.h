// F1 on the main screen: the keys of the lists and the active panel's
// actions in two overlapping windows over the lower half of the screen.
#pragma once

namespace vma {

// Puts the help up and notes it in g_main.helpShown; the main loop takes it
// down on the next key.
void ShowMainHelp();

}  // namespace vma
