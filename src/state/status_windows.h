// The windows of the status line's hot keys: Ctrl-A access code, Ctrl-D
// date, Ctrl-T time.
#pragma once

namespace vma {

void AccessCodeWindow();
void SetDateWindow();
void SetTimeWindow();
// The key reader's hook: true when the key opened its window.
bool StatusHotKey(int ch);

}  // namespace vma
