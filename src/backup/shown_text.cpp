// Escaping what the backup commands print.
#include "backup/shown_text.h"

#include "storage/disk.h"

namespace vma::backup {

// One escaping for everything the programs show from files (platform).
std::string Escaped(const std::string& text) { return platform::Printable(text); }

std::string Shown(std::string dosName) {
  for (char& c : dosName) {
    if (c == '\\') c = '/';
  }
  return Escaped(dosName);
}

}  // namespace vma::backup
