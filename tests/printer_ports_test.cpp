// Printer ports and the cash drawer's serial port on the machine: the
// owner's LPT.CFG, device ports (missing, refused, a plain file, a device
// whose writes fail, a busy one), spooler commands that get each job whole
// and whose failures are told and logged, and COM1.
#include "devices/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "devices/cups_queue.h"
#include "devices/port_target.h"
#include "devices/serial_port.h"
#include "platform/platform.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kErrors = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

class PrinterPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/vma_lpt_XXXXXX";
    dir_ = mkdtemp(templ);
    before_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  void Print(PrinterPorts& ports, int port, const std::string& text) {
    for (char c : text) ASSERT_EQ(ports.Send(port, static_cast<uint8_t>(c)) & kErrors, 0);
  }
  // Ends the job, waiting as the print stream does, until it is done or failed.
  JobState End(PrinterPorts& ports, int port) {
    JobState state = ports.EndJob(port);
    const auto give_up = Clock::now() + std::chrono::seconds(60);
    while (state == JobState::Waiting && Clock::now() < give_up) {
      ports.Wait(port, 50);
      state = ports.EndJob(port);
    }
    return state;
  }

  fs::path dir_, before_;
  Disk disk_;  // the company directory is the test's directory
};

TEST(PortConfigTest, LinesNamePortsAndTheRestKeepTheirDefaults) {
  const PortConfig config = ParsePortConfig(
      "\xEF\xBB\xBF"
      "LPT1=/dev/usb/lp0\r\n"
      "  lpt2 = |lp -d office  \n"
      "; a note of the owner\n"
      "LPT5=/dev/lp9\n"
      "LPT3=\n"
      "com1 = /dev/ttyUSB0\n"
      "COM2=/dev/ttyS1\n"
      "LPT=/x\n"
      " paper = letter \n"
      "printer\n");
  EXPECT_EQ(config.printers[0], "/dev/usb/lp0");
  EXPECT_EQ(config.printers[1], "|lp -d office");
  EXPECT_EQ(config.printers[2], "");
  EXPECT_EQ(config.printers[3], "/dev/lp3");
  EXPECT_EQ(config.serial, "/dev/ttyUSB0");
  EXPECT_EQ(config.paper, Paper::Letter);
  const PortConfig none = ParsePortConfig("");
  EXPECT_EQ(none.printers[0], "/dev/lp0");
  EXPECT_EQ(none.serial, "/dev/ttyS0");
  EXPECT_EQ(none.paper, Paper::Locale);
  // The last PAPER line holds; one the ports do not know leaves the locale's.
  EXPECT_EQ(ParsePortConfig("PAPER=Letter\nPAPER=A4\n").paper, Paper::A4);
  EXPECT_EQ(ParsePortConfig("PAPER=A4\nPAPER=B5\n").paper, Paper::Locale);
}

TEST_F(PrinterPortsTest, ConfigFileIsFoundInAnyCase) {
  WriteFile("lpt.cfg", "LPT4=|cat\nCOM1=/dev/ttyACM0\n");
  PrinterPorts ports(&disk_);
  EXPECT_EQ(ports.Target(3), "|cat");
  EXPECT_EQ(ports.Target(0), "/dev/lp0");
  EXPECT_EQ(ports.SerialDevice(), "/dev/ttyACM0");
}

TEST_F(PrinterPortsTest, MissingDeviceAndEmptyTargetAreNoPort) {
  PrinterPorts ports;
  ports.SetTargets({Path("no-such-device"), "", "|", "/dev/lp0"});
  EXPECT_EQ(ports.Status(0), kPrinterNoPort);
  EXPECT_EQ(ports.Send(0, 'A'), kPrinterNoPort);
  EXPECT_NE(ports.Problem(0).find("no such device"), std::string::npos) << ports.Problem(0);
  EXPECT_EQ(ports.Status(1), kPrinterNoPort);
  EXPECT_EQ(ports.Problem(1), "LPT2: no printer set in LPT.CFG");
  EXPECT_EQ(ports.Status(2), kPrinterNoPort);
  EXPECT_EQ(ports.Status(4), kPrinterNoPort);
  EXPECT_EQ(ports.Status(-1), kPrinterNoPort);
}

TEST_F(PrinterPortsTest, FileTargetGetsEachJobInBlocksAndWhole) {
  WriteFile("printer.out", "");
  PrinterPorts ports;
  ports.SetTargets({Path("printer.out"), "", "", ""});
  EXPECT_EQ(ports.Status(0) & kErrors, 0);
  Print(ports, 0, "Line\r\n");
  // Gathered, not written a byte at a time.
  EXPECT_EQ(ReadFile("printer.out"), "");
  EXPECT_EQ(End(ports, 0), JobState::Done);
  std::string big;
  for (int i = 0; big.size() < 3 * PrinterPorts::kBlockBytes; ++i) big += std::to_string(i) + ",";
  Print(ports, 0, big + "\x0c");
  EXPECT_EQ(End(ports, 0), JobState::Done);
  EXPECT_EQ(ReadFile("printer.out"), "Line\r\n" + big + "\x0c");
}

TEST_F(PrinterPortsTest, AFailedWriteIsAnIoErrorThatKeepsTheBytes) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  PrinterPorts ports;
  ports.SetTargets({"/dev/full", "", "", ""});
  EXPECT_EQ(ports.Status(0) & kErrors, 0);
  Print(ports, 0, "A");
  EXPECT_EQ(End(ports, 0), JobState::Failed);
  EXPECT_NE(ports.Problem(0).find("No space left"), std::string::npos) << ports.Problem(0);
  // A block's worth more is refused with the error, and trying again fails again.
  int status = 0;
  for (size_t i = 0; i <= PrinterPorts::kBlockBytes && (status & kErrors) == 0; ++i) status = ports.Send(0, 'x');
  EXPECT_NE(status & kPrinterIoError, 0);
  EXPECT_EQ(End(ports, 0), JobState::Failed);
  ports.DropJob(0);
  EXPECT_EQ(End(ports, 0), JobState::Done);
}

// A FIFO stands in for a printer whose buffer is full: it takes nothing until
// its reader drains it, and its reader can go away.
TEST_F(PrinterPortsTest, BusyPrinterIsWaitedForTimesOutAndMayVanish) {
  ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
  const int reader = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterPorts ports;
  ports.SetTargets({Path("printer"), "", "", ""});
  size_t accepted = 0;
  int status = 0;
  Clock::time_point firstBusy{};
  while (accepted < (size_t(1) << 22)) {
    status = ports.Send(0, 'x');
    if (status == kPrinterBusy) {
      // No call waits: the caller waits between tries.
      if (firstBusy == Clock::time_point{}) firstBusy = Clock::now();
      ports.Wait(0, 50);
      continue;
    }
    if (status & kErrors) break;
    ++accepted;
  }
  EXPECT_EQ(status & kErrors, kPrinterTimeOut);
  EXPECT_GE(Clock::now() - firstBusy, std::chrono::milliseconds(1900));
  EXPECT_NE(ports.Problem(0).find("time-out"), std::string::npos);

  // Drained a little later, the waiting byte goes as soon as it can.
  ssize_t drained = 0;
  std::thread drain([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char buf[8192];
    drained = read(reader, buf, sizeof buf);
  });
  while ((status = ports.Send(0, 'Z')) == kPrinterBusy) ports.Wait(0, 50);
  EXPECT_EQ(status & kErrors, 0);  // taken, not timed out
  drain.join();
  ASSERT_GT(drained, 0);
  EXPECT_EQ(ports.EndJob(0), JobState::Done);
  // Every byte accepted is there once, in order.
  size_t total = size_t(drained);
  std::string tail;
  char buf[65536];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) total += size_t(n), tail.assign(buf, size_t(n));
  EXPECT_EQ(total, accepted + 1);
  EXPECT_EQ(tail.back(), 'Z');

  // A reader that goes away mid-job: the job fails, and the port is no
  // longer there.
  Print(ports, 0, "y");
  close(reader);
  EXPECT_EQ(ports.EndJob(0), JobState::Failed);
  EXPECT_NE(ports.Problem(0).find("Broken pipe"), std::string::npos) << ports.Problem(0);
  ports.DropJob(0);
  EXPECT_EQ(ports.Status(0), kPrinterNoPort);
}

// A text several times what the FIFO holds: each call takes what the device
// and the block take, says busy for the rest, and the rest sent again
// arrives once, in order, whatever the block boundaries.
TEST_F(PrinterPortsTest, ATextGoesAsFarAsTheDeviceTakesItAndTheRestOnce) {
  ASSERT_EQ(mkfifo(Path("printer").c_str(), 0600), 0);
  const int reader = open(Path("printer").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterPorts ports;
  ports.SetTargets({Path("printer"), "", "", ""});
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i) + (i % 9 ? " " : "\r\n");
  std::string received;
  auto drain = [&] {
    char buf[65536];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) received.append(buf, size_t(n));
  };
  size_t sent = 0;
  int busyAnswers = 0;
  while (sent < text.size()) {
    size_t taken = 0;
    const int status = ports.SendText(0, std::string_view(text).substr(sent), &taken);
    sent += taken;
    ASSERT_LE(sent, text.size());
    if (status == kPrinterBusy) {
      EXPECT_LT(sent, text.size());
      ++busyAnswers;
      drain();
      continue;
    }
    ASSERT_EQ(status & kErrors, 0) << ports.Problem(0);
    EXPECT_EQ(sent, text.size());
  }
  EXPECT_GT(busyAnswers, 0);
  JobState state = ports.EndJob(0);
  for (int i = 0; i < 100 && state == JobState::Waiting; ++i) {
    drain();
    state = ports.EndJob(0);
  }
  EXPECT_EQ(state, JobState::Done);
  drain();
  close(reader);
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

// A port naming one of the company's files, one of its backups' files or a
// directory, by any path or link, is never written to.
TEST_F(PrinterPortsTest, APortNamingACompanyFileOrADirectoryIsNotConnected) {
  const std::string data = std::string("\x01\x02 account bytes", 16);
  for (const char* name : {"CUSTOMER.VMA", "inventry.key", "VMA.ENV", "INVOICE.TEM", "00000001.INV", "RC26.VMA"})
    WriteFile(name, data);
  fs::create_symlink(Path("CUSTOMER.VMA"), Path("printer.out"));
  fs::create_hard_link(Path("CUSTOMER.VMA"), Path("printer.lnk"));
  fs::create_directory(Path("ARCHIVE"));
  WriteFile("printed.txt", "");
  // The backups' own files, whatever their names, and links to them.
  fs::create_directories(Path("BACKUP/20261222"));
  for (const char* name : {"BACKUP/20261222/SETTINGS.BLK", "BACKUP/20261222/BACKUP.LST", "BACKUP/BACKUP.CFG"})
    WriteFile(name, data);
  ASSERT_EQ(mkfifo(Path("BACKUP/RESTORE.RUN").c_str(), 0600), 0);
  fs::create_symlink(Path("BACKUP/20261222/SETTINGS.BLK"), Path("block.out"));
  fs::create_hard_link(Path("BACKUP/20261222/BACKUP.LST"), Path("list.out"));
  struct Case {
    std::string target, why;
  } cases[] = {
      {"CUSTOMER.VMA", "a file of this company"},
      {Path("inventry.key"), "a file of this company"},
      {"VMA.ENV", "a file of this company"},
      {"INVOICE.TEM", "a file of this company"},
      {"00000001.INV", "a file of this company"},
      {"RC26.VMA", "a file of this company"},
      {"printer.out", "a file of this company"},
      {Path("printer.lnk"), "a file of this company"},
      {"ARCHIVE", "a directory"},
      {"/proc/self/exe", "this program"},
      {"BACKUP/20261222/SETTINGS.BLK", "a file of this company's backups"},
      {"BACKUP/20261222/../20261222/BACKUP.LST", "a file of this company's backups"},
      {Path("BACKUP/BACKUP.CFG"), "a file of this company's backups"},
      {"BACKUP/RESTORE.RUN", "a file of this company's backups"},
      {"block.out", "a file of this company's backups"},
      {"list.out", "a file of this company's backups"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    PrinterPorts ports;
    ports.SetTargets({c.target, "", "", ""});
    EXPECT_EQ(ports.Status(0), kPrinterNoPort);
    EXPECT_EQ(ports.Send(0, 'X'), kPrinterNoPort);
    EXPECT_EQ(ports.EndJob(0), JobState::Done);
    EXPECT_NE(ports.Problem(0).find(": " + c.why), std::string::npos) << ports.Problem(0);
  }
  // Nor is the log of a failed spooler job written through a link to one.
  fs::create_symlink(Path("CUSTOMER.VMA"), Path(kPrinterLogName));
  {
    PrinterPorts ports(&disk_);
    ports.SetTargets({"|echo no paper; exit 1", "", "", ""});
    Print(ports, 0, "X");
    EXPECT_EQ(End(ports, 0), JobState::Failed);
    EXPECT_EQ(ports.Problem(0), "LPT1: exit status 1\nno paper");
  }
  for (const char* name : {"CUSTOMER.VMA", "inventry.key", "VMA.ENV", "00000001.INV", "BACKUP/20261222/SETTINGS.BLK",
                           "BACKUP/20261222/BACKUP.LST", "BACKUP/BACKUP.CFG"})
    EXPECT_EQ(ReadFile(name), data);
  // An ordinary file is a port.
  PrinterPorts ports;
  ports.SetTargets({"printed.txt", "", "", ""});
  Print(ports, 0, "ok");
  EXPECT_EQ(End(ports, 0), JobState::Done);
  EXPECT_EQ(ReadFile("printed.txt"), "ok");
}

TEST(PortNoteTest, ALongTargetGivesUpItsStart) {
  EXPECT_EQ(PortNote("LPT1", "CUSTOMER.VMA", "a file of this company"), "LPT1=CUSTOMER.VMA: a file of this company");
  const std::string note = PortNote("LPT1", "/home/owner/companies/hardware/CUSTOMER.VMA", "a file of this company");
  EXPECT_EQ(note.size(), 48u);
  EXPECT_EQ(note, "LPT1=...are/CUSTOMER.VMA: a file of this company");
  EXPECT_EQ(PortNote("LPT2", "", "exit status 1"), "LPT2: exit status 1");
}

TEST_F(PrinterPortsTest, SpoolerGetsTheWholeJobOnceAtItsEnd) {
  PrinterPorts ports(&disk_);
  ports.SetTargets({"", "|echo run >> runs && cat >> job.txt", "", ""});
  EXPECT_EQ(ports.Status(1) & kErrors, 0);
  const std::string job = std::string("Invoice 1\r\n\x0f\0 end\x0c", 18) + std::string(200000, 'x');
  Print(ports, 1, job);
  EXPECT_FALSE(fs::exists(Path("job.txt")));  // nothing before the job ends
  EXPECT_EQ(End(ports, 1), JobState::Done);
  EXPECT_EQ(ReadFile("job.txt"), job);
  EXPECT_EQ(ReadFile("runs"), "run\n");
  EXPECT_EQ(End(ports, 1), JobState::Done);  // an empty job runs nothing
  EXPECT_EQ(ReadFile("runs"), "run\n");
  EXPECT_FALSE(fs::exists(Path(kPrinterLogName)));
  // The run ends with a job never ended: nothing of it is handed on.
  Print(ports, 1, "B");
  ports.Finish();
  EXPECT_EQ(ReadFile("runs"), "run\n");
}

// Each command fails on its first run and takes the job on the second, as a
// spooler does once the owner has mended it.
TEST_F(PrinterPortsTest, AFailedSpoolerJobIsToldLoggedAndHandedOverWholeAgain) {
  struct Case {
    const char* failure;
    const char* problem;
    const char* said;  // the first line of the output, in the log and the problem
  } cases[] = {
      {"echo no paper in tray 2 >&2; exit 3", "LPT1: exit status 3", "no paper in tray 2"},
      {"no-such-print-command", "LPT1: exit status 127 (command not found)", "not found"},
      {"head -c 10 >/dev/null; kill -KILL $$", "LPT1: killed by signal 9 (SIGKILL)", ""},
      {"head -c 10 >/dev/null", "LPT1: ended before it took the whole job", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    fs::remove(Path("tried"));
    fs::remove(Path("job.txt"));
    fs::remove(Path(kPrinterLogName));
    PrinterPorts ports(&disk_);
    ports.SetTargets({std::string("|if [ -e tried ]; then cat >> job.txt; else touch tried; ") + c.failure + "; fi", "",
                      "", ""});
    const std::string job = "Statement 7\r\n" + std::string(100000, '-') + "\f";
    Print(ports, 0, job);
    EXPECT_EQ(End(ports, 0), JobState::Failed);
    const std::string& problem = ports.Problem(0);
    EXPECT_EQ(problem.substr(0, problem.find('\n')), c.problem);
    EXPECT_NE(problem.find(std::string("\nPRINTER.LOG") + (*c.said ? ": " : "")), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
    const std::string log = ReadFile(kPrinterLogName);
    EXPECT_NE(log.find(std::string("LPT1=|if [ -e tried ]")), std::string::npos) << log;
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(Path("job.txt")));
    // Trying again hands the whole job to the command once more.
    EXPECT_EQ(End(ports, 0), JobState::Done);
    EXPECT_EQ(ReadFile("job.txt"), job);
    EXPECT_EQ(ports.Problem(0), "");
  }
}

TEST_F(PrinterPortsTest, ASlowSpoolerIsNeverWaitedForAndCanBeStopped) {
  PrinterPorts ports(&disk_);
  ports.SetTargets({"|echo $$ > pid; exec sleep 30", "|sleep 1; cat > job.txt", "", ""});
  Print(ports, 1, "slow but sure");
  // Waiting, not done: the call did not wait for the command.
  EXPECT_EQ(ports.EndJob(1), JobState::Waiting);
  EXPECT_EQ(End(ports, 1), JobState::Done);
  EXPECT_EQ(ReadFile("job.txt"), "slow but sure");

  Print(ports, 0, "never printed");
  JobState state = ports.EndJob(0);
  for (int i = 0; i < 200 && ReadFile("pid").empty(); ++i) {
    ports.Wait(0, 50);
    state = ports.EndJob(0);
  }
  EXPECT_EQ(state, JobState::Waiting);
  const pid_t pid = std::stoi(ReadFile("pid"));
  ports.DropJob(0);
  EXPECT_NE(kill(pid, 0), 0) << "the dropped job's command still runs";
}

TEST(CupsTargetTest, TheQueueIsNamedAfterCups) {
  struct Case {
    const char* target;
    bool cups;
    const char* queue;
  } cases[] = {{"cups:office", true, "office"}, {"CUPS: Front Desk ", true, "Front Desk"}, {"cups:", true, ""},
               {"|lp -d office", false, ""},   {"/dev/usb/lp0", false, ""},            {"cupsfile.txt", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(IsCupsTarget(c.target), c.cups);
    if (c.cups) {
      EXPECT_EQ(CupsQueueOf(c.target), c.queue);
    }
  }
}

// Without a CUPS to talk to, the job fails at its end, not before.
TEST_F(PrinterPortsTest, AQueueWithoutItsServerFailsTheJobAndSaysSo) {
  const char* before = std::getenv("CUPS_SERVER");
  const std::string saved = before ? before : "";
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // nothing listens there
  PrinterPorts ports(&disk_);
  ports.SetTargets({"cups:office", "", "", ""});
  EXPECT_EQ(ports.Status(0) & kErrors, 0);
  Print(ports, 0, "Aging Report\r\n\f");
  EXPECT_EQ(End(ports, 0), JobState::Failed);
  EXPECT_EQ(ports.Problem(0).substr(0, ports.Problem(0).find('\n')), "LPT1: CUPS cannot be reached");
  ports.DropJob(0);
  if (before) {
    setenv("CUPS_SERVER", saved.c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
}

TEST_F(PrinterPortsTest, TheDrawerCharacterGoesToTheSerialDeviceOfCom1) {
  // A FIFO with its reader, and a pseudo-terminal, stand in for the drawer.
  ASSERT_EQ(mkfifo(Path("drawer").c_str(), 0600), 0);
  const int fifo = open(Path("drawer").c_str(), O_RDONLY | O_NONBLOCK);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(fifo, 0);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string pty = ptsname(master);
  for (const auto& [device, from] : {std::pair{Path("drawer"), fifo}, std::pair{pty, master}}) {
    SCOPED_TRACE(device);
    WriteFile("LPT.CFG", "COM1=" + device + "\n");
    PrinterPorts ports(&disk_);
    SerialPort serial;
    serial.SetDevice(ports.SerialDevice());
    serial.Init();
    serial.Send('0');
    char got = 0;
    for (int i = 0; i < 100 && read(from, &got, 1) != 1; ++i) usleep(10000);
    EXPECT_EQ(got, '0');
  }
  close(fifo);
  close(master);
  // Missing, a file, or a FIFO without its reader: the character is dropped
  // and nothing waits.
  WriteFile("CASH.TXT", "");
  for (const std::string& device : {Path("no-such-tty"), Path("CASH.TXT"), Path("drawer")}) {
    SerialPort serial(device);
    serial.Init();
    serial.Send('0');
  }
  EXPECT_EQ(ReadFile("CASH.TXT"), "");
}

}  // namespace
}  // namespace vma::platform
