// Where velmor finds the files of the package: the company programs (VMA,
// setup, manual) in a private directory, and the templates and the user's
// manual that a new company gets. Both are found from velmor's own
// location, so the package works under any installation prefix:
//
//   PREFIX/bin/velmor
//   PREFIX/libexec/velmor/VMA, setup, manual
//   PREFIX/share/velmor/*.TEM, VMAMAN.TXT
//
// In the build tree velmor lies beside VMA, and the templates are taken
// from the source tree's data directory.
#pragma once

#include <string>

namespace vma::velmor {

struct Installation {
  std::string programs;  // directory of VMA, setup and manual
  std::string data;      // directory of the templates and VMAMAN.TXT
  std::string problem;   // why nothing was found (both paths empty then)

  bool Found() const { return problem.empty(); }
};

// The installation that the running velmor belongs to.
Installation FindInstallation();
// The same for a velmor executable at this path (for the tests).
Installation InstallationOf(const std::string& executable);

}  // namespace vma::velmor
