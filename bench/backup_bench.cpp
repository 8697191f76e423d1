// The day's backup on a full-size company, timed day after day.
//
//   backup_bench DIR VMA DATA [--days N]
//
// Makes a company in DIR (which must be empty) with the program's own record
// writers: 260 customers and 260 suppliers, 260 items, 250 checks, the group
// tables, a year of daily journals of 30 records a side before the first day
// (so last December's files are a past year's), their totals, the templates
// of DATA and a copy of the VMA executable. Then for each of N days (15 by
// default) from 1 December 2026: the day's backup as VMA makes it at its
// first start, timed, and the day's work after it (both journals of the day,
// totals, accounts, items, a check and VMA.ENV written), so that every backup
// but the first finds what a real day changes. A second start of the day is
// timed too. One line a day, then the totals.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "accounts/account_record.h"
#include "backup/daily_backup.h"
#include "inventory/inventory_file.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "platform/clock.h"
#include "records/bytes.h"

namespace {

namespace fs = std::filesystem;
using vma::Real48;
using Bytes = std::vector<uint8_t>;

constexpr int kAccounts = 260, kItems = 260, kChecks = 250, kPerDay = 30;

void Write(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "backup_bench: cannot write %s\n", name.c_str());
    std::exit(1);
  }
}

Real48 Dollars(long cents) { return Real48::Of(double(cents) / 100.0); }

// The accounts of a side with a day's purchases in their months.
Bytes Accounts(int side, int day) {
  Bytes bytes(size_t(kAccounts + 1) * vma::kAccountRecordBytes);
  vma::AccountRecord::Blank().Pack(bytes.data());
  for (int i = 1; i <= kAccounts; ++i) {
    vma::AccountRecord r = vma::AccountRecord::Blank();
    char name[40];
    std::snprintf(name, sizeof name, "%s %04d", side == 0 ? "CUSTOMER" : "SUPPLIER", i);
    r.name1.Set(name);
    r.street1.Set(std::to_string(10 + i) + " Main Street");
    r.city1.Set("Springfield, IL 62701");
    r.number = uint16_t(i);
    r.group = uint8_t(1 + i % 10);
    r.due = Dollars(long(i) * 1234 % 90000 + (i % 9 == day % 9 ? day * 100 : 0));
    r.months[11] = Dollars(long(i) * 77 + day);
    r.Pack(bytes.data() + size_t(i) * vma::kAccountRecordBytes);
  }
  return bytes;
}

Bytes KeyInOrder(int count) {
  Bytes bytes(size_t(count + 1) * 2);
  for (int i = 0; i <= count; ++i) vma::PutU16(&bytes[size_t(i) * 2], uint16_t(i));
  return bytes;
}

Bytes Inventory(int day) {
  Bytes bytes(size_t(kItems + 1) * vma::kItemBytes, 0);
  for (int i = 1; i <= kItems; ++i) {
    vma::InventoryItem item = vma::InventoryItem::Blank();
    char id[16];
    std::snprintf(id, sizeof id, "IT%06d", i);
    item.idCode.Set(id);
    item.description.Set("Part number " + std::to_string(i));
    item.prices = {Dollars(100 + i), Dollars(130 + i), Dollars(160 + i)};
    item.stockLevel = uint16_t(500 - (i * day) % 400);
    item.Pack(bytes.data() + size_t(i) * vma::kItemBytes);
  }
  return bytes;
}

Bytes Checks(int count) {
  Bytes bytes(size_t(count) * vma::kCheckRecordBytes);
  long balance = 5000000;
  for (int i = 0; i < count; ++i) {
    vma::CheckEntry e = vma::CheckEntry::Blank();
    const long cents = 1000 + long(i) * 997 % 200000;
    balance -= cents;
    e.SetText(std::to_string(1000 + i) + " 11-" + std::to_string(10 + i % 18) + " 00001 Supplier payment");
    e.amount = Dollars(-cents);
    e.balance = Dollars(balance);
    e.sign = -1;
    e.Pack(bytes.data() + size_t(i) * vma::kCheckRecordBytes);
  }
  return bytes;
}

Bytes Groups() {
  Bytes bytes(vma::kGroupFileBytes);
  for (int g = 0; g < vma::kGroupCount; ++g) {
    vma::GroupEntry e;
    e.name.Set(g >= 1 && g <= 10 ? "Group " + std::to_string(g) + "        " : std::string(15, ' '));
    e.Pack(bytes.data() + size_t(g) * vma::kGroupRecordBytes);
  }
  return bytes;
}

// A day's journal of one side: 30 invoices and payments.
Bytes Journal(int side, int serial) {
  Bytes bytes(size_t(kPerDay) * vma::kJournalRecordBytes);
  for (int k = 0; k < kPerDay; ++k) {
    vma::JournalRecord r;
    const long cents = 500 + long(serial * kPerDay + k) * 7919 % 80000;
    r.transaction.Set(std::to_string(10000 + serial * kPerDay + k));
    r.SetCheckNumber("    ");
    r.salesCode.Set(side == 0 ? "S01 " : "PUR ");
    r.method = int16_t(side == 0 ? 1 + k % 10 : 2);
    r.accountNumber = uint16_t(1 + (serial + k) % kAccounts);
    r.amounts[vma::kAmountRetail] = Dollars(cents);
    r.amounts[vma::kAmountTax] = Dollars(cents * 6 / 100);
    r.amounts[vma::kAmountTotal] = Dollars(cents + cents * 6 / 100);
    r.Pack(bytes.data() + size_t(k) * vma::kJournalRecordBytes);
  }
  return bytes;
}

Bytes Totals(int serial) {
  Bytes bytes(vma::kTotalsRecordBytes, 0);
  vma::ByteWriter w(bytes.data());
  for (int cell = 0; cell < vma::kTotalsRecordBytes / 6; ++cell) w.Real(cell * 6, Dollars(long(cell) * 31 + serial));
  return bytes;
}

vma::platform::DateTime Day(int year, int month, int day) {
  vma::platform::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = 8;
  return t;
}

// The day after, by the calendar.
vma::platform::DateTime Next(vma::platform::DateTime t) {
  if (vma::platform::ValidDate(t.year, t.month, t.day + 1)) return Day(t.year, t.month, t.day + 1);
  if (t.month < 12) return Day(t.year, t.month + 1, 1);
  return Day(t.year + 1, 1, 1);
}

void WriteDay(const vma::platform::DateTime& t, int serial) {
  for (int side = 0; side <= 1; ++side) {
    Write(vma::DailyJournalBaseName(side, t.month, t.day, t.year) + ".VMA", Journal(side, serial));
  }
}

// The bytes the files below a folder take on the disk, each file once
// however many names it has.
long DiskBytes(const std::string& dir) {
  std::set<std::pair<dev_t, ino_t>> seen;
  long bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0) continue;
    if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
    bytes += long(st.st_blocks) * 512;
  }
  return bytes;
}

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--days")) {
    std::fprintf(stderr, "usage: backup_bench DIR VMA DATA [--days N]\n");
    return 2;
  }
  const int days = argc == 6 ? std::atoi(argv[5]) : 15;
  fs::create_directories(argv[1]);
  if (!fs::is_empty(argv[1])) {
    std::fprintf(stderr, "backup_bench: %s is not empty\n", argv[1]);
    return 2;
  }
  fs::copy_file(argv[2], fs::path(argv[1]) / "VMA");
  for (const auto& e : fs::directory_iterator(argv[3])) {
    if (e.path().extension() == ".TEM") fs::copy_file(e.path(), fs::path(argv[1]) / e.path().filename());
  }
  if (chdir(argv[1]) != 0) return 1;

  // The year of journals before the first day.
  const vma::platform::DateTime first = Day(2026, 12, 1);
  int serial = 0;
  for (vma::platform::DateTime t = Day(2025, 12, 1); t.year != first.year || t.month != first.month; t = Next(t)) {
    WriteDay(t, ++serial);
  }
  for (int side = 0; side <= 1; ++side) {
    Write(vma::TotalsBaseName(side, 2025) + ".VMA", Totals(1));
    Write(vma::TotalsBaseName(side, 2026) + ".VMA", Totals(serial));
    Write(side == 0 ? "CUSTOMER.VMA" : "SUPPLIER.VMA", Accounts(side, 0));
    Write(side == 0 ? "CUSTOMER.KEY" : "SUPPLIER.KEY", KeyInOrder(kAccounts));
  }
  Write("INVENTRY.VMA", Inventory(0));
  Write("INVENTRY.KEY", KeyInOrder(kItems));
  Write("CHECKS.VMA", Checks(kChecks));
  Write("GROUPS.VMA", Groups());
  Write("DISBURSE.VMA", Groups());
  Write("VMA.ENV", Bytes(15000, 0));

  long companyBytes = 0;
  int companyFiles = 0;
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.is_regular_file() && e.path().filename() != "VMA") {
      companyBytes += long(e.file_size());
      ++companyFiles;
    }
  }
  std::printf("company: %d files, %.0f KB (the VMA executable not counted)\n", companyFiles, companyBytes / 1024.0);
  std::printf("%-10s %9s %9s %7s %11s %11s %13s %13s\n", "day", "backup ms", "again ms", "files", "holds KB",
              "wrote KB", "BACKUP KB", "growth KB");

  vma::platform::Disk disk;
  long before = 0;
  double sumMs = 0, sumLaterMs = 0;
  long sumLaterGrowth = 0;
  vma::platform::DateTime t = first;
  for (int d = 1; d <= days; ++d, t = Next(t)) {
    const auto start = std::chrono::steady_clock::now();
    const vma::backup::DailyResult r = vma::backup::DailyBackup(disk, t);
    const double ms = Millis(std::chrono::steady_clock::now() - start);
    const auto againStart = std::chrono::steady_clock::now();
    const vma::backup::DailyResult again = vma::backup::DailyBackup(disk, t);
    const double againMs = Millis(std::chrono::steady_clock::now() - againStart);
    if (r.status != vma::backup::DailyStatus::Made || again.status != vma::backup::DailyStatus::AlreadyMade) {
      std::fprintf(stderr, "backup_bench: the backup of day %d failed (I/O result %d at %s)\n", d, r.backup.io,
                   r.backup.file.c_str());
      return 1;
    }
    const long now = DiskBytes("BACKUP");
    const auto listed = vma::backup::ListBackups(disk);
    std::printf("%-10s %9.1f %9.2f %7zu %11.0f %11.0f %13.0f %13.0f\n", vma::backup::DayName(t).c_str(), ms,
                againMs, listed.back().manifest->files.size(), r.backup.totalBytes / 1024.0,
                r.backup.newBytes / 1024.0, now / 1024.0, (now - before) / 1024.0);
    sumMs += ms;
    if (d > 1) {
      sumLaterMs += ms;
      sumLaterGrowth += now - before;
    }
    before = now;

    // The day's work.
    ++serial;
    WriteDay(t, serial);
    for (int side = 0; side <= 1; ++side) {
      Write(vma::TotalsBaseName(side, t.year) + ".VMA", Totals(serial));
      Write(side == 0 ? "CUSTOMER.VMA" : "SUPPLIER.VMA", Accounts(side, d));
    }
    Write("INVENTRY.VMA", Inventory(d));
    Write("CHECKS.VMA", Checks(kChecks + d));
    Write("VMA.ENV", Bytes(15000, uint8_t(d)));
  }
  std::printf("\nmean backup time %.1f ms (days after the first %.1f ms); BACKUP grows %.0f KB a day after the "
              "first; %zu backups kept\n",
              sumMs / days, days > 1 ? sumLaterMs / (days - 1) : 0.0,
              days > 1 ? sumLaterGrowth / 1024.0 / (days - 1) : 0.0, vma::backup::ListBackups(disk).size());
  return 0;
}
