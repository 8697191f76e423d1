// The help bars of row 25 for forms and single-field windows.
#pragma once

namespace vma {

void ShowFormHelpBar();
void ShowOneKeyHelpBar();

}  // namespace vma
