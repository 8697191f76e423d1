// Pages of text laid out for paper (text_job.h's FitText) drawn into a PDF
// with cairo and pango, as a printer of the job's pitch would put them on
// the sheet: every character in a cell of its own, the cell as wide as the
// pitch says and the line as high as the lines per inch say. The type is a
// monospaced font (DejaVu Sans Mono, another where that is missing) with
// each glyph set into its cell, so that the columns of a report stay true
// whatever font a character comes from. The fonts are embedded with their
// Unicode mapping, so that a reader finds and copies the text; the title and
// the author go into the file's information.
//
// The bytes go out through a sink as cairo makes them, page by page; a sink
// that fails stops the file.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/text_job.h"

typedef struct _PangoFontMap PangoFontMap;

namespace vma::platform {

// The fonts pages are drawn with: found and loaded once for the documents
// of a job, and let go with them, caches and all.
class PdfFonts {
 public:
  PdfFonts();
  ~PdfFonts();
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;
  PangoFontMap* map() const { return map_; }

 private:
  PangoFontMap* map_;
};

// UTF-8.
struct PdfInfo {
  std::string title;
  std::string author;
};

class PdfPages {
 public:
  // False when the bytes could not be written: the file is given up.
  using Sink = std::function<bool(const unsigned char* bytes, size_t count)>;

  // columns: the widest line's characters, so that the text stands in the
  // middle of the sheet's width.
  PdfPages(const PdfFonts& fonts, const PageArea& page, const TextLayout& layout, int columns, const PdfInfo& info,
           Sink sink);
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // One page of lines (UTF-8, tabs every eight columns). False once the
  // file has failed.
  bool AddPage(const std::vector<std::string>& lines);
  // The rest of the file (its fonts and the trailer) written. False when
  // anything of it failed.
  bool Finish();
  // Why the file failed: cairo's own word, "" when the sink refused.
  const std::string& Problem() const { return problem_; }

  // The cell of one character and the height of one line, in points.
  double CellWidth() const { return 72 / layout_.cpi; }
  double LineHeight() const { return 72 / layout_.lpi; }
  // Where the first column starts on the sheet: the text in the middle of
  // the room between the margins, at a whole number of cells from the edge.
  double LeftEdge() const;

  struct Drawing;

 private:
  bool Failed();

  PageArea page_;
  TextLayout layout_;
  int columns_;
  Sink sink_;
  std::unique_ptr<Drawing> drawing_;
  std::string problem_;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace vma::platform
