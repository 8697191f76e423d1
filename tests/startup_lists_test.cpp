// Start-up with the lists of earlier runs: a key index rebuilt at load time
// puts its panel back at the top, while a trusted index keeps its position.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"

namespace vma::test {
namespace {

// Three customers, the cursor left on the third, the program quit.
void ThreeCustomersAndQuit() {
  VmaRun run;
  run.PassBanner();
  run.p().Keys({"Left"});
  for (const char* name : {"Baker", "Carter", "Dixon"}) {
    run.p().Keys({"I"});
    run.p().Type(name);
    run.p().Keys({"F3"});
  }
  run.p().Keys({"Home", "Down", "Down", "Down", "Esc", "Y"});
  ASSERT_EQ(run.Run(), 0);
}

TEST(StartUpListsTest, ARebuiltAccountIndexStartsAtTheTop) {
  TempDir dir;
  ThreeCustomersAndQuit();
  {
    VmaRun kept;
    kept.PassBanner();
    kept.Run();
    EXPECT_EQ(kept.Text(24, 59, 5), "    3");
    EXPECT_EQ(kept.Attr(18, 50), 0x0E);
  }
  std::filesystem::remove(dir.File("CUSTOMER.KEY"));
  VmaRun rebuilt;
  rebuilt.PassBanner();
  rebuilt.Run();
  EXPECT_EQ(rebuilt.Text(24, 59, 5), "    0");
  EXPECT_EQ(rebuilt.Attr(15, 50), 0x0E);
  EXPECT_EQ(rebuilt.Attr(18, 50), 0x07);
  EXPECT_TRUE(dir.Exists("CUSTOMER.KEY"));
}

}  // namespace
}  // namespace vma::test

namespace vma::test {
namespace {

// With 1,024 bytes or less free, a new account, a new item and a payment are
// refused before anything is typed; with more they go ahead.
TEST(NearlyFullDiskTest, InsertAndPaymentNeedMoreThanOneKilobyteFree) {
  TempDir dir;
  {
    VmaRun setup;
    setup.PassBanner();
    setup.p().Keys({"Left", "I"});
    setup.p().Type("Baker");
    setup.p().Keys({"F3", "Esc", "Y"});
    ASSERT_EQ(setup.Run(), 0);
  }
  const auto accounts = dir.Read("CUSTOMER.VMA");
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    int64_t free;
    bool refused;
  } cases[] = {
      {"new account", {"I"}, 1024, true},
      {"new account with room", {"I"}, 1025, false},
      {"new item", {"Left", "I"}, 1000, true},
      // The payment checks when it reads the account whose number was typed.
      {"payment", {"P", "1", "Enter"}, 1024, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VmaRun run;
    run.p().disk().SetFreeSpace(c.free);
    run.PassBanner();
    run.p().Keys(c.keys);
    run.Run();
    EXPECT_EQ(run.p().Shows("Disk Drive is FULL - Press any key"), c.refused);
    EXPECT_EQ(dir.Read("CUSTOMER.VMA"), accounts);
  }
}

}  // namespace
}  // namespace vma::test
