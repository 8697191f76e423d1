// The daily backups and the restore: the whole program started on the
// scripted backend day after day in a temporary company directory. The
// first start of a day makes one backup that a fresh VMA starts from as from
// the original; later starts that day make none; the fifteenth day removes
// the oldest; unchanged files are shared between backups, never between a
// backup and the company's own files. A restore after a wrong bill run puts
// every file back byte for byte and can itself be undone; a restore cut
// short is finished at the next start. A full disk or a refused folder at
// backup time is said on the banner, the day begins and nothing older goes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "account_test_fixture.h"
#include "backup/backup_command.h"
#include "backup/backup_store.h"
#include "backup/company_files.h"
#include "backup/manifest.h"
#include "backup/restore.h"
#include "block_offset.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "settings/settings_section.h"
#include "harness.h"
#include "inventory_test_fixture.h"
#include "devices/left_jobs.h"
#include "ledger/check_register.h"
#include "storage/company_lock.h"
#include "storage/disk_change.h"

namespace vma::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;
using platform::DiskOp;

// --- fixtures ---

// A journal record: transaction, check number, method, account, Total.
Bytes JournalRecord(const std::string& transaction, const std::string& check, int method, uint16_t account,
                    double total) {
  Bytes b(71, 0);
  b[0] = uint8_t(transaction.size());
  std::copy(transaction.begin(), transaction.end(), b.begin() + 1);
  b[9] = uint8_t(check.size());
  std::copy(check.begin(), check.end(), b.begin() + 10);
  b[14] = 4;
  std::fill(b.begin() + 15, b.begin() + 19, ' ');
  b[19] = uint8_t(method);
  PutU16(&b[21], account);
  Real48::Of(total).ToBytes(&b[23 + 6 * 6]);
  return b;
}

// A year's totals with one cell filled: month, price type 7 (Total), class.
Bytes Totals(int month, int paymentClass, double total) {
  Bytes b(2520, 0);
  Real48::Of(total).ToBytes(&b[size_t((month - 1) * 210 + 6 * 30 + paymentClass * 6)]);
  return b;
}

Bytes Checks() {
  Bytes out;
  double balance = 0;
  for (auto [text, amount] : {std::pair{"1001 12-01 00001 RENT", -700.0}, std::pair{"     12-02       DEPOSIT", 2500.0}}) {
    CheckEntry e = CheckEntry::Blank();
    e.SetText(text);
    e.amount = Real48::Of(amount);
    balance += amount;
    e.balance = Real48::Of(balance);
    e.sign = amount < 0 ? -1 : 1;
    Bytes r(kCheckRecordBytes);
    e.Pack(r.data());
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A 64-bit ELF file that holds nothing but a section table, its names and
// the settings section with the block: enough to stand for the company's VMA.
Bytes ExecutableWithBlock(const Bytes& block, const char* sectionName = ".vmacfg", uint32_t type = 1) {
  const std::string names = std::string("\0.shstrtab\0", 11) + sectionName + std::string(1, '\0');
  constexpr size_t kNames = 64, kBlock = 128, kHeaders = 512;
  Bytes f(kHeaders + 3 * 64, 0);
  const uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), f.begin());
  auto put = [&](size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0x28, kHeaders, 8);
  put(0x3A, 64, 2);
  put(0x3C, 3, 2);
  put(0x3E, 1, 2);
  std::copy(names.begin(), names.end(), f.begin() + kNames);
  std::copy(block.begin(), block.end(), f.begin() + kBlock);
  auto section = [&](int index, uint32_t name, uint32_t kind, uint64_t offset, uint64_t size) {
    const size_t h = kHeaders + size_t(index) * 64;
    put(h, name, 4);
    put(h + 4, kind, 4);
    put(h + 24, offset, 8);
    put(h + 32, size, 8);
  };
  section(1, 1, 3, kNames, names.size());
  section(2, 11, type, kBlock, block.size());
  return f;
}

Bytes ShippedBlock() { return Bytes(g_vmaBlock.begin(), g_vmaBlock.end()); }

// Owner name 1 changed, as setup would store it (the access code scrambled
// again with the new name).
Bytes BlockOwnedBy(const std::string& owner) {
  ConfigBlock block = ConfigBlock::Unpack(g_vmaBlock.data());
  UnscrambleAccessCode(block);
  block.ownerName1.Set(owner);
  ScrambleAccessCode(block);
  Bytes b(kConfigBlockBytes);
  block.Pack(b.data());
  return b;
}

const AccountSpec kAdams{"ADAMS HARDWARE", 1, 1, 20, 100, 50, 0, 0, {0, 0, 5}, 5};
const AccountSpec kBaker{"BAKER SUPPLY", 2, 1, 0, 500};

// A small company with something in every kind of file, this year's and
// last year's journals and totals among them, and a VMA with its block.
void WriteCompany(const TempDir& dir) {
  dir.Write("CUSTOMER.VMA", AccountFileBytes({kAdams, kBaker}));
  dir.Write("CUSTOMER.KEY", KeyBytes({0, 1, 2}));
  dir.Write("SUPPLIER.VMA", AccountFileBytes({{"ZENITH PARTS", 1, 0, 80}}));
  dir.Write("SUPPLIER.KEY", KeyBytes({0, 1}));
  dir.Write("INVENTRY.VMA", InventoryBytes({{"BOLT", "Steel bolt", 40}, {"NUT", "Brass nut", 7}}));
  dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2}));
  dir.Write("CHECKS.VMA", Checks());
  dir.Write("RC122126.VMA", JournalRecord("        ", "1234", 0, 1, 25));
  dir.Write("TOTR26.VMA", Totals(12, 0, 25));
  dir.Write("RC051425.VMA", JournalRecord("00000017", "", 1, 2, 99.5));
  dir.Write("TOTR25.VMA", Totals(5, 1, 99.5));
  dir.WriteText("STATMENT.TEM", "BILL <ACT#> <NAME1> <TOTAL>\r\n*\r\n");
  dir.Write("VMA", ExecutableWithBlock(ShippedBlock()));
}

// Every file below the directory but the backups and the program's own
// dot files (its lock, its intent log), by path.
Files Snapshot(const std::string& root, bool withBackups = false) {
  Files files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      if (!withBackups && rel == "BACKUP") it.disable_recursion_pending();
      continue;
    }
    if (it->path().filename().string()[0] == '.') continue;
    std::ifstream in(it->path(), std::ios::binary);
    files[rel] = Bytes(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::vector<std::string> Names(const Files& files) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files) out.push_back(name);
  return out;
}

// The backup folders, by name.
std::vector<std::string> Backups(const TempDir& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir.File("BACKUP"))) return out;
  for (const auto& e : fs::directory_iterator(dir.File("BACKUP"))) {
    if (e.is_directory()) out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The company files a backup holds (not its list or the settings block).
Files Copies(const TempDir& dir, const std::string& name) {
  Files files = Snapshot(dir.File("BACKUP/" + name));
  files.erase(backup::kManifestName);
  files.erase(backup::kBlockFileName);
  return files;
}

// Replaces a file of a backup: removed first, for it may be a second name
// of another backup's copy.
void Replace(const TempDir& dir, const std::string& path, const Bytes& bytes) {
  fs::remove(dir.File(path));
  dir.Write(path, bytes);
}

// A FILE (or COPY) line of a list of contents for these bytes.
std::string ListLine(const std::string& name, const Bytes& bytes, const char* tag = "FILE") {
  char line[160];
  std::snprintf(line, sizeof line, "%s %s %zu %08X NEW\n", tag, name.c_str(), bytes.size(),
                platform::Crc32(bytes.data(), bytes.size()));
  return line;
}

// A backup's list of contents with `from` replaced by `to` (a line, say),
// and its END counting `more` lines more.
void EditList(const TempDir& dir, const std::string& backup, const std::string& from, const std::string& to,
              int more = 0) {
  const std::string path = "BACKUP/" + backup + "/BACKUP.LST";
  std::string list = dir.ReadText(path);
  const size_t at = list.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  list.replace(at, from.size(), to);
  const size_t end = list.rfind("END ");
  list = list.substr(0, end) + "END " + std::to_string(std::stoi(list.substr(end + 4)) + more) + "\n";
  Replace(dir, path, Bytes(list.begin(), list.end()));
}

// One start of VMA on a day: past the banner, then the keys, then quit.
// The screen at every key read is kept.
struct Start {
  RecordingPlatform p;
  int code = -1;
  Start(int day, std::initializer_list<std::string> keys = {}, int month = 12, int year = 2026) {
    platform::SetPlatform(&p);
    p.SetClock(year, month, day, 9, 0, 0);
    p.Press("Enter");  // past the banner
    p.Keys(keys);
    p.Keys({"Esc", "Y"});
  }
  int Run() {
    ResetProgramState();
    try {
      code = RunVma();
    } catch (const platform::ScriptEnded&) {
      code = -1;
    }
    platform::SetPlatform(nullptr);
    return code;
  }
  // On a screen presented or read a key at.
  bool Showed(const std::string& text) const {
    std::vector<const Screen*> screens;
    for (const auto& s : p.seen) screens.push_back(&s.screen);
    for (const auto& s : p.presented) screens.push_back(&s);
    for (const Screen* s : screens)
      for (int row = 1; row <= 25; ++row)
        if (RecordingPlatform::TextOf(*s, row, 1, 80).find(text) != std::string::npos) return true;
    return false;
  }
};

int RunDay(int day, std::initializer_list<std::string> keys = {}) {
  Start s(day, keys);
  return s.Run();
}

struct Command {
  platform::Disk disk;
  std::ostringstream out, err;
  int Restore(const std::string& name) {
    backup::CommandContext c{disk, When(22), out, err};
    return backup::RestoreCommand({name}, c);
  }
  int Run(const std::vector<std::string>& args) {
    backup::CommandContext c{disk, When(22), out, err};
    return backup::RestoreCommand(args, c);
  }
  int Backups(const std::vector<std::string>& args = {}) {
    backup::CommandContext c{disk, When(22), out, err};
    return backup::BackupsCommand(args, c);
  }
  static platform::DateTime When(int day) {
    platform::DateTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = 17;
    return t;
  }
};

// --- the day's backup ---

TEST(DailyBackupTest, FirstStartOfADayMakesOneBackupThatAFreshVmaStartsFromAsFromTheOriginal) {
  TempDir dir;
  WriteCompany(dir);
  // A day's work leaves VMA.ENV with the cursor on the second customer.
  ASSERT_EQ(RunDay(21, {"Left", "Down", "Down"}), 0);
  fs::remove_all(dir.File("BACKUP"));
  const Files atStart = Snapshot(dir.path());

  ASSERT_EQ(RunDay(22), 0);
  EXPECT_EQ(Backups(dir), std::vector<std::string>{"20261222"});
  Files expected = atStart;
  expected.erase("VMA");  // the executable's settings block only
  EXPECT_EQ(Copies(dir, "20261222"), expected);
  EXPECT_EQ(dir.Read("BACKUP/20261222/SETTINGS.BLK"), ShippedBlock());
  EXPECT_TRUE(dir.Exists("BACKUP/BACKUP.CFG"));

  // A second start the same day makes none and touches none.
  const Files backups = Snapshot(dir.File("BACKUP"), true);
  ASSERT_EQ(RunDay(22, {"Right"}), 0);
  EXPECT_EQ(Snapshot(dir.File("BACKUP"), true), backups);

  // VMA started from the backup's files and from the files as they were at
  // the start show the same panels, check register and reports.
  auto observe = [](const Files& files) {
    TempDir fresh;
    for (const auto& [name, bytes] : files) fresh.Write(name, bytes);
    Start s(23, {"F5", "Esc", "F3", "B", "Enter", "K", "Enter", "Enter", "Enter", "Esc"});
    EXPECT_EQ(s.Run(), 0);
    std::vector<std::string> seen;
    for (const auto& shot : s.p.seen)
      for (int row = 1; row <= 25; ++row) seen.push_back(RecordingPlatform::TextOf(shot.screen, row, 1, 80));
    return std::make_pair(seen, s.p.ports()[0].printed);
  };
  Files fromBackup = Copies(dir, "20261222");
  fromBackup["VMA"] = atStart.at("VMA");
  const auto original = observe(atStart);
  const auto restored = observe(fromBackup);
  EXPECT_EQ(restored.first, original.first);
  EXPECT_EQ(restored.second, original.second);
  EXPECT_NE(original.second.find("ADAMS HARDWARE"), std::string::npos);
  EXPECT_TRUE(std::any_of(original.first.begin(), original.first.end(),
                          [](const std::string& row) { return row.find("DEPOSIT") != std::string::npos; }));
}

TEST(DailyBackupTest, AFreshDirectoryHasNothingToBackUp) {
  TempDir dir;
  ASSERT_EQ(RunDay(22), 0);
  EXPECT_TRUE(dir.Exists("VMA.ENV"));
  EXPECT_FALSE(dir.Exists("BACKUP"));
}

TEST(DailyBackupTest, TheFifteenthDayRemovesTheOldestAndUnchangedFilesAreSharedNotCopied) {
  TempDir dir;
  WriteCompany(dir);
  for (int day = 1; day <= 15; ++day) {
    SCOPED_TRACE(day);
    // A customer added on day 5 changes the account files from day 6's backup on.
    if (day == 5) {
      ASSERT_EQ(RunDay(day, {"Left", "I", "C", "A", "R", "T", "E", "R", "F3"}), 0);
    } else {
      ASSERT_EQ(RunDay(day), 0);
    }
    EXPECT_EQ(Backups(dir).size(), size_t(std::min(day, 14)));
  }
  std::vector<std::string> expected;
  for (int day = 2; day <= 15; ++day) expected.push_back("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day));
  EXPECT_EQ(Backups(dir), expected);

  // Each backup is whole on its own: the newest holds the company as it was
  // at the start of day 15, the oldest as at the start of day 2.
  Files company = Snapshot(dir.path());
  company.erase("VMA");
  EXPECT_EQ(Names(Copies(dir, "20261215")), Names(company));
  EXPECT_EQ(Copies(dir, "20261215").at("CUSTOMER.VMA"), company.at("CUSTOMER.VMA"));
  EXPECT_NE(Copies(dir, "20261202").at("CUSTOMER.VMA"), company.at("CUSTOMER.VMA"));
  EXPECT_EQ(Copies(dir, "20261202").at("RC051425.VMA"), company.at("RC051425.VMA"));

  // Last year's journal is one file under every backup's name; the accounts
  // changed on day 5 are a copy of their own from then on; no backup shares
  // a file with the company's own, which VMA writes in place.
  auto inode = [&](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(dir.File(path).c_str(), &st), 0) << path;
    return st.st_ino;
  };
  EXPECT_EQ(inode("BACKUP/20261202/RC051425.VMA"), inode("BACKUP/20261215/RC051425.VMA"));
  EXPECT_EQ(inode("BACKUP/20261206/CUSTOMER.VMA"), inode("BACKUP/20261215/CUSTOMER.VMA"));
  EXPECT_NE(inode("BACKUP/20261205/CUSTOMER.VMA"), inode("BACKUP/20261206/CUSTOMER.VMA"));
  for (const auto& [name, bytes] : company) EXPECT_NE(inode(name), inode("BACKUP/20261215/" + name)) << name;

  // The owner keeps three days from now on.
  Command command;
  ASSERT_EQ(command.Backups({"--keep", "3"}), 0);
  ASSERT_EQ(RunDay(16), 0);
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261214", "20261215", "20261216"}));
  EXPECT_EQ(Copies(dir, "20261214").at("RC051425.VMA"), company.at("RC051425.VMA"));
}

TEST(DailyBackupTest, AFolderThatOnlyHasTheDaysNameStillGetsTheDayItsBackup) {
  TempDir dir;
  WriteCompany(dir);
  // Copied in cut short: the day's name, no list of contents.
  fs::create_directories(dir.File("BACKUP/20261222"));
  dir.WriteText("BACKUP/20261222/CUSTOMER.VMA", "half");
  ASSERT_EQ(RunDay(22), 0);
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261222", "20261222.1"}));
  EXPECT_EQ(dir.ReadText("BACKUP/20261222/CUSTOMER.VMA"), "half");
  EXPECT_EQ(Copies(dir, "20261222.1").at("CUSTOMER.VMA"), dir.Read("CUSTOMER.VMA"));
  EXPECT_NE(dir.ReadText("BACKUP/20261222.1/BACKUP.LST").find("WHAT start of the day\n"), std::string::npos);
  // Later starts that day make none.
  ASSERT_EQ(RunDay(22), 0);
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261222", "20261222.1"}));
}

// --- failures at backup time ---

TEST(DailyBackupTest, AFullDiskOrARefusedFolderIsSaidOnceTheDayBeginsAndNothingOlderGoes) {
  TempDir dir;
  WriteCompany(dir);
  for (int day = 8; day <= 21; ++day) ASSERT_EQ(RunDay(day), 0);
  const Files backups = Snapshot(dir.File("BACKUP"), true);
  const Files company = Snapshot(dir.path());

  struct Case {
    const char* what;
    std::function<void(platform::Disk&)> fault;
    const char* notice;
  } cases[] = {
      {"too little room left", [](platform::Disk& d) { d.SetFreeSpace(200 * 1024); },
       "No backup today: the disk is FULL"},
      {"disk full once the copies begin",
       [](platform::Disk& d) {
         d.SetFault([](DiskOp op, const std::string& name) {
           return op == DiskOp::Write && name.rfind("BACKUP\\NEW.TMP\\", 0) == 0 ? platform::kIoDiskFull : 0;
         });
       },
       "No backup today: the disk is FULL"},
      {"no permission for the folder",
       [](platform::Disk& d) {
         d.SetFault([](DiskOp op, const std::string& name) {
           return op == DiskOp::MakeDir && name == "BACKUP\\NEW.TMP" ? platform::kIoAccessDenied : 0;
         });
       },
       "No backup today: BACKUP not writable"},
      {"a company file that cannot be read",
       [](platform::Disk& d) {
         d.SetFault([](DiskOp op, const std::string& name) {
           return op == DiskOp::Open && name == "TOTR25.VMA" ? platform::kIoAccessDenied : 0;
         });
       },
       "No backup today: TOTR25.VMA unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The banner waits for the key that begins the day; then an account is
    // added as on any day.
    Start s(22, {"Left", "I", "C", "A", "R", "T", "E", "R", "F3"});
    c.fault(s.p.disk());
    ASSERT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.Showed(c.notice));
    EXPECT_TRUE(s.Showed("CARTER"));
    EXPECT_NE(dir.Read("CUSTOMER.VMA"), company.at("CUSTOMER.VMA"));
    EXPECT_EQ(Snapshot(dir.File("BACKUP"), true), backups);
    for (const auto& [name, bytes] : company) dir.Write(name, bytes);
  }

  // With room again, the next start that day makes the backup, and the
  // fifteenth day goes. What a backup or a removal cut short left behind is
  // cleared away; it was never listed as a backup.
  fs::create_directories(dir.File("BACKUP/NEW.TMP"));
  dir.WriteText("BACKUP/NEW.TMP/CUSTOMER.VMA", "half");
  fs::create_directories(dir.File("BACKUP/20261207.DEL"));
  Start s(22);
  ASSERT_EQ(s.Run(), 0);
  EXPECT_FALSE(s.Showed("No backup today"));
  EXPECT_FALSE(dir.Exists("BACKUP/NEW.TMP"));
  EXPECT_FALSE(dir.Exists("BACKUP/20261207.DEL"));
  EXPECT_EQ(Backups(dir).size(), 14u);
  EXPECT_EQ(Backups(dir).front(), "20261209");
  EXPECT_EQ(Backups(dir).back(), "20261222");
}

// What is named like a company file but is no regular file (a FIFO, which
// a read would wait on for ever) or is larger than any company file can be
// (a sparse file of 64 GB) is never read: the banner names it, no backup is
// made and none is removed, and the day begins. A setting of the days kept
// or a day's list of contents that is a FIFO is not read either: the day's
// backup is made, but no older one is removed on a number of days that may
// not be the owner's; velmor backups says what it could not read, and reads
// no list of gigabytes either.
TEST(DailyBackupTest, FilesThatAreNoFilesToReadAreNamedAndTheDayBegins) {
  TempDir dir;
  WriteCompany(dir);
  for (int day = 8; day <= 21; ++day) ASSERT_EQ(RunDay(day), 0);
  const std::vector<std::string> backups = Backups(dir);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* notice;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(dir.File("NOTES.TEM").c_str(), 0600), 0); },
       "No backup today: NOTES.TEM not a file"},
      {"a sparse file of 64 GB",
       [&] {
         dir.Write("TOTR19.VMA", {});
         fs::resize_file(dir.File("TOTR19.VMA"), uintmax_t(64) << 30);
       },
       "No backup today: TOTR19.VMA too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    Start s(22, {"Left", "I", "C", "A", "R", "T", "E", "R", "F3"});
    ASSERT_EQ(s.Run(), 0);
    EXPECT_TRUE(s.Showed(c.notice));
    EXPECT_TRUE(s.Showed("CARTER"));
    EXPECT_EQ(Backups(dir), backups);
    fs::remove(dir.File("NOTES.TEM"));
    fs::remove(dir.File("TOTR19.VMA"));
  }

  fs::remove(dir.File("BACKUP/BACKUP.CFG"));
  ASSERT_EQ(mkfifo(dir.File("BACKUP/BACKUP.CFG").c_str(), 0600), 0);
  fs::remove(dir.File("BACKUP/20261220/BACKUP.LST"));
  ASSERT_EQ(mkfifo(dir.File("BACKUP/20261220/BACKUP.LST").c_str(), 0600), 0);
  Replace(dir, "BACKUP/20261219/BACKUP.LST", {});
  fs::resize_file(dir.File("BACKUP/20261219/BACKUP.LST"), uintmax_t(64) << 30);
  Start s(22);
  ASSERT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.Showed("BACKUP.CFG unreadable: no backup removed"));
  std::vector<std::string> now = backups;
  now.push_back("20261222");
  EXPECT_EQ(Backups(dir), now);
  Command list;
  ASSERT_EQ(list.Backups(), 0);
  EXPECT_NE(list.err.str().find("BACKUP/BACKUP.CFG: it cannot be read (it is no regular file, or not ours to read); "
                                "KEEP=14 is used, and no backup is removed"),
            std::string::npos)
      << list.err.str();
  EXPECT_NE(list.out.str().find("20261220    not a whole backup: its list of contents cannot be read"),
            std::string::npos)
      << list.out.str();
  EXPECT_NE(list.out.str().find("20261219    not a whole backup: its list of contents is far larger than any list"),
            std::string::npos)
      << list.out.str();
}

// The room a backup needs is counted in the file system's units: a company
// of many small files takes a unit for each, far more than its bytes.
TEST(DailyBackupTest, TheRoomCheckCountsWholeUnitsOfTheDisk) {
  TempDir dir;
  WriteCompany(dir);
  for (int i = 0; i < 300; ++i) dir.WriteText("N" + std::to_string(i) + ".TEM", "note\r\n");
  struct statvfs volume {};
  ASSERT_EQ(statvfs(".", &volume), 0);
  const int64_t unit = int64_t(volume.f_frsize);
  platform::Disk disk;
  const int64_t files = int64_t(backup::CompanyFiles(disk).size());
  // Half a unit a file is far more than the bytes of these files, and too little.
  struct Case {
    int64_t room;
    bool made;
  } cases[] = {{backup::kRoomLeft + files * unit / 2, false}, {backup::kRoomLeft + (files + 32) * unit, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Start s(22);
    s.p.disk().SetFreeSpace(c.room);
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.Showed("No backup today: the disk is FULL"), !c.made);
    EXPECT_EQ(Backups(dir).size(), c.made ? 1u : 0u);
  }
  EXPECT_EQ(Backups(dir), std::vector<std::string>{"20261222"});
}

// --- restore ---

TEST(RestoreTest, ARestoreAfterAWrongBillRunPutsEveryFileBackAndCanBeUndone) {
  TempDir dir;
  WriteCompany(dir);
  const Files before = Snapshot(dir.path());

  // The bill run made by mistake, a customer added, and setup's settings
  // changed the same day.
  ASSERT_EQ(RunDay(22, {"F3", "M", "N", "Enter", "Esc", "Left", "I", "C", "A", "R", "T", "E", "R", "F3"}), 0);
  ASSERT_TRUE(dir.Exists("00001.STM"));
  ASSERT_TRUE(dir.Exists("RC122226.VMA"));
  {
    Bytes vma = dir.Read("VMA");
    const Bytes block = BlockOwnedBy("WRONG OWNER");
    std::copy(block.begin(), block.end(), vma.begin() + 128);
    dir.Write("VMA", vma);
  }
  const Files after = Snapshot(dir.path());
  ASSERT_NE(after.at("CUSTOMER.VMA"), before.at("CUSTOMER.VMA"));

  Command restore;
  ASSERT_EQ(restore.Restore("20261222"), 0) << restore.err.str();
  EXPECT_EQ(Snapshot(dir.path()), before);
  EXPECT_NE(restore.out.str().find("velmor restore 20261222.1"), std::string::npos) << restore.out.str();
  EXPECT_FALSE(dir.Exists("BACKUP/RESTORE.RUN"));

  Command undo;
  ASSERT_EQ(undo.Restore("20261222.1"), 0) << undo.err.str();
  EXPECT_EQ(Snapshot(dir.path()), after);
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261222", "20261222.1", "20261222.2"}));

  // VMA starts on the restored day as on any other.
  ASSERT_EQ(restore.Restore("20261222"), 0);
  Start s(22);
  ASSERT_EQ(s.Run(), 0);
  EXPECT_TRUE(s.Showed("ADAMS HARDWARE"));
}

TEST(RestoreTest, AChangeLeftInTheIntentLogIsFinishedBeforeTheFilesAreSavedAside) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(22), 0);
  const Bytes before = dir.Read("CUSTOMER.VMA");
  const Bytes changed = AccountFileBytes({kAdams, kBaker, {"CARTER LTD", 3}});
  {
    // Logged whole, and not yet on the file when the machine stopped.
    platform::Disk disk;
    ASSERT_EQ(disk.Begin(), platform::kIoOk);
    ASSERT_EQ(disk.WriteWholeFile("CUSTOMER.VMA", changed), platform::kIoOk);
    ASSERT_EQ(disk.Commit().state, platform::CommitState::kApplied);
  }
  dir.Write("CUSTOMER.VMA", before);
  ASSERT_TRUE(dir.Exists(platform::kIntentLogName));

  Command restore;
  ASSERT_EQ(restore.Restore("20261222"), 0) << restore.err.str();
  EXPECT_EQ(dir.Read("BACKUP/20261222.1/CUSTOMER.VMA"), changed);
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), before);
  // No log is left to be applied over the restored files.
  EXPECT_FALSE(dir.Exists(platform::kIntentLogName));
}

// A refused restore changes nothing, and says why: a list of contents
// naming anything but the company's own files (say which and what is wrong
// with it), a copy that is no longer as backed up, is no regular file or is
// larger than any company file can be (never read), no room for today's
// files, a mark that cannot be written.
TEST(RestoreTest, RefusalsChangeNothing) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  dir.Write("CUSTOMER.VMA", AccountFileBytes({kBaker, kAdams}));
  ASSERT_EQ(RunDay(22), 0);
  // setup's settings changed since: a refused restore keeps them too.
  dir.Write("VMA", ExecutableWithBlock(BlockOwnedBy("TODAY")));
  auto copy = [&](const std::string& backup) { fs::copy(dir.File("BACKUP/20261221"), dir.File("BACKUP/" + backup)); };
  copy("20261220");
  fs::remove(dir.File("BACKUP/20261220/BACKUP.LST"));
  copy("20261219");
  Replace(dir, "BACKUP/20261219/CHECKS.VMA", Bytes(128, 0));
  // Lists that name, with the right sizes and checks, what the company's
  // own files are not.
  const Bytes program = ExecutableWithBlock(BlockOwnedBy("INTRUDER"));
  const Bytes customers = dir.Read("BACKUP/20261221/CUSTOMER.VMA");
  auto naming = [&](const std::string& backup, const std::string& name) {
    copy(backup);
    EditList(dir, backup, "END ", ListLine(name, program) + "END ", 1);
  };
  naming("20261218", "VMA");
  naming("20261217", "BACKUP\\BACKUP.CFG");
  naming("20261216", "customer.vma");
  naming("20261215", "*.VMA");
  naming("20261214", "..\\CUSTOMER.VMA");
  naming("20261213", "/etc/passwd.VMA");
  naming("20261212", "C:\\CUSTOMER.VMA");
  // A copy that is a sparse file of 64 GB, listed with its size, and one
  // that is a link to /dev/zero.
  copy("20261211");
  Replace(dir, "BACKUP/20261211/CHECKS.VMA", {});
  fs::resize_file(dir.File("BACKUP/20261211/CHECKS.VMA"), uintmax_t(64) << 30);
  const std::string checks = dir.ReadText("BACKUP/20261221/BACKUP.LST");
  const size_t at = checks.find("FILE CHECKS.VMA ");
  EditList(dir, "20261211", checks.substr(at, checks.find('\n', at) - at),
           "FILE CHECKS.VMA " + std::to_string(int64_t(64) << 30) + " 00000000 NEW");
  copy("20261210");
  fs::remove(dir.File("BACKUP/20261210/CUSTOMER.KEY"));
  fs::create_symlink("/dev/zero", dir.File("BACKUP/20261210/CUSTOMER.KEY"));

  struct Case {
    const char* what;
    std::string name;
    std::function<void(Command&, platform::CompanyLock&)> before;
    const char* says;
  } cases[] = {
      {"VMA running", "20261221",
       [](Command&, platform::CompanyLock& lock) { ASSERT_EQ(lock.Acquire("."), platform::CompanyLock::Result::Taken); },
       "VMA or setup is running in this directory"},
      {"no such backup", "20261201", nullptr, "there is no backup 20261201"},
      {"list missing", "20261220", nullptr, "BACKUP/20261220 is not a whole backup: its list of contents is missing."},
      {"copy damaged", "20261219", nullptr, "BACKUP/20261219/CHECKS.VMA is damaged (not as it was backed up)"},
      {"list naming the program", "20261218", nullptr, "its list of contents names VMA: none of the company's files"},
      {"list naming a path", "20261217", nullptr, "names BACKUP/BACKUP.CFG: a file in another folder"},
      {"list naming a file twice, in two cases", "20261216", nullptr, "names CUSTOMER.VMA twice"},
      {"list naming a wildcard", "20261215", nullptr, "names *.VMA: a wildcard, not a file's name"},
      {"list naming ..", "20261214", nullptr, "names ../CUSTOMER.VMA: a path outside the company directory"},
      {"list naming a path from the root", "20261213", nullptr, "names /ETC/PASSWD.VMA: an absolute path"},
      {"list naming another drive", "20261212", nullptr, "names C:/CUSTOMER.VMA: an absolute path"},
      {"a copy of 64 GB", "20261211", nullptr, "CHECKS.VMA is damaged (larger than any company file can be)"},
      {"a copy that is a link to /dev/zero", "20261210", nullptr, "CUSTOMER.KEY is damaged (not a regular file)"},
      {"no room for today's files", "20261221", [](Command& c, platform::CompanyLock&) { c.disk.SetFreeSpace(4096); },
       "today's files could not be saved first (the disk is full"},
      {"the restore's mark cannot be written", "20261221",
       [](Command& c, platform::CompanyLock&) {
         c.disk.SetFault([](DiskOp op, const std::string& name) {
           return op == DiskOp::Create && name == backup::kRestoreMark ? platform::kIoAccessDenied : 0;
         });
       },
       "BACKUP/RESTORE.RUN could not be written (no permission). Nothing was changed."},
      {"VMA refuses its settings block", "20261221",
       [](Command& c, platform::CompanyLock&) {
         // The open that writes the block, after the mark and the read of VMA's own.
         c.disk.SetFault([marked = false, opens = 0](DiskOp op, const std::string& name) mutable {
           if (op == DiskOp::Create && name == backup::kRestoreMark) marked = true;
           return marked && op == DiskOp::Open && name == "VMA" && ++opens == 2 ? platform::kIoAccessDenied : 0;
         });
       },
       "VMA could not be written (no permission). Nothing was changed."},
  };
  const Files company = Snapshot(dir.path());
  const std::vector<std::string> backups = Backups(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Command command;
    platform::CompanyLock lock;
    if (c.before) c.before(command, lock);
    EXPECT_EQ(command.Restore(c.name), 1);
    EXPECT_NE(command.err.str().find(c.says), std::string::npos) << command.err.str();
    // (The backups' own files are not read: one is 64 GB.)
    EXPECT_EQ(Snapshot(dir.path()), company);
    EXPECT_EQ(Backups(dir), backups);
    EXPECT_FALSE(dir.Exists("BACKUP/RESTORE.RUN"));
  }
  EXPECT_EQ(dir.Read("BACKUP/20261221/CUSTOMER.VMA"), customers);
  Command usage;
  EXPECT_EQ(usage.Restore(""), 2);
  EXPECT_EQ(Snapshot(dir.path()), company);
}

// A list naming a company file in another case names that file: it is put
// back, and not then removed as one the backup does not hold.
TEST(RestoreTest, ANameInAnotherCaseIsTheCompanysOwnFile) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  const Bytes day21 = dir.Read("CUSTOMER.VMA");
  dir.Write("CUSTOMER.VMA", AccountFileBytes({kBaker, kAdams}));
  EditList(dir, "20261221", "FILE CUSTOMER.VMA ", "FILE customer.vma ");
  Command restore;
  ASSERT_EQ(restore.Restore("20261221"), 0) << restore.err.str();
  EXPECT_EQ(dir.Read("CUSTOMER.VMA"), day21);
}

TEST(RestoreTest, ARestoreCutShortIsFinishedAtTheNextStartOrKeepsVmaFromStarting) {
  for (bool faultStays : {false, true}) {
    SCOPED_TRACE(faultStays);
    TempDir dir;
    WriteCompany(dir);
    const Files day21 = Snapshot(dir.path());
    ASSERT_EQ(RunDay(21), 0);
    ASSERT_EQ(RunDay(22, {"F3", "M", "N", "Enter", "Esc"}), 0);

    auto stopAtTotals = [](DiskOp op, const std::string& name) {
      return op == DiskOp::Create && name == "TOTR26.VMA" ? platform::kIoDiskFull : 0;
    };
    Command cut;
    cut.disk.SetFault(stopAtTotals);
    ASSERT_EQ(cut.Restore("20261221"), 1);
    EXPECT_NE(cut.err.str().find("stopped at TOTR26.VMA (the disk is full)"), std::string::npos) << cut.err.str();
    ASSERT_TRUE(dir.Exists("BACKUP/RESTORE.RUN"));
    const Files half = Snapshot(dir.path());
    ASSERT_EQ(half.at("CUSTOMER.VMA"), day21.at("CUSTOMER.VMA"));
    ASSERT_NE(half.at("TOTR26.VMA"), day21.at("TOTR26.VMA"));

    Start s(22);
    if (faultStays) s.p.disk().SetFault(stopAtTotals);
    const int code = s.Run();
    EXPECT_TRUE(s.Showed("A restore was cut short: velmor restore") == faultStays);
    // The banner says what was finished.
    EXPECT_TRUE(s.Showed("Finished the restore of 20261221") == !faultStays);
    if (faultStays) {
      // Nothing is loaded or written, VMA.ENV included.
      EXPECT_EQ(code, kExitCutRestore);
      EXPECT_NE(g_vmaConsoleLine.find("Run velmor restore 20261221 to finish it"), std::string::npos)
          << g_vmaConsoleLine;
      EXPECT_EQ(Snapshot(dir.path()), half);
      EXPECT_TRUE(dir.Exists("BACKUP/RESTORE.RUN"));
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_FALSE(dir.Exists("BACKUP/RESTORE.RUN"));
      Files now = Snapshot(dir.path());
      now.erase("VMA.ENV");  // made by this start; the backup had none
      EXPECT_EQ(now, day21);
    }
  }
}

TEST(RestoreTest, ARestoreRunAgainAfterItWasCutShortIsUndoneToTheFilesBeforeTheFirstTry) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  ASSERT_EQ(RunDay(22, {"F3", "M", "N", "Enter", "Esc"}), 0);
  const Files billed = Snapshot(dir.path());

  Command cut;
  cut.disk.SetFault([](DiskOp op, const std::string& name) {
    return op == DiskOp::Create && name == "TOTR26.VMA" ? platform::kIoDiskFull : 0;
  });
  ASSERT_EQ(cut.Restore("20261221"), 1);
  ASSERT_NE(Snapshot(dir.path()), billed);

  // The files now are half the backup's: the first try's backup of them
  // stays the undo, and no other is made of the mixed files.
  Command again;
  ASSERT_EQ(again.Restore("20261221"), 0) << again.err.str();
  EXPECT_NE(again.out.str().find("to undo this restore: velmor restore 20261222.1\n"), std::string::npos)
      << again.out.str();
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261221", "20261222", "20261222.1"}));
  Command undo;
  ASSERT_EQ(undo.Restore("20261222.1"), 0) << undo.err.str();
  EXPECT_EQ(Snapshot(dir.path()), billed);
}

// A mark is finished only when it is this company's own. Copied in with
// the BACKUP folder of another company (whose restore was cut short), or
// unreadable (a FIFO), it keeps VMA from starting with what to do, and
// nothing is changed; velmor backups says the same, and a restore run here
// replaces it.
TEST(RestoreTest, AMarkIsActedOnOnlyWhenItIsThisCompanysOwn) {
  TempDir other;
  WriteCompany(other);
  ASSERT_EQ(RunDay(21), 0);
  ASSERT_EQ(RunDay(22, {"F3", "M", "N", "Enter", "Esc"}), 0);
  {
    Command cut;
    cut.disk.SetFault([](DiskOp op, const std::string& name) {
      return op == DiskOp::Create && name == "TOTR26.VMA" ? platform::kIoDiskFull : 0;
    });
    ASSERT_EQ(cut.Restore("20261221"), 1);
  }
  ASSERT_TRUE(other.Exists("BACKUP/RESTORE.RUN"));

  TempDir dir;
  WriteCompany(dir);
  dir.Write("CUSTOMER.VMA", AccountFileBytes({kAdams, kBaker, {"CARTER LTD", 3}}));
  ASSERT_EQ(RunDay(21), 0);
  fs::remove_all(dir.File("BACKUP"));
  fs::copy(other.File("BACKUP"), dir.File("BACKUP"), fs::copy_options::recursive);
  const Files company = Snapshot(dir.path());
  auto refused = [&](const std::string& says) {
    Start s(22);
    EXPECT_EQ(s.Run(), kExitCutRestore);
    EXPECT_TRUE(s.Showed("RESTORE.RUN is no restore of these files"));
    EXPECT_NE(g_vmaConsoleLine.find("BACKUP/RESTORE.RUN is not the mark of a restore of these files ("),
              std::string::npos)
        << g_vmaConsoleLine;
    EXPECT_NE(g_vmaConsoleLine.find(says), std::string::npos) << g_vmaConsoleLine;
    EXPECT_NE(g_vmaConsoleLine.find("If no restore was cut short here, remove BACKUP/RESTORE.RUN"), std::string::npos);
    EXPECT_EQ(Snapshot(dir.path()), company);
    Command list;
    EXPECT_EQ(list.Backups(), 0);
    EXPECT_NE(list.out.str().find(says), std::string::npos) << list.out.str();
  };
  {
    SCOPED_TRACE("another company's");
    refused(" is as neither 20261221 nor 20261222.1 holds it");
  }
  {
    SCOPED_TRACE("a FIFO");
    fs::remove(dir.File("BACKUP/RESTORE.RUN"));
    ASSERT_EQ(mkfifo(dir.File("BACKUP/RESTORE.RUN").c_str(), 0600), 0);
    refused("it cannot be read");
  }
  fs::remove(dir.File("BACKUP/RESTORE.RUN"));
  fs::copy_file(other.File("BACKUP/RESTORE.RUN"), dir.File("BACKUP/RESTORE.RUN"));
  Command restore;
  ASSERT_EQ(restore.Restore("20261221"), 0) << restore.err.str();
  EXPECT_NE(restore.out.str().find("The mark BACKUP/RESTORE.RUN that stood there was none of ours"), std::string::npos)
      << restore.out.str();
  EXPECT_FALSE(dir.Exists("BACKUP/RESTORE.RUN"));
  EXPECT_EQ(RunDay(22), 0);
}

// Cut short after its mark, before the settings block went into VMA, a
// restore is not finished by VMA, which cannot write into itself while it
// runs: VMA does not start, names the command that finishes it, and leaves
// every file as it is; velmor restore then finishes it whole, settings
// included, with the first try's backup of today's files as the undo.
TEST(RestoreTest, ACutBeforeTheSettingsWentBackIsFinishedByVelmorRestoreNotByVma) {
  TempDir dir;
  WriteCompany(dir);
  const Files day21 = Snapshot(dir.path());
  ASSERT_EQ(RunDay(21), 0);
  dir.Write("VMA", ExecutableWithBlock(BlockOwnedBy("TODAY")));
  ASSERT_EQ(RunDay(22, {"F3", "M", "N", "Enter", "Esc"}), 0);
  const Files billed = Snapshot(dir.path());
  struct Killed {};
  {
    Command cut;
    bool marked = false;
    cut.disk.SetFault([&](DiskOp op, const std::string& name) -> int {
      if (op == DiskOp::Create && name == backup::kRestoreMark) marked = true;
      if (marked && op == DiskOp::Open && name == "VMA") throw Killed{};
      return 0;
    });
    EXPECT_THROW(cut.Restore("20261221"), Killed);
  }
  ASSERT_TRUE(dir.Exists("BACKUP/RESTORE.RUN"));
  ASSERT_EQ(Snapshot(dir.path()), billed);

  Start s(22);
  EXPECT_EQ(s.Run(), kExitCutRestore);
  EXPECT_TRUE(s.Showed("A restore was cut short: velmor restore"));
  EXPECT_NE(g_vmaConsoleLine.find("before VMA's settings went back"), std::string::npos) << g_vmaConsoleLine;
  EXPECT_NE(g_vmaConsoleLine.find("Run velmor restore 20261221 to finish it"), std::string::npos);
  EXPECT_EQ(Snapshot(dir.path()), billed);

  Command finish;
  ASSERT_EQ(finish.Restore("20261221"), 0) << finish.err.str();
  EXPECT_NE(finish.out.str().find("to undo this restore: velmor restore 20261222.1\n"), std::string::npos)
      << finish.out.str();
  EXPECT_EQ(Snapshot(dir.path()), day21);
  EXPECT_EQ(Backups(dir), (std::vector<std::string>{"20261221", "20261222", "20261222.1"}));
  EXPECT_EQ(RunDay(22), 0);
}

// The settings block goes back only as setup could have stored it: the
// backup's settings over VMA's own version and edition line, and none of
// them when one is a setting setup would not take. LPT.CFG, whose ports may
// run commands, stays as it is today unless the user asks for the backup's;
// the print jobs still to be cancelled in the queues stay whatever is asked.
TEST(RestoreTest, SettingsGoBackOnlyAsSetupStoresThemAndLptCfgOnlyWhenAskedFor) {
  TempDir dir;
  WriteCompany(dir);
  dir.WriteText("LPT.CFG", "LPT1=|lp -d office\r\n");
  const Bytes jobs = platform::PackLeftJobs({{17, "urn:uuid:0f3c6a2e-0000-4000-8000-000000000017", "office"}});
  dir.Write(platform::kLeftJobsName, platform::PackLeftJobs({}));
  ASSERT_EQ(RunDay(21), 0);
  dir.WriteText("LPT.CFG", "LPT1=printed.txt\r\n");
  dir.Write(platform::kLeftJobsName, jobs);
  dir.Write("VMA", ExecutableWithBlock(BlockOwnedBy("TODAY")));
  auto backUp = [&](Bytes block) {
    const std::string list = dir.ReadText("BACKUP/20261221/BACKUP.LST");
    const size_t at = list.find("BLOCK 310 ");
    Replace(dir, "BACKUP/20261221/SETTINGS.BLK", block);
    char line[32];
    std::snprintf(line, sizeof line, "BLOCK 310 %08X", platform::Crc32(block.data(), block.size()));
    EditList(dir, "20261221", list.substr(at, 18), line);
  };
  Bytes owned = BlockOwnedBy("BACKUP OWNER");
  const std::string edition = "Another Edition";
  owned[287] = uint8_t(edition.size());
  std::copy(edition.begin(), edition.end(), owned.begin() + 288);
  backUp(owned);

  Command restore;
  ASSERT_EQ(restore.Restore("20261221"), 0) << restore.err.str();
  Bytes expected = owned;
  std::copy(g_vmaBlock.begin() + 287, g_vmaBlock.end(), expected.begin() + 287);
  EXPECT_EQ(dir.Read("VMA"), ExecutableWithBlock(expected));
  EXPECT_EQ(dir.ReadText("LPT.CFG"), "LPT1=printed.txt\r\n");
  EXPECT_NE(restore.out.str().find("LPT.CFG (the printer ports) was kept as it is today; the backup's differs. "
                                   "To take the backup's too: velmor restore 20261221 --with-ports"),
            std::string::npos)
      << restore.out.str();

  struct Damage {
    const char* says;
    std::function<void(Bytes&)> apply;
  } damages[] = {
      {"the sales tax rate is -17014.00%", [](Bytes& b) { Real48::Of(-17014).ToBytes(&b[45]); }},
      {"the access code holds a character no one could type", [](Bytes& b) { b[6] ^= 0x80; }},
      {"the monitor type is 7 (0 or 1)", [](Bytes& b) { b[16] = 7; }},
      {"the archive path is not one setup takes", [](Bytes& b) { b[51] = 3, b[52] = '.', b[53] = '.', b[54] = '\\'; }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.says);
    Bytes damaged = ShippedBlock();
    d.apply(damaged);
    backUp(damaged);
    Command again;
    ASSERT_EQ(again.Restore("20261221"), 0) << again.err.str();
    EXPECT_EQ(dir.Read("VMA"), ExecutableWithBlock(expected));
    EXPECT_NE(again.out.str().find("VMA's settings were left alone: the backup's are none that setup could have "
                                   "stored (" + std::string(d.says) + ")"),
              std::string::npos)
        << again.out.str();
  }

  Command ports;
  ASSERT_EQ(ports.Run({"20261221", "--with-ports"}), 0) << ports.err.str();
  EXPECT_EQ(dir.ReadText("LPT.CFG"), "LPT1=|lp -d office\r\n");
  EXPECT_EQ(ports.out.str().find("LPT.CFG"), std::string::npos) << ports.out.str();
  EXPECT_EQ(dir.Read(platform::kLeftJobsName), jobs);
}

// A restore, then the next F6, offers the number of a document posted since
// the backup again: its archive copy went into the undo with today's files,
// and the undo brings it back. So in the company directory, and in an
// archive directory of its own.
TEST(RestoreTest, ArchiveCopiesOfDocumentsPostedSinceTheBackupGoIntoTheUndo) {
  for (const std::string archive : {"", "ARCH\\"}) {
    SCOPED_TRACE(archive);
    TempDir dir;
    struct Shipped {
      std::array<uint8_t, kConfigBlockBytes> block = g_vmaBlock;
      ~Shipped() { g_vmaBlock = block; }
    } shipped;
    ConfigBlock block = ConfigBlock::Unpack(g_vmaBlock.data());
    block.archivePath.Set(archive);
    block.Pack(g_vmaBlock.data());
    WriteCompany(dir);
    dir.WriteText("INVOICE.TEM", "INVOICE <INV#>   <TERMS>\r\n<QTY> <DESC>/\r\nTOTAL <TOTALG>\\\r\n");
    ASSERT_EQ(RunDay(21), 0);
    // Invoice 1 charged to the first customer, past the credit limit.
    ASSERT_EQ(RunDay(22, {"Down", "I", "Ctrl-Y", "2", "Enter", "R", "Enter", "Y", "Enter", "Left", "Down", "F6", "B",
                          "Enter", "Enter", "Y", "Y"}),
              0);
    const std::string filed = (archive.empty() ? "" : "ARCH/") + std::string("00000001.INV");
    const Bytes copy = dir.Read(filed);
    ASSERT_EQ(dir.ReadText(filed).substr(0, 16), "INVOICE 00000001");
    auto counter = [&] { return GetU32(&dir.Read("VMA.ENV")[14544 + 444]); };
    ASSERT_EQ(counter(), 1u);

    Command restore;
    ASSERT_EQ(restore.Restore("20261221"), 0) << restore.err.str();
    EXPECT_FALSE(dir.Exists(filed));
    EXPECT_EQ(dir.Read("BACKUP/20261222.1/00000001.INV"), copy);
    EXPECT_NE(restore.out.str().find("1 archive copy of documents posted since the backup went with today's files "
                                     "into 20261222.1"),
              std::string::npos)
        << restore.out.str();
    ASSERT_EQ(RunDay(22), 0);
    EXPECT_EQ(counter(), 0u);

    Command undo;
    ASSERT_EQ(undo.Restore("20261222.1"), 0) << undo.err.str();
    EXPECT_EQ(dir.Read(filed), copy);
    ASSERT_EQ(RunDay(22), 0);
    EXPECT_EQ(counter(), 1u);
  }
}

// --- the listing ---

TEST(BackupsCommandTest, ListsNamesDatesAndSizesAndSetsTheDaysKept) {
  TempDir dir;
  Command empty;
  ASSERT_EQ(empty.Backups(), 0);
  EXPECT_NE(empty.out.str().find("No backups yet"), std::string::npos);

  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  ASSERT_EQ(RunDay(22), 0);
  fs::create_directory(dir.File("BACKUP/20261220"));
  dir.WriteText("BACKUP/BACKUP.CFG", "# kept\nKEEP=fourteen\n");
  Command list;
  ASSERT_EQ(list.Backups(), 0);
  const std::string out = list.out.str();
  const Files day = Copies(dir, "20261222");
  int64_t total = 0;
  for (const auto& [name, bytes] : day) total += int64_t(bytes.size());
  std::ostringstream size;
  size << (total + 1023) / 1024 << " KB";
  EXPECT_NE(out.find("20261221    2026-12-21 09:00:00"), std::string::npos) << out;
  EXPECT_NE(out.find("20261222    2026-12-22 09:00:00"), std::string::npos) << out;
  EXPECT_NE(out.find(size.str()), std::string::npos) << out;
  EXPECT_NE(out.find("start of the day"), std::string::npos);
  EXPECT_NE(out.find("20261220    not a whole backup"), std::string::npos) << out;
  EXPECT_NE(list.err.str().find("\"KEEP=fourteen\" is not a number of days"), std::string::npos) << list.err.str();

  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{"--keep"}, {"--keep", "0"}, {"--keep=x"}, {"-v"}}) {
    Command bad;
    EXPECT_EQ(bad.Backups(wrong), 2);
  }
  Command keep;
  ASSERT_EQ(keep.Backups({"--keep=30"}), 0);
  platform::Disk disk;
  EXPECT_EQ(backup::ReadKeepSetting(disk).days, 30);
  EXPECT_TRUE(backup::ReadKeepSetting(disk).problem.empty());
}

// Control bytes in a backup folder copied in from elsewhere (its list's
// made and why lines, a name it lists, the setting of the days kept, the
// mark) and in the name given to velmor restore are shown escaped: none
// reaches the terminal to clear it or retitle it.
TEST(BackupsCommandTest, ControlBytesAreShownEscaped) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  EditList(dir, "20261221", "MADE 2026-12-21 09:00:00", "MADE 2026-12-21\x1b[2J");
  EditList(dir, "20261221", "WHAT start of the day", "WHAT start\x1b]0;owned\x07 of the day\xc2\x9b" "1m");
  fs::create_directory(dir.File("BACKUP/20261220"));
  dir.WriteText("BACKUP/20261220/BACKUP.LST", "VELMOR BACKUP 1\nFILE \x1b[2J.VMA 1 00000000 NEW\nEND 1\n");
  dir.WriteText("BACKUP/BACKUP.CFG", "KEEP=\x1b[31m7\n");
  dir.WriteText("BACKUP/RESTORE.RUN", "VELMOR RESTORE 1\nBACKUP \x1b[2J\nEND\n");
  Command list;
  ASSERT_EQ(list.Backups(), 0);
  Command restore;
  EXPECT_EQ(restore.Restore("\x1b[2J\x1b]2;x\x07"), 1);
  const std::string shown = list.out.str() + list.err.str() + restore.out.str() + restore.err.str();
  for (char c : shown) EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)) << int(c);
  EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos);
  for (const char* escaped : {"2026-12-21\\x1B[2J", "start\\x1B]0;owned\\x07 of the day\\xC2\\x9B1m",
                              "names \\x1B[2J.VMA: ", "\"KEEP=\\x1B[31m7\" is not a number of days",
                              "BACKUP/RESTORE.RUN is not the mark of a restore of these files (its line 2 is damaged)",
                              "there is no backup \\x1B[2J\\x1B]2;x\\x07 here"}) {
    EXPECT_NE(shown.find(escaped), std::string::npos) << escaped << "\n" << shown;
  }
}

// --- the pieces ---

TEST(BackupPiecesTest, AListOfContentsIsWholeOnlyWithItsEndLine) {
  backup::Manifest m;
  m.made = "2026-12-22 09:00:00";
  m.what = "before restoring 20261221";
  m.files = {{"CUSTOMER.VMA", 1350, 0x89AB12CD, false}, {"MY LETTER.TEM", 0, 0, true}};
  m.hasBlock = true;
  m.blockCrc = 0x1A2B3C4D;
  const std::string text = backup::FormatManifest(m);
  const auto back = backup::ParseManifest(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(backup::FormatManifest(*back), text);
  EXPECT_EQ(back->files[1].name, "MY LETTER.TEM");
  EXPECT_EQ(back->NewBytes(), 1350);

  const size_t end = text.rfind("END");
  for (const std::string& cut : {text.substr(0, end), text.substr(0, end) + "END 3\n", text.substr(0, 40),
                                 "VELMOR BACKUP 2\n" + text.substr(16)}) {
    EXPECT_FALSE(backup::ParseManifest(cut).has_value()) << cut;
  }
}

TEST(BackupPiecesTest, TheSettingsBlockIsFoundThroughTheExecutablesSectionTable) {
  auto find = [](const Bytes& file, std::string* why) {
    return FindSettingsSection(
        [&](uint64_t at, void* out, size_t n) {
          if (at > file.size() || file.size() - at < n) return false;
          std::memcpy(out, file.data() + at, n);
          return true;
        },
        file.size(), why);
  };
  std::string why;
  std::ifstream in(VMA_BINARY, std::ios::binary);
  const Bytes vma(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(find(vma, &why), std::optional<uint64_t>(kVmaBlockOffset)) << why;
  EXPECT_EQ(find(ExecutableWithBlock(ShippedBlock()), &why), std::optional<uint64_t>(128)) << why;

  const Bytes whole = ExecutableWithBlock(ShippedBlock());
  struct Case {
    const char* what;
    Bytes file;
    const char* why;
  } cases[] = {
      {"a script", Bytes{'#', '!', '/', 'b', 'i', 'n'}, "not an ELF file"},
      {"no settings section", ExecutableWithBlock(ShippedBlock(), ".vmaxyz"), "no section .vmacfg"},
      {"a section without file bytes", ExecutableWithBlock(ShippedBlock(), ".vmacfg", 8), "holds no file data"},
      {"a block cut short", ExecutableWithBlock(Bytes(100, 4)), "fewer than 310"},
      {"the table cut off", Bytes(whole.begin(), whole.begin() + 600), "runs past the end"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(find(c.file, &why).has_value()) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }

  // Written back as setup writes it, and only into a VMA of the same version.
  TempDir dir;
  platform::Disk disk;
  dir.Write("vma", ExecutableWithBlock(ShippedBlock()));
  backup::SettingsBlock block;
  const Bytes owned = BlockOwnedBy("OWNER");
  std::copy(owned.begin(), owned.end(), block.begin());
  ASSERT_EQ(backup::WriteCompanyBlock(disk, block), platform::kIoOk);
  EXPECT_EQ(dir.Read("vma"), ExecutableWithBlock(owned));
  block[1] = '5';
  EXPECT_EQ(backup::WriteCompanyBlock(disk, block), backup::kBlockOtherVersion);
  EXPECT_EQ(dir.Read("vma"), ExecutableWithBlock(owned));
  fs::remove(dir.File("vma"));
  EXPECT_EQ(backup::ReadCompanyBlock(disk, &block), platform::kIoFileNotFound);
}

}  // namespace
}  // namespace vma::test
