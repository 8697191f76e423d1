// The statement's import from the shell: the company opened as VMA opens it
// (the lock, the recovery of the files, the day's backup, the register
// loaded), the result printed, and the postings of the register's window.
#include "app/reconcile_shell.h"

#include <iostream>

#include "app/program.h"
#include "backup/daily_backup.h"
#include "ledger/check_register.h"
#include "machine/clock.h"
#include "machine/cp437.h"
#include "platform/scripted_backend.h"
#include "reconcile/statement_import.h"
#include "state/status_line.h"
#include "storage/company_lock.h"
#include "storage/posting.h"
#include "tui/format.h"

namespace vma {

namespace {

// A disk that fails is told and never tried again: there is no one to ask.
class ShellDialog : public PostingDialog {
 public:
  explicit ShellDialog(std::ostream& err) : err_(err) {}
  bool RetryBegin() override {
    err_ << "velmor: an earlier change of the files could not be finished; nothing was written\n";
    return false;
  }
  bool RetryCommit() override {
    err_ << "velmor: the change could not be logged; nothing was written\n";
    return false;
  }
  void DiskFull() override { err_ << "velmor: the disk is full; nothing was written\n"; }
  // Here the change does stand, unlike in the other cases: it is in the intent log, and
  // RecoverCompanyFiles finishes it at the next start, whether of VMA or of this command.
  bool RetryFinish() override {
    err_ << "velmor: the change is logged but not yet in every file; VMA's next start finishes it\n";
    return false;
  }
  bool RetryCall(int io) override {
    err_ << "velmor: disk error " << io << "\n";
    return false;
  }

 private:
  std::ostream& err_;
};

// Code page 437 as the terminal shows it.
std::string Utf8(const std::string& cp437) {
  std::string text;
  // The cast keeps codes from 128 up from turning negative where char is signed.
  for (char c : cp437) platform::AppendUtf8(text, c == ' ' ? U' ' : platform::Cp437ToUnicode(uint8_t(c)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Only the first character counts, so "yes" agrees and " y" does not. An empty line or the end of
// the input is a no, so a run with no input writes nothing unless --yes is given.
bool Ask(std::istream& in, std::ostream& out, const std::string& question, bool yes) {
  out << question << " [y/N] ";
  if (yes) {
    out << "y\n";
    return true;
  }
  // The question ends without a newline and could stay in the buffer while the program waits for
  // the answer.
  out.flush();
  std::string answer;
  if (!std::getline(in, answer)) {
    out << "\n";
    return false;
  }
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void Show(const reconcile::StatementImport& import, std::ostream& out) {
  out << "  " << reconcile::kResultHeading << "\n";
  for (const reconcile::ResultRow& row : reconcile::ResultRows(import)) out << "  " << Utf8(row.text) << "\n";
  out << reconcile::Summary(import) << "\n" << Utf8(reconcile::BalanceLine(import)) << "\n";
}

// The line must be a valid index into the statement's lines; it is not checked here. Cents turn
// into a decimal amount only for display: -1250 is formatted from -12.5.
std::string BankLineText(const reconcile::StatementImport& import, int line) {
  const bank::StatementLine& l = import.statement.lines[size_t(line)];
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", l.date.year, l.date.month, l.date.day);
  return std::string(date) + " " + FormatMoneyGrouped(double(l.cents) / 100, 0) + " " +
         Utf8(reconcile::RegisterText(l.text));
}

// The postings the user says yes to; false when one did not stand.
bool Apply(reconcile::StatementImport& import, std::istream& in, std::ostream& out, bool yes) {
  // A no skips the marking and goes on to the bank lines; only a marking that was agreed to and
  // failed returns false. The question also comes when there are no new matches but markedBefore
  // has entries, and its count is then 0, since it covers the matches alone.
  const size_t marks = import.result.matches.size();
  if (marks + import.result.markedBefore.size() > 0 &&
      Ask(in, out, "Mark " + std::to_string(marks) + (marks == 1 ? " entry" : " entries") + " reconciled?", yes) &&
      !reconcile::MarkMatches(&import)) {
    return false;
  }
  // A copy, because EnterBankLine is handed the import itself and could change the list while the
  // loop walks it.
  const std::vector<int> lines = import.result.newLines;
  for (int line : lines) {
    const bool deposit = import.statement.lines[size_t(line)].cents > 0;
    const std::string question =
        "Enter " + BankLineText(import, line) + " as a " + (deposit ? "deposit" : "debit") + "?";
    // A no leaves out this line only. A failed entry ends the loop, and the lines after it are not
    // asked about.
    if (Ask(in, out, question, yes) && !reconcile::EnterBankLine(&import, line)) return false;
  }
  return true;
}

int Reconcile(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err, bool yes) {
  // The backup comes before the register is loaded and before the first posting.
  backup::TakeDailyBackup();
  UpdateToday();
  LoadCheckRegister();
  if (g_checks.unreadable) {
    err << "velmor: " << kCheckFileName << " cannot be read; nothing was written\n";
    return 1;
  }
  reconcile::StatementImport import;
  // The reader returns the reason for a refusal, and an empty text means the statement was read.
  if (const std::string why = reconcile::ReadStatementFile(file, &import); !why.empty()) {
    err << "velmor: " << file << ": " << Utf8(why) << "; nothing was written\n";
    return 1;
  }
  out << file << "\n";
  Show(import, out);
  const bool stands = Apply(import, in, out, yes);
  // Shown a second time, after the postings and also when one failed, so that the balance can be
  // compared with the one Show printed.
  out << Utf8(reconcile::BalanceLine(import)) << "\n";
  if (!stands) {
    err << "velmor: the register could not be written\n";
    return 1;
  }
  // Answering no to every question also ends here, with 0.
  return 0;
}

}  // namespace

int RunReconcileCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                        std::ostream& err) {
  std::string file;
  bool yes = false;
  for (const std::string& a : args) {
    if (a == "--yes" || a == "-y") {
      yes = true;
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      // A second file name, an unknown option or an empty argument clears the name and so leads to
      // the usage line. The loop must stop here: with three names, the third would otherwise be
      // taken as the file.
      file.clear();
      break;
    }
  }
  if (file.empty()) {
    err << "usage: velmor reconcile FILE [--yes]\n";
    return 2;
  }
  ResetProgramState();
  ShellDialog dialog(err);
  // Set after ResetProgramState, which puts the program's globals back to their state before
  // start-up.
  SetPostingDialog(&dialog);
  platform::CompanyLock lock("velmor reconcile");
  std::string why;
  // The lock is taken before the recovery, because that can already write to the company's files.
  switch (lock.Acquire(".", &why)) {
    case platform::CompanyLock::Result::Taken: break;
    case platform::CompanyLock::Result::HeldElsewhere:
      err << "velmor: " << platform::InUseLine(lock.Holder()) << "; reconcile when it has ended\n";
      return 1;
    case platform::CompanyLock::Result::Failed:
      err << "velmor: cannot lock this directory, so nothing is imported: " << why << "\n";
      return 1;
  }
  // Stays 1 unless Reconcile returns, so a failed recovery, a cut restore and a ScriptEnded all
  // exit with 1.
  int code = 1;
  if (!RecoverCompanyFiles()) {
    err << "velmor: " << g_vmaConsoleLine << "\n";
  } else if (backup::CutRestoreStopsStart()) {
    err << "velmor: " << backup::CutRestoreLine() << "\n";
  } else {
    try {
      code = Reconcile(file, in, out, err, yes);
    } catch (const platform::ScriptEnded&) {
      // A question on the screen, which no one can answer here.
      err << "velmor: the register could not be written (the disk failed)\n";
      platform::P().disk().Abandon();
    }
  }
  platform::P().disk().Finish();
  SetPostingDialog(nullptr);
  return code;
}

int RunReconcileOnShell(const std::vector<std::string>& args) {
  platform::ScriptedPlatform shell;
  const platform::DateTime now = platform::OffsetClock{}.At(platform::SystemMicros());
  // The scripted platform is given the machine's time once, before the command asks it for the
  // day.
  shell.SetClock(now.year, now.month, now.day, now.hour, now.minute, now.second);
  platform::SetPlatform(&shell);
  const int code = RunReconcileCommand(args, std::cin, std::cout, std::cerr);
  // The platform is a local of this function, so the pointer to it is withdrawn before it goes out
  // of scope.
  platform::SetPlatform(nullptr);
  return code;
}

}  // namespace vma
