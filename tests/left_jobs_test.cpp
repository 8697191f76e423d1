// The CUPS jobs given up and still to cancel (CUPSJOBS.VMA): the records as
// packed and the damaged ones dropped; the list settled in the background
// as its jobs are cancelled, from the start of the real program on, the
// file rewritten and at last removed; a stop at any write of it leaves the
// old list or the new one; and the daily backup keeps it.
#include "devices/left_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "backup/company_files.h"
#include "harness.h"
#include "in_temp_directory.h"
#include "devices/printer_ports.h"
#include "records/bytes.h"

namespace vma::test {
namespace {

using platform::LeftJob;

const LeftJob kOffice{17, "urn:uuid:0f3c6a2e-0000-4000-8000-000000000017", "office"};
const LeftJob kFront{4, "", "Front_Desk"};

TEST(LeftJobsTest, RecordsAreKeptAsPackedAndDamagedOnesDropped) {
  const std::vector<uint8_t> bytes = platform::PackLeftJobs({kOffice, kFront});
  ASSERT_EQ(bytes.size(), 2u * platform::kLeftJobBytes);
  EXPECT_EQ(GetU32(&bytes[0]), 17u);
  EXPECT_EQ(bytes[4], 45);  // the uuid's length
  EXPECT_EQ(std::string(bytes.begin() + 51, bytes.begin() + 57), "office");
  EXPECT_EQ(platform::UnpackLeftJobs(bytes), (std::vector<LeftJob>{kOffice, kFront}));

  struct Case {
    const char* what;
    LeftJob job;
  } dropped[] = {
      {"no job id", {0, "", "office"}},
      {"no queue", {3, "", ""}},
      {"a queue with a slash", {3, "", "../office"}},
      {"a queue with a blank", {3, "", "front desk"}},
      {"a control character", {3, "", "off\x1b[2Jice"}},
      {"a uuid with a blank", {3, "urn:uuid: x", "office"}},
  };
  for (const Case& c : dropped) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = platform::PackLeftJobs({c.job, kOffice});
    // A record cut short at the end is no record.
    file.resize(file.size() + 20, 0xAA);
    EXPECT_EQ(platform::UnpackLeftJobs(file), std::vector<LeftJob>{kOffice});
  }
  // A length byte past the field's room keeps to the field.
  std::vector<uint8_t> file = platform::PackLeftJobs({kFront});
  file[50] = 0xFF;
  EXPECT_EQ(platform::UnpackLeftJobs(file).size(), 0u);
  // No more records are taken than a list is kept to.
  std::vector<LeftJob> many(platform::kMostLeftJobs + 5, kFront);
  EXPECT_EQ(platform::UnpackLeftJobs(platform::PackLeftJobs(many)).size(), platform::kMostLeftJobs);
}

// A queue that answers for some jobs only from a given try on.
struct FakeQueue {
  std::mutex mutex;
  std::map<uint32_t, int> triesLeft;  // unanswered tries before the cancel
  std::vector<uint32_t> cancelled;
  platform::CancelOutcome Try(const LeftJob& job) {
    std::lock_guard<std::mutex> lock(mutex);
    if (triesLeft[job.id]-- > 0) return platform::CancelOutcome::Unanswered;
    cancelled.push_back(job.id);
    return platform::CancelOutcome::Settled;
  }
};

template <typename F>
bool Eventually(F condition) {
  for (int i = 0; i < 300; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class LeftJobsFileTest : public InTempDirectory {};

TEST_F(LeftJobsFileTest, TheNextStartCancelsThemAsTheQueueAnswersAndTheFileGoesWithTheLast) {
  Put(platform::kLeftJobsName, std::string(reinterpret_cast<const char*>(
                                               platform::PackLeftJobs({kOffice, kFront}).data()),
                                           2 * platform::kLeftJobBytes));
  auto queue = std::make_shared<FakeQueue>();
  queue->triesLeft[kFront.id] = 1;  // the first try finds no answer
  VmaRun run;
  run.p().HostPorts().SetCancelAttempt([queue](const LeftJob& job) { return queue->Try(job); });
  run.PassBanner();
  run.p().Keys({"Esc", "Y"});  // quit
  ASSERT_EQ(run.Run(), 0);
  // Tried from the start on, in the background.
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(queue->mutex);
    return !queue->cancelled.empty();
  }));
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    EXPECT_EQ(queue->cancelled.front(), kOffice.id);
  }
  // The file holds what is left when the run is over.
  platform::PrinterPorts& runPorts = run.p().HostPorts();
  EXPECT_TRUE(Eventually([&] { return runPorts.LeftJobs().size() < 2; }));
  runPorts.Finish();
  platform::Disk& disk = run.p().disk();
  std::vector<LeftJob> left;
  ASSERT_EQ(platform::ReadLeftJobs(disk, &left), platform::kIoOk);
  EXPECT_TRUE(left.empty() || left == std::vector<LeftJob>{kFront});
  // The next start settles the rest, and the file goes.
  platform::PrinterPorts ports(&disk);
  ports.SetCancelAttempt([queue](const LeftJob& job) { return queue->Try(job); });
  ports.TakeBackLeftJobs();
  ASSERT_TRUE(Eventually([&] { return ports.LeftJobs().empty(); }));
  EXPECT_FALSE(disk.Exists(platform::kLeftJobsName));
}

// Thrown by the fault hook: the program stops there.
struct Stop {};

TEST_F(LeftJobsFileTest, AStopAtAnyWriteLeavesTheOldListOrTheNewAndTheBackupKeepsIt) {
  const std::vector<LeftJob> before = {kOffice}, after = {kOffice, kFront};
  for (int stopAt = 1;; ++stopAt) {
    SCOPED_TRACE(stopAt);
    platform::Disk disk;
    ASSERT_EQ(platform::WriteLeftJobs(disk, before), platform::kIoOk);
    int writes = 0;
    disk.SetFault([&](platform::DiskOp op, const std::string&) {
      if (op != platform::DiskOp::Open && ++writes == stopAt) throw Stop{};
      return 0;
    });
    bool stopped = false;
    try {
      platform::WriteLeftJobs(disk, after);
    } catch (const Stop&) {
      stopped = true;
    }
    disk.SetFault(nullptr);
    // The next start clears what the stop left behind.
    platform::Disk next;
    ASSERT_EQ(next.Recover().io, platform::kIoOk);
    std::vector<LeftJob> now;
    ASSERT_EQ(platform::ReadLeftJobs(next, &now), platform::kIoOk);
    EXPECT_TRUE(now == before || now == after);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string(), platform::kLeftJobsName);
    }
    if (!stopped) break;
  }
  platform::Disk disk;
  const auto files = backup::CompanyFiles(disk);
  EXPECT_NE(std::find(files.begin(), files.end(), platform::kLeftJobsName), files.end());
}

}  // namespace
}  // namespace vma::test
