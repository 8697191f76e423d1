// A PDF directory as a printer port: the names of its files, the paper the
// locale chooses, each document of a job filed once under a name of its own
// and never over another file, the file's information and pages as a PDF
// reader sees them, and a directory that cannot take a file failing the job
// with the printer error, tried again from the document that failed.
#include "devices/pdf_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/printer_ports.h"
#include "in_temp_directory.h"
#include "printout_reading.h"

namespace vma::platform {
namespace {

namespace fs = std::filesystem;
using test::PdfInfoOf;
using test::PdfPageCount;
using test::Shell;

constexpr int kErrors = kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper;

PrintJobName Named(const std::string& kind, const std::string& reference, const std::string& date = "2027-01-04") {
  return {kind, reference, kind + " " + reference, "Caf\x82 Lumi\x8are", date};
}

TEST(PdfNamesTest, AFileIsNamedByKindNumberAndDate) {
  struct Case {
    PrintJobName name;
    int copy;
    std::string file;
  } cases[] = {
      {Named("Invoice", "1042"), 1, "Invoice-1042-2027-01-04.pdf"},
      {Named("Statement", "00017", "2027-01-31"), 2, "Statement-00017-2027-01-31-2.pdf"},
      {Named("GeneralLedger", "2026-Q1"), 1, "GeneralLedger-2026-Q1-2027-01-04.pdf"},
      {Named("AgingReport", ""), 3, "AgingReport-2027-01-04-3.pdf"},
      // No kind: a printout; nothing of a name can leave the directory.
      {Named("", ""), 1, "Printout-2027-01-04.pdf"},
      {Named("../../etc/passwd", " a\\b/c "), 1, "etc-passwd-a-b-c-2027-01-04.pdf"},
      {Named("Lett\x82r", ""), 1, "Lett-r-2027-01-04.pdf"},
      {Named(std::string(60, 'K'), ""), 1, std::string(40, 'K') + "-2027-01-04.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(PdfFileName(c.name, c.copy), c.file) << c.name.kind;
}

// An environment variable set for a scope, then as it was.
class Setting {
 public:
  Setting(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~Setting() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(PdfPaperTest, TheLocaleChoosesLetterWhereItsPaperIsLetter) {
  struct Case {
    const char* locale;
    Paper paper;
  } cases[] = {{"en_US.UTF-8", Paper::Letter}, {"fr_CA.UTF-8", Paper::Letter}, {"es_MX", Paper::Letter},
               {"en_GB.UTF-8", Paper::A4},     {"de_DE@euro", Paper::A4},     {"C.UTF-8", Paper::A4},
               {"POSIX", Paper::A4},           {"", Paper::A4}};
  for (const Case& c : cases) EXPECT_EQ(PaperOfLocaleName(c.locale), c.paper) << c.locale;
  // The locale the program runs in, installed or not: LC_ALL before the others.
  const Setting paper("LC_PAPER", "C");
  {
    const Setting all("LC_ALL", "en_US.UTF-8");
    EXPECT_EQ(PaperOfLocale(), Paper::Letter);
  }
  const Setting all("LC_ALL", "C");
  EXPECT_EQ(PaperOfLocale(), Paper::A4);
  EXPECT_EQ(PageOf(Paper::Locale).width, PageOf(Paper::A4).width);
  EXPECT_NEAR(PageOf(Paper::A4).width, 595.28, 0.01);
  EXPECT_NEAR(PageOf(Paper::A4).length, 841.89, 0.01);
  EXPECT_EQ(PageOf(Paper::Letter).width, 612);
  EXPECT_EQ(PageOf(Paper::Letter).length, 792);
}

class PdfPortTest : public test::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    fs::create_directory("out");
    ports_.SetTargets({"pdf:out", "", "", ""});
    ports_.SetPaper(Paper::A4);
  }

  void Print(const std::string& text) {
    ASSERT_EQ(ports_.Status(0) & kErrors, 0) << ports_.Problem(0);
    for (char c : text) ASSERT_EQ(ports_.Send(0, static_cast<uint8_t>(c)) & kErrors, 0);
  }
  JobState End() {
    JobState state = ports_.EndJob(0);
    for (int i = 0; i < 10000 && state == JobState::Waiting; ++i) {
      ports_.Wait(0, 50);
      state = ports_.EndJob(0);
    }
    return state;
  }
  // The names in out/, temporaries included.
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  PrinterPorts ports_;
};

// An invoice of two pages, then a run of two letters in one job: each
// document a file of its own, its pages those its form feeds make, its
// title and the company in its information, its text read back. The same
// invoice again gets a second name.
TEST_F(PdfPortTest, EachDocumentOfAJobIsAFileOfItsOwnAndNoneIsWrittenOver) {
  ports_.NameDocument(0, Named("Invoice", "1042"));
  Print("INVOICE 1042\r\n  Caf\x82 \xC4\xC4 2 cups\r\n\fpage two\r\n\f");
  ASSERT_EQ(End(), JobState::Done) << ports_.Problem(0);
  ports_.NameDocument(0, Named("Letter", "00001"));
  Print("Dear first,\r\n\f");
  ports_.NameDocument(0, Named("Letter", "00002"));
  Print("Dear second,\r\n\f");
  ASSERT_EQ(End(), JobState::Done);
  ports_.NameDocument(0, Named("Invoice", "1042"));
  Print("INVOICE 1042 again\r\n");
  ASSERT_EQ(End(), JobState::Done);

  EXPECT_EQ(Files(), (std::vector<std::string>{"Invoice-1042-2027-01-04-2.pdf", "Invoice-1042-2027-01-04.pdf",
                                                "Letter-00001-2027-01-04.pdf", "Letter-00002-2027-01-04.pdf"}));
  const std::string invoice = "out/Invoice-1042-2027-01-04.pdf";
  EXPECT_EQ(PdfPageCount(invoice), 2);
  EXPECT_EQ(PdfInfoOf(invoice, "Title"), "Invoice 1042");
  EXPECT_EQ(PdfInfoOf(invoice, "Author"), "Café Lumière");
  EXPECT_EQ(PdfInfoOf(invoice, "Page size"), "595.28 x 841.89 pts (A4)");
  EXPECT_EQ(Shell("pdftotext -layout '" + invoice + "' -"), "INVOICE 1042\n  Café ── 2 cups\n\fpage two\n\f");
  EXPECT_EQ(PdfPageCount("out/Letter-00002-2027-01-04.pdf"), 1);
  EXPECT_NE(Shell("pdftotext out/Letter-00002-2027-01-04.pdf -").find("Dear second,"), std::string::npos);
  EXPECT_EQ(Shell("pdftotext out/Invoice-1042-2027-01-04-2.pdf -").find("INVOICE 1042 again"), 0u);
  // Every font is embedded, with its Unicode mapping.
  const std::string fonts = Shell("pdffonts '" + invoice + "' | tail -n +3");
  ASSERT_FALSE(fonts.empty());
  for (const std::string& row : test::Split(fonts, '\n')) {
    if (!row.empty()) {
      EXPECT_NE(row.find(" yes yes yes "), std::string::npos) << row;
    }
  }

  ports_.SetPaper(Paper::Letter);
  ports_.NameDocument(0, Named("Checks", ""));
  Print("on Letter\r\n");
  ASSERT_EQ(End(), JobState::Done);
  EXPECT_EQ(PdfInfoOf("out/Checks-2027-01-04.pdf", "Page size"), "612 x 792 pts (letter)");
}

// A line too wide for the page even in smaller type turns the page; the
// line stays whole within the sheet.
TEST_F(PdfPortTest, AJobTooWideForThePageTurnsIt) {
  ports_.NameDocument(0, Named("Wide", ""));
  Print(std::string("\x0f\x00", 2) + std::string(180, 'W') + "|\r\n" + std::string(190, '-') + "\r\n");
  ASSERT_EQ(End(), JobState::Done);
  const std::string pdf = "out/Wide-2027-01-04.pdf";
  EXPECT_EQ(PdfInfoOf(pdf, "Page size"), "841.89 x 595.28 pts (A4)");
  const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find(std::string(180, 'W') + "|\n"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(190, '-') + "\n"), std::string::npos);
}

// A directory that is missing, or no directory, gives the printer error at
// the job's start, saying why; "pdf:" alone is the company directory.
TEST_F(PdfPortTest, ADirectoryThatCannotBeWrittenIsAPrinterError) {
  Put("a-file", "x");
  struct Case {
    const char* target;
    const char* problem;
  } cases[] = {{"pdf:missing", "LPT1=pdf:missing: no such directory"},
               {"pdf:a-file", "LPT1=pdf:a-file: not a directory"},
               {"pdf:a-file/under", "LPT1=pdf:a-file/under: not a directory"}};
  for (const Case& c : cases) {
    ports_.SetTargets({c.target, "", "", ""});
    EXPECT_EQ(ports_.Status(0) & kPrinterIoError, kPrinterIoError) << c.target;
    EXPECT_EQ(ports_.Problem(0), c.problem);
  }
  ports_.SetTargets({"PDF:", "", "", ""});
  ports_.NameDocument(0, Named("Invoice", "7"));
  Print("here\r\n");
  ASSERT_EQ(End(), JobState::Done);
  EXPECT_TRUE(fs::exists("Invoice-7-2027-01-04.pdf"));
}

// A write that fails (a full disk) or a name that cannot be taken fails the
// job: no file, no temporary. Trying again goes on from the document that
// failed, so a run of letters never files one twice.
TEST_F(PdfPortTest, AFailedFileFailsTheJobAndTryingAgainFilesEachDocumentOnce) {
  struct Case {
    DiskOp failing;
    const char* problem;
  } cases[] = {{DiskOp::Write, "LPT1=pdf:out: disk full"}, {DiskOp::Sync, "LPT1=pdf:out: disk full"},
               {DiskOp::Rename, "LPT1=pdf:out: disk full"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.failing));
    fs::remove_all("out");
    fs::create_directory("out");
    ports_.NameDocument(0, Named("Letter", "00001"));
    Print("Dear first,\r\n\f");
    ports_.NameDocument(0, Named("Letter", "00002"));
    Print("Dear second,\r\n\f");
    // The first letter is filed, the second's first file fails.
    int files = 0;
    ports_.SetPdfFault([&](DiskOp op) {
      if (op == DiskOp::Create) ++files;
      return files == 2 && op == c.failing ? kIoDiskFull : kIoOk;
    });
    EXPECT_EQ(End(), JobState::Failed);
    EXPECT_EQ(ports_.Problem(0), c.problem);
    EXPECT_TRUE(ports_.JobReached(0));
    EXPECT_EQ(Files(), std::vector<std::string>{"Letter-00001-2027-01-04.pdf"});
    ASSERT_EQ(End(), JobState::Done);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Letter-00001-2027-01-04.pdf", "Letter-00002-2027-01-04.pdf"}));
    // Given up instead: the file is never made.
    ports_.SetPdfFault([&](DiskOp op) { return op == c.failing ? kIoDiskFull : kIoOk; });
    ports_.NameDocument(0, Named("Invoice", "9"));
    Print("INVOICE 9\r\n");
    EXPECT_EQ(End(), JobState::Failed);
    EXPECT_FALSE(ports_.JobReached(0));
    ports_.DropJob(0);
    EXPECT_EQ(End(), JobState::Done);
    EXPECT_EQ(Files().size(), 2u);
  }
  ports_.SetPdfFault({});
}

}  // namespace
}  // namespace vma::platform
