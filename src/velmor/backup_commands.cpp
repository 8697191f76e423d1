// The backup entries of velmor's table, on the machine's clock.
#include "velmor/backup_commands.h"

#include "backup/backup_command.h"
#include "machine/clock.h"

namespace vma::velmor {

namespace {

// Gives both backup commands the same surroundings: a fresh Disk, the system time taken once
// before the command starts, and the caller's two output streams. The command's return value
// passes through unchanged as the exit code.
template <typename Run>
int InCompany(const Invocation& call, Run run) {
  platform::Disk disk;
  backup::CommandContext context{disk, platform::OffsetClock{}.At(platform::SystemMicros()), call.out, call.err};
  return run(call.args, context);
}

}  // namespace

int RunBackupsCommand(const Invocation& call) {
  return InCompany(call, [](const auto& args, auto& c) { return backup::BackupsCommand(args, c); });
}

int RunRestoreCommand(const Invocation& call) {
  return InCompany(call, [](const auto& args, auto& c) { return backup::RestoreCommand(args, c); });
}

}  // namespace vma::velmor
