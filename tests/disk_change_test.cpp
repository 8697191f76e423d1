// Tests of the disk's changes: writes held until the commit and seen by the
// reads, the intent log written before any file and read back whole or not
// at all, and a crash at any write of a commit (or of the recovery itself)
// ending, after the next start, in the state before the change or after it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "in_temp_directory.h"
#include "storage/disk.h"
#include "storage/disk_change.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

// Thrown by a fault hook: the program stops there, as in a crash.
struct Crash {};

using Files = std::map<std::string, std::string>;

constexpr std::string_view kMagicBytes = "VMACHNG1";

class DiskChangeTest : public test::InTempDirectory {
 protected:
  // Every file of the directory but the log and the lock, with its bytes.
  static Files Snapshot() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().lexically_relative(".").string();
      if (name == kIntentLogName) continue;
      files[name] = Get(name);
    }
    return files;
  }
  static std::string ReadAll(Disk& disk, const std::string& name) {
    DosFile file;
    if (disk.OpenRead(name, &file) != kIoOk) return "<missing>";
    std::string text(size_t(std::max<int64_t>(file.Size(), 0)), '\0');
    size_t got = 0;
    file.Read(text.data(), text.size(), &got);
    text.resize(got);
    return text;
  }
  static void WriteAt(Disk& disk, const std::string& name, int64_t at, const std::string& text) {
    DosFile file;
    if (disk.Open(name, &file) == kIoFileNotFound) {
      ASSERT_EQ(disk.Create(name, &file), kIoOk);
    }
    ASSERT_EQ(file.Seek(at), kIoOk);
    ASSERT_EQ(file.Write(text.data(), text.size()), kIoOk);
  }
  static void CutAt(Disk& disk, const std::string& name, int64_t at) {
    DosFile file;
    ASSERT_EQ(disk.Open(name, &file), kIoOk);
    ASSERT_EQ(file.Seek(at), kIoOk);
    ASSERT_EQ(file.Truncate(), kIoOk);
  }

  // One change of every kind: a record written in place, an append, a
  // whole-file rewrite, a new file and a removal.
  static void MixedChange(Disk& disk) {
    WriteAt(disk, "CUSTOMER.VMA", 4, "EDIT");
    WriteAt(disk, "RC031426.VMA", 10, "APPENDED");
    ASSERT_EQ(disk.WriteWholeFile("TOTR26.VMA", std::vector<uint8_t>{'n', 'e', 'w'}), kIoOk);
    WriteAt(disk, "00000001.INV", 0, "THE INVOICE");
    ASSERT_EQ(disk.Remove("OLD.STM"), kIoOk);
  }
  static void MixedBefore() {
    Put("CUSTOMER.VMA", "0123456789abcdef");
    Put("RC031426.VMA", "0123456789");
    Put("TOTR26.VMA", "old totals, longer than the new");
    Put("OLD.STM", "last month");
  }
  static Files MixedAfter() {
    return {{"CUSTOMER.VMA", "0123EDIT89abcdef"},
            {"RC031426.VMA", "0123456789APPENDED"},
            {"TOTR26.VMA", "new"},
            {"00000001.INV", "THE INVOICE"}};
  }

};

TEST_F(DiskChangeTest, WritesWaitForTheCommitAndReadsSeeThem) {
  MixedBefore();
  const Files before = Snapshot();
  {
    Disk disk;
    ASSERT_EQ(disk.Begin(), kIoOk);
    MixedChange(disk);
    // Nothing reached the files yet, but the change reads as done.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadAll(disk, "customer.vma"), "0123EDIT89abcdef");
    EXPECT_EQ(ReadAll(disk, "RC031426.VMA"), "0123456789APPENDED");
    EXPECT_EQ(ReadAll(disk, "TOTR26.VMA"), "new");
    EXPECT_EQ(ReadAll(disk, "00000001.INV"), "THE INVOICE");
    EXPECT_TRUE(disk.Exists("00000001.INV"));
    EXPECT_FALSE(disk.Exists("OLD.STM"));
    EXPECT_EQ(ReadAll(disk, "OLD.STM"), "<missing>");
    // A cut, then a write beyond the cut: the gap reads as zeros.
    CutAt(disk, "CUSTOMER.VMA", 6);
    WriteAt(disk, "CUSTOMER.VMA", 8, "Z");
    EXPECT_EQ(ReadAll(disk, "CUSTOMER.VMA"), std::string("0123ED\0\0Z", 9));
    disk.Abandon();
    EXPECT_FALSE(disk.InChange());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadAll(disk, "CUSTOMER.VMA"), "0123456789abcdef");

    ASSERT_EQ(disk.Begin(), kIoOk);
    MixedChange(disk);
    const CommitResult r = disk.Commit();
    EXPECT_EQ(r.state, CommitState::kApplied);
    EXPECT_EQ(Snapshot(), MixedAfter());
    // The log waits for the settle; the end of the run removes it.
    EXPECT_TRUE(fs::exists(kIntentLogName));
    disk.Finish();
    EXPECT_FALSE(fs::exists(kIntentLogName));
  }
  EXPECT_EQ(Snapshot(), MixedAfter());
}

TEST_F(DiskChangeTest, ALogIsReadToItsLastWholeRecord) {
  MixedBefore();
  std::vector<uint8_t> log;
  std::vector<size_t> ends;
  {
    Disk disk;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(disk.Begin(), kIoOk);
      WriteAt(disk, "RC031426.VMA", 10 + 71 * i, std::string(71, char('a' + i)));
      if (i == 1) MixedChange(disk);
      ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
      ends.push_back(fs::file_size(kIntentLogName));
    }
    const std::string bytes = Get(kIntentLogName);
    log.assign(bytes.begin(), bytes.end());
  }
  // Cut anywhere, the log gives the records that end before the cut.
  for (size_t cut = 0; cut <= log.size(); ++cut) {
    size_t whole = 0;
    const auto records = DecodeIntentLog(std::vector<uint8_t>(log.begin(), log.begin() + long(cut)), &whole);
    const size_t expected = size_t(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
    ASSERT_EQ(records.size(), expected) << "cut at " << cut;
    EXPECT_EQ(whole, expected == 0 ? 0 : ends[expected - 1]);
  }
  // A byte changed anywhere in a record drops it and everything after it.
  for (size_t at : {size_t(0), size_t(9), size_t(30), ends[0] + 40, log.size() - 1}) {
    std::vector<uint8_t> damaged = log;
    damaged[at] ^= 0x20;
    const auto records = DecodeIntentLog(damaged, nullptr);
    EXPECT_EQ(records.size(), size_t(std::count_if(ends.begin(), ends.end(), [&](size_t e) {
                return e <= at;
              })))
        << "byte " << at;
  }
}

// A record whose checksum holds but whose entry could never have been
// written (a run past the file's end, even one whose end overflows) is no
// record the program wrote: nothing of it or after it is read, and the
// reader says so.
TEST_F(DiskChangeTest, ARecordWithARunBeyondItsFileIsNoRecord) {
  auto record = [](uint64_t offset) {
    std::vector<uint8_t> r(kMagicBytes.begin(), kMagicBytes.end());
    auto put = [&r](uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) r.push_back(uint8_t(v >> (8 * i)));
    };
    put(1, 4);   // sequence
    put(1, 4);   // entries
    put(0, 8);   // length
    put(0, 4);   // checksum
    r.push_back(1);
    put(5, 2);
    for (char c : std::string("A.VMA")) r.push_back(uint8_t(c));
    put(0, 8);   // kept
    put(10, 8);  // size
    put(1, 4);   // extents
    put(offset, 8);
    put(4, 4);
    for (int i = 0; i < 4; ++i) r.push_back('x');
    for (int i = 0; i < 8; ++i) r[16 + size_t(i)] = uint8_t(r.size() >> (8 * i));
    const uint32_t crc = Crc32(r.data(), r.size());
    for (int i = 0; i < 4; ++i) r[24 + size_t(i)] = uint8_t(crc >> (8 * i));
    return r;
  };
  std::string foreign = "?";
  EXPECT_EQ(DecodeIntentLog(record(6), nullptr, &foreign).size(), 1u);
  EXPECT_EQ(foreign, "");
  for (const uint64_t offset : {uint64_t(7), uint64_t(INT64_MAX) - 1, UINT64_MAX}) {
    size_t whole = 1;
    EXPECT_TRUE(DecodeIntentLog(record(offset), &whole, &foreign).empty()) << offset;
    EXPECT_EQ(whole, 0u);
    EXPECT_EQ(foreign, "a change the program cannot read");
  }
}

// --- Logs the program did not write ---

// A record of one file's new contents, as the program logs it.
std::vector<uint8_t> RecordOf(uint32_t sequence, const std::string& name, int64_t size, const std::string& run) {
  DiskChange change;
  FileChange& file = change.Touch("no such host file", name);
  change.Resize(file, size);
  change.Write(file, 0, reinterpret_cast<const uint8_t*>(run.data()), run.size());
  return change.Record(sequence);
}

// A hand-made or damaged log whose checksums hold but which names a file
// outside the company, or gives a file a size no company file can have, or
// a record longer than any change: no record of it is applied (not even
// the good ones before), nothing is written, and the start is refused with
// a message that names the log and the way out. The log stays as it was.
TEST_F(DiskChangeTest, ALogTheProgramNeverWroteIsRefusedWholeAndSaysWhatToDo) {
  const struct Case {
    const char* what;
    std::vector<uint8_t> second;  // the record after a good one
    const char* holds;
  } cases[] = {
      {"a name above the company", RecordOf(2, "..\\OUTSIDE.VMA", 3, "out"), "the name ..\\OUTSIDE.VMA"},
      {"a path of the host", RecordOf(2, "/tmp/OUTSIDE.VMA", 3, "out"), "the name /tmp/OUTSIDE.VMA"},
      {"another drive", RecordOf(2, "A:\\OUTSIDE.VMA", 3, "out"), "the name A:\\OUTSIDE.VMA"},
      {"the program's own lock", RecordOf(2, ".vma.lock", 3, "out"), "the name .vma.lock"},
      {"a control byte, shown escaped", RecordOf(2, "..\\\x1b[2J", 1, "x"), "the name ..\\\\x1B[2J"},
      {"a terabyte", RecordOf(2, "CUSTOMER.VMA", int64_t(1) << 40, "big"),
       "a size of 1099511627776 bytes for CUSTOMER.VMA"},
      {"just past the largest file", RecordOf(2, "CUSTOMER.VMA", kLargestCompanyFile + 1, "big"),
       "a size of 2147483648 bytes for CUSTOMER.VMA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    MixedBefore();
    const Files before = Snapshot();
    std::vector<uint8_t> log = RecordOf(1, "CUSTOMER.VMA", 4, "GOOD");
    log.insert(log.end(), c.second.begin(), c.second.end());
    Put(kIntentLogName, std::string(log.begin(), log.end()));
    Disk disk;
    const Recovery r = disk.Recover();
    EXPECT_NE(r.io, kIoOk);
    EXPECT_EQ(r.changesApplied, 0);
    EXPECT_NE(r.problem.find(".vma.intent was not written by VMA: it holds " + std::string(c.holds)),
              std::string::npos)
        << r.problem;
    EXPECT_NE(r.problem.find("Move it out of the company directory"), std::string::npos) << r.problem;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(fs::exists("../OUTSIDE.VMA"));
    EXPECT_FALSE(fs::exists("/tmp/OUTSIDE.VMA"));
    EXPECT_EQ(Get(kIntentLogName), std::string(log.begin(), log.end()));
    // A tool that only reads the files is told the same.
    std::string problem;
    EXPECT_EQ(disk.LeftChanges(&problem), -1);
    EXPECT_EQ(problem, r.problem);
  }
}

// A record whose header claims more than any change the program makes is
// refused unread, quickly (a hand-made log claiming a terabyte, sparse);
// one cut off before its claimed end is a torn tail, dropped.
TEST_F(DiskChangeTest, ARecordLongerThanAnyChangeIsRefusedUnread) {
  for (const uint64_t length : {(uint64_t(64) << 20) + 1, uint64_t(1) << 40}) {
    for (const bool there : {true, false}) {
      SCOPED_TRACE(std::to_string(length) + (there ? " bytes there" : " bytes claimed, fewer there"));
      std::string header(kMagicBytes);
      for (const uint64_t v : {uint64_t(1), uint64_t(0)})
        for (int i = 0; i < 4; ++i) header.push_back(char(v >> (8 * i)));
      for (int i = 0; i < 8; ++i) header.push_back(char(length >> (8 * i)));
      header.append(4, '\0');
      Put(kIntentLogName, header);
      fs::resize_file(kIntentLogName, there ? length : length - 1);
      Disk disk;
      const Recovery r = disk.Recover();
      EXPECT_EQ(r.io != kIoOk, there);
      EXPECT_EQ(r.tornTail, !there);
      if (there) {
        EXPECT_NE(r.problem.find("a change of " + std::to_string(length) + " bytes, more than the program ever logs"),
                  std::string::npos)
            << r.problem;
      }
      EXPECT_EQ(fs::exists(kIntentLogName), there);
    }
  }
}

// What the program itself could never apply again at a start is never
// logged: a file made larger than any company file can be.
TEST_F(DiskChangeTest, AChangeBeyondTheLargestCompanyFileIsNotLogged) {
  MixedBefore();
  const Files before = Snapshot();
  Disk disk;
  ASSERT_EQ(disk.Begin(), kIoOk);
  WriteAt(disk, "CUSTOMER.VMA", kLargestCompanyFile, "x");
  const CommitResult r = disk.Commit();
  EXPECT_EQ(r.state, CommitState::kNotWritten);
  EXPECT_EQ(r.io, kIoDiskFull);
  disk.Abandon();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(fs::exists(kIntentLogName) && fs::file_size(kIntentLogName) > 0);
}

// A whole file the program may only read is replaced from the log through
// a new file; its size is never made in memory nor written out as zeros,
// so a large one is as sparse as the file system allows.
TEST_F(DiskChangeTest, AReadOnlyFileReplacedFromTheLogIsNeverMadeInMemory) {
  const int64_t size = int64_t(256) << 20;
  Put("CUSTOMER.KEY", "old keys");
  fs::permissions("CUSTOMER.KEY", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(".", fs::perms::all);
  Put(kIntentLogName, [&] {
    const auto r = RecordOf(1, "CUSTOMER.KEY", size, "new keys");
    return std::string(r.begin(), r.end());
  }());
  const pid_t pid = fork();
  if (pid == 0) {
    // Root may write anything: the child becomes nobody.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    Disk disk;
    _exit(disk.Recover().io);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kIoOk);
  struct stat st;
  ASSERT_EQ(stat("CUSTOMER.KEY", &st), 0);
  EXPECT_EQ(st.st_size, size);
  EXPECT_LT(int64_t(st.st_blocks) * 512, int64_t(1) << 20);
  std::string start(9, '?');
  std::ifstream("CUSTOMER.KEY", std::ios::binary).read(start.data(), 9);
  EXPECT_EQ(start, std::string("new keys\0", 9));
  EXPECT_FALSE(fs::exists(kIntentLogName));
}

// A log that is there but is no file of the program's (a FIFO, a link, a
// device) or cannot be read is never taken for no log: the start is
// refused at once, without blocking, and says what to do; nothing is
// followed or changed. The log of a new run is never made through a link
// either.
TEST_F(DiskChangeTest, ALogThatIsNoFileOrCannotBeReadIsARefusal) {
  MixedBefore();
  Put("VICTIM", "another user's file");
  const Files before = Snapshot();
  for (const char* kind : {"fifo", "link to a file", "link to nothing", "device"}) {
    SCOPED_TRACE(kind);
    fs::remove(kIntentLogName);
    const std::string k = kind;
    if (k == "fifo") {
      ASSERT_EQ(mkfifo(kIntentLogName, 0644), 0);
    }
    if (k == "link to a file") fs::create_symlink("VICTIM", kIntentLogName);
    if (k == "link to nothing") fs::create_symlink("NEW.FILE", kIntentLogName);
    if (k == "device") fs::create_symlink("/dev/zero", kIntentLogName);
    Disk disk;
    const Recovery r = disk.Recover();
    EXPECT_NE(r.io, kIoOk);
    EXPECT_NE(r.problem.find(".vma.intent is not a regular file"), std::string::npos) << r.problem;
    std::string problem;
    EXPECT_EQ(disk.LeftChanges(&problem), -1);
    EXPECT_EQ(problem, r.problem);
    // Planted after the start's recovery: the run's own log is not made there.
    Disk running;
    fs::remove(kIntentLogName);
    ASSERT_EQ(running.Recover().io, kIoOk);
    if (k == "fifo") {
      ASSERT_EQ(mkfifo(kIntentLogName, 0644), 0);
    }
    if (k != "fifo") fs::create_symlink(k == "device" ? "/dev/zero" : k == "link to a file" ? "VICTIM" : "NEW.FILE",
                                        kIntentLogName);
    EXPECT_NE(running.StartRun(), kIoOk);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(fs::exists("NEW.FILE"));
  }
  fs::remove(kIntentLogName);
  Put(kIntentLogName, "");
  fs::permissions(kIntentLogName, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(".", fs::perms::all);
  const pid_t pid = fork();
  if (pid == 0) {
    // Another user, who may not read the log (root reads anything).
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    Disk disk;
    const Recovery r = disk.Recover();
    std::string problem;
    const bool told = r.problem.find(".vma.intent cannot be read (Permission denied)") != std::string::npos;
    _exit(r.io != kIoOk && told && disk.LeftChanges(&problem) == -1 && problem == r.problem ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(kIntentLogName));
}

// The log is the mark of a run: opened at its start, removed at its normal
// end, so a start after a run that did not end normally is told so.
TEST_F(DiskChangeTest, AStartIsToldWhenTheRunBeforeDidNotEndNormally) {
  {
    Disk disk;
    EXPECT_FALSE(disk.Recover().lastRunCut);
    ASSERT_EQ(disk.StartRun(), kIoOk);
    EXPECT_TRUE(fs::exists(kIntentLogName));
    disk.Finish();
  }
  {
    Disk disk;
    EXPECT_FALSE(disk.Recover().lastRunCut);
    ASSERT_EQ(disk.StartRun(), kIoOk);
  }  // ended without Finish, as by a kill
  Disk disk;
  const Recovery r = disk.Recover();
  EXPECT_EQ(r.io, kIoOk);
  EXPECT_TRUE(r.lastRunCut);
  EXPECT_EQ(r.changesApplied, 0);
  EXPECT_FALSE(fs::exists(kIntentLogName));
}

// A crash at the n-th write of the commit, for every n; the next start
// leaves the files as they were before the change, or as after it.
TEST_F(DiskChangeTest, ACrashAtAnyWriteOfACommitEndsBeforeOrAfterTheChange) {
  const Files after = MixedAfter();
  for (int n = 1;; ++n) {
    SCOPED_TRACE("crash at write " + std::to_string(n));
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    MixedBefore();
    const Files before = Snapshot();
    bool crashed = false;
    std::string at;
    {
      Disk disk;
      int writes = 0;
      disk.SetFault([&](DiskOp op, const std::string& name) {
        if ((op == DiskOp::Write || op == DiskOp::Truncate || op == DiskOp::Create || op == DiskOp::Remove) &&
            ++writes == n) {
          at = name;
          throw Crash{};
        }
        return 0;
      });
      ASSERT_EQ(disk.Begin(), kIoOk);
      MixedChange(disk);
      try {
        disk.Commit();
      } catch (const Crash&) {
        crashed = true;
      }
    }
    if (crashed) {
      // Until the next start the files may be anything in between.
      Disk next;
      const Recovery r = next.Recover();
      ASSERT_EQ(r.io, kIoOk);
      // A crash while the log was written changed nothing; after that the
      // change is done.
      EXPECT_EQ(Snapshot(), at == kIntentLogName ? before : after) << at;
      EXPECT_FALSE(fs::exists(kIntentLogName));
    }
    if (!crashed) {
      EXPECT_EQ(Snapshot(), after);
      EXPECT_GT(n, 5);
      break;
    }
  }
}

// Changes pile up in the log until it is settled: a crash at any write of
// any of them, and another crash while the next start applies the log,
// still end at the state after the last change the log holds whole.
TEST_F(DiskChangeTest, ReplayingSeveralChangesFromAnyHalfWayStateEndsAtTheLastOne) {
  struct Step {
    int kind;  // 0 write, 1 cut, 2 rewrite, 3 remove
    std::string name;
    int at;
    std::string text;
  };
  // Writes past the end, cuts, a file made, removed and made again, and a
  // gap left by a write beyond the end.
  const std::vector<std::vector<Step>> changes = {
      {{0, "A.VMA", 45, "aaaaaaaaaa"}, {1, "B.VMA", 5, ""}},
      {{2, "C.VMA", 0, "cccccccccccc"}, {3, "A.VMA", 0, ""}},
      {{0, "A.VMA", 10, "AAAA"}, {0, "B.VMA", 30, "BBBB"}},
      {{1, "C.VMA", 2, ""}, {2, "B.VMA", 0, "bb"}},
  };
  auto apply = [&](Disk& disk, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.kind == 0) {
        WriteAt(disk, s.name, s.at, s.text);
      } else if (s.kind == 1) {
        CutAt(disk, s.name, s.at);
      } else if (s.kind == 2) {
        ASSERT_EQ(disk.WriteWholeFile(s.name, std::vector<uint8_t>(s.text.begin(), s.text.end())), kIoOk);
      } else {
        ASSERT_EQ(disk.Remove(s.name), kIoOk);
      }
    }
  };
  auto start = [&] {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    Put("A.VMA", std::string(50, '.'));
    Put("B.VMA", "bbbbbbbbbbbbbbbbbbbb");
  };
  // The states after each change, done without crashes.
  std::vector<Files> states;
  start();
  states.push_back(Snapshot());
  {
    Disk disk;
    for (const auto& steps : changes) {
      ASSERT_EQ(disk.Begin(), kIoOk);
      apply(disk, steps);
      ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
      states.push_back(Snapshot());
    }
  }
  auto writeOp = [](DiskOp op) {
    return op == DiskOp::Write || op == DiskOp::Truncate || op == DiskOp::Create || op == DiskOp::Remove;
  };
  // Everything the crash left, the log included, to start again from.
  auto saveAll = [] {
    Files all;
    for (const auto& entry : fs::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      all[name] = Get(name);
    }
    return all;
  };
  auto restoreAll = [](const Files& all) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : all) Put(name, bytes);
  };
  auto crashingAt = [&](Disk& disk, int n) {
    auto writes = std::make_shared<int>(0);
    disk.SetFault([=](DiskOp op, const std::string&) {
      if (writeOp(op) && ++*writes == n) throw Crash{};
      return 0;
    });
  };
  for (int n = 1;; ++n) {
    SCOPED_TRACE("crash at write " + std::to_string(n));
    start();
    size_t committing = 0;
    bool crashed = false;
    {
      Disk disk;
      crashingAt(disk, n);
      try {
        for (; committing < changes.size(); ++committing) {
          ASSERT_EQ(disk.Begin(), kIoOk);
          apply(disk, changes[committing]);
          ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
        }
      } catch (const Crash&) {
        crashed = true;
      }
    }
    if (!crashed) break;
    const Files left = saveAll();
    // The start after the crash is itself cut short at its m-th write; the
    // start after that finishes it.
    for (int m = 1;; ++m) {
      SCOPED_TRACE("and at write " + std::to_string(m) + " of the start after it");
      restoreAll(left);
      bool again = false;
      {
        Disk next;
        crashingAt(next, m);
        try {
          ASSERT_EQ(next.Recover().io, kIoOk);
        } catch (const Crash&) {
          again = true;
        }
      }
      if (again) {
        Disk third;
        ASSERT_EQ(third.Recover().io, kIoOk);
      }
      const Files now = Snapshot();
      ASSERT_TRUE(now == states[committing] || now == states[committing + 1]);
      if (!again) break;
    }
  }
}

TEST_F(DiskChangeTest, ACommitThatCannotWriteItsLogChangesNothingAndCanBeTriedAgain) {
  MixedBefore();
  const Files before = Snapshot();
  Disk disk;
  // The record, its sync, and the sync of the directory entry of the log
  // the first commit makes: until all are durable no file is touched.
  const std::pair<DiskOp, std::string> failures[] = {
      {DiskOp::Sync, "."}, {DiskOp::Write, kIntentLogName}, {DiskOp::Sync, kIntentLogName}};
  for (const auto& failure : failures) {
    const DiskOp failing = failure.first;
    const std::string failingName = failure.second;
    SCOPED_TRACE(failingName);
    disk.SetFault([failing, failingName](DiskOp op, const std::string& name) {
      return op == failing && name == failingName ? kIoDiskFull : 0;
    });
    ASSERT_EQ(disk.Begin(), kIoOk);
    MixedChange(disk);
    const CommitResult r = disk.Commit();
    EXPECT_EQ(r.state, CommitState::kNotWritten);
    EXPECT_EQ(r.io, kIoDiskFull);
    EXPECT_EQ(Snapshot(), before);
    // The change is still held: room made, the same commit goes through.
    EXPECT_TRUE(disk.InChange());
    EXPECT_EQ(ReadAll(disk, "TOTR26.VMA"), "new");
    disk.Abandon();
  }
  // Too little free space is found before anything is written.
  disk.SetFault(nullptr);
  disk.SetFreeSpace(2000);
  ASSERT_EQ(disk.Begin(), kIoOk);
  MixedChange(disk);
  EXPECT_EQ(disk.Commit().state, CommitState::kNotWritten);
  EXPECT_EQ(Snapshot(), before);
  disk.SetFreeSpace(std::nullopt);
  EXPECT_EQ(disk.Commit().state, CommitState::kApplied);
  EXPECT_EQ(Snapshot(), MixedAfter());
}

TEST_F(DiskChangeTest, AFileThatFailsAfterTheLogIsWrittenFromTheLogLater) {
  MixedBefore();
  Disk disk;
  bool broken = true;
  disk.SetFault([&](DiskOp op, const std::string& name) {
    return broken && op == DiskOp::Write && name == "RC031426.VMA" ? kIoReadError : 0;
  });
  ASSERT_EQ(disk.Begin(), kIoOk);
  MixedChange(disk);
  const CommitResult r = disk.Commit();
  EXPECT_EQ(r.state, CommitState::kLoggedNotApplied);
  EXPECT_FALSE(disk.InChange());
  // No new change begins on files half written.
  EXPECT_NE(disk.Begin(), kIoOk);
  EXPECT_NE(disk.Settle(), kIoOk);
  broken = false;
  ASSERT_EQ(disk.Begin(), kIoOk);
  disk.Abandon();
  EXPECT_EQ(Snapshot(), MixedAfter());

  // Left so until the end of the run, the next start finishes it.
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  MixedBefore();
  {
    Disk stopped;
    stopped.SetFault([](DiskOp op, const std::string& name) {
      return op == DiskOp::Write && name == "TOTR26.VMA" ? kIoDiskFull : 0;
    });
    ASSERT_EQ(stopped.Begin(), kIoOk);
    MixedChange(stopped);
    EXPECT_EQ(stopped.Commit().state, CommitState::kLoggedNotApplied);
    stopped.Finish();
    EXPECT_TRUE(fs::exists(kIntentLogName));
  }
  Disk next;
  const Recovery recovery = next.Recover();
  EXPECT_EQ(recovery.io, kIoOk);
  EXPECT_EQ(recovery.changesApplied, 1);
  EXPECT_EQ(Snapshot(), MixedAfter());
}

TEST_F(DiskChangeTest, AWriteOutsideAChangeSettlesTheLogFirst) {
  MixedBefore();
  Disk disk;
  ASSERT_EQ(disk.Begin(), kIoOk);
  ASSERT_EQ(disk.WriteWholeFile("VMA.ENV", {'o', 'l', 'd'}), kIoOk);
  ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
  EXPECT_GT(fs::file_size(kIntentLogName), 0u);
  // Written directly afterwards: a crash now must not bring back "old".
  ASSERT_EQ(disk.WriteWholeFile("VMA.ENV", {'n', 'e', 'w'}), kIoOk);
  EXPECT_EQ(fs::file_size(kIntentLogName), 0u);
  Disk next;
  ASSERT_EQ(next.Recover().io, kIoOk);
  EXPECT_EQ(Get("VMA.ENV"), "new");
}

// Where the settle fails, the log stays and the next start applies it again;
// a write made outside a change afterwards is logged after it, so that start
// ends with the write, not with the older change over it. While a logged
// change could not be written yet, the writes that stand alone (a whole
// file, a removal, a file emptied) are logged so too.
TEST_F(DiskChangeTest, AWriteOutsideAChangeWhoseSettleFailsIsLoggedAfterTheLog) {
  for (const bool unwritten : {false, true}) {
    SCOPED_TRACE(unwritten ? "a logged change not written" : "a directory not synced");
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    MixedBefore();
    {
      Disk disk;
      const auto refused = [](DiskOp failing, const char* failingName) {
        return [failing, failingName](DiskOp op, const std::string& name) {
          return op == failing && name == failingName ? kIoReadError : 0;
        };
      };
      if (unwritten) disk.SetFault(refused(DiskOp::Write, "RC031426.VMA"));
      ASSERT_EQ(disk.Begin(), kIoOk);
      MixedChange(disk);
      ASSERT_EQ(disk.WriteWholeFile("VMA.ENV", {'o', 'l', 'd'}), kIoOk);
      ASSERT_EQ(disk.Commit().state, unwritten ? CommitState::kLoggedNotApplied : CommitState::kApplied);
      if (!unwritten) disk.SetFault(refused(DiskOp::Sync, "."));
      // Each kind of write outside a change, over a file the log holds.
      ASSERT_EQ(disk.WriteWholeFile("VMA.ENV", {'n', 'e', 'w'}), kIoOk);
      if (!unwritten) {
        WriteAt(disk, "CUSTOMER.VMA", 0, "AB");
        CutAt(disk, "RC031426.VMA", 12);
      }
      ASSERT_EQ(disk.Remove("TOTR26.VMA"), kIoOk);
      DosFile emptied;
      ASSERT_EQ(disk.Create("00000001.INV", &emptied), kIoOk);
      emptied.Close();
      disk.Finish();
      EXPECT_TRUE(fs::exists(kIntentLogName));
    }
    const Files written = unwritten ? Files{{"CUSTOMER.VMA", "0123EDIT89abcdef"},
                                            {"RC031426.VMA", "0123456789APPENDED"},
                                            {"00000001.INV", ""},
                                            {"VMA.ENV", "new"}}
                                    : Files{{"CUSTOMER.VMA", "AB23EDIT89abcdef"},
                                            {"RC031426.VMA", "0123456789AP"},
                                            {"00000001.INV", ""},
                                            {"VMA.ENV", "new"}};
    if (!unwritten) {
      EXPECT_EQ(Snapshot(), written);
    }
    Disk next;
    ASSERT_EQ(next.Recover().io, kIoOk);
    EXPECT_EQ(Snapshot(), written);
  }
}

// A handle opened for reading takes no write inside a change either: the
// commit would have to write a file the program could only read, and a
// log that can never be applied stops every start after it.
TEST_F(DiskChangeTest, AFileOpenedForReadingTakesNoWriteInAChange) {
  MixedBefore();
  const Files before = Snapshot();
  Disk disk;
  DosFile file;
  ASSERT_EQ(disk.OpenRead("CUSTOMER.VMA", &file), kIoOk);
  EXPECT_EQ(file.Write("x", 1), kIoAccessDenied);
  ASSERT_EQ(disk.Begin(), kIoOk);
  EXPECT_EQ(file.Write("x", 1), kIoAccessDenied);
  EXPECT_EQ(file.Truncate(), kIoAccessDenied);
  EXPECT_EQ(ReadAll(disk, "CUSTOMER.VMA"), "0123456789abcdef");
  EXPECT_EQ(disk.Commit().state, CommitState::kApplied);
  EXPECT_EQ(Snapshot(), before);
}

// As a user who may not write some files or directories: a whole file that
// may only be read is replaced by the commit as outside a change (through a
// new file), and a name that may not be made or removed is refused at the
// call, before anything is logged, so that no log is left that no start
// could apply.
TEST_F(DiskChangeTest, WhatTheCommitCouldNeverWriteIsRefusedAtTheCall) {
  Put("CUSTOMER.KEY", "old keys");
  fs::create_directory("LOCKED");
  Put("LOCKED/00001.STM", "last month");
  fs::permissions("CUSTOMER.KEY", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(".", fs::perms::all);
  fs::permissions("LOCKED", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const pid_t pid = fork();
  if (pid == 0) {
    // Root may write anything: the child becomes nobody.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    int failed = 0;
    Disk disk;
    DosFile file;
    if (disk.Begin() != kIoOk || disk.WriteWholeFile("CUSTOMER.KEY", {'n', 'e', 'w'}) != kIoOk) failed |= 1;
    if (disk.Commit().state != CommitState::kApplied || Get("CUSTOMER.KEY") != "new") failed |= 2;
    if (disk.Begin() != kIoOk) failed |= 4;
    if (disk.Create("LOCKED\\00002.STM", &file) != kIoAccessDenied) failed |= 8;
    if (disk.Remove("LOCKED\\00001.STM") != kIoAccessDenied) failed |= 16;
    if (disk.WriteWholeFile("LOCKED\\00001.STM", {'x'}) != kIoAccessDenied) failed |= 32;
    if (disk.Commit().state != CommitState::kApplied) failed |= 64;
    disk.Finish();
    _exit(failed);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(kIntentLogName));
  EXPECT_EQ(Get("LOCKED/00001.STM"), "last month");
  EXPECT_FALSE(fs::exists("LOCKED/00002.STM"));
  fs::permissions("LOCKED", fs::perms::owner_all);
}

// The settle empties the log only when every file and directory it covers
// is durable: a file that will not open, a directory or a file whose sync
// fails keep the log, and the next start applies it again.
TEST_F(DiskChangeTest, TheLogIsEmptiedOnlyWhenEveryFileItCoversIsDurable) {
  const std::pair<DiskOp, std::string> failures[] = {{DiskOp::Open, "RC031426.VMA"},
                                                     {DiskOp::Sync, "TOTR26.VMA"},
                                                     {DiskOp::Sync, "."}};
  for (const auto& failure : failures) {
    const DiskOp failing = failure.first;
    const std::string failingName = failure.second;
    SCOPED_TRACE(failingName);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    MixedBefore();
    {
      Disk disk;
      ASSERT_EQ(disk.Begin(), kIoOk);
      MixedChange(disk);
      ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
      const auto logged = fs::file_size(kIntentLogName);
      disk.SetFault([failing, failingName](DiskOp op, const std::string& name) {
        return op == failing && name == failingName ? kIoReadError : 0;
      });
      EXPECT_NE(disk.Settle(), kIoOk);
      EXPECT_EQ(fs::file_size(kIntentLogName), logged);
      disk.Finish();
      EXPECT_TRUE(fs::exists(kIntentLogName));
      // Once it can, the settle goes through.
      disk.SetFault(nullptr);
      EXPECT_EQ(disk.Settle(), kIoOk);
      EXPECT_EQ(fs::file_size(kIntentLogName), 0u);
    }
    EXPECT_EQ(Snapshot(), MixedAfter());
  }
}

// A log grown past 4 MB is settled by the commit that grew it; a crash in
// that settle still ends after the change.
TEST_F(DiskChangeTest, ALogPastFourMegabytesIsSettledByItsCommit) {
  const std::string big(size_t(5) << 20, 'j');
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crash in the settle" : "settled");
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    MixedBefore();
    {
      Disk disk;
      ASSERT_EQ(disk.Begin(), kIoOk);
      MixedChange(disk);
      WriteAt(disk, "RC031427.VMA", 0, big);
      disk.SetFault([crash](DiskOp op, const std::string& name) -> int {
        if (crash && op == DiskOp::Truncate && name == kIntentLogName) throw Crash{};
        return 0;
      });
      if (crash) {
        EXPECT_THROW(disk.Commit(), Crash);
      } else {
        EXPECT_EQ(disk.Commit().state, CommitState::kApplied);
        EXPECT_EQ(fs::file_size(kIntentLogName), 0u);
      }
    }
    Disk next;
    ASSERT_EQ(next.Recover().io, kIoOk);
    Files after = MixedAfter();
    after["RC031427.VMA"] = big;
    EXPECT_TRUE(Snapshot() == after);
  }
}

// A log cut by a settle whose sync then failed: the next change is still
// the log's first record, read back whole after a crash.
TEST_F(DiskChangeTest, AChangeAfterACutThatWasNotSyncedIsStillReadBack) {
  MixedBefore();
  {
    Disk disk;
    ASSERT_EQ(disk.Begin(), kIoOk);
    WriteAt(disk, "CUSTOMER.VMA", 0, "FIRST");
    ASSERT_EQ(disk.Commit().state, CommitState::kApplied);
    disk.SetFault([](DiskOp op, const std::string& name) {
      return op == DiskOp::Sync && name == kIntentLogName ? kIoReadError : 0;
    });
    EXPECT_NE(disk.Settle(), kIoOk);
    // The next change is cut off after its first file, as by a crash.
    disk.SetFault([](DiskOp op, const std::string& name) -> int {
      if (op == DiskOp::Open && name == "TOTR26.VMA") throw Crash{};
      return 0;
    });
    ASSERT_EQ(disk.Begin(), kIoOk);
    MixedChange(disk);
    EXPECT_THROW(disk.Commit(), Crash);
  }
  Disk next;
  const Recovery r = next.Recover();
  EXPECT_EQ(r.io, kIoOk);
  EXPECT_EQ(r.changesApplied, 1);
  Files after = MixedAfter();
  after["CUSTOMER.VMA"] = "FIRSEDIT89abcdef";
  EXPECT_EQ(Snapshot(), after);
}

// The start after a crash finishes the change even when a directory it
// writes in was removed meanwhile (made again), or one it removes a file
// from (the file is gone with it).
TEST_F(DiskChangeTest, AChangeIsFinishedWhereItsDirectoryWasRemovedSinceTheCrash) {
  MixedBefore();
  fs::create_directories("ARCHIVE/2026");
  fs::create_directory("OLD");
  Put("OLD/00001.STM", "old bill");
  {
    Disk disk;
    ASSERT_EQ(disk.Begin(), kIoOk);
    WriteAt(disk, "ARCHIVE\\2026\\00000001.INV", 0, "THE INVOICE");
    ASSERT_EQ(disk.Remove("OLD\\00001.STM"), kIoOk);
    WriteAt(disk, "CUSTOMER.VMA", 4, "EDIT");
    // Stopped once the log holds the change, before any file is written.
    disk.SetFault([](DiskOp op, const std::string& name) -> int {
      if (op == DiskOp::Open && name != kIntentLogName) throw Crash{};
      return 0;
    });
    EXPECT_THROW(disk.Commit(), Crash);
  }
  fs::remove_all("ARCHIVE");
  fs::remove_all("OLD");
  Disk next;
  const Recovery r = next.Recover();
  ASSERT_EQ(r.io, kIoOk) << r.problem;
  EXPECT_EQ(r.changesApplied, 1);
  EXPECT_EQ(Get("ARCHIVE/2026/00000001.INV"), "THE INVOICE");
  EXPECT_EQ(Get("CUSTOMER.VMA"), "0123EDIT89abcdef");
  EXPECT_FALSE(fs::exists("OLD"));
  EXPECT_FALSE(fs::exists(kIntentLogName));
}

TEST_F(DiskChangeTest, StartUpRemovesTheProgramsLeftoverTemporaryFilesOnly) {
  fs::create_directory("ARCHIVE");
  for (const char* name : {".vma-123-1.tmp", "ARCHIVE/.vma-77-4.tmp", ".vma.lock", "KEEP.TMP", ".vma-x",
                           "ARCHIVE/00000001.INV"})
    Put(name, "x");
  // A log torn while it was written is dropped and changes nothing.
  Put(kIntentLogName, "VMACHNG1 torn");
  Disk disk;
  const Recovery r = disk.Recover("ARCHIVE\\");
  EXPECT_EQ(r.io, kIoOk);
  EXPECT_TRUE(r.tornTail);
  EXPECT_EQ(r.changesApplied, 0);
  EXPECT_EQ(r.temporariesRemoved, 2);
  EXPECT_FALSE(fs::exists(".vma-123-1.tmp"));
  EXPECT_FALSE(fs::exists("ARCHIVE/.vma-77-4.tmp"));
  EXPECT_FALSE(fs::exists(kIntentLogName));
  for (const char* name : {".vma.lock", "KEEP.TMP", ".vma-x", "ARCHIVE/00000001.INV"}) EXPECT_TRUE(fs::exists(name)) << name;
}

// The log's state moves only as a change makes it move: files are written
// from the log only while a change is unwritten, a writing ends unwritten
// until the change is marked written, and a left log is never read again
// once the run's own changes began. A move against that stops a build that
// keeps assertions.
TEST(IntentLogStateTest, OnlyTheMovesOfAChangeAreAllowed) {
  using S = LogState;
  const struct {
    S from, to;
    bool allowed;
  } moves[] = {
      {S::kLeftUnread, S::kLeftUnwritten, true}, {S::kLeftUnwritten, S::kLeftWriting, true},
      {S::kLeftUnread, S::kWritten, true},       {S::kWritten, S::kUnwritten, true},
      {S::kUnwritten, S::kWriting, true},        {S::kWriting, S::kUnwritten, true},
      {S::kUnwritten, S::kWritten, true},        {S::kWritten, S::kWriting, false},
      {S::kWriting, S::kWritten, false},         {S::kLeftWriting, S::kWritten, false},
      {S::kUnwritten, S::kLeftUnread, false},    {S::kWritten, S::kLeftUnwritten, false},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(LogMoveAllowed(m.from, m.to), m.allowed) << int(m.from) << " -> " << int(m.to);
  }
#ifndef NDEBUG
  IntentLog log;
  log.MarkChecked();
  EXPECT_DEATH(log.BeginWriting(), "intent log");
#endif
}

}  // namespace
}  // namespace vma::platform
