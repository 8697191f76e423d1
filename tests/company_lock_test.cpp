// The company lock: one holder at a time, across processes, gone with its
// holder, kept when its file is deleted, and naming its holder to those it
// keeps out; a lock that cannot be taken is a refusal.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "storage/company_lock.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

class CompanyLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vma-lock.XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // What a second process gets when it asks for the lock; with `asNobody`,
  // as another user (root takes any file: the child becomes nobody).
  CompanyLock::Result InChild(bool asNobody = false) {
    return CompanyLock::Result(InChildDo(asNobody, [this] {
      CompanyLock lock;
      return int(lock.Acquire(dir_));
    }));
  }
  static int InChildDo(bool asNobody, const std::function<int()>& what) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
      _exit(what());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  }
  std::string LockFile() const { return dir_ + "/" + kCompanyLockName; }
  std::string Note() const {
    std::ifstream in(LockFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(CompanyLockTest, OneHolderAtATimeAndReleasedWithItsHolder) {
  EXPECT_EQ(InChild(), CompanyLock::Result::Taken);
  {
    CompanyLock lock;
    ASSERT_EQ(lock.Acquire(dir_), CompanyLock::Result::Taken);
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(InChild(), CompanyLock::Result::HeldElsewhere);
    // A second lock in the same process is a second open file: refused too.
    CompanyLock again;
    EXPECT_EQ(again.Acquire(dir_), CompanyLock::Result::HeldElsewhere);
  }
  // The holder is gone (its lock file stays behind): the lock is free.
  EXPECT_TRUE(fs::exists(LockFile()));
  EXPECT_EQ(InChild(), CompanyLock::Result::Taken);
}

// The directory itself is locked: deleting or replacing the lock file under
// a running holder lets nobody in beside it.
TEST_F(CompanyLockTest, DeletingOrReplacingTheLockFileLetsNoSecondHolderIn) {
  CompanyLock lock;
  ASSERT_EQ(lock.Acquire(dir_), CompanyLock::Result::Taken);
  fs::remove(LockFile());
  EXPECT_EQ(InChild(), CompanyLock::Result::HeldElsewhere);
  std::ofstream(LockFile()) << "";
  EXPECT_EQ(InChild(), CompanyLock::Result::HeldElsewhere);
}

// The program refused is told what holds the lock, by the holder's note in
// the lock file or else by the system; a program of an earlier release
// that locks only the file keeps the lock all the same.
TEST_F(CompanyLockTest, AProgramRefusedIsToldWhatHoldsTheLock) {
  const auto holderSeen = [this] {
    CompanyLock lock;
    return lock.Acquire(dir_) == CompanyLock::Result::HeldElsewhere ? lock.Holder() : std::string("<taken>");
  };
  {
    CompanyLock exporting("velmor export");
    ASSERT_EQ(exporting.Acquire(dir_), CompanyLock::Result::Taken);
    EXPECT_EQ(Note(), std::to_string(getpid()) + " velmor export\n");
    EXPECT_EQ(holderSeen(), "velmor export (process " + std::to_string(getpid()) + ")");
    EXPECT_EQ(InUseLine(holderSeen()),
              "velmor export (process " + std::to_string(getpid()) + ") is already running in this directory");
  }
  EXPECT_EQ(Note(), "");

  // A holder killed leaves its note, which names nothing once it is gone: a
  // program of an earlier release that locks only the file (and leaves no
  // note) is named by the system's table of locks.
  const pid_t killed = fork();
  if (killed == 0) {
    CompanyLock lock("VMA");
    lock.Acquire(dir_);
    _exit(0);  // as by a kill: no Release
  }
  waitpid(killed, nullptr, 0);
  EXPECT_EQ(Note(), std::to_string(killed) + " VMA\n");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t old = fork();
  if (old == 0) {
    close(done[1]);
    // The earlier release's lock: the file alone, no note.
    const int fd = open(LockFile().c_str(), O_RDONLY);
    const char taken = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    char end;
    _exit(read(done[0], &end, 1) < 0 ? 1 : 0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  EXPECT_EQ(holderSeen(), std::string(program_invocation_short_name) + " (process " + std::to_string(old) + ")");
  EXPECT_EQ(InUseLine(""), "VMA or setup is already running in this directory");
  close(done[1]);
  waitpid(old, nullptr, 0);
  for (const int fd : {ready[0], ready[1], done[0]}) close(fd);

  // Control bytes in a note are shown escaped.
  CompanyLock odd("VMA\x1b]0;x\x07");
  ASSERT_EQ(odd.Acquire(dir_), CompanyLock::Result::Taken);
  EXPECT_EQ(holderSeen(), "VMA\\x1B]0;x\\x07 (process " + std::to_string(getpid()) + ")");
}

// Two users sharing a company directory: the lock file the first one made
// (under a private file mask) may be read by the second, who locks it all
// the same and so never works beside the first unlocked.
TEST_F(CompanyLockTest, ALockFileMadeUnderAPrivateMaskStillLocksForAnotherUser) {
  const mode_t mask = umask(077);
  {
    CompanyLock made;
    ASSERT_EQ(made.Acquire(dir_), CompanyLock::Result::Taken);
  }
  umask(mask);
  EXPECT_EQ(fs::status(LockFile()).permissions() & fs::perms::others_read, fs::perms::others_read);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(InChild(true), CompanyLock::Result::Taken);
  CompanyLock first;
  ASSERT_EQ(first.Acquire(dir_), CompanyLock::Result::Taken);
  EXPECT_EQ(InChild(true), CompanyLock::Result::HeldElsewhere);
}

// A lock that is there but cannot be taken is a refusal that says why and
// what to do: a lock file another user may not read, one that is a FIFO (it
// never holds the program up) or a link (never followed), a directory that
// cannot be opened.
TEST_F(CompanyLockTest, ALockThatCannotBeTakenIsARefusalThatSaysWhy) {
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const struct Case {
    const char* what;
    std::function<void()> make;
    bool asNobody;
    const char* says;
  } cases[] = {
      {"a file another user may not read",
       [this] {
         std::ofstream(LockFile()) << "";
         fs::permissions(LockFile(), fs::perms::owner_read | fs::perms::owner_write);
       },
       true, ".vma.lock cannot be read (Permission denied): its owner can let every user of the company read it"},
      {"a FIFO", [this] { ASSERT_EQ(mkfifo(LockFile().c_str(), 0666), 0); }, false,
       ".vma.lock is not a regular file: remove it"},
      {"a link", [this] { fs::create_symlink(dir_ + "/ELSEWHERE", LockFile()); }, false,
       ".vma.lock is not a regular file: remove it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(LockFile());
    c.make();
    const std::string says = c.says;
    EXPECT_EQ(InChildDo(c.asNobody,
                        [&] {
                          std::string why;
                          CompanyLock lock;
                          const auto r = lock.Acquire(dir_, &why);
                          return r == CompanyLock::Result::Failed && why.find(says) != std::string::npos &&
                                         !lock.Held()
                                     ? 0
                                     : 1;
                        }),
              0);
    EXPECT_FALSE(fs::exists(dir_ + "/ELSEWHERE"));
  }
  std::string why;
  CompanyLock lock;
  EXPECT_EQ(lock.Acquire(dir_ + "/missing", &why), CompanyLock::Result::Failed);
  EXPECT_NE(why.find("missing"), std::string::npos);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace vma::platform
