// The company lock: one holder at a time, across processes, and gone with
// its holder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  // What a second process gets when it asks for the lock.
  CompanyLock::Result InChild() {
    const pid_t pid = fork();
    if (pid == 0) {
      CompanyLock lock;
      _exit(static_cast<int>(lock.Acquire(dir_)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<CompanyLock::Result>(WEXITSTATUS(status));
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
  EXPECT_TRUE(fs::exists(fs::path(dir_) / kCompanyLockName));
  EXPECT_EQ(InChild(), CompanyLock::Result::Taken);
}

// Two users sharing a company directory: the lock file the first one made
// is one the second may only read. It locks all the same, so the second
// never works beside the first unlocked.
TEST_F(CompanyLockTest, ALockFileThatMayOnlyBeReadStillLocks) {
  const fs::path file = fs::path(dir_) / kCompanyLockName;
  {
    CompanyLock made;
    ASSERT_EQ(made.Acquire(dir_), CompanyLock::Result::Taken);
  }
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Another user (root reads and writes anything: the child becomes nobody).
  auto asAnotherUser = [this] {
    const pid_t pid = fork();
    if (pid == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
      CompanyLock lock;
      _exit(static_cast<int>(lock.Acquire(dir_)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(asAnotherUser(), int(CompanyLock::Result::Taken));
  CompanyLock first;
  ASSERT_EQ(first.Acquire(dir_), CompanyLock::Result::Taken);
  EXPECT_EQ(asAnotherUser(), int(CompanyLock::Result::HeldElsewhere));
}

TEST_F(CompanyLockTest, ADirectoryThatCannotHoldTheLockFileSaysWhy) {
  std::string why;
  CompanyLock lock;
  EXPECT_EQ(lock.Acquire(dir_ + "/missing", &why), CompanyLock::Result::Failed);
  EXPECT_NE(why.find("missing"), std::string::npos);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace vma::platform
