// Locating the package's files from velmor's own path.
#include "velmor/installation.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace vma::velmor {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// An unreadable link gives an empty string instead of an exception; InstallationOf turns that into
// a problem text.
std::string Executable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace

Installation InstallationOf(const std::string& executable) {
  Installation found;
  if (executable.empty()) {
    found.problem = "cannot tell where velmor itself lies (/proc/self/exe)";
    return found;
  }
  const fs::path bin = fs::path(executable).parent_path();
  // The ".." stays in the path while VMA is looked for; weakly_canonical takes it out only once
  // VMA is found. For /usr/bin/velmor this is /usr/bin/../libexec/velmor, stored as
  // /usr/libexec/velmor when no symbolic link intervenes.
  const fs::path programs = bin / ".." / "libexec" / "velmor";
  // VMA alone stands for the whole directory: setup, manual and the data directory are not looked
  // up here.
  if (IsFile(programs / "VMA")) {
    found.programs = fs::weakly_canonical(programs).string();
    found.data = fs::weakly_canonical(bin / ".." / "share" / "velmor").string();
    return found;
  }
#ifdef VELMOR_SOURCE_DATA_DIR
  // The build tree: the programs beside velmor, the data in the sources.
  if (IsFile(bin / "VMA")) {
    found.programs = fs::weakly_canonical(bin).string();
    found.data = VELMOR_SOURCE_DATA_DIR;
    return found;
  }
#endif
  found.problem = "the programs VMA, setup and manual are not in " + programs.lexically_normal().string();
  return found;
}

Installation FindInstallation() { return InstallationOf(Executable()); }

}  // namespace vma::velmor
