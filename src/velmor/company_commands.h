// The subcommands that work on a company directory as a whole: starting its
// own VMA, setup and manual in the current directory, and making a new
// company.
#pragma once

#include "velmor/commands.h"

namespace vma::velmor {

// kDone when the current directory is a company (it holds a VMA, and is not
// the package's own directory of programs); otherwise says why not and
// gives back kFailed.
int RefuseUnlessCompany(const Invocation& call);

int RunVmaCommand(const Invocation& call);
int RunReconcileCommand(const Invocation& call);
int RunSetupCommand(const Invocation& call);
int RunManualCommand(const Invocation& call);
int RunNewCommand(const Invocation& call);

}  // namespace vma::velmor
