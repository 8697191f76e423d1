// Tests of the disk services: DOS names found case-insensitively in the
// company directory, drive and path handling, DOS results, injected faults,
// whole-file replacement, pattern search, and the directory listing that
// look-ups use: what another program does to the directory is seen at the
// next look-up, and the program's own changes keep it current.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "in_temp_directory.h"
#include "storage/disk.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh temporary directory as the current directory.
class DiskTest : public test::InTempDirectory {
 protected:
  // The names in the directory as the host shows them, sorted.
  static std::vector<std::string> Listing(const std::string& path = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  Disk disk_;
};

TEST_F(DiskTest, LowerCaseFileIsFoundAndUsedNotDuplicated) {
  Put("customer.vma", "old");
  EXPECT_EQ(disk_.HostPath("CUSTOMER.VMA"), "customer.vma");
  EXPECT_EQ(disk_.HostPath("Customer.Vma"), "customer.vma");
  EXPECT_TRUE(disk_.Exists("CUSTOMER.VMA"));

  DosFile file;
  ASSERT_EQ(disk_.Open("CUSTOMER.VMA", &file), kIoOk);
  ASSERT_EQ(file.Seek(3), kIoOk);
  ASSERT_EQ(file.Write("new", 3), kIoOk);
  EXPECT_EQ(file.Size(), 6);
  ASSERT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(Get("customer.vma"), "oldnew");

  // Create truncates the customer's copy rather than adding a second file.
  ASSERT_EQ(disk_.Create("CUSTOMER.VMA", &file), kIoOk);
  ASSERT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(Listing(), std::vector<std::string>{"customer.vma"});
  EXPECT_EQ(Get("customer.vma"), "");
}

TEST_F(DiskTest, CreatedFileGetsUpperCaseName) {
  DosFile file;
  ASSERT_EQ(disk_.Create("Supplier.key", &file), kIoOk);
  EXPECT_EQ(file.name(), "Supplier.key");
  ASSERT_EQ(file.Write("abc", 3), kIoOk);
  EXPECT_EQ(file.Position(), 3);
  ASSERT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(Listing(), std::vector<std::string>{"SUPPLIER.KEY"});
  EXPECT_EQ(Get("SUPPLIER.KEY"), "abc");
}

TEST_F(DiskTest, DrivesAndPaths) {
  fs::create_directory("archive");
  Put("archive/x.txt", "in archive");
  Put("X", "top");

  EXPECT_EQ(disk_.HostPath("ARCHIVE\\X.TXT"), "archive/x.txt");
  EXPECT_EQ(disk_.HostPath("\\ARCHIVE\\X.TXT"), "archive/x.txt");
  EXPECT_EQ(disk_.HostPath("c:\\archive\\NEW.INV"), "archive/NEW.INV");
  EXPECT_EQ(disk_.HostPath("C:X"), disk_.HostPath("X"));
  EXPECT_EQ(disk_.HostPath("C:X"), "X");

  std::vector<uint8_t> bytes;
  ASSERT_EQ(disk_.ReadWholeFile("C:ARCHIVE\\X.TXT", &bytes), kIoOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "in archive");

  // Names that name another drive or leave the company tree are refused.
  DosFile file;
  EXPECT_EQ(disk_.HostPath("A:X"), "");
  EXPECT_EQ(disk_.Open("A:X", &file), kIoDriveNotReady);
  EXPECT_EQ(disk_.Create("B:\\X", &file), kIoDriveNotReady);
  EXPECT_FALSE(file.IsOpen());
  for (const char* bad : {"..\\X", "ARCHIVE\\..\\..\\X", "\\..\\X", "ARCHIVE/X.TXT", "/etc/passwd", "X\\", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(disk_.HostPath(bad), "");
    EXPECT_NE(disk_.Create(bad, &file), kIoOk);
    EXPECT_NE(disk_.OpenRead(bad, &file), kIoOk);
  }
  EXPECT_EQ(disk_.Open("..\\X", &file), kIoPathNotFound);
  EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / "X"));

  EXPECT_EQ(disk_.FreeSpace(1), -1);
  EXPECT_EQ(disk_.FreeSpace(2), -1);
  EXPECT_GT(disk_.FreeSpace(0), 0);
  // Drive 0 is the current drive. Other programs write to the same file
  // system between the two readings, so they agree only roughly.
  EXPECT_NEAR(double(disk_.FreeSpace(0)), double(disk_.FreeSpace(Disk::kCurrentDrive)), 1e9);
}

TEST_F(DiskTest, MissingFilesAndDirectoriesGiveDosResults) {
  DosFile file;
  EXPECT_EQ(disk_.Open("NONE.VMA", &file), kIoFileNotFound);
  EXPECT_EQ(disk_.OpenRead("NODIR\\NONE.VMA", &file), kIoPathNotFound);
  EXPECT_EQ(disk_.Create("NODIR\\NEW.VMA", &file), kIoPathNotFound);
  EXPECT_EQ(disk_.Remove("NONE.VMA"), kIoFileNotFound);
  std::vector<uint8_t> bytes{1};
  EXPECT_EQ(disk_.ReadWholeFile("NONE.VMA", &bytes), kIoFileNotFound);
  EXPECT_TRUE(bytes.empty());

  // A file that is not open reports so.
  char c;
  size_t got = 9;
  EXPECT_EQ(file.Read(&c, 1, &got), kIoNotOpen);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Write("x", 1), kIoNotOpen);
  EXPECT_EQ(file.Close(), kIoNotOpen);

  // A read-only open refuses writes.
  Put("RO.VMA", "data");
  ASSERT_EQ(disk_.OpenRead("ro.vma", &file), kIoOk);
  EXPECT_EQ(file.Write("x", 1), kIoAccessDenied);
  char buf[10];
  ASSERT_EQ(file.Read(buf, sizeof buf, &got), kIoOk);
  EXPECT_EQ(std::string(buf, got), "data");
  ASSERT_EQ(file.Read(buf, sizeof buf, &got), kIoOk);
  EXPECT_EQ(got, 0u);

  // A directory is no file.
  fs::create_directory("ARCHIVE");
  EXPECT_EQ(disk_.OpenRead("ARCHIVE", &file), kIoAccessDenied);
  EXPECT_EQ(disk_.Remove("archive"), kIoAccessDenied);

  EXPECT_EQ(disk_.Remove("ro.VMA"), kIoOk);
  EXPECT_FALSE(fs::exists("RO.VMA"));
}

// Only a regular file opens: a FIFO named like a company file (no writer,
// so a blocking open would wait for ever), a device behind a link, and a
// link to a directory are refused at once, for every kind of open.
TEST_F(DiskTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo("CUSTOMER.VMA", 0600), 0);
  fs::create_symlink("/dev/zero", "INVENT.VMA");
  fs::create_directory("ARCHIVE");
  fs::create_symlink("ARCHIVE", "VENDOR.VMA");
  Put("REAL.VMA", "data");
  fs::create_symlink("REAL.VMA", "LINKED.VMA");
  for (const char* name : {"CUSTOMER.VMA", "INVENT.VMA", "VENDOR.VMA"}) {
    SCOPED_TRACE(name);
    DosFile file;
    EXPECT_EQ(disk_.OpenRead(name, &file), kIoAccessDenied);
    EXPECT_EQ(disk_.Open(name, &file), kIoAccessDenied);
    EXPECT_EQ(disk_.Create(name, &file), kIoAccessDenied);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(disk_.ReadWholeFile(name, &bytes), kIoAccessDenied);
    EXPECT_TRUE(bytes.empty());
  }
  // A link to a regular file is that file.
  std::vector<uint8_t> bytes;
  ASSERT_EQ(disk_.ReadWholeFile("LINKED.VMA", &bytes), kIoOk);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "data");
}

TEST_F(DiskTest, MakeDirCreatesOnceThenReportsExisting) {
  // A directory made is made durable in the one that holds it.
  std::vector<std::pair<DiskOp, std::string>> asked;
  disk_.SetFault([&](DiskOp op, const std::string& name) {
    asked.emplace_back(op, name);
    return kIoOk;
  });
  EXPECT_EQ(disk_.MakeDir("ARCHIVE"), kIoOk);
  EXPECT_EQ(asked, (std::vector<std::pair<DiskOp, std::string>>{{DiskOp::MakeDir, "ARCHIVE"}, {DiskOp::Sync, "."}}));
  disk_.SetFault(nullptr);
  EXPECT_TRUE(fs::is_directory("ARCHIVE"));
  EXPECT_EQ(disk_.MakeDir("ARCHIVE"), kIoAccessDenied);
  EXPECT_EQ(disk_.MakeDir("archive"), kIoAccessDenied);
  EXPECT_EQ(disk_.MakeDir("C:\\ARCHIVE\\OLD"), kIoOk);
  EXPECT_TRUE(fs::is_directory("ARCHIVE/OLD"));
  EXPECT_EQ(disk_.MakeDir("NONE\\SUB"), kIoPathNotFound);
  EXPECT_EQ(disk_.MakeDir("A:\\ARCHIVE"), kIoDriveNotReady);
}

TEST_F(DiskTest, InjectedFaultStopsTheCallBeforeItActs) {
  std::vector<std::pair<DiskOp, std::string>> asked;
  disk_.SetFault([&](DiskOp op, const std::string& name) {
    asked.emplace_back(op, name);
    return op == DiskOp::Write ? kIoDiskFull : kIoOk;
  });
  DosFile file;
  ASSERT_EQ(disk_.Create("JOURNAL.VMA", &file), kIoOk);
  EXPECT_EQ(file.Write("record", 6), kIoDiskFull);
  EXPECT_EQ(file.Size(), 0);
  ASSERT_EQ(file.Close(), kIoOk);
  EXPECT_EQ(Get("JOURNAL.VMA"), "");
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(DiskOp::Create, std::string("JOURNAL.VMA")));
  EXPECT_EQ(asked[1], std::make_pair(DiskOp::Write, std::string("JOURNAL.VMA")));

  // A whole-file write that fails keeps the old file as it was.
  Put("VMA.ENV", "old state");
  EXPECT_EQ(disk_.WriteWholeFile("VMA.ENV", {'n', 'e', 'w'}), kIoDiskFull);
  EXPECT_EQ(Get("VMA.ENV"), "old state");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"JOURNAL.VMA", "VMA.ENV"}));

  // An open that is made to fail creates nothing.
  disk_.SetFault([](DiskOp op, const std::string&) { return op == DiskOp::Create ? kIoAccessDenied : kIoOk; });
  EXPECT_EQ(disk_.Create("NEW.VMA", &file), kIoAccessDenied);
  EXPECT_FALSE(fs::exists("NEW.VMA"));
}

TEST_F(DiskTest, WriteWholeFileReplacesContentAndLeavesNoTemporaryFile) {
  Put("vma.env", "a much longer old state");
  fs::permissions("vma.env", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(disk_.WriteWholeFile("VMA.ENV", {'n', 'e', 'w'}), kIoOk);
  EXPECT_EQ(Listing(), std::vector<std::string>{"vma.env"});
  EXPECT_EQ(Get("vma.env"), "new");
  EXPECT_EQ(fs::status("vma.env").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(disk_.WriteWholeFile("Lpt.Cfg", {}), kIoOk);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LPT.CFG", "vma.env"}));
  EXPECT_EQ(Get("LPT.CFG"), "");

  std::vector<uint8_t> bytes;
  ASSERT_EQ(disk_.ReadWholeFile("vma.ENV", &bytes), kIoOk);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'n', 'e', 'w'}));

  EXPECT_EQ(disk_.WriteWholeFile("NODIR\\X", {'x'}), kIoPathNotFound);
  EXPECT_EQ(disk_.WriteWholeFile("A:X", {'x'}), kIoDriveNotReady);
}

TEST_F(DiskTest, SearchMatchesCaseInsensitivelyAndSortsUpperCase) {
  for (const char* name : {"rc010192.vma", "RC123191.VMA", "Rc050592.Vma", "pc010192.vma", "rc.tem", "INVOICE.TEM"}) {
    Put(name, "");
  }
  fs::create_directory("rcdir.vma");
  fs::create_directory("ARCHIVE");
  Put("ARCHIVE/00000012.inv", "");
  Put("ARCHIVE/00000013.PAY", "");

  EXPECT_EQ(disk_.Search("RC*.VMA"), (std::vector<std::string>{"RC010192.VMA", "RC050592.VMA", "RC123191.VMA"}));
  EXPECT_EQ(disk_.Search("*.tem"), (std::vector<std::string>{"INVOICE.TEM", "RC.TEM"}));
  EXPECT_EQ(disk_.Search("?C010192.VMA"), (std::vector<std::string>{"PC010192.VMA", "RC010192.VMA"}));
  EXPECT_EQ(disk_.Search("archive\\*.INV"), std::vector<std::string>{"00000012.INV"});
  EXPECT_EQ(disk_.Search("C:\\ARCHIVE\\*.*"), (std::vector<std::string>{"00000012.INV", "00000013.PAY"}));
  EXPECT_EQ(disk_.Search("C:*.TEM").size(), 2u);
  EXPECT_TRUE(disk_.Search("A:*.*").empty());
  EXPECT_TRUE(disk_.Search("..\\*.*").empty());
  EXPECT_TRUE(disk_.Search("NONE\\*.*").empty());
  EXPECT_TRUE(disk_.Search("?").empty());
}

// A change made by another process, behind the disk services' back.
void Elsewhere(const std::function<void()>& change) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    change();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
}

// A file holding its own name.
void Put1(const std::string& path) { std::ofstream(path, std::ios::binary) << path; }

// Each case looks the name up once, so that the listing is in memory, lets
// another process change the directory, and looks it up again at once.
TEST_F(DiskTest, ChangesBehindTheProgramsBackAreSeenAtTheNextLookUp) {
  struct Case {
    const char* what;
    std::function<void()> before;  // the directory as it was
    std::function<void()> change;  // what the other process does
    const char* name;              // the DOS name looked up
    const char* host;              // what it must resolve to now ("" missing)
  };
  const Case cases[] = {
      {"created in lower case", [] {}, [] { Put1("rc010125.vma"); }, "RC010125.VMA", "rc010125.vma"},
      {"renamed to another name", [] { Put1("data.vma"); }, [] { std::rename("data.vma", "other.vma"); },
       "DATA.VMA", ""},
      {"renamed into the name", [] { Put1("other.vma"); }, [] { std::rename("other.vma", "Data.Vma"); },
       "DATA.VMA", "Data.Vma"},
      {"removed", [] { Put1("gone.vma"); }, [] { std::remove("gone.vma"); }, "GONE.VMA", ""},
      {"an upper-case twin created", [] { Put1("twin.vma"); }, [] { Put1("TWIN.VMA"); }, "twin.vma",
       "TWIN.VMA"},
      {"the upper-case twin removed", [] { Put1("Pair.vma"); Put1("pair.vma"); Put1("PAIR.VMA"); },
       [] { std::remove("PAIR.VMA"); }, "PAIR.VMA", "Pair.vma"},
  };
  // Within the clock tick of the last change, and after the directory stood
  // still past it (a few milliseconds at most).
  for (const bool settled : {false, true}) {
   for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (settled ? ", settled" : ", same tick"));
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    Disk disk;
    c.before();
    if (settled) usleep(30 * 1000);
    // A missing name reads the listing.
    EXPECT_FALSE(disk.Exists("ABSENT.VMA"));
    disk.Exists(c.name);
    Elsewhere(c.change);
    EXPECT_EQ(disk.Exists(c.name), *c.host != '\0');
    if (*c.host != '\0') {
      EXPECT_EQ(disk.HostPath(c.name), c.host);
      DosFile file;
      EXPECT_EQ(disk.OpenRead(c.name, &file), kIoOk);
    }
   }
  }
}

// The program's own creates, renames and removes, each followed at once by
// another program's change of the same directory.
TEST_F(DiskTest, OwnChangesKeepTheListingAndForeignOnesStillShow) {
  EXPECT_FALSE(disk_.Exists("NEW.VMA"));
  DosFile file;
  ASSERT_EQ(disk_.Create("new.vma", &file), kIoOk);
  file.Close();
  Elsewhere([] { Put1("late.vma"); });
  EXPECT_EQ(disk_.HostPath("NEW.VMA"), "NEW.VMA");
  EXPECT_EQ(disk_.HostPath("LATE.VMA"), "late.vma");

  ASSERT_EQ(disk_.WriteWholeFile("WHOLE.VMA", {1, 2, 3}), kIoOk);
  Elsewhere([] { std::remove("late.vma"); });
  EXPECT_TRUE(disk_.Exists("whole.vma"));
  EXPECT_FALSE(disk_.Exists("LATE.VMA"));

  ASSERT_EQ(disk_.Remove("new.vma"), kIoOk);
  Elsewhere([] { Put1("new.vma"); });
  EXPECT_EQ(disk_.HostPath("NEW.VMA"), "new.vma");

  ASSERT_EQ(disk_.MakeDir("ARCHIVE"), kIoOk);
  Elsewhere([] { Put1("ARCHIVE/copy.inv"); });
  EXPECT_EQ(disk_.HostPath("archive\\COPY.INV"), "ARCHIVE/copy.inv");
}

// Once the directory has stood still past a clock tick, looking up missing
// names reads it no more.
TEST_F(DiskTest, MissingNamesInAStillDirectoryReadItOnce) {
  for (int i = 0; i < 50; ++i) Put1("file" + std::to_string(i) + ".vma");
  // Past the file system's clock tick (a few milliseconds at most).
  usleep(50 * 1000);
  EXPECT_FALSE(disk_.Exists("MISSING0.VMA"));
  const int readings = disk_.listing().readings();
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(disk_.Exists("MISSING" + std::to_string(i) + ".VMA"));
  EXPECT_TRUE(disk_.Exists("FILE7.VMA"));
  EXPECT_EQ(disk_.listing().readings(), readings);
}

TEST_F(DiskTest, LinksIntoAFolderBeingFilledNeverReadIt) {
  fs::create_directories("BACKUP/20261221");
  fs::create_directories("BACKUP/NEW.TMP");
  for (int i = 0; i < 50; ++i) Put("BACKUP/20261221/RC" + std::to_string(100000 + i) + ".VMA", "x");
  const int readings = disk_.listing().readings();
  for (int i = 0; i < 50; ++i) {
    const std::string name = "RC" + std::to_string(100000 + i) + ".VMA";
    ASSERT_EQ(disk_.Link("BACKUP\\20261221\\" + name, "BACKUP\\NEW.TMP\\" + name), kIoOk);
  }
  EXPECT_EQ(disk_.listing().readings(), readings);
  EXPECT_EQ(Listing("BACKUP/NEW.TMP").size(), 50u);
  EXPECT_EQ(disk_.Link("BACKUP\\20261221\\RC100000.VMA", "BACKUP\\NEW.TMP\\A/B"), kIoInvalidName);
}

TEST_F(DiskTest, DirectoryServicesRenameLinkListAndRemove) {
  fs::create_directories("BACKUP/NEW.TMP");
  Put("BACKUP/NEW.TMP/CUSTOMER.VMA", "accounts");
  Put("BACKUP/.vma-1-1.tmp", "");
  fs::create_directory("BACKUP/20261221");

  // A rename moves a whole directory but never replaces what is there.
  EXPECT_EQ(disk_.Rename("BACKUP\\NEW.TMP", "BACKUP\\20261221"), kIoAccessDenied);
  EXPECT_EQ(disk_.Rename("backup\\new.tmp", "BACKUP\\20261222"), kIoOk);
  EXPECT_EQ(Get("BACKUP/20261222/CUSTOMER.VMA"), "accounts");
  EXPECT_EQ(disk_.Rename("BACKUP\\NONE", "BACKUP\\OTHER"), kIoFileNotFound);

  // A second name of a file shares its bytes.
  ASSERT_EQ(disk_.Link("BACKUP\\20261222\\CUSTOMER.VMA", "BACKUP\\20261221\\CUSTOMER.VMA"), kIoOk);
  EXPECT_EQ(fs::hard_link_count("BACKUP/20261221/CUSTOMER.VMA"), 2u);
  EXPECT_EQ(disk_.Link("BACKUP\\20261222\\CUSTOMER.VMA", "BACKUP\\20261221\\CUSTOMER.VMA"), kIoAccessDenied);

  std::vector<DirEntry> entries;
  ASSERT_EQ(disk_.List("BACKUP", &entries), kIoOk);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.directory ? "/" : ":" + std::to_string(e.size)));
  EXPECT_EQ(names, (std::vector<std::string>{".vma-1-1.tmp:0", "20261221/", "20261222/"}));
  EXPECT_EQ(disk_.List("NONE", &entries), kIoPathNotFound);
  EXPECT_EQ(disk_.List("BACKUP\\20261222\\CUSTOMER.VMA", &entries), kIoPathNotFound);

  // Only an empty directory is removed.
  EXPECT_NE(disk_.RemoveDir("BACKUP\\20261221"), kIoOk);
  ASSERT_EQ(disk_.Remove("BACKUP\\20261221\\CUSTOMER.VMA"), kIoOk);
  EXPECT_EQ(disk_.RemoveDir("BACKUP\\20261221"), kIoOk);
  EXPECT_FALSE(fs::exists("BACKUP/20261221"));
  EXPECT_EQ(disk_.SyncDir("BACKUP"), kIoOk);

  // Each asks the fault hook first and does nothing when it fails.
  disk_.SetFault([](DiskOp, const std::string&) { return kIoDiskFull; });
  EXPECT_EQ(disk_.Rename("BACKUP\\20261222", "BACKUP\\X"), kIoDiskFull);
  EXPECT_EQ(disk_.Link("BACKUP\\20261222\\CUSTOMER.VMA", "BACKUP\\C2"), kIoDiskFull);
  EXPECT_EQ(disk_.RemoveDir("BACKUP\\20261222"), kIoDiskFull);
  EXPECT_EQ(disk_.List("BACKUP", &entries), kIoDiskFull);
  EXPECT_EQ(disk_.SyncDir("BACKUP"), kIoDiskFull);
  EXPECT_EQ(Listing("BACKUP"), (std::vector<std::string>{".vma-1-1.tmp", "20261222"}));
}

TEST(DiskNames, PlainFileNames) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {
      {"INVOICE.TEM", true}, {"12345.STM", true},  {"010192.TXT", true}, {"", false},
      {"A/B", false},        {"A\\B", false},      {"C:X", false},       {"..", false},
      {"A..B", false},       {"-RF", false},       {"X-1.TXT", true},    {"A\tB", false},
      {"A\x7f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
  }
  // A NUL would cut the name short on the way to the host.
  EXPECT_FALSE(IsPlainFileName(std::string("A\0B", 3)));
}

TEST(DiskNames, DosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"RC*.VMA", "rc010192.vma", true}, {"RC*.VMA", "RC.VMA", true},  {"RC*.VMA", "PC010192.VMA", false},
      {"RC*.VMA", "RC0101.VMX", false},  {"*.TEM", "a.tem", true},     {"*.TEM", "TEM", false},
      {"*.*", "NOEXT", true},            {"*.*", "A.B", true},         {"?", "A", true},
      {"?", "AB", false},                {"?", "", false},             {"*", "", true},
      {"A*B*C", "AXXBYYBZC", true},      {"A*B*C", "AXXBYYBZ", false}, {"????????.INV", "00000012.INV", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(MatchDosPattern(c.pattern, c.name), c.match);
  }
}

}  // namespace
}  // namespace vma::platform
