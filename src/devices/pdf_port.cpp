// A PDF directory as a port: the target, the paper, the files' names, and
// the filing of a job's documents.
#include "devices/pdf_port.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devices/pdf_pages.h"
#include "machine/clock.h"
#include "machine/cp437.h"

namespace vma::platform {

namespace {

// Turns the bytes of a print job into named PDF files in one directory, a short slice of work per
// call. The constructor cuts the bytes into parts, one a document; Advance then takes a part
// through BeginPart (layout, file, drawing), its pages, and FilePart (completion and name). next_
// and page_at_ keep the place between calls, and written_ carries the file's last result out of
// the drawing's sink to the error text. The free functions work out the port's directory, its
// paper and the file names.
constexpr const char* kPrefix = "pdf:";
constexpr size_t kPrefixLength = 4;
// A part of a file name at most, so that a name stays readable.
constexpr size_t kMostNameChars = 40;
// Where the glibc locales print on US Letter (its LC_PAPER of 216 mm wide).
constexpr unsigned kLetterWidthMm = 216;
constexpr const char* kLetterTerritories[] = {"US", "CA", "MX", "PR", "PH", "CL", "CO", "CR", "GT", "NI", "PA", "SV", "VE"};

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Letters and digits kept, every other run of characters one "-".
std::string NamePart(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Leading and trailing separators vanish, so " No. 1042/" gives "No-1042" and a text without
    // letters or digits gives "".
    if (std::isalnum(c)) {
      out.push_back(char(c));
    } else if (!out.empty() && out.back() != '-') {
      out.push_back('-');
    }
    if (out.size() >= kMostNameChars) break;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  // For the current directory the bare name is enough, and no "./" shows in the filed paths.
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Code page 437 as the program keeps its texts, into UTF-8.
std::string Utf8Of(const std::string& cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    if (c < 0x20) continue;
    AppendUtf8(out, c < 0x80 ? char32_t(c) : Cp437ToUnicode(c));
  }
  return Trim(out);
}

std::string FirstSetVariable(std::initializer_list<const char*> names) {
  // A variable set to nothing counts as unset, and the next one is asked.
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

bool IsPdfTarget(const std::string& target) {
  if (target.size() < kPrefixLength) return false;
  for (size_t i = 0; i < kPrefixLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(target[i])) != kPrefix[i]) return false;
  }
  return true;
}

std::string PdfDirectoryOf(const std::string& target) {
  // The min keeps substr from throwing on a target shorter than the prefix.
  const std::string dir = Trim(target.substr(std::min(kPrefixLength, target.size())));
  return dir.empty() ? "." : dir;
}

std::string PdfDirectoryProblem(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return errno == ENOTDIR ? "not a directory" : "no such directory";
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  // Making a name in a directory takes both write and search permission.
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "cannot be written";
  return "";
}

Paper PaperOfLocaleName(const std::string& name) {
  const size_t underscore = name.find('_');
  if (underscore == std::string::npos) return Paper::A4;
  // "en_US.UTF-8": the underscore is at 2, the dot at 5, so 5 - 2 - 1 = 2 characters, "US".
  // Without a suffix the count is huge and substr stops at the end of the name.
  const std::string territory = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
  for (const char* letter : kLetterTerritories) {
    if (territory == letter) return Paper::Letter;
  }
  return Paper::A4;
}

Paper PaperOfLocale() {
  // The empty name takes the locale from the environment. It fails when that locale is not
  // installed, and then the variables' text decides below.
  if (locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(nullptr))) {
    // The number is given in the place of the text.
    const auto width = unsigned(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    freelocale(locale);
    return width == kLetterWidthMm ? Paper::Letter : Paper::A4;
  }
  return PaperOfLocaleName(FirstSetVariable({"LC_ALL", "LC_PAPER", "LANG"}));
}

PageArea PageOf(Paper paper) {
  if (paper == Paper::Locale) paper = PaperOfLocale();
  PageArea page;  // US Letter, its margins those of a CUPS queue's page
  if (paper == Paper::A4) {
    page.width = 595.28;
    page.length = 841.89;
  }
  return page;
}

std::string PdfFileName(const PrintJobName& name, int copy) {
  std::string file = NamePart(name.kind);
  if (file.empty()) file = "Printout";
  // An empty part leaves out its dash too: "Invoice", "", "2027-01-04" as copy 2 gives
  // "Invoice-2027-01-04-2.pdf".
  for (const std::string* part : {&name.reference, &name.date}) {
    const std::string text = NamePart(*part);
    if (!text.empty()) file += "-" + text;
  }
  if (copy > 1) file += "-" + std::to_string(copy);
  return file + ".pdf";
}

PdfFiling::PdfFiling(std::string dir, const PageArea& page, const std::string& bytes, const PrinterCodes& codes,
                     const std::vector<size_t>& breaks, const std::vector<PdfDocument>& documents,
                     ReplaceFault fault)
    : dir_(std::move(dir)), page_(page), codes_(codes), fault_(std::move(fault)) {
  // The bytes before the first name belong to the first document.
  std::vector<PdfDocument> starts = documents;
  // A job without named documents becomes one part with an empty name.
  if (starts.empty()) starts.push_back({});
  starts.front().at = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t from = std::min(starts[i].at, bytes.size());
    // A part ends where the next starts, the last at the end of the bytes. from never exceeds
    // bytes.size(), as clamp requires of its bounds.
    const size_t to = i + 1 < starts.size() ? std::clamp(starts[i + 1].at, from, bytes.size()) : bytes.size();
    Part part{bytes.substr(from, to - from), {}, starts[i].name};
    for (size_t at : breaks) {
      // A break on the border belongs to the part it ends. With parts 0-100 and 100-250, a break
      // at 100 goes to the first as 100, and one at 180 to the second as 80.
      if (at > from && at <= to) part.breaks.push_back(at - from);
    }
    parts_.push_back(std::move(part));
  }
  // The counter starts at 1 and is not read here, so the descriptor stays readable and a poll on
  // it returns at once.
  wake_ = eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);
}

PdfFiling::~PdfFiling() {
  Stop();
  if (wake_ >= 0) close(wake_);
}

void PdfFiling::AddWaits(std::vector<pollfd>* fds) const {
  if (Running() && wake_ >= 0) fds->push_back({wake_, POLLIN, 0});
}

void PdfFiling::Stop() {
  stopped_ = true;
  // The drawing goes before the file, because its sink writes into file_.
  pdf_.reset();
  file_.reset();  // its temporary goes with it
}

JobState PdfFiling::Fail(const std::string& why) {
  // Copied before the reset: why may refer to the text inside pdf_. next_ stays, so the next
  // Advance finds no pdf_ and begins the same part again.
  problem_ = why;
  // Tried again, the document starts afresh.
  pdf_.reset();
  file_.reset();
  return JobState::Failed;
}

std::string PdfFiling::WriteProblem(int io) const {
  // Read while file_ still exists, so the text must be made before Fail drops the file. The
  // system's own error is preferred to the general wording.
  const int error = file_ ? file_->error() : 0;
  if (io == kIoDiskFull) return "disk full";
  if (error != 0) return std::strerror(error);
  return io == kIoAccessDenied ? "cannot be written" : "cannot write the file";
}

bool PdfFiling::BeginPart(bool* empty) {
  const Part& part = parts_[next_];
  const TextJob job = MakeTextJob(part.bytes, codes_, part.breaks);
  *empty = job.pages.empty();
  // A part without pages makes no file, and Advance steps over it.
  if (*empty) return true;
  fitted_ = FitText(job, page_);
  page_at_ = 0;
  file_ = std::make_unique<WholeFileReplace>(JoinPath(dir_, PdfFileName(part.name)), fault_);
  written_ = file_->Open(0644);
  if (written_ != kIoOk) return false;
  PdfInfo info{Utf8Of(part.name.title), Utf8Of(part.name.author)};
  if (info.title.empty()) info.title = "Printout";
  // Kept for later parts and for new tries, since loading fonts is costly.
  if (!fonts_) fonts_ = std::make_unique<PdfFonts>();
  // Errors in setting up the drawing do not show here; the first AddPage returns false for them.
  pdf_ = std::make_unique<PdfPages>(*fonts_, page_, fitted_.layout, job.widest, info, [this](const unsigned char* bytes,
                                                                                              size_t count) {
    // The first failure is the one to tell.
    if (written_ == kIoOk) written_ = file_->Write(bytes, count);
    return written_ == kIoOk;
  });
  return true;
}

bool PdfFiling::FilePart() {
  // Finish still writes through the sink, so it must come before Seal. On failure pdf_ is left in
  // place for Advance to ask its Problem.
  if (!pdf_->Finish()) return false;
  pdf_.reset();
  written_ = file_->Seal();
  if (written_ != kIoOk) return false;
  const PrintJobName& name = parts_[next_].name;
  for (int copy = 1; copy <= kMostCopies; ++copy) {
    const std::string path = JoinPath(dir_, PdfFileName(name, copy));
    written_ = file_->CommitAsNew(path);
    // Taking the name is itself the test for a free one, so no existing file is replaced. With
    // copies 1 and 2 there already, the third try gets "-3".
    if (written_ == kIoFileExists) continue;
    // Named, though its directory may not have been synced.
    if (written_ == kIoOk || file_->Renamed()) {
      filed_.push_back(path);
      file_.reset();
      return true;
    }
    return false;
  }
  // Every number was taken; written_ is still kIoFileExists, by which Advance tells this case from
  // a write error.
  return false;
}

JobState PdfFiling::Advance() {
  if (stopped_) return Fail("given up");
  const int64_t until = SteadyMillis() + kSliceMs;
  while (next_ < parts_.size()) {
    if (!pdf_) {
      // Checked at the start of each part, so a directory that has gone or filled its permissions
      // since shows up with a plain reason.
      if (const std::string why = PdfDirectoryProblem(dir_); !why.empty()) return Fail(why);
      bool empty = false;
      if (!BeginPart(&empty)) return Fail(WriteProblem(written_));
      if (empty) {
        ++next_;
        continue;
      }
    }
    for (; page_at_ < fitted_.pages.size(); ++page_at_) {
      // Looked at between pages, so one page may run past the slice. pdf_ and page_at_ stay, and
      // the next call goes on with this page.
      if (SteadyMillis() > until) return JobState::Waiting;
      if (!pdf_->AddPage(fitted_.pages[page_at_])) {
        return Fail(pdf_->Problem().empty() ? WriteProblem(written_) : pdf_->Problem());
      }
    }
    if (!FilePart()) {
      if (written_ == kIoFileExists) return Fail("too many files named " + PdfFileName(parts_[next_].name));
      // pdf_ is already gone when the failure came from sealing or naming.
      if (pdf_ && !pdf_->Problem().empty()) return Fail(pdf_->Problem());
      return Fail(WriteProblem(written_));
    }
    ++next_;
    // After the last part there is nothing to wait for, so Done is returned in this call even when
    // the slice is over.
    if (SteadyMillis() > until && next_ < parts_.size()) return JobState::Waiting;
  }
  // Clears the reason left by an earlier try that failed.
  problem_.clear();
  return JobState::Done;
}

}  // namespace vma::platform
