// A posting keeps the program state it changes: what it was given to keep
// is put back when it is given up (abandoned, or a commit that wrote
// nothing), and stays changed when it commits; a joined posting keeps with
// the outer one.
#include "storage/posting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_temp_directory.h"
#include "storage/disk.h"
#include "storage/disk_change.h"

namespace vma {
namespace {

// Answers N to everything, counting what it was asked.
struct Answers : PostingDialog {
  int retries = 0;
  bool RetryBegin() override { return ++retries, false; }
  bool RetryCommit() override { return ++retries, false; }
  void DiskFull() override {}
  bool RetryFinish() override { return ++retries, false; }
  bool RetryCall(int) override { return ++retries, false; }
};

class PostingTest : public test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    SetPostingDisk(&disk);
    SetPostingDialog(&answers);
  }
  void TearDown() override {
    SetPostingDialog(nullptr);
    SetPostingDisk(nullptr);
    InTempDirectory::TearDown();
  }
  // One file written inside the posting, and the two globals changed.
  void Change(Posting& posting) {
    posting.Keep(counter);
    posting.Keep(names);
    counter = 8;
    names.push_back("new");
    platform::DosFile f;
    ASSERT_EQ(disk.Create("DATA.VMA", &f), platform::kIoOk);
    ASSERT_EQ(f.Write("x", 1), platform::kIoOk);
  }

  platform::Disk disk;
  Answers answers;
  int counter = 7;
  std::vector<std::string> names{"old"};
};

TEST_F(PostingTest, KeptStateGoesBackWithAPostingGivenUpAndStaysWithOneCommitted) {
  enum class End { Commit, CommitFails, Abandon, Destroyed };
  struct Case {
    const char* name;
    End end;
    bool stands;
  } cases[] = {
      {"committed", End::Commit, true},
      {"commit that cannot log", End::CommitFails, false},
      {"abandoned", End::Abandon, false},
      {"ended uncommitted", End::Destroyed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counter = 7;
    names = {"old"};
    std::filesystem::remove("DATA.VMA");
    disk.SetFault(c.end == End::CommitFails ? platform::DiskFault([](platform::DiskOp op, const std::string& name) {
      return op == platform::DiskOp::Write && name == platform::kIntentLogName ? platform::kIoReadError : 0;
    })
                                            : nullptr);
    {
      Posting posting;
      ASSERT_TRUE(posting.Began());
      Change(posting);
      if (c.end == End::Commit || c.end == End::CommitFails) {
        EXPECT_EQ(posting.Commit(), c.stands);
      }
      if (c.end == End::Abandon) posting.Abandon();
      if (c.end != End::Destroyed) {
        // Put back (or kept) at the posting's end, not at its destruction.
        EXPECT_EQ(counter, c.stands ? 8 : 7);
      }
    }
    EXPECT_EQ(counter, c.stands ? 8 : 7);
    const std::vector<std::string> expected = c.stands ? std::vector<std::string>{"old", "new"}
                                                       : std::vector<std::string>{"old"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::filesystem::exists("DATA.VMA"), c.stands);
    EXPECT_FALSE(disk.InChange());
  }
  EXPECT_EQ(answers.retries, 1);  // the commit that could not log asked once
}

TEST_F(PostingTest, WhatAJoinedPostingKeepsGoesBackWithTheOuterOne) {
  {
    Posting outer;
    outer.Keep(names);
    names.push_back("outer");
    {
      Posting inner;
      Change(inner);
      EXPECT_TRUE(inner.Commit());  // the outer one writes
    }
    EXPECT_EQ(counter, 8);
  }
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists("DATA.VMA"));
}

}  // namespace
}  // namespace vma
