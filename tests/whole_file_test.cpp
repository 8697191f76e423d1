// The host's whole-file replace: the old file stays until the rename, keeps
// its mode, nothing planted beside it is written through, a step that fails
// leaves no temporary, and a set of files replaced together goes back whole
// when one of its renames fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "in_temp_directory.h"
#include "storage/whole_file.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public test::InTempDirectory {
 protected:
  static std::vector<std::string> Listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t Mode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static int Replace(WholeFileReplace& file, const std::string& text) {
    int rc = file.Open();
    if (rc == kIoOk) rc = file.Write(text.data(), text.size());
    if (rc == kIoOk) rc = file.Seal();
    return rc;
  }
};

TEST_F(WholeFileTest, ReplacesTheFileKeepingItsModeAndLeavesNothingBeside) {
  Put("books.journal", "a much longer old journal");
  chmod("books.journal", 0640);
  ASSERT_EQ(WholeFileReplace("books.journal").ReplaceWith("new", 3), kIoOk);
  EXPECT_EQ(Get("books.journal"), "new");
  EXPECT_EQ(Mode("books.journal"), 0640u);

  const mode_t mask = umask(022);
  ASSERT_EQ(WholeFileReplace("sub.csv").ReplaceWith("x", 1, 0666), kIoOk);
  umask(mask);
  EXPECT_EQ(Mode("sub.csv"), 0644u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"books.journal", "sub.csv"}));
}

// The temporary is a new file of a name no one could know beforehand: a
// link waiting at a name beside the file leads nowhere, and two replaces of
// one file at once never share a temporary.
TEST_F(WholeFileTest, NothingPlantedBesideTheFileIsWrittenThrough) {
  Put("victim", "root's own");
  Put("out.journal", "old");
  for (const char* planted : {".out.journal.new", ".out.journal.tmp", ".vma-1-1.tmp"}) {
    fs::create_symlink("victim", planted);
  }
  WholeFileReplace first("out.journal"), second("out.journal");
  ASSERT_EQ(Replace(first, "first"), kIoOk);
  ASSERT_EQ(Replace(second, "second"), kIoOk);
  EXPECT_NE(first.temporary(), second.temporary());
  EXPECT_EQ(first.temporary().rfind(".vma-", 0), 0u) << first.temporary();
  ASSERT_EQ(first.Commit(), kIoOk);
  ASSERT_EQ(second.Commit(), kIoOk);
  EXPECT_EQ(Get("out.journal"), "second");
  EXPECT_EQ(Get("victim"), "root's own");
  EXPECT_EQ(Listing(), (std::vector<std::string>{".out.journal.new", ".out.journal.tmp", ".vma-1-1.tmp",
                                                  "out.journal", "victim"}));
}

TEST_F(WholeFileTest, AStepThatFailsLeavesTheOldFileAndNoTemporary) {
  for (DiskOp failing : {DiskOp::Create, DiskOp::Write, DiskOp::Sync, DiskOp::Close, DiskOp::Rename}) {
    Put("VMA.ENV", "old state");
    WholeFileReplace file("VMA.ENV", [&](DiskOp op) { return op == failing ? kIoDiskFull : kIoOk; });
    int rc = Replace(file, "new state");
    if (rc == kIoOk) rc = file.Commit();
    EXPECT_EQ(rc, kIoDiskFull) << int(failing);
    EXPECT_FALSE(file.Renamed());
    EXPECT_EQ(Get("VMA.ENV"), "old state") << int(failing);
    EXPECT_EQ(Listing(), std::vector<std::string>{"VMA.ENV"}) << int(failing);
  }
  // Destroyed before its commit: the temporary goes with it.
  {
    WholeFileReplace file("VMA.ENV");
    ASSERT_EQ(Replace(file, "never"), kIoOk);
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"VMA.ENV"});
  EXPECT_EQ(WholeFileReplace("no-such-dir/X").ReplaceWith("x", 1), kIoPathNotFound);
}

// A new file never takes a name that is in use: the temporary waits, sealed,
// until a free name is found, and nothing of the file there changes.
TEST_F(WholeFileTest, ANewFileTakesOnlyANameNoFileHas) {
  Put("Invoice-7.pdf", "the first print");
  WholeFileReplace file("Invoice-7.pdf");
  ASSERT_EQ(Replace(file, "the second"), kIoOk);
  EXPECT_EQ(file.CommitAsNew("Invoice-7.pdf"), kIoFileExists);
  EXPECT_EQ(file.CommitAsNew("other/Invoice-7-2.pdf"), kIoInvalidName);
  EXPECT_FALSE(file.Renamed());
  ASSERT_EQ(file.CommitAsNew("Invoice-7-2.pdf"), kIoOk);
  EXPECT_EQ(file.path(), "Invoice-7-2.pdf");
  EXPECT_EQ(Get("Invoice-7.pdf"), "the first print");
  EXPECT_EQ(Get("Invoice-7-2.pdf"), "the second");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Invoice-7-2.pdf", "Invoice-7.pdf"}));
}

// A set of files (the old ones and one that was not there) is replaced
// whole: a rename that fails takes back those made before it.
TEST_F(WholeFileTest, ASetIsReplacedWholeOrNotAtAll) {
  const std::vector<std::string> names = {"journal.csv", "accounts.csv", "items.csv"};
  Put("accounts.csv", "old accounts");
  Put("items.csv", "old items");
  for (int fail : {3, 2, 0}) {
    int renames = 0;
    std::vector<std::unique_ptr<WholeFileReplace>> set;
    std::vector<WholeFileReplace*> files;
    for (const std::string& name : names) {
      set.push_back(std::make_unique<WholeFileReplace>(
          name, [&](DiskOp op) { return op == DiskOp::Rename && ++renames == fail ? kIoDiskFull : kIoOk; }));
      ASSERT_EQ(Replace(*set.back(), "new " + name), kIoOk);
      files.push_back(set.back().get());
    }
    if (fail != 0) {
      EXPECT_EQ(CommitTogether(files), kIoDiskFull);
      EXPECT_EQ(Get("accounts.csv"), "old accounts") << fail;
      EXPECT_EQ(Get("items.csv"), "old items") << fail;
      EXPECT_EQ(Listing(), (std::vector<std::string>{"accounts.csv", "items.csv"})) << fail;
    } else {
      EXPECT_EQ(CommitTogether(files), kIoOk);
      for (const std::string& name : names) EXPECT_EQ(Get(name), "new " + name);
      EXPECT_EQ(Listing(), (std::vector<std::string>{"accounts.csv", "items.csv", "journal.csv"}));
    }
  }
}

}  // namespace
}  // namespace vma::platform
