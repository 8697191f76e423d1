// A directory of PDF files as a printer port ("pdf:invoices" in LPT.CFG; a
// relative path is in the company directory, and "pdf:" is the company
// directory itself). Each job is gathered whole, like a spooler's, and at
// its end every document of it (the job, or each letter of a run of
// letters, as the print stream names them) becomes a PDF file there, made
// with the text conversion and the fitting of a CUPS queue's jobs
// (text_job.h) and drawn by pdf_pages.h.
//
// A file is named after its document, so that a person finds it: kind,
// number or account, date ("Invoice-1042-2027-01-04.pdf",
// "Statement-00017-2027-01-31.pdf", "GeneralLedger-2026-2027-01-04.pdf");
// a second print of the same gets "-2", then "-3": no file is ever written
// over. The bytes go into a temporary of the directory and take their name
// only when the file is whole (storage/whole_file.h), so a half PDF never
// carries a name. A directory that is missing, cannot be written or is full
// fails the job with the port's printer error; trying again goes on from
// the document that failed, never filing one twice.
#pragma once

#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/job_handover.h"
#include "devices/port_config.h"
#include "devices/text_job.h"
#include "machine/machine.h"
#include "storage/whole_file.h"

namespace vma::platform {

class PdfFonts;
class PdfPages;

// The form of a PDF port's target: "pdf:DIR" (the prefix in any case).
bool IsPdfTarget(const std::string& target);
// Its directory, without the blanks around it; "." for "pdf:".
std::string PdfDirectoryOf(const std::string& target);
// Why the directory cannot take files ("no such directory", "not a
// directory", "cannot be written"), or "" when it can.
std::string PdfDirectoryProblem(const std::string& dir);

// The paper by the locale (LC_ALL, LC_PAPER, LANG, in that order): US
// Letter where the locale's paper is Letter, A4 everywhere else. Where the
// locale is not installed, its territory tells.
Paper PaperOfLocale();
Paper PaperOfLocaleName(const std::string& name);
// The sheet with its margins; Paper::Locale as the locale says.
PageArea PageOf(Paper paper);

// "Kind-Reference-Date.pdf", the copy's number after the date from the
// second copy on; each part only of letters, digits and "-", and a kind of
// "Printout" where the job has none.
std::string PdfFileName(const PrintJobName& name, int copy = 1);

// A document of a job: where in the job's bytes it starts, and its name.
struct PdfDocument {
  size_t at = 0;
  PrintJobName name;
};

class PdfFiling : public JobHandover {
 public:
  PdfFiling(std::string dir, const PageArea& page, const std::string& bytes, const PrinterCodes& codes,
            const std::vector<size_t>& breaks, const std::vector<PdfDocument>& documents, ReplaceFault fault = {});
  ~PdfFiling() override;
  PdfFiling(const PdfFiling&) = delete;
  PdfFiling& operator=(const PdfFiling&) = delete;

  // Draws pages for a short while at each call, so that the program stays
  // alive through a long job, and files each document once it is whole.
  JobState Advance() override;
  // Readable while work is left: the port does not wait between calls.
  void AddWaits(std::vector<pollfd>* fds) const override;
  // Work left: after a failure the same document is tried again.
  bool Running() const override { return !stopped_ && next_ < parts_.size(); }
  bool Reached() const override { return !filed_.empty(); }
  void Stop() override;
  // The files of a job not ended are never made.
  void Leave() override { Stop(); }
  const std::string& Problem() const override { return problem_; }
  const std::string& Output() const override { return output_; }
  // The files made so far, in the directory.
  const std::vector<std::string>& Filed() const { return filed_; }

  // The most copies of one name ("-999"): then the job fails.
  static constexpr int kMostCopies = 999;
  // How long one call draws at most.
  static constexpr int kSliceMs = 40;

 private:
  struct Part {
    std::string bytes;
    std::vector<size_t> breaks;
    PrintJobName name;
  };
  JobState Fail(const std::string& why);
  // The part under way laid out and its file begun; false when it failed.
  bool BeginPart(bool* empty);
  // The part's file completed and named; false when it failed.
  bool FilePart();
  std::string WriteProblem(int io) const;

  std::string dir_;
  PageArea page_;
  PrinterCodes codes_;
  ReplaceFault fault_;
  std::vector<Part> parts_;
  size_t next_ = 0;  // the part under way
  FittedText fitted_;
  size_t page_at_ = 0;  // its next page
  std::unique_ptr<PdfFonts> fonts_;  // made at the first document drawn
  std::unique_ptr<WholeFileReplace> file_;
  std::unique_ptr<PdfPages> pdf_;
  int written_ = kIoOk;  // what the last write of the file gave
  std::vector<std::string> filed_;
  std::string problem_, output_;
  bool stopped_ = false;
  int wake_ = -1;
};

}  // namespace vma::platform
