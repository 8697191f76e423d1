// Print jobs made into text for a CUPS queue: code page 437 to UTF-8, the
// printer codes (the settings block's and a template's) kept out of the text
// and turned into the pitch, pages at the form feeds, and a layout that fits
// the widest line and the longest page on the queue's page.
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
    EXPECT_EQ(job.text, c.text);
    EXPECT_DOUBLE_EQ(job.pitch, c.pitch);
  }
}

TEST(TextJobTest, TheWidestLineAndTheLongestPageAreCounted) {
  std::string bytes = std::string(131, '=') + "\r\n";
  for (int i = 0; i < 70; ++i) bytes += "line\r\n";
  bytes += "\f\tx\r\n\f";
  const TextJob job = MakeTextJob(bytes, PrinterCodes{});
  EXPECT_EQ(job.widest, 131);
  EXPECT_EQ(job.longestPage, 71);
  EXPECT_EQ(job.pages, 2);
  EXPECT_EQ(MakeTextJob("", PrinterCodes{}).pages, 0);
}

TEST(TextJobTest, TheLayoutFitsTheWidestLineAndTheLongestPage) {
  const PageArea a4{595, 842, 18, 18, 36, 36};
  const PageArea letter{612, 792, 18, 18, 36, 36};
  struct Case {
    const char* what;
    PageArea page;
    double pitch;
    int widest, longestPage;
    bool landscape;
    double cpi;
  } cases[] = {
      {"131 columns compressed on A4", a4, 17, 131, 60, false, 17},
      {"131 columns compressed on Letter", letter, 17, 131, 60, false, 17},
      {"80 columns on A4 take a little smaller type", a4, 10, 80, 60, false, 10.31},
      {"80 columns on Letter", letter, 10, 80, 60, false, 10},
      {"131 columns at 10 cpi turn the page", a4, 10, 131, 40, true, 12.25},
      {"a long page takes more lines per inch", letter, 10, 40, 90, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextJob job;
    job.pitch = c.pitch;
    job.widest = c.widest;
    job.longestPage = c.longestPage;
    const TextLayout layout = FitText(job, c.page);
    EXPECT_EQ(layout.landscape, c.landscape);
    EXPECT_NEAR(layout.cpi, c.cpi, 0.005);
    // Whatever it chose, the text fits as a text filter counts it.
    EXPECT_GE(ColumnsOf(c.page, layout), c.widest);
    EXPECT_GE(RowsOf(c.page, layout), c.longestPage);
    EXPECT_GE(layout.lpi, 6);
  }
}

}  // namespace
}  // namespace vma::platform
