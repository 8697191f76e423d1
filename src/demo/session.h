// One working session of the demo company: VMA started on the scripted
// backend in the company directory at a given date and time, the keys a
// user would type, and the quit. Every record the demo holds is made this
// way, through the program's own screens and postings.
#pragma once

#include <cstdint>
#include <string>

#include "export/company_data.h"
#include "platform/scripted_backend.h"

namespace vma::demo {

using Day = exporting::Date;

// The scripted backend; with DEMOGEN_TRACE set to a file name, every screen
// the program waits on in a session is written there with the key that
// answered it (the file keeps the last session).
class TracedPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override;
};

class Session {
 public:
  // The program's clock at that day and hour; the first key passes the
  // banner.
  Session(const Day& day, int hour);

  void Key(const std::string& name);
  void Type(const std::string& text);
  // A field typed afresh: its old text cleared, the new typed, then the key
  // that leaves it (Enter unless given).
  void Field(const std::string& text, const std::string& leave = "Enter");

  // The main screen's panels: the keys that make one the active panel.
  void GoTo(int panel);
  // Receivables (0) or payables (1), with F2 when it must change.
  void Side(int side);
  // Ctrl-P until the print destination is `destination` (0-3 LPT1-LPT4, 4
  // Disk), stepped from the one VMA.ENV keeps.
  void PrintTo(int destination);
  // The machine's printer ports, as LPT.CFG of the company directory names
  // them, in place of the captured ones.
  void UseHostPorts() { platform_.UseHostPorts(); }
  // The clock moves on by this much before the next key is typed: a job
  // that a port makes the program wait for (a PDF drawn, a spooler) uses
  // it up, so that the key answers what comes after the job.
  void Pause(int milliseconds) { platform_.Wait(milliseconds); }
  int side() const { return side_; }

  // Runs VMA through every key typed, then back to the invoice panel on the
  // receivables side and out with Esc and Y (the program saves its state).
  // Throws std::runtime_error with the screen when the program did not end
  // there, or ended with keys left over.
  void Run(const std::string& what);

 private:
  TracedPlatform platform_;
  int panel_;
  int side_ = 0;
};

// The 310-byte settings block used by the sessions: that of the company's
// own VMA, so that the program in the generator runs with the company's
// rates and owner. False when the company's VMA holds no block of this
// release.
bool UseCompanySettings(std::string* problem);

// Runs setup on the company's VMA with the keys given (a setup session).
void RunSetupKeys(const std::vector<std::string>& keys);

}  // namespace vma::demo
