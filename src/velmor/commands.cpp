// The table of subcommands, the help texts and the dispatch.
#include "velmor/commands.h"

#include <algorithm>
#include <ostream>

#include "backup/shown_text.h"
#include "velmor/backup_commands.h"
#include "velmor/company_commands.h"
#include "velmor/export_command.h"

namespace vma::velmor {

namespace {

// Dispatches a command line through one constant table, which also supplies the command list and
// the usage texts. RunVelmor looks up the first word, passes the remaining words on in an
// Invocation and returns the exit code of the function found. RunHelp is declared ahead of the
// table because the table holds its address while its body searches that same table.
int RunHelp(const Invocation& call);

// The order here is the order of the printed list. A line break in the arguments separates
// alternative forms, which Forms takes apart again.
const std::vector<Command> kCommands = {
    {"vma", "", "start this company's accounting program", RunVmaCommand},
    {"setup", "", "start setup: this company's owner, rates and options", RunSetupCommand},
    {"manual", "", "show or print this company's user's manual", RunManualCommand},
    {"new", "DIR", "make a new company in the directory DIR", RunNewCommand},
    {"export",
     "journal [--year Y | --from D --to D] [--journals-only] [FILE]\n"
     "csv [--year Y | --from D --to D] [--raw-text] DIR",
     "the books for hledger/ledger, or the files as CSV", RunExportCommand},
    {"reconcile", "FILE [--yes]", "import a bank statement into the check register (asks before writing)",
     RunReconcileCommand},
    {"backups", "[--keep DAYS]", "list the daily backups, or keep DAYS days of them", RunBackupsCommand},
    {"restore", "NAME [--with-ports]", "put a backup back (today's files are saved first)", RunRestoreCommand},
    {"help", "[COMMAND]", "this list, or the usage of one command", RunHelp},
};

// The match is exact and case-sensitive; the pointer given back points into the constant table, so
// callers may keep it.
const Command* Find(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// The forms of a command's arguments, one a line in its table entry.
std::vector<std::string> Forms(const Command& c) {
  std::vector<std::string> forms;
  std::string rest = c.arguments;
  for (size_t cut; (cut = rest.find('\n')) != std::string::npos; rest.erase(0, cut + 1)) {
    forms.push_back(rest.substr(0, cut));
  }
  // The text after the last line break is added even when empty, so a command without arguments
  // yields one empty form and forms.back() in ListCommands is valid.
  forms.push_back(rest);
  return forms;
}

// "velmor export journal ...", and under it each other form.
std::string Usage(const Command& c) {
  std::string lines;
  for (const std::string& form : Forms(c)) {
    // Seven spaces match the width of "usage: ", so further forms line up under the first.
    if (!lines.empty()) lines += "\n       ";
    lines += std::string("velmor ") + c.name + (form.empty() ? "" : " " + form);
  }
  return lines;
}

void ListCommands(std::ostream& out) {
  out << "usage: velmor COMMAND [ARGUMENTS]\n\n"
         "Velmor Accounting for a company directory: its data files, its own VMA\n"
         "(which holds the company's settings), setup, manual and templates.\n\n"
         "Commands:\n";
  for (const Command& c : kCommands) {
    const std::vector<std::string> forms = Forms(c);
    for (size_t f = 0; f + 1 < forms.size(); ++f) out << "  " << c.name << " " << forms[f] << "\n";
    std::string head = std::string(c.name) + " " + forms.back();
    // A long usage gets its summary on a line of its own.
    if (head.size() >= 24) head += "\n" + std::string(26, ' ');
    // Pads short heads to 24 so that summaries start in column 27: "backups [--keep DAYS]" is 21
    // long and gets three spaces. "restore NAME [--with-ports]" is 27, already has its line break
    // and 26 spaces, and is left unchanged here.
    head.resize(std::max<size_t>(head.size(), 24), ' ');
    out << "  " << head << c.summary << "\n";
  }
  out << "\nvma, setup, manual and reconcile work in the current directory, which must be a company.\n"
         "See velmor(1) for more.\n";
}

int RunHelp(const Invocation& call) {
  if (call.args.empty()) {
    ListCommands(call.out);
    return kDone;
  }
  if (call.args.size() > 1) return UsageOf(call, "help");
  const Command* c = Find(call.args[0]);
  if (c == nullptr) {
    return Complain(call, "no command " + backup::Escaped(call.args[0]) + " (velmor help lists them)", kUsage);
  }
  call.out << "usage: " << Usage(*c) << "\n" << c->summary << "\n";
  return kDone;
}

}  // namespace

const std::vector<Command>& Commands() { return kCommands; }

int Complain(const Invocation& call, const std::string& text, int code) {
  call.err << "velmor: " << text << "\n";
  return code;
}

int UsageOf(const Invocation& call, const std::string& name) {
  const Command* c = Find(name);
  call.err << "usage: " << (c != nullptr ? Usage(*c) : "velmor " + name) << "\n";
  return kUsage;
}

int RunVelmor(const Installation& installation, const std::vector<std::string>& words, std::ostream& out,
              std::ostream& err) {
  Invocation call{installation, {}, out, err};
  if (words.empty()) {
    // A bare velmor counts as a usage error, so the list goes to err with kUsage; when asked for
    // by --help it goes to out with kDone.
    ListCommands(err);
    return kUsage;
  }
  const std::string& name = words[0];
  if (name == "--help" || name == "-h") {
    ListCommands(out);
    return kDone;
  }
  const Command* c = Find(name);
  if (c == nullptr) return Complain(call, "no command " + backup::Escaped(name) + " (velmor help lists them)", kUsage);
  call.args.assign(words.begin() + 1, words.end());
  // Help reads nothing but the table, so it still runs when the installation is incomplete; other
  // commands stop here with kFailed.
  if (!installation.Found() && c->run != RunHelp) {
    return Complain(call, "the package is not installed whole: " + installation.problem);
  }
  return c->run(call);
}

}  // namespace vma::velmor
