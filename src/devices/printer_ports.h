// The machine's printer ports LPT1-LPT4, as LPT.CFG names them (see
// port_config.h). Status answers as the BIOS printer service did: time-out,
// I/O error and out of paper, or no port at all.
//
// A device port (or plain file) gets the job's bytes as they come, written
// in blocks without waiting: a byte the device cannot take yet is refused as
// busy, and a device that takes nothing for two seconds has timed out. A
// spooler port, a CUPS queue or a PDF directory gathers the whole job and
// hands it over at the job's end (see spooler_command.h, cups_queue.h and
// pdf_port.h); the job is kept until it has been taken, so that trying again
// hands over the whole job once more (a PDF directory goes on from the
// document that failed). A CUPS job given up that its server could not be told to
// cancel is kept in CUPSJOBS.VMA and cancelled once the server answers
// (left_jobs.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "devices/cups_cancel.h"
#include "devices/left_jobs.h"
#include "devices/pdf_port.h"
#include "devices/port_config.h"
#include "machine/machine.h"
#include "storage/disk.h"

namespace vma::platform {

class JobHandover;

// The log of failed spooler jobs in the company directory: the time, the
// port, what went wrong and what the command wrote.
inline constexpr const char* kPrinterLogName = "PRINTER.LOG";

class PrinterPorts {
 public:
  // LPT.CFG is read through the disk, at the first use of a port; the same
  // disk keeps the log. Without a disk the defaults hold and nothing is logged.
  explicit PrinterPorts(Disk* disk = nullptr);
  ~PrinterPorts();
  PrinterPorts(const PrinterPorts&) = delete;
  PrinterPorts& operator=(const PrinterPorts&) = delete;

  // Replaces the printer targets (tests, or a backend with its own settings).
  void SetTargets(const std::array<std::string, 4>& targets);
  const std::string& Target(int port);
  // The device LPT.CFG names for the serial port COM1.
  const std::string& SerialDevice();
  // The printer codes of the jobs that follow (a CUPS queue turns them into
  // job options).
  void SetCodes(const PrinterCodes& codes) { codes_ = codes; }
  // What the job that follows is, or (with some of the job gathered) the
  // document that starts here: a PDF directory files each document under
  // its name. Other ports print the job as it is.
  void NameDocument(int port, const PrintJobName& name);
  // The paper of the PDF ports (tests, or a backend with its own settings):
  // LPT.CFG's otherwise.
  void SetPaper(Paper paper) { paper_ = paper; }
  // How a PDF port's files are written (tests inject failures).
  void SetPdfFault(ReplaceFault fault) { pdfFault_ = std::move(fault); }

  // BIOS status bits, or kPrinterNoPort. Answered from what the port last
  // said, so a call per character costs nothing; the device is asked again
  // at the start of a job and after an error.
  int Status(int port);
  // The byte is taken (status without error bits), refused as kPrinterBusy,
  // or refused with error bits; a refused byte is sent again and printed once.
  int Send(int port, uint8_t ch);
  // Send for each character of the text, as far as the port takes them
  // (Platform::PrinterSendText); the status is asked once per block.
  int SendText(int port, std::string_view text, size_t* taken);
  // Sleeps until the port may go on, the descriptor alsoFd is readable, or
  // the time has passed.
  void Wait(int port, int milliseconds, int alsoFd = -1);
  JobState EndJob(int port);
  void DropJob(int port);
  // After a label or card: a port that lays the job out on sheets (a CUPS
  // queue) goes on to a new sheet only at such places.
  void PageMayEnd(int port);
  // Some of the job under way may have reached paper (Platform::PrinterJobReached).
  bool JobReached(int port);
  // The CUPS jobs given up in an earlier run and not yet cancelled are
  // cancelled from now on, in the background, as soon as their server answers.
  void TakeBackLeftJobs();
  // How a left job is cancelled (tests, fuzzing): CancelAtCups otherwise.
  void SetCancelAttempt(LeftJobCanceller::Attempt attempt) { cancelAttempt_ = std::move(attempt); }
  // The given-up jobs not yet known to be cancelled.
  const std::vector<LeftJob>& LeftJobs();
  // Up to two lines for the message box: "LPT1=/dev/usb/lp0: out of paper",
  // "LPT2: exit status 1" and, for a failed spooler job, the log's name with
  // the first line the command wrote.
  const std::string& Problem(int port);
  // At the end of the run: what devices took is closed; a job never ended is
  // dropped; a command that has its whole job is left to finish.
  void Finish();

  // Bytes gathered for a device before they are written.
  static constexpr size_t kBlockBytes = 4096;
  // A device that takes nothing for this long has timed out.
  static constexpr int kTimeOutMs = 2000;

 private:
  enum class Kind { None, Device, Command, Queue, Pdf };
  struct Port {
    std::string name;  // "LPT1"
    std::string target;
    Kind kind = Kind::None;
    std::string problem;
    // A device.
    int fd = -1;
    bool statusIoctl = true;  // LPGETSTATUS not yet refused
    bool recheck = true;      // ask the device before the next answer
    int status = 0;
    std::string pending;      // taken, not yet written
    int64_t stalledSinceMs = -1;
    bool reached = false;     // the device took some of the job
    // A spooler command, CUPS queue or PDF directory.
    std::string job;
    std::vector<size_t> breaks;  // where the job may go on to a new sheet
    std::vector<PdfDocument> documents;
    std::unique_ptr<JobHandover> run;
  };
  void Load();
  Port* Get(int port);
  int DeviceStatus(Port& p);
  int PdfStatus(Port& p);
  int OpenDevice(Port& p);
  int Flush(Port& p);
  void Close(Port& p);
  JobState EndHandedJob(Port& p);
  void LogFailure(Port& p);
  // A CUPS job that may still print though the port has given it up.
  void KeepLeftJob(const JobHandover* run);
  // The file's list, read once, before the first change to it.
  void LoadLeftJobs();
  void SettleLeftJobs();

  Disk* disk_;
  bool loaded_ = false;
  std::array<Port, 4> ports_;
  std::string serialDevice_ = kDefaultSerialDevice;
  PrinterCodes codes_;
  Paper paper_ = Paper::Locale;
  ReplaceFault pdfFault_;
  std::vector<LeftJob> left_;
  bool leftLoaded_ = false;
  LeftJobCanceller::Attempt cancelAttempt_ = CancelAtCups;
  std::unique_ptr<LeftJobCanceller> canceller_;
};

}  // namespace vma::platform
