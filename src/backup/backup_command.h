// The package command's backup entries: `velmor backups` lists the backups
// of the company in the current directory with their dates and sizes
// (`--keep N` sets how many days are kept), and `velmor restore NAME` puts
// one back, after saving today's files as a backup of their own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "storage/disk.h"

namespace vma::backup {

// Where a command runs: the company's disk, the time and its two streams.
struct CommandContext {
  platform::Disk& disk;
  platform::DateTime now;
  std::ostream& out;
  std::ostream& err;
};

// Exit codes: 0 done, 1 refused or failed, 2 a wrong command line.
int BackupsCommand(const std::vector<std::string>& args, CommandContext& context);
int RestoreCommand(const std::vector<std::string>& args, CommandContext& context);

}  // namespace vma::backup
