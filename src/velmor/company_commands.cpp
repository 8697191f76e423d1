// vma, setup, manual and new: a company directory as the user sees it. Each
// company keeps its own VMA, because the settings live inside it; setup and
// manual are taken from the company too when it has them, otherwise from
// the package.
#include "velmor/company_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "block_offset.h"
#include "settings/config_block.h"
#include "storage/company_lock.h"
#include "storage/disk.h"
#include "storage/whole_file.h"

namespace vma::velmor {

namespace fs = std::filesystem;

namespace {

// The host name of a company file found case-insensitively in the current
// directory, "" when it is not there.
std::string CompanyFile(const std::string& dosName) {
  platform::Disk disk;
  if (!disk.Exists(dosName)) return "";
  return disk.HostPath(dosName);
}

std::string CompanyVma() {
  std::string vma = CompanyFile("VMA");
  return vma.empty() ? CompanyFile("VMA.EXE") : vma;
}

std::string Here() {
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  return ec ? std::string(".") : here.string();
}

int NotACompany(const Invocation& call, const std::string& why) {
  call.err << "velmor: " << Here() << " is not a company directory: " << why << ".\n"
           << "Change to a company's directory first, or make a new company with: velmor new DIR\n";
  return kFailed;
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Replaces velmor by the program, in the current directory; only comes
// back when that failed.
int Start(const Invocation& call, const std::string& path, const std::string& name,
          const std::vector<std::string>& args = {}) {
  const std::string shown = path.find('/') == std::string::npos ? "./" + path : path;
  std::vector<char*> argv = {const_cast<char*>(name.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(shown.c_str(), argv.data());
  if (errno == ETXTBSY) {
    return Complain(call, "cannot start " + shown + " while it is being written (setup started meanwhile?); "
                          "start it again when that has ended");
  }
  return Complain(call, "cannot start " + shown + ": " + std::strerror(errno));
}

// setup and manual: the company's own copy, or the package's.
int StartCompanyTool(const Invocation& call, const std::string& tool) {
  if (!call.args.empty()) return UsageOf(call, tool);
  if (const int refused = RefuseUnlessCompany(call)) return refused;
  const std::string own = CompanyFile(tool);
  if (!own.empty() && Executable(own)) return Start(call, own, tool);
  return Start(call, call.installation.programs + "/" + tool, tool);
}

// --- new company ---

bool ReadAll(const std::string& path, std::vector<uint8_t>* bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  return close(fd) == 0;
}

// Writes a file whole (whole_file.h), with its mode less the user's file
// creation mask: a company kept private by it (umask 077) gets private files.
bool WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes, mode_t mode, std::string* why) {
  platform::WholeFileReplace file(path.string());
  const int rc = file.ReplaceWith(bytes.data(), bytes.size(), mode);
  if (rc == platform::kIoOk) return true;
  *why = path.string() + ": " + (file.error() != 0 ? std::strerror(file.error()) : "I/O result " + std::to_string(rc));
  return false;
}

struct Source {
  fs::path from;
  std::string name;  // in the company
  mode_t mode;
};

// The files a new company gets: the three programs, every template and the
// user's manual.
bool NewCompanyFiles(const Installation& installation, std::vector<Source>* files, std::string* why) {
  const fs::path programs(installation.programs);
  for (const char* program : {"VMA", "setup", "manual"}) {
    files->push_back({programs / program, program, 0755});
  }
  std::error_code ec;
  std::vector<Source> data;
  bool manual = false;
  for (const auto& entry : fs::directory_iterator(installation.data, ec)) {
    std::string name = entry.path().filename().string();
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const bool tem = upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".TEM") == 0;
    if (upper == "VMAMAN.TXT") manual = true;
    if (tem || upper == "VMAMAN.TXT") data.push_back({entry.path(), upper, 0644});
  }
  if (ec || !manual) {
    *why = "the templates and the user's manual are not in " + installation.data;
    return false;
  }
  std::sort(data.begin(), data.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
  files->insert(files->end(), data.begin(), data.end());
  return true;
}

// The new company's VMA holds the settings block as built, whatever was
// done to the package's own copy.
bool DefaultSettings(std::vector<uint8_t>* vma, std::string* why) {
  const size_t at = size_t(kVmaBlockOffset);
  if (vma->size() < at + kConfigBlockBytes ||
      !std::equal(g_vmaBlock.begin(), g_vmaBlock.begin() + 5, vma->begin() + long(at))) {
    *why = "the package's VMA is of another release than velmor (version " + std::string(kVersionText) + ")";
    return false;
  }
  std::copy(g_vmaBlock.begin(), g_vmaBlock.end(), vma->begin() + long(at));
  return true;
}

// The directory must be new, or empty.
bool Prepare(const fs::path& dir, bool* made, std::string* why) {
  std::error_code ec;
  *made = false;
  if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) {
      *why = dir.string() + " exists and is not a directory";
      return false;
    }
    if (!fs::is_empty(dir, ec)) {
      const bool company = fs::exists(dir / "VMA", ec) || fs::exists(dir / "vma", ec);
      *why = dir.string() + (company ? " already holds a company" : " is not empty: a new company needs a new or empty directory");
      return false;
    }
    return true;
  }
  if (!fs::create_directories(dir, ec)) {
    *why = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  *made = true;
  return true;
}

// A path as the user would type it to a shell.
std::string ShellWord(const std::string& text) {
  if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./+,") ==
      std::string::npos) {
    return text;
  }
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int RefuseUnlessCompany(const Invocation& call) {
  if (CompanyVma().empty()) return NotACompany(call, "it holds no VMA");
  // The package's own programs, which every new company is copied from,
  // would become a company of their own.
  std::error_code ec;
  if (fs::equivalent(".", call.installation.programs, ec)) {
    return NotACompany(call, "it holds the package's programs, from which new companies are made");
  }
  return kDone;
}

int RunVmaCommand(const Invocation& call) {
  if (!call.args.empty()) return UsageOf(call, "vma");
  if (const int refused = RefuseUnlessCompany(call)) return refused;
  const std::string vma = CompanyVma();
  if (!Executable(vma)) return Complain(call, Here() + "/" + vma + " cannot be run (is it executable?)");
  // The program's own answer when the directory is held, before the
  // system's: setup holds VMA open to write its settings, and the system
  // would refuse to start it as "Text file busy".
  {
    platform::CompanyLock probe("velmor vma");
    std::string why;
    switch (probe.Acquire(".", &why)) {
      case platform::CompanyLock::Result::Taken: break;
      case platform::CompanyLock::Result::HeldElsewhere: return Complain(call, platform::InUseLine(probe.Holder()));
      case platform::CompanyLock::Result::Failed: return Complain(call, "VMA cannot lock this directory: " + why);
    }
  }
  return Start(call, vma, "VMA");
}

// The statement's import is VMA's own work, done by the company's VMA with
// its settings, under the lock it takes.
int RunReconcileCommand(const Invocation& call) {
  const bool usage = call.args.empty() || call.args.size() > 2 || call.args[0].empty() || call.args[0][0] == '-' ||
                     (call.args.size() == 2 && call.args[1] != "--yes");
  if (usage) return UsageOf(call, "reconcile");
  if (const int refused = RefuseUnlessCompany(call)) return refused;
  const std::string vma = CompanyVma();
  if (!Executable(vma)) return Complain(call, Here() + "/" + vma + " cannot be run (is it executable?)");
  std::vector<std::string> args = {"--reconcile"};
  args.insert(args.end(), call.args.begin(), call.args.end());
  return Start(call, vma, "VMA", args);
}

int RunSetupCommand(const Invocation& call) { return StartCompanyTool(call, "setup"); }

int RunManualCommand(const Invocation& call) { return StartCompanyTool(call, "manual"); }

int RunNewCommand(const Invocation& call) {
  if (call.args.size() != 1 || call.args[0].empty() || call.args[0][0] == '-') return UsageOf(call, "new");
  const fs::path dir(call.args[0]);
  std::string why;
  std::vector<Source> files;
  if (!NewCompanyFiles(call.installation, &files, &why)) return Complain(call, why);
  bool made = false;
  if (!Prepare(dir, &made, &why)) return Complain(call, why);
  std::vector<fs::path> written;
  bool ok = true;
  int templates = 0;
  for (const Source& file : files) {
    std::vector<uint8_t> bytes;
    if (!ReadAll(file.from.string(), &bytes)) {
      why = "cannot read " + file.from.string() + ": " + std::strerror(errno);
      ok = false;
    } else if (file.name == "VMA" && !DefaultSettings(&bytes, &why)) {
      ok = false;
    } else if (!WriteAll(dir / file.name, bytes, file.mode, &why)) {
      ok = false;
    }
    if (!ok) break;
    written.push_back(dir / file.name);
    if (file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".TEM") == 0) ++templates;
  }
  if (!ok) {
    // Nothing half made is left behind.
    std::error_code ec;
    for (const fs::path& path : written) fs::remove(path, ec);
    if (made) fs::remove(dir, ec);
    return Complain(call, why);
  }
  call.out << "New company in " << dir.string() << ": VMA, setup, manual, " << templates
           << " templates and the user's manual VMAMAN.TXT.\n"
           << "Run setup first, for the owner's name and address, the rates and an access code:\n"
           << "    cd " << ShellWord(dir.string()) << " && velmor setup\n"
           << "then start the accounting program there with: velmor vma\n";
  return kDone;
}

}  // namespace vma::velmor
