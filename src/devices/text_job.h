// A print job made ready for a queue that prints text (a CUPS queue): the
// bytes a dot-matrix printer would take become UTF-8 text, and their printer
// codes become what they asked of the page.
//
// - Code page 437 becomes UTF-8, the box and line characters included.
// - Line ends (CR LF) become lines, each form feed a page break; trailing
//   blanks go, and so does the page break that ends the job, so that no
//   blank page follows it.
// - Printer codes are not sent. The settings block's compressed-print codes
//   and the pitch codes a template may hold (SI and DC2, ESC P, ESC M, ESC g,
//   ESC SI, ESC ! and PCL's ESC ( s # H) set the pitch the job asks for; every
//   other control code (ESC sequences, NUL, double width...) is dropped.
// - An overstrike (a character, BS, a character) keeps the second one, or the
//   arrow that "|" with "^" and the like stood for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace vma::platform {

// Pages of lines, UTF-8, without their line ends.
using TextPages = std::vector<std::vector<std::string>>;

struct TextPage {
  std::vector<std::string> lines;
  // Where the page may be parted when it does not fit the paper: the
  // number of lines before each such place, ascending.
  std::vector<int> breaks;
};

struct TextJob {
  std::vector<TextPage> pages;  // parted by the form feeds
  double pitch = 10;            // characters per inch: the highest the job selected
  int widest = 0;               // the longest line, in characters
  bool hasBreaks = false;       // laid out on sheets, whole between its breaks

  int LongestPage() const;
  TextPages Pages() const;
};

// breaks: offsets into bytes where the job may go on to a new sheet (after
// each label or card of a run that has no form feeds); each falls at the
// start of the line it lies in, or after that line when it lies inside one.
TextJob MakeTextJob(std::string_view bytes, const PrinterCodes& codes, const std::vector<size_t>& breaks = {});

// Lines ended by LF, pages parted by FF: what a text filter takes.
std::string JoinPages(const TextPages& pages);

// A page and its printable area, in points (1/72 inch).
struct PageArea {
  double width = 612, length = 792;
  double left = 18, right = 18, top = 36, bottom = 36;
};

// How the text is laid on the page: the job's pitch, raised a little (a
// smaller type) where the widest line would not fit, or else the page turned
// to landscape; and lines per inch.
struct TextLayout {
  double cpi = 10;
  double lpi = 6;
  bool landscape = false;
};

// A job laid out for a page: the layout, and the pages as they go on paper.
// Six lines an inch, more (up to eight) where the longest page needs them;
// a page that does not fit even so, and every page of a job with breaks
// (labels, cards) at six lines an inch, is parted onto as many sheets as
// it needs, at its breaks where it has them, so that none is cut across
// two sheets. Every page keeps room to spare: a text filter starts a new
// sheet when a page is full, and would give a blank one at the form feed
// after it.
struct FittedText {
  TextLayout layout;
  TextPages pages;
};

FittedText FitText(const TextJob& job, const PageArea& page);

// The characters a line and the lines a page may hold at a layout, as a
// text filter counts them, with the room to spare below the last line.
int ColumnsOf(const PageArea& page, const TextLayout& layout);
int RowsOf(const PageArea& page, const TextLayout& layout);

}  // namespace vma::platform
