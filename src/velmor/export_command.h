// velmor export: a company's journals as a plain-text accounting journal,
// or its accounts, items, check register and journal records as CSV.
#pragma once

#include "velmor/commands.h"

namespace vma::velmor {

int RunExportCommand(const Invocation& call);

}  // namespace vma::velmor
