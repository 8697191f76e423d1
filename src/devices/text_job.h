// A print job made ready for a queue that prints text (a CUPS queue): the
// bytes a dot-matrix printer would take become UTF-8 text, and their printer
// codes become what they asked of the page.
//
// - Code page 437 becomes UTF-8, the box and line characters included.
// - Line ends (CR LF) become LF, each form feed a page break; trailing
//   blanks go, and so does the page break that ends the job, so that no
//   blank page follows it.
// - Printer codes are not sent. The settings block's compressed-print codes
//   and the pitch codes a template may hold (SI and DC2, ESC P, ESC M, ESC g,
//   ESC SI, ESC ! and PCL's ESC ( s # H) set the pitch the job asks for; every
//   other control code (ESC sequences, NUL, double width...) is dropped.
// - An overstrike (a character, BS, a character) keeps the second one, or the
//   arrow that "|" with "^" and the like stood for.
#pragma once

#include <string>
#include <string_view>

#include "machine/machine.h"

namespace vma::platform {

struct TextJob {
  std::string text;     // UTF-8, lines ended by LF, pages parted by FF
  double pitch = 10;    // characters per inch: the highest the job selected
  int widest = 0;       // the longest line, in characters
  int longestPage = 0;  // the most lines of one page
  int pages = 0;
};

TextJob MakeTextJob(std::string_view bytes, const PrinterCodes& codes);

// A page and its printable area, in points (1/72 inch).
struct PageArea {
  double width = 612, length = 792;
  double left = 18, right = 18, top = 36, bottom = 36;
};

// How the text is laid on the page: the job's pitch, raised a little (a
// smaller type) where the widest line would not fit, or else the page turned
// to landscape; and lines per inch for the longest page between form feeds.
struct TextLayout {
  double cpi = 10;
  double lpi = 6;
  bool landscape = false;
};

TextLayout FitText(const TextJob& job, const PageArea& page);

// The characters and lines a page holds at a layout, as a text filter counts
// them (whole characters and lines only).
int ColumnsOf(const PageArea& page, const TextLayout& layout);
int RowsOf(const PageArea& page, const TextLayout& layout);

}  // namespace vma::platform
