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

// Owner name 1 changed, as setup would store it.
Bytes BlockOwnedBy(const std::string& owner) {
  Bytes b = ShippedBlock();
  b[kOwnerName1Offset] = uint8_t(owner.size());
  std::copy(owner.begin(), owner.end(), b.begin() + kOwnerName1Offset + 1);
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

TEST(RestoreTest, RefusalsChangeNothing) {
  TempDir dir;
  WriteCompany(dir);
  ASSERT_EQ(RunDay(21), 0);
  dir.Write("CUSTOMER.VMA", AccountFileBytes({kBaker, kAdams}));
  ASSERT_EQ(RunDay(22), 0);
  // setup's settings changed since: a refused restore keeps them too.
  dir.Write("VMA", ExecutableWithBlock(BlockOwnedBy("TODAY")));
  fs::copy(dir.File("BACKUP/20261221"), dir.File("BACKUP/20261220"));
  fs::remove(dir.File("BACKUP/20261220/BACKUP.LST"));
  fs::copy(dir.File("BACKUP/20261221"), dir.File("BACKUP/20261219"));
  fs::remove(dir.File("BACKUP/20261219/CHECKS.VMA"));
  dir.Write("BACKUP/20261219/CHECKS.VMA", Bytes(128, 0));
  // Lists that name, with the right sizes and checks, a file the company's
  // own are not: the program, a file of another folder.
  auto naming = [&](const std::string& backup, const std::string& file, const std::string& copy) {
    fs::copy(dir.File("BACKUP/20261221"), dir.File("BACKUP/" + backup));
    const Bytes bytes = ExecutableWithBlock(BlockOwnedBy("INTRUDER"));
    dir.Write("BACKUP/" + backup + "/" + copy, bytes);
    std::string list = dir.ReadText("BACKUP/" + backup + "/BACKUP.LST");
    char line[96];
    std::snprintf(line, sizeof line, "FILE %s %zu %08X NEW\n", file.c_str(), bytes.size(),
                  platform::Crc32(bytes.data(), bytes.size()));
    const size_t end = list.rfind("END ");
    const int count = std::stoi(list.substr(end + 4)) + 1;
    list = list.substr(0, end) + line + "END " + std::to_string(count) + "\n";
    fs::remove(dir.File("BACKUP/" + backup + "/BACKUP.LST"));
    dir.WriteText("BACKUP/" + backup + "/BACKUP.LST", list);
  };
  naming("20261218", "VMA", "VMA");
  fs::create_directories(dir.File("BACKUP/20261217/BACKUP"));
  naming("20261217", "BACKUP\\BACKUP.CFG", "BACKUP/BACKUP.CFG");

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
      {"list missing", "20261220", nullptr, "not a whole backup"},
      {"copy damaged", "20261219", nullptr, "BACKUP/20261219/CHECKS.VMA is damaged"},
      {"list naming the program", "20261218", nullptr, "not a whole backup"},
      {"list naming a path", "20261217", nullptr, "not a whole backup"},
      {"no room for today's files", "20261221", [](Command& c, platform::CompanyLock&) { c.disk.SetFreeSpace(4096); },
       "today's files could not be saved first (the disk is full"},
      {"the restore's mark cannot be written", "20261221",
       [](Command& c, platform::CompanyLock&) {
         c.disk.SetFault([](DiskOp op, const std::string& name) {
           return op == DiskOp::Create && name == backup::kRestoreMark ? platform::kIoAccessDenied : 0;
         });
       },
       "BACKUP/RESTORE.RUN could not be written (no permission). Nothing was changed."},
  };
  const Files company = Snapshot(dir.path(), true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Command command;
    platform::CompanyLock lock;
    if (c.before) c.before(command, lock);
    EXPECT_EQ(command.Restore(c.name), 1);
    EXPECT_NE(command.err.str().find(c.says), std::string::npos) << command.err.str();
    EXPECT_EQ(Snapshot(dir.path(), true), company);
  }
  Command usage;
  EXPECT_EQ(usage.Restore(""), 2);
  EXPECT_EQ(Snapshot(dir.path(), true), company);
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
