// demogen: builds the demo company, a year of a store's work typed into
// VMA, in a directory that holds the company's VMA and the templates; and
// prints the reports that the export is checked against.
//
//   demogen build [--if-new] DIR [--end YYYY-MM-DD] [--months N]
//   demogen reports DIR --date YYYY-MM-DD --quarter Q OUTDIR
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "block_offset.h"
#include "demo/calendar.h"
#include "demo/catalog.h"
#include "demo/demo_company.h"
#include "demo/session.h"
#include "settings/config_block.h"
#include "storage/disk.h"

namespace {

using vma::demo::Day;

// Ctrl-C, a closed terminal or a kill end the build between two sessions,
// so that the directory in memory is not left behind.
volatile sig_atomic_t g_stopped = 0;
void Stop(int) { g_stopped = 1; }

int Usage() {
  std::cerr << "usage: demogen build [--if-new] DIR [--end YYYY-MM-DD] [--months N]\n"
               "       demogen reports DIR --date YYYY-MM-DD --quarter Q OUTDIR\n";
  return 2;
}

// A day of the years the program's two-digit file names tell apart (and
// one before it, where the demo begins).
bool ParseDay(const std::string& text, Day* day) {
  return vma::exporting::ParseIsoDate(text, day) && day->year >= 1981 && day->year <= 2069;
}

Day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Day{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// The demo's owner, rates and archive directory, typed into setup, unless
// the company's settings were changed already (carried over from an
// earlier demo VMA, say).
void SetUpOwner() {
  std::string problem;
  if (!vma::demo::UseCompanySettings(&problem)) throw std::runtime_error(problem);
  const vma::ConfigBlock block = vma::ConfigBlock::Unpack(vma::g_vmaBlock.data());
  if (block.ownerName1.Str() != "Your Company Name") return;
  const vma::demo::Owner& o = vma::demo::DemoOwner();
  std::vector<std::string> keys = {"O"};
  for (const std::string* line : {&o.name1, &o.name2, &o.street, &o.city, &o.phone}) {
    keys.insert(keys.end(), {"Ctrl-Y", "=" + *line, line == &o.phone ? "F3" : "Enter"});
  }
  keys.push_back("I");
  for (const std::string* rate : {&o.interest30, &o.interest60, &o.interest90, &o.salesTax}) {
    keys.insert(keys.end(), {"Ctrl-Y", "=" + *rate, rate == &o.salesTax ? "F3" : "Enter"});
  }
  keys.insert(keys.end(), {"A", "Ctrl-Y", "=" + o.archivePath, "Enter", "Q"});
  vma::demo::RunSetupKeys(keys);
  if (!vma::demo::UseCompanySettings(&problem)) throw std::runtime_error(problem);
}

namespace fs = std::filesystem;

// The program syncs every file it writes, which a year of work turns into
// many thousands of waits for the disk. The year is typed in a directory
// in memory when the machine has one, and copied to the company's
// directory afterwards.
// A small one (the 64 MB of a container, say) is not used: the company
// with its archive copies takes some tens of megabytes.
std::string ScratchDirectory() {
  struct statvfs fs {};
  if (access("/dev/shm", W_OK) != 0 || statvfs("/dev/shm", &fs) != 0) return "";
  if (uint64_t(fs.f_bavail) * fs.f_frsize < (uint64_t(512) << 20)) return "";
  char name[] = "/dev/shm/velmor-demo.XXXXXX";
  return mkdtemp(name) != nullptr ? name : "";
}

// Everything but the lock and temporaries (dot files); setup and manual,
// which the build does not run, stay where they are. A file with several
// names (the backups give each unchanged file one name a day) keeps them:
// its first name is copied, the others are linked to that copy.
void CopyTree(const fs::path& from, const fs::path& to, bool programs) {
  std::map<std::pair<dev_t, ino_t>, fs::path> copied;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    const bool skipped = name.empty() || name[0] == '.' ||
                         (!programs && it.depth() == 0 && (name == "setup" || name == "manual"));
    if (skipped || it->is_directory()) {
      if (skipped) it.disable_recursion_pending();
      if (!skipped) fs::create_directories(to / fs::relative(it->path(), from));
      continue;
    }
    const fs::path target = to / fs::relative(it->path(), from);
    struct stat st {};
    if (stat(it->path().c_str(), &st) == 0 && st.st_nlink > 1) {
      const auto [first, isNew] = copied.emplace(std::make_pair(st.st_dev, st.st_ino), target);
      if (!isNew) {
        fs::remove(target);
        fs::create_hard_link(first->second, target);
        continue;
      }
    }
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
  }
}

// --if-new: a directory that holds a company already is left as it is.
int Build(std::vector<std::string> args) {
  const bool ifNew = !args.empty() && args[0] == "--if-new";
  if (ifNew) args.erase(args.begin());
  if (args.empty()) return Usage();
  Day end = Today();
  int months = 12;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--end" && i + 1 < args.size() && ParseDay(args[i + 1], &end)) {
      ++i;
    } else if (args[i] == "--months" && i + 1 < args.size() && args[i + 1].size() <= 2 &&
               args[i + 1].find_first_not_of("0123456789") == std::string::npos && std::stoi(args[i + 1]) >= 2) {
      months = std::stoi(args[++i]);
    } else {
      return Usage();
    }
  }
  if (chdir(args[0].c_str()) != 0) {
    std::cerr << "demogen: no directory " << args[0] << "\n";
    return 1;
  }
  vma::platform::Disk disk;
  if (!disk.Exists("VMA") || !disk.Exists("INVOICE.TEM")) {
    std::cerr << "demogen: " << args[0] << " needs the company's VMA and the templates\n";
    return 1;
  }
  std::string found;
  if (!vma::demo::HoldsNoCompany(&found)) {
    if (ifNew) return 0;
    std::cerr << "demogen: " << args[0] << " holds a company already (" << found << ")\n";
    return 1;
  }
  std::cout << "demogen: making the demo company in " << args[0] << ", " << months << " months of work up to "
            << end.Iso() << "\n";
  const fs::path company = fs::current_path();
  const std::string scratch = ScratchDirectory();
  if (!scratch.empty()) {
    CopyTree(company, scratch, false);
    fs::current_path(scratch);
  }
  try {
    SetUpOwner();
    vma::demo::BuildDemoCompany(end, months, std::cout, [] { return g_stopped != 0; });
  } catch (const std::exception& e) {
    fs::current_path(company);
    if (scratch.empty()) throw;
    // When the sessions are traced, the company as the failing one left it
    // is kept to be looked at. Otherwise it goes, and a scratch directory
    // that does not go away whole must not hide what stopped the build.
    if (std::getenv("DEMOGEN_TRACE") == nullptr) {
      std::error_code ignored;
      fs::remove_all(scratch, ignored);
      throw;
    }
    throw std::runtime_error(std::string(e.what()) + "\n(the company as it stands is in " + scratch + ")");
  }
  if (!scratch.empty()) {
    fs::current_path(company);
    CopyTree(scratch, company, true);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (ec) std::cerr << "demogen: " << scratch << " is left behind: " << ec.message() << "\n";
  }
  std::cout << "demogen: the demo company is ready, " << end.Iso() << "\n";
  return 0;
}

int Reports(const std::vector<std::string>& args) {
  if (args.size() != 6 || args[1] != "--date" || args[3] != "--quarter") return Usage();
  Day day;
  if (!ParseDay(args[2], &day) || args[4].size() != 1 || args[4][0] < '0' || args[4][0] > '4') {
    return Usage();
  }
  const std::string out = std::filesystem::absolute(args[5]).string();
  if (chdir(args[0].c_str()) != 0) {
    std::cerr << "demogen: no directory " << args[0] << "\n";
    return 1;
  }
  std::string problem;
  if (!vma::demo::UseCompanySettings(&problem)) {
    std::cerr << "demogen: " << problem << "\n";
    return 1;
  }
  vma::demo::PrintCheckReports(day, args[4][0] - '0', out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction stop {};
  stop.sa_handler = Stop;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &stop, nullptr);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "build") return Build(args);
    if (command == "reports") return Reports(args);
  } catch (const std::exception& e) {
    std::cerr << "demogen: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
