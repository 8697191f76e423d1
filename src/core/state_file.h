// VMA.ENV: the line buffers and the state record, read once at start-up and
// written when the program ends (and at a first start).
#pragma once

namespace vma {

// True when the file was read; a missing file is written at once.
bool ReadStateFile();
// A file that cannot be written is silently left as it was.
void WriteStateFile();

}  // namespace vma
