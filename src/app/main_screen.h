// The main screen: its layout and the texts that change with the side. Its
// view state, panels, markers and link line are in state/main_view.h.
#pragma once

#include "state/main_view.h"

namespace vma {

void DrawMainScreen();
void RelabelForSide();
void SwitchSide();

}  // namespace vma
