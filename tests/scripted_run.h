// Whole runs of VMA on the scripted backend, driven by a script of keys and
// texts, for the tests that post through the program's own screens and
// then look at the files: one run, its exit code and its last screen, and
// a run stopped at a chosen write as a kill would stop it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/scripted_backend.h"

namespace vma::test {

// A script: key names, or text typed when it is no key name; "Wait" is a
// moment with no key, "Hangup" the terminal closed.
using Script = std::vector<std::string>;

inline void Feed(platform::ScriptedPlatform& p, const Script& script) {
  for (const std::string& item : script) {
    if (item == "Hangup") {
      p.Keys({item});
      continue;
    }
    // A moment with no key: what follows comes once the program waits.
    if (item == "Wait") {
      p.Wait(1);
      continue;
    }
    bool key = item.size() == 1;
    if (!key) {
      try {
        platform::KeyByName(item);
        key = true;
      } catch (const std::invalid_argument&) {
      }
    }
    if (key) {
      p.Wait(1);
      p.Press(item);
    } else {
      p.Type(item);
    }
  }
}

// Thrown by a fault hook: the program stops there, as when it is killed.
struct Crash {};

inline bool IsWrite(platform::DiskOp op) {
  using platform::DiskOp;
  return op == DiskOp::Write || op == DiskOp::Truncate || op == DiskOp::Create || op == DiskOp::Remove ||
         op == DiskOp::Rename || op == DiskOp::Sync;
}

struct Outcome {
  int exitCode = 0;
  bool crashed = false;
  std::string screen;  // the last screen, a line a row, "." for what is no ASCII
  std::vector<uint8_t> serial;  // what went to the serial port (the cash drawer)
};

struct RunClock {
  int year = 2026, month = 3, day = 14;
};

// One run of the program with a script, on a day (10:00); with crashAt > 0
// it stops at that write, with a fault it meets the disk the fault makes.
inline Outcome RunScriptOn(RunClock clock, const Script& script, int crashAt = 0,
                           platform::DiskFault fault = nullptr) {
  VmaRun run;
  run.p().SetClock(clock.year, clock.month, clock.day, 10, 0, 0);
  run.PassBanner();
  Feed(run.p(), script);
  auto writes = std::make_shared<int>(0);
  if (crashAt > 0) {
    run.p().disk().SetFault([=](platform::DiskOp op, const std::string&) {
      if (IsWrite(op) && ++*writes == crashAt) throw Crash{};
      return 0;
    });
  }
  if (fault) run.p().disk().SetFault(fault);
  Outcome out;
  try {
    out.exitCode = run.Run();
  } catch (const Crash&) {
    out.crashed = true;
  }
  out.serial = run.p().serial();
  for (int row = 1; row <= 25; ++row) {
    std::string text = run.Row(row);
    for (char& ch : text) {
      if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '.';
    }
    out.screen += text + "\n";
  }
  return out;
}

inline Outcome RunScript(const Script& script, int crashAt = 0, platform::DiskFault fault = nullptr) {
  return RunScriptOn(RunClock{}, script, crashAt, fault);
}

}  // namespace vma::test
