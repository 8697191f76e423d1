// A print job handed over whole at its end, to a spooler command or a CUPS
// queue, and followed without waiting: the port asks Advance between short
// waits on AddWaits' descriptors, so the program stays alive meanwhile.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "machine/machine.h"

namespace vma::platform {

class JobHandover {
 public:
  virtual ~JobHandover() = default;
  // Done: taken whole. Failed: Problem says why; a hand-over still Running
  // is waited for again, one that has ended is started afresh.
  virtual JobState Advance() = 0;
  virtual void AddWaits(std::vector<pollfd>* fds) const = 0;
  virtual bool Running() const = 0;
  // Some of the job may have reached paper: a command has read some of it,
  // a queue has been handed it.
  virtual bool Reached() const = 0;
  // The job is given up: nothing more of it is printed.
  virtual void Stop() = 0;
  // The run ends: a hand-over that has the whole job finishes on its own,
  // any other stops.
  virtual void Leave() = 0;
  virtual const std::string& Problem() const = 0;
  // What a command wrote, for the log ("" for none).
  virtual const std::string& Output() const = 0;
};

}  // namespace vma::platform
