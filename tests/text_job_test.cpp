// Print jobs made into text for a CUPS queue: code page 437 to UTF-8, the
// printer codes (the settings block's and a template's) kept out of the text
// and turned into the pitch, pages at the form feeds, and a layout that fits
// the widest line and the longest page on the queue's page with a line to
// spare; labels and cards, which have no form feeds, on as many sheets as
// they need, none cut across two.
#include "devices/text_job.h"

#include <gtest/gtest.h>

#include <string>

namespace vma::platform {
namespace {

std::string Bytes(const char* text, size_t n) { return std::string(text, n); }

TEST(TextJobTest, BytesBecomeTextAndCodesBecomeThePitch) {
  const PrinterCodes standard;  // 0F 00 on, 12 00 off
  // Codes of the owner's own printer, which the usual table would read as
  // codes with a parameter.
  const PrinterCodes own{"\x1bk", "\x1bl"};
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    double pitch;
    PrinterCodes codes;
  } cases[] = {
      {"a compressed report", Bytes("\x0f\x00" "Aging  \r\n\xc4\xc4\xb3\r\n\f\x12\x00", 18),
       "Aging\n\u2500\u2500\u2502\n", 17, standard},
      {"a code only at the end leaves the pitch", Bytes("Total\r\n\f\x12\x00", 10), "Total\n", 10, standard},
      {"pages at the form feeds", "one\r\n\ftwo\r\n\f\fthree\r\n\f\r\n", "one\n\ftwo\n\f\fthree\n", 10, standard},
      {"a template's own codes", Bytes("\x1b" "E" "Bold\x1b" "F \x1b-\x01under\x0e" "wide\x14\x00\x07\r\n", 26),
       "Bold under" "wide\n", 10, standard},
      {"a template's condensed code", "\x1bM" "elite\r\n\x0f" "small\x12\r\n", "elite\nsmall\n", 17, standard},
      {"PCL pitch", "\x1b(s16.67H\x1b&l1O" "wide\r\n", "wide\n", 16.67, standard},
      {"overstruck arrows, and text after a lone CR", "|\b^ up\r over\r\n", "\u2191 up over\n", 10, standard},
      {"settings codes set in setup", "\x1bk" "cut\x1bl\r\n", "cut\n", 17, own},
      {"nothing but codes", Bytes("\x0f\x00\f\x12\x00", 5), "", 10, standard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextJob job = MakeTextJob(c.bytes, c.codes);
    EXPECT_EQ(JoinPages(job.Pages()), c.text);
    EXPECT_DOUBLE_EQ(job.pitch, c.pitch);
  }
}

TEST(TextJobTest, TheWidestLineAndTheLongestPageAreCounted) {
  std::string bytes = std::string(131, '=') + "\r\n";
  for (int i = 0; i < 70; ++i) bytes += "line\r\n";
  bytes += "\f\tx\r\n\f";
  const TextJob job = MakeTextJob(bytes, PrinterCodes{});
  EXPECT_EQ(job.widest, 131);
  EXPECT_EQ(job.LongestPage(), 71);
  EXPECT_EQ(job.pages.size(), 2u);
  EXPECT_TRUE(MakeTextJob("", PrinterCodes{}).pages.empty());
}

// A job of one page per entry of `pages`, each of that many lines as wide
// as `widest`.
TextJob JobOf(double pitch, int widest, std::vector<int> pages) {
  TextJob job;
  job.pitch = pitch;
  job.widest = widest;
  for (int lines : pages) job.pages.push_back({std::vector<std::string>(size_t(lines), std::string(size_t(widest), 'x')), {}});
  return job;
}

// The queues' pages with their margins: 10.69 and 10 inches down, 7.76 and
// 8 across.
const PageArea kA4{595, 842, 18, 18, 36, 36};
const PageArea kLetter{612, 792, 18, 18, 36, 36};

std::vector<int> Lengths(const TextPages& pages) {
  std::vector<int> out;
  for (const auto& page : pages) out.push_back(int(page.size()));
  return out;
}

TEST(TextJobTest, TheLayoutFitsTheWidestLineAndTheLongestPageWithALineToSpare) {
  const PageArea &a4 = kA4, &letter = kLetter;
  struct Case {
    const char* what;
    PageArea page;
    double pitch;
    int widest, longestPage;
    bool landscape;
    double cpi, lpi;
  } cases[] = {
      {"131 columns compressed on A4", a4, 17, 131, 60, false, 17, 6},
      {"131 columns compressed on Letter", letter, 17, 131, 58, false, 17, 6},
      {"80 columns on A4 take a little smaller type", a4, 10, 80, 60, false, 10.31, 6},
      {"80 columns on Letter", letter, 10, 80, 40, false, 10, 6},
      {"131 columns at 10 cpi turn the page", a4, 10, 131, 40, true, 12.25, 6},
      // A page that fills the sheet exactly made the filter start another.
      {"a full page of Letter", letter, 10, 80, 60, false, 10, 6.16},
      {"a long page on Letter", letter, 10, 80, 67, false, 10, 6.86},
      {"a long page on A4", a4, 10, 40, 67, false, 10, 6.41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FittedText fitted = FitText(JobOf(c.pitch, c.widest, {c.longestPage, 3}), c.page);
    const TextLayout& layout = fitted.layout;
    EXPECT_EQ(layout.landscape, c.landscape);
    EXPECT_NEAR(layout.cpi, c.cpi, 0.005);
    EXPECT_NEAR(layout.lpi, c.lpi, 0.005);
    // Whatever it chose, the text fits as a text filter counts it, with a
    // line to spare, and the pages stay as the form feeds made them.
    EXPECT_GE(ColumnsOf(c.page, layout), c.widest);
    EXPECT_GE(RowsOf(c.page, layout), c.longestPage);
    const double down = (layout.landscape ? c.page.width - 36 : c.page.length - 72) / 72;
    EXPECT_GE(float(down) * float(layout.lpi), float(c.longestPage + 1));
    EXPECT_EQ(Lengths(fitted.pages), (std::vector<int>{c.longestPage, 3}));
  }
}

TEST(TextJobTest, APageTooLongForEightLinesAnInchGoesOnMoreSheets) {
  const FittedText fitted = FitText(JobOf(10, 80, {200}), kLetter);
  EXPECT_NEAR(fitted.layout.lpi, 8, 1e-9);
  EXPECT_EQ(Lengths(fitted.pages), (std::vector<int>{78, 78, 44}));
}

// Labels of 6 lines and cards of 12 (the shipped templates), each marked
// where it ends, as the lists print them: none squeezed, none cut.
TEST(TextJobTest, LabelsAndCardsGoOnSheetsAtSixLinesAnInchNoneCut) {
  const PageArea &a4 = kA4, &letter = kLetter;
  struct Case {
    const char* what;
    PageArea page;
    int lines, count;
    std::vector<int> sheets;
  } cases[] = {
      {"36 labels on A4: 10 a sheet (62 lines)", a4, 6, 36, {60, 60, 60, 34}},
      {"36 labels on Letter: 9 a sheet (58 lines)", letter, 6, 36, {54, 54, 54, 52}},
      {"7 cards on Letter: 4 a sheet", letter, 12, 7, {48, 28}},
      {"4 labels fit one sheet", letter, 6, 4, {22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    std::vector<size_t> breaks;
    for (int unit = 0; unit < c.count; ++unit) {
      bytes += "NAME " + std::to_string(unit) + "\r\n";
      for (int line = 1; line < c.lines; ++line) bytes += line < 4 ? "line\r\n" : "\r\n";
      breaks.push_back(bytes.size());
    }
    const FittedText fitted = FitText(MakeTextJob(bytes, PrinterCodes{}, breaks), c.page);
    EXPECT_NEAR(fitted.layout.lpi, 6, 1e-9);
    // The last sheet's blank lines at the end of the job are dropped.
    EXPECT_EQ(Lengths(fitted.pages), c.sheets);
    for (const auto& sheet : fitted.pages) EXPECT_EQ(sheet.front().substr(0, 5), "NAME ");
  }
}

}  // namespace
}  // namespace vma::platform
