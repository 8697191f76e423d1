// Where an export's text goes. A FILE that is a regular file, or is not
// there yet, is replaced whole (platform/whole_file.h), keeping its mode. A
// character device (/dev/null, a terminal, a printer), a FIFO, or one of
// velmor's own descriptors (/dev/stdout, /dev/fd/N as a shell's >(...)
// gives) is written into as a stream, and stays what it is. A symbolic link
// is followed only to a device or a FIFO: a link to a file is refused (it
// would be replaced by a file, or its target written through), and so are a
// directory, a disk and a socket. The CSV files are a set, replaced whole
// together or not at all.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vma::velmor {

// Writes the text to the path as above; false with the reason. Notes (a FIFO
// waiting for its reader) go to `notes`.
bool WriteExportFile(const std::string& path, const std::string& text, std::ostream& notes, std::string* why);

// The files (name, text) into the directory, which is there: each name there
// must be a regular file or nothing. Every file is written and synced before
// the first takes its name; false with the reason, and then none was replaced.
bool WriteExportSet(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    std::string* why);

}  // namespace vma::velmor
