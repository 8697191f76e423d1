// The subcommands that work on a company directory as a whole: starting its
// own VMA, setup and manual in the current directory, and making a new
// company.
#pragma once

#include "velmor/commands.h"

namespace vma::velmor {

int RunVmaCommand(const Invocation& call);
int RunSetupCommand(const Invocation& call);
int RunManualCommand(const Invocation& call);
int RunNewCommand(const Invocation& call);

}  // namespace vma::velmor
