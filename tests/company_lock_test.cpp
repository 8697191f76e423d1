// The company lock: one holder at a time, across processes, and gone with
// its holder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/company_lock.h"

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

TEST_F(CompanyLockTest, ADirectoryThatCannotHoldTheLockFileSaysWhy) {
  std::string why;
  CompanyLock lock;
  EXPECT_EQ(lock.Acquire(dir_ + "/missing", &why), CompanyLock::Result::Failed);
  EXPECT_NE(why.find("missing"), std::string::npos);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace vma::platform
