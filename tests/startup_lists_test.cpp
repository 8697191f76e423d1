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
