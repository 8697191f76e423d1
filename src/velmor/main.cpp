// velmor: the one command of the package on the PATH.
#include <iostream>
#include <string>
#include <vector>

#include "velmor/commands.h"
#include "velmor/installation.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  const vma::velmor::Installation installation = vma::velmor::FindInstallation();
  const int code = vma::velmor::RunVelmor(installation, words, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
