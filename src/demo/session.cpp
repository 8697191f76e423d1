// Running VMA and setup on the scripted backend.
#include "demo/session.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "block_offset.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "print/print_stream.h"
#include "settings/config_block.h"
#include "setup/setup_program.h"
#include "state/line_buffer.h"
#include "state/state_record.h"
#include "storage/disk.h"

namespace vma::demo {

namespace {

// The 25 rows are numbered from 1; both the trace and the error texts show the screen in this
// form.
std::string Screen(const platform::ScriptedPlatform& p) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += p.Row(row) + "\n";
  return text;
}

}  // namespace

platform::Key TracedPlatform::ReadKey() {
  // The key is taken before the screen is written, so a trace entry pairs the screen the program
  // was waiting on with its answer. The file is reopened in append mode for each key, which adds
  // to what the session's constructor emptied.
  const platform::Key key = ScriptedPlatform::ReadKey();
  if (const char* path = std::getenv("DEMOGEN_TRACE")) {
    std::ofstream trace(path, std::ios::app);
    trace << Screen(*this) << "--- key " << int(key.ch) << "/" << int(key.scan) << "\n";
  }
  return key;
}

Session::Session(const Day& day, int hour) : panel_(kInvoicePanel) {
  // A trace holds the last session only: the one that went wrong.
  if (const char* path = std::getenv("DEMOGEN_TRACE")) std::ofstream(path, std::ios::trunc);
  // Nothing runs here: keys only queue up in platform_ until Run starts the program. panel_ and
  // side_ therefore model where the program will be once the queued keys are used up.
  platform_.SetClock(day.year, day.month, day.day, hour, 0, 0);
  platform_.Press("Enter");
}

void Session::Key(const std::string& name) { platform_.Press(name); }

void Session::Type(const std::string& text) { platform_.Type(text); }

void Session::Field(const std::string& text, const std::string& leave) {
  Key("Ctrl-Y");
  Type(text);
  Key(leave);
}

void Session::GoTo(int panel) {
  // Right from the invoice panel is the inventory, from the inventory the
  // accounts, from the accounts the invoice panel.
  while (panel_ != panel) {
    // The walk goes one way round, so accounts to inventory takes two presses, by way of the
    // invoice panel. The loop ends only on a match, so panel must be one of the three constants.
    Key("Right");
    panel_ = panel_ == kInvoicePanel ? kInventoryPanel : panel_ == kInventoryPanel ? kAccountPanel : kInvoicePanel;
  }
}

// F2 is a toggle, so side_ must stay in step with it; an F2 sent through Key directly would not be
// counted.
void Session::Side(int side) {
  if (side_ == side) return;
  Key("F2");
  side_ = side;
}

void Session::PrintTo(int destination) {
  std::vector<uint8_t> bytes;
  // The starting point is what an earlier session saved, not the Ctrl-P keys already queued in
  // this one.
  platform::Disk().ReadWholeFile("VMA.ENV", &bytes);
  StateRecord state;
  if (bytes.size() > size_t(kLineBufferBytes)) {
    // The state record follows the line buffer in the file; the length is capped at what the file
    // really holds. A shorter file leaves the record at its defaults.
    state.Unpack(bytes.data() + kLineBufferBytes,
                 int(std::min(bytes.size() - kLineBufferBytes, size_t(kStateRecordBytes))));
  }
  int d = state.printDestination >= 0 && state.printDestination <= kPrintToDisk ? state.printDestination : 0;
  // Ctrl-P goes round the five destinations in one direction: from a saved 3 to a wanted 1 it
  // steps 4, 0, 1, three presses.
  for (; d != destination; d = (d + 1) % (kPrintToDisk + 1)) Key("Ctrl-P");
}

void Session::Run(const std::string& what) {
  GoTo(kInvoicePanel);
  Side(0);
  Key("Esc");
  Key("Y");
  platform::SetPlatform(&platform_);
  int code = -1;
  try {
    code = RunVma();
  } catch (const platform::ScriptEnded&) {
    code = -1;
  }
  platform::SetPlatform(nullptr);
  const size_t left = platform_.PendingKeys();
  // Printed documents are kept in the capture of the port; they are not needed.
  for (auto& port : platform_.ports()) port.printed.clear();
  // A zero code alone is not enough: keys left over mean the program quit before it had taken the
  // whole script.
  if (code == 0 && left == 0) return;
  throw std::runtime_error(what + ": VMA " + (code == -1 ? "waited for more keys" : "ended early") + ", " +
                           std::to_string(left) + " keys left; the screen:\n" + Screen(platform_));
}

bool UseCompanySettings(std::string* problem) {
  std::ifstream in("VMA", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t at = size_t(kVmaBlockOffset);
  // The size is checked before the compare so that neither it nor the copy reads past the end. On
  // failure g_vmaBlock keeps its contents; on success its first five bytes stay the same, so a
  // later call can compare against them again.
  if (bytes.size() < at + kConfigBlockBytes || std::memcmp(bytes.data() + at, g_vmaBlock.data(), 5) != 0) {
    *problem = "the company's VMA holds no settings block of this release";
    return false;
  }
  std::memcpy(g_vmaBlock.data(), bytes.data() + at, kConfigBlockBytes);
  return true;
}

void RunSetupKeys(const std::vector<std::string>& keys) {
  platform::ScriptedPlatform p;
  for (const std::string& k : keys) {
    // A leading "=" marks text to type, without the sign itself; other entries are names of keys
    // to press, such as "Enter".
    if (k.size() > 1 && k[0] == '=') {
      p.Type(k.substr(1));
    } else {
      p.Press(k);
    }
  }
  platform::SetPlatform(&p);
  int code = -1;
  try {
    code = setup::RunSetup();
  } catch (const platform::ScriptEnded&) {
    code = -1;
  }
  platform::SetPlatform(nullptr);
  if (code != setup::kSetupDone || p.PendingKeys() != 0) {
    throw std::runtime_error("setup did not take the demo's settings (" + setup::g_setup.consoleLine + "):\n" +
                             Screen(p));
  }
}

}  // namespace vma::demo
