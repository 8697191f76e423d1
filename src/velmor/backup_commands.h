// velmor backups and velmor restore: the daily backups of the company in the
// current directory (src/backup), listed, kept and put back.
#pragma once

#include "velmor/commands.h"

namespace vma::velmor {

int RunBackupsCommand(const Invocation& call);
int RunRestoreCommand(const Invocation& call);

}  // namespace vma::velmor
