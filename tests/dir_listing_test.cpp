// Tests of the directory listing that name look-ups use: what another
// program does to the directory is seen at the next look-up, even within
// the same clock tick, and the program's own changes keep it current.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

class DirListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    char templ[] = "/tmp/vma-listing-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // A change made by another process, behind the disk services' back.
  static void Elsewhere(const std::function<void()>& change) {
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
  static void Put(const std::string& path) { std::ofstream(path, std::ios::binary) << path; }

  Disk disk_;
  fs::path old_, dir_;
};

// Each case looks the name up once, so that the listing is in memory, lets
// another process change the directory, and looks it up again at once.
TEST_F(DirListingTest, ChangesBehindTheProgramsBackAreSeenAtTheNextLookUp) {
  struct Case {
    const char* what;
    std::function<void()> before;  // the directory as it was
    std::function<void()> change;  // what the other process does
    const char* name;              // the DOS name looked up
    const char* host;              // what it must resolve to now ("" missing)
  };
  const Case cases[] = {
      {"created in lower case", [] {}, [] { Put("rc010125.vma"); }, "RC010125.VMA", "rc010125.vma"},
      {"renamed to another name", [] { Put("data.vma"); }, [] { std::rename("data.vma", "other.vma"); },
       "DATA.VMA", ""},
      {"renamed into the name", [] { Put("other.vma"); }, [] { std::rename("other.vma", "Data.Vma"); },
       "DATA.VMA", "Data.Vma"},
      {"removed", [] { Put("gone.vma"); }, [] { std::remove("gone.vma"); }, "GONE.VMA", ""},
      {"an upper-case twin created", [] { Put("twin.vma"); }, [] { Put("TWIN.VMA"); }, "twin.vma",
       "TWIN.VMA"},
      {"the upper-case twin removed", [] { Put("Pair.vma"); Put("pair.vma"); Put("PAIR.VMA"); },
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
TEST_F(DirListingTest, OwnChangesKeepTheListingAndForeignOnesStillShow) {
  EXPECT_FALSE(disk_.Exists("NEW.VMA"));
  DosFile file;
  ASSERT_EQ(disk_.Create("new.vma", &file), kIoOk);
  file.Close();
  Elsewhere([] { Put("late.vma"); });
  EXPECT_EQ(disk_.HostPath("NEW.VMA"), "NEW.VMA");
  EXPECT_EQ(disk_.HostPath("LATE.VMA"), "late.vma");

  ASSERT_EQ(disk_.WriteWholeFile("WHOLE.VMA", {1, 2, 3}), kIoOk);
  Elsewhere([] { std::remove("late.vma"); });
  EXPECT_TRUE(disk_.Exists("whole.vma"));
  EXPECT_FALSE(disk_.Exists("LATE.VMA"));

  ASSERT_EQ(disk_.Remove("new.vma"), kIoOk);
  Elsewhere([] { Put("new.vma"); });
  EXPECT_EQ(disk_.HostPath("NEW.VMA"), "new.vma");

  ASSERT_EQ(disk_.MakeDir("ARCHIVE"), kIoOk);
  Elsewhere([] { Put("ARCHIVE/copy.inv"); });
  EXPECT_EQ(disk_.HostPath("archive\\COPY.INV"), "ARCHIVE/copy.inv");
}

// Once the directory has stood still past a clock tick, looking up missing
// names reads it no more.
TEST_F(DirListingTest, MissingNamesInAStillDirectoryReadItOnce) {
  for (int i = 0; i < 50; ++i) Put("file" + std::to_string(i) + ".vma");
  // Past the file system's clock tick (a few milliseconds at most).
  usleep(50 * 1000);
  EXPECT_FALSE(disk_.Exists("MISSING0.VMA"));
  const int readings = disk_.listing().readings();
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(disk_.Exists("MISSING" + std::to_string(i) + ".VMA"));
  EXPECT_TRUE(disk_.Exists("FILE7.VMA"));
  EXPECT_EQ(disk_.listing().readings(), readings);
}

}  // namespace
}  // namespace vma::platform
