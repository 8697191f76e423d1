// VMA.ENV: the line buffers and the state record, read once at start-up and
// written when the program ends (and at a first start).
#pragma once

namespace vma {

// True when the file was read; a missing file is written at once.
// *counters: the file reached the document counters (a shorter one leaves
// them at their defaults).
bool ReadStateFile(bool* counters = nullptr);
// A file that cannot be written is silently left as it was. With a side
// (0 or 1), that side's panel is written as a new document leaves it (every
// line blank, line count, top and cursor 0), whatever the panel holds now.
void WriteStateFile(int newDocumentSide = -1);
// The same at once, also while a change of the files is under way, which
// does not take it back: a document that may have printed keeps its number
// whether or not it is posted.
void WriteStateFileNow();

}  // namespace vma
