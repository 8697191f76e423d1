// Printer ports: the owner's LPT.CFG, device ports (missing, a plain file, a
// device whose writes fail) and spooler ports that get each job whole.
#include "platform/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/platform.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;

class PrinterPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/vma_lpt_XXXXXX";
    dir_ = mkdtemp(templ);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Print(PrinterPorts& ports, int port, const std::string& text) {
    for (char c : text) ASSERT_EQ(ports.Send(port, static_cast<uint8_t>(c)) & 0x29, 0);
  }

  fs::path dir_;
};

TEST(LptConfig, LinesNamePortsAndTheRestKeepTheirDefaults) {
  const auto targets = ParseLptConfig(
      "LPT1=/dev/usb/lp0\r\n"
      "  lpt2 = |lp -d office  \n"
      "; a note of the owner\n"
      "LPT5=/dev/lp9\n"
      "LPT3=\n"
      "LPT=/x\n"
      "printer\n");
  EXPECT_EQ(targets[0], "/dev/usb/lp0");
  EXPECT_EQ(targets[1], "|lp -d office");
  EXPECT_EQ(targets[2], "");
  EXPECT_EQ(targets[3], "/dev/lp3");
  EXPECT_EQ(ParseLptConfig("")[0], "/dev/lp0");
}

TEST(LptConfig, AByteOrderMarkDoesNotHideTheFirstLine) {
  EXPECT_EQ(ParseLptConfig("\xEF\xBB\xBFLPT1=/dev/usb/lp0\r\n")[0], "/dev/usb/lp0");
}

TEST_F(PrinterPortsTest, ConfigFileIsFoundInAnyCase) {
  std::ofstream(Path("lpt.cfg")) << "LPT4=|cat\n";
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  Disk disk;
  PrinterPorts ports(&disk);
  EXPECT_EQ(ports.Target(3), "|cat");
  EXPECT_EQ(ports.Target(0), "/dev/lp0");
  fs::current_path(before);
}

TEST_F(PrinterPortsTest, MissingDeviceAndEmptyTargetAreNoPort) {
  PrinterPorts ports;
  ports.SetTargets({Path("no-such-device"), "", "|", "/dev/lp0"});
  EXPECT_EQ(ports.Status(0), kPrinterNoPort);
  EXPECT_EQ(ports.Send(0, 'A'), kPrinterNoPort);
  EXPECT_EQ(ports.Status(1), kPrinterNoPort);
  EXPECT_EQ(ports.Status(2), kPrinterNoPort);
  EXPECT_EQ(ports.Status(4), kPrinterNoPort);
  EXPECT_EQ(ports.Status(-1), kPrinterNoPort);
}

TEST_F(PrinterPortsTest, FileTargetTakesEachCharacter) {
  std::ofstream(Path("printer.out")) << "";
  PrinterPorts ports;
  ports.SetTargets({Path("printer.out"), "", "", ""});
  const int status = ports.Status(0);
  EXPECT_EQ(status & 0x29, 0);  // no time-out, I/O error or out of paper
  Print(ports, 0, "Line\r\n");
  ports.EndJob(0);
  Print(ports, 0, "\x0c");
  ports.EndJob(0);
  EXPECT_EQ(ReadFile("printer.out"), "Line\r\n\x0c");
}

TEST_F(PrinterPortsTest, FailedWriteIsAnIoError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  PrinterPorts ports;
  ports.SetTargets({"/dev/full", "", "", ""});
  EXPECT_EQ(ports.Status(0) & kPrinterIoError, 0);
  EXPECT_NE(ports.Send(0, 'A') & kPrinterIoError, 0);
}

// A FIFO stands in for a printer whose buffer is full: it takes nothing until
// its reader drains it, and its reader can go away.
TEST_F(PrinterPortsTest, BusyPrinterTimesOutWakesWhenItTakesBytesAndMayVanish) {
  ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
  const int reader = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterPorts ports;
  ports.SetTargets({Path("printer"), "", "", ""});
  using Clock = std::chrono::steady_clock;
  size_t taken = 0;
  int status = 0;
  auto last = Clock::now();
  for (; taken < (size_t(1) << 22); ++taken) {
    last = Clock::now();
    status = ports.Send(0, 'x');
    if (status != 0 && (status & 0x29) != 0) break;
  }
  EXPECT_EQ(status & 0x29, kPrinterTimeOut);
  EXPECT_GE(Clock::now() - last, std::chrono::milliseconds(1900));

  // Drained a little later, the waiting byte goes at once, not after a time-out.
  std::thread drain([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char buf[4096];
    ASSERT_GT(read(reader, buf, sizeof buf), 0);
  });
  const auto before = Clock::now();
  EXPECT_EQ(ports.Send(0, 'Z') & 0x29, 0);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1500));
  drain.join();
  // Every byte accepted is there once: 4096 read above, the rest now.
  size_t total = 4096;
  std::string tail;
  char buf[65536];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) {
    total += size_t(n);
    tail.assign(buf, size_t(n));
  }
  EXPECT_EQ(total, taken + 1);
  EXPECT_EQ(tail.back(), 'Z');

  // A reader that has gone makes the write fail; the program goes on.
  close(reader);
  EXPECT_NE(ports.Send(0, 'y') & kPrinterIoError, 0);
  EXPECT_EQ(ports.Status(0), kPrinterNoPort);
}

TEST_F(PrinterPortsTest, SpoolerGetsTheWholeJobOnceAtItsEnd) {
  PrinterPorts ports;
  const std::string command = "|cd '" + dir_.string() + "' && echo run >> runs && cat >> job.txt";
  ports.SetTargets({"", command, "", ""});
  EXPECT_EQ(ports.Status(1) & 0x29, 0);
  Print(ports, 1, "Invoice 1\r\n");
  Print(ports, 1, std::string("\x0f\0 end\x0c", 7));
  EXPECT_FALSE(fs::exists(Path("job.txt")));  // nothing before the job ends
  ports.EndJob(1);
  EXPECT_EQ(ReadFile("job.txt"), std::string("Invoice 1\r\n\x0f\0 end\x0c", 18));
  EXPECT_EQ(ReadFile("runs"), "run\n");
  ports.EndJob(1);  // an empty job runs nothing
  EXPECT_EQ(ReadFile("runs"), "run\n");
  Print(ports, 1, "B");
  ports.Finish();  // the run ends with a job open: it is handed on too
  EXPECT_EQ(ReadFile("runs"), "run\nrun\n");
  EXPECT_EQ(ReadFile("job.txt").back(), 'B');
}

TEST_F(PrinterPortsTest, SpoolerThatStopsReadingDoesNotEndTheProgram) {
  PrinterPorts ports;
  ports.SetTargets({"|exit 3", "", "", ""});
  Print(ports, 0, std::string(200000, 'x'));
  ports.EndJob(0);
  SUCCEED();
}

}  // namespace
}  // namespace vma::platform
