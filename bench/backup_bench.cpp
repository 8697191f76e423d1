// The day's backup walked through days on a company, each backup timed.
//
//   backup_bench DIR FIRST DAYS
//
// DIR is a company (company_gen's, after one start of VMA). For each of DAYS
// days from FIRST (YYYY-MM-DD): the day's backup as VMA makes it at its
// first start, timed, a second start's check timed, and then a day's work on
// the files, so that the next backup finds what a real day changes: both
// journals of the day (30 records a side, copied from a generated day), the
// year's totals, 30 customers, 30 suppliers and 30 items changed, a check
// added. VMA.ENV is left alone (VMA writes it itself). One line a day.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "accounts/account_record.h"
#include "backup/company_files.h"
#include "backup/daily_backup.h"
#include "inventory/inventory_file.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "machine/clock.h"
#include "records/bytes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using vma::platform::DateTime;

constexpr int kChangedPerDay = 30;
constexpr int kDueOffset = 336;   // the account's current amount due
constexpr int kStockOffset = 18;  // the item's stock level

vma::platform::Disk g_disk;

Bytes Read(const std::string& name) {
  Bytes bytes;
  if (g_disk.ReadWholeFile(name, &bytes) != vma::platform::kIoOk) {
    std::fprintf(stderr, "backup_bench: cannot read %s\n", name.c_str());
    std::exit(1);
  }
  return bytes;
}

void Write(const std::string& name, const Bytes& bytes) {
  if (g_disk.WriteWholeFile(name, bytes) != vma::platform::kIoOk) {
    std::fprintf(stderr, "backup_bench: cannot write %s\n", name.c_str());
    std::exit(1);
  }
}

DateTime Day(int year, int month, int day) {
  DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 8;
  return t;
}

DateTime Next(const DateTime& t) {
  if (vma::platform::ValidDate(t.year, t.month, t.day + 1)) return Day(t.year, t.month, t.day + 1);
  if (t.month < 12) return Day(t.year, t.month + 1, 1);
  return Day(t.year + 1, 1, 1);
}

// Records r, r + step, ... of a file of fixed-size records, changed in place.
template <typename Change>
void ChangeRecords(const std::string& name, int recordBytes, int serial, Change change) {
  Bytes bytes = Read(name);
  const int records = int(bytes.size()) / recordBytes;
  for (int k = 0; k < kChangedPerDay && records > 1; ++k) {
    const int r = 1 + (serial * 7 + k * 13) % (records - 1);
    change(bytes.data() + size_t(r) * size_t(recordBytes), serial + k);
  }
  Write(name, bytes);
}

void DaysWork(const DateTime& t, int serial, const std::vector<Bytes>& journals) {
  for (int side = 0; side <= 1; ++side) {
    Write(vma::DailyJournalBaseName(side, t.month, t.day, t.year) + ".VMA", journals[size_t(side)]);
    const std::string totals = vma::TotalsBaseName(side, t.year) + ".VMA";
    Bytes cells(vma::kTotalsRecordBytes, 0);
    if (g_disk.Exists(totals)) cells = Read(totals);
    const size_t cell = size_t((t.month - 1) * 210 + 6 * 30 + 6);
    vma::Real48::Of(vma::Real48::FromBytes(&cells[cell]).ToDouble() + 100.0 + serial).ToBytes(&cells[cell]);
    Write(totals, cells);
    ChangeRecords(side == 0 ? "CUSTOMER.VMA" : "SUPPLIER.VMA", vma::kAccountRecordBytes, serial,
                  [](uint8_t* record, int n) { vma::Real48::Of(12.5 * n).ToBytes(record + kDueOffset); });
  }
  ChangeRecords(vma::kInventoryFile, vma::kItemBytes, serial,
                [](uint8_t* record, int n) { vma::PutU16(record + kStockOffset, uint16_t(n % 500)); });
  Bytes checks = Read(vma::kCheckFileName);
  if (checks.size() >= size_t(vma::kCheckRecordBytes)) {
    checks.insert(checks.end(), checks.end() - vma::kCheckRecordBytes, checks.end());
  }
  Write(vma::kCheckFileName, checks);
}

// The bytes the files below a folder take on the disk, each file once
// however many names it has.
long DiskBytes(const std::string& dir) {
  std::set<std::pair<dev_t, ino_t>> seen;
  long bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) continue;
    bytes += long(st.st_blocks) * 512;
  }
  return bytes;
}

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int year = 0, month = 0, day = 0;
  if (argc != 4 || std::sscanf(argv[2], "%d-%d-%d", &year, &month, &day) != 3 ||
      !vma::platform::ValidDate(year, month, day) || std::atoi(argv[3]) < 1) {
    std::fprintf(stderr, "usage: backup_bench DIR FIRST(YYYY-MM-DD) DAYS\n");
    return 2;
  }
  const int days = std::atoi(argv[3]);
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "backup_bench: no directory %s\n", argv[1]);
    return 2;
  }
  std::vector<Bytes> journals;
  for (const char* pattern : {"RC*.VMA", "PY*.VMA"}) {
    const auto found = g_disk.Search(pattern);
    if (found.empty()) {
      std::fprintf(stderr, "backup_bench: no journal %s to copy a day's work from\n", pattern);
      return 2;
    }
    journals.push_back(Read(found.front()));
  }

  std::printf("%-10s %9s %9s %7s %10s %10s %11s %11s\n", "day", "backup_ms", "again_ms", "files", "holds_KB",
              "wrote_KB", "BACKUP_KB", "growth_KB");
  long before = 0;
  DateTime t = Day(year, month, day);
  for (int d = 1; d <= days; ++d, t = Next(t)) {
    const auto start = std::chrono::steady_clock::now();
    const vma::backup::DailyResult r = vma::backup::DailyBackup(g_disk, t);
    const double ms = Millis(std::chrono::steady_clock::now() - start);
    const auto againStart = std::chrono::steady_clock::now();
    const vma::backup::DailyResult again = vma::backup::DailyBackup(g_disk, t);
    const double againMs = Millis(std::chrono::steady_clock::now() - againStart);
    if (r.status != vma::backup::DailyStatus::Made || again.status != vma::backup::DailyStatus::AlreadyMade) {
      std::fprintf(stderr, "backup_bench: the backup of %s was not made (I/O result %d at %s)\n",
                   vma::backup::DayName(t).c_str(), r.backup.io, r.backup.file.c_str());
      return 1;
    }
    const long now = DiskBytes("BACKUP");
    std::printf("%-10s %9.1f %9.2f %7zu %10.0f %10.0f %11.0f %11.0f\n", vma::backup::DayName(t).c_str(), ms, againMs,
                vma::backup::CompanyFiles(g_disk).size(), double(r.backup.totalBytes) / 1024,
                double(r.backup.newBytes) / 1024, double(now) / 1024, double(now - before) / 1024);
    std::fflush(stdout);
    before = now;
    DaysWork(t, d, journals);
  }
  return 0;
}
