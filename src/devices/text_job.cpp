// Printer bytes into text for a text queue, and the layout that fits it.
#include "devices/text_job.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/cp437.h"

namespace vma::platform {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr double kCompressedPitch = 17;
// Type may shrink this much below its pitch before the page turns instead.
constexpr double kSmallerTypeLimit = 1.25;
constexpr int kTabWidth = 8;
// A page squeezed onto one sheet stays legible up to this.
constexpr double kMostLinesPerInch = 8;
// Below the last line of a page: a text filter starts a new sheet when a
// page is full, and its own sums of the height may come out a hair short.
constexpr double kSpareLines = 1.5;

// What one overstrike stood for: the manual's arrows.
char32_t Overstrike(char32_t first, char32_t second) {
  if (first == '|' && second == '^') return U'\u2191';
  if (first == '|' && second == 'v') return U'\u2193';
  if (first == '-' && second == '>') return U'\u2192';
  if (first == '-' && second == '<') return U'\u2190';
  return second;
}

// A PCL parameterised sequence (ESC & l 66 P, ESC ( s 16.67 H): its length,
// and the pitch one of the "( s" group selects.
size_t PclSequence(std::string_view s, double* pitch) {
  const bool fontGroup = s.size() > 2 && s[1] == '(' && s[2] == 's';
  size_t i = 2;
  std::string number;
  while (i < s.size() && i < 40) {
    const char c = s[i++];
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
      number.push_back(c);
      continue;
    }
    if (fontGroup && (c == 'h' || c == 'H') && !number.empty()) {
      const double value = std::atof(number.c_str());
      if (value >= 5 && value <= 30) *pitch = value;
    }
    number.clear();
    if (c >= '@' && c <= 'Z') break;  // the sequence's last letter
  }
  return i;
}

// The length of the control sequence at the start of s (a control byte or
// ESC), and what it does to the pitch.
size_t ControlLength(std::string_view s, double* pitch) {
  const uint8_t c = uint8_t(s[0]);
  if (c == 0x0F) *pitch = kCompressedPitch;
  if (c == 0x12) *pitch = 10;
  if (c != kEsc) return 1;
  if (s.size() < 2) return 1;
  const char code = s[1];
  switch (code) {
    case 'P': *pitch = 10; return 2;
    case 'M': *pitch = 12; return 2;
    case 'g': *pitch = 15; return 2;
    case 0x0F: *pitch = kCompressedPitch; return 2;
    case '!':  // master select: condensed, elite or pica
      if (s.size() > 2) *pitch = (s[2] & 0x04) ? kCompressedPitch : (s[2] & 0x01) ? 12 : 10;
      return 3;
    case '&': case '(': case ')': case '*': return std::min(s.size(), PclSequence(s, pitch));
    case 'C': return s.size() > 2 && s[2] == 0 ? 4 : 3;
    case '$': case '\\': return 4;
    case 'B': case 'D': {  // tab stops, ended by NUL
      const size_t end = s.find('\0', 2);
      return end == std::string_view::npos ? s.size() : end + 1;
    }
    case '-': case 'W': case 'w': case 'S': case 'x': case 'p': case 'k': case 'r': case 'Q': case 'l':
    case 'N': case 'J': case 'A': case '3': case 'a': case 't': case 'U': case 'R': case 'q': case 'j':
      return std::min<size_t>(3, s.size());
    default: return 2;
  }
}

bool IsControl(uint8_t c) { return c < 0x20 || c == 0x7F; }

class Builder {
 public:
  Builder() { job_.pages.emplace_back(); }
  void Character(char32_t c) {
    if (c != ' ') linePitch_ = std::max(linePitch_, pitch);
    if (overstrike_ && !line_.empty()) {
      line_.back() = Overstrike(line_.back(), c);
    } else {
      line_.push_back(c);
    }
    overstrike_ = false;
  }
  void Backspace() { overstrike_ = !line_.empty(); }
  void EndLine() { FlushLine(); }
  void PageBreak() {
    // Text before a form feed on the same line is a line of the page.
    if (!line_.empty()) FlushLine();
    job_.pages.emplace_back();
  }
  // A place where the job may go on to a new sheet.
  void Break() {
    TextPage& page = job_.pages.back();
    const int at = int(page.lines.size()) + (line_.empty() ? 0 : 1);
    if (at > 0 && (page.breaks.empty() || page.breaks.back() < at)) page.breaks.push_back(at);
    job_.hasBreaks = true;
  }
  TextJob Finish() {
    if (!line_.empty()) FlushLine();
    // The job's last page break (and what trails it) would give a blank page.
    auto& pages = job_.pages;
    while (!pages.empty()) {
      auto& lines = pages.back().lines;
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      if (!lines.empty()) break;
      pages.pop_back();
    }
    for (TextPage& page : pages) {
      const int count = int(page.lines.size());
      std::erase_if(page.breaks, [count](int at) { return at >= count; });
    }
    return job_;
  }
  double pitch = 10;

 private:
  void FlushLine() {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    int width = 0;
    std::string text;
    for (char32_t c : line_) {
      width = c == '\t' ? (width / kTabWidth + 1) * kTabWidth : width + 1;
      AppendUtf8(text, c);
    }
    if (!line_.empty()) job_.pitch = std::max(job_.pitch, linePitch_);
    job_.widest = std::max(job_.widest, width);
    job_.pages.back().lines.push_back(std::move(text));
    line_.clear();
    linePitch_ = 0;
    overstrike_ = false;
  }

  TextJob job_;
  std::vector<char32_t> line_;
  double linePitch_ = 0;  // the highest pitch of the line's characters
  bool overstrike_ = false;
};

bool StartsWith(std::string_view s, const std::string& code) {
  return !code.empty() && code.find_first_not_of('\0') != std::string::npos && s.substr(0, code.size()) == code;
}

// Up to the next hundredth, and never a hair below what is needed.
double RoundUp(double value) { return std::ceil(value * 100 + 1e-3) / 100; }

}  // namespace

TextJob MakeTextJob(std::string_view bytes, const PrinterCodes& codes, const std::vector<size_t>& breaks) {
  Builder b;
  size_t i = 0;
  size_t nextBreak = 0;
  while (i < bytes.size()) {
    for (; nextBreak < breaks.size() && breaks[nextBreak] <= i; ++nextBreak) b.Break();
    const std::string_view rest = bytes.substr(i);
    if (StartsWith(rest, codes.compressedOn)) {
      b.pitch = kCompressedPitch;
      i += codes.compressedOn.size();
      continue;
    }
    if (StartsWith(rest, codes.compressedOff)) {
      b.pitch = 10;
      i += codes.compressedOff.size();
      continue;
    }
    const uint8_t c = uint8_t(bytes[i]);
    if (c == '\n') {
      b.EndLine();
    } else if (c == '\r') {
      // CR LF ends a line at its LF; a CR alone would overprint, which text
      // cannot, so it is dropped.
    } else if (c == '\f') {
      b.PageBreak();
    } else if (c == '\t') {
      b.Character('\t');
    } else if (c == '\b') {
      b.Backspace();
    } else if (IsControl(c)) {
      i += ControlLength(rest, &b.pitch);
      continue;
    } else {
      b.Character(c < 0x80 ? char32_t(c) : Cp437ToUnicode(c));
    }
    ++i;
  }
  return b.Finish();
}

TextPages TextJob::Pages() const {
  TextPages out;
  for (const TextPage& page : pages) out.push_back(page.lines);
  return out;
}

int TextJob::LongestPage() const {
  size_t longest = 0;
  for (const TextPage& page : pages) longest = std::max(longest, page.lines.size());
  return int(longest);
}

std::string JoinPages(const TextPages& pages) {
  std::string text;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) text.push_back('\f');
    for (const std::string& line : pages[i]) text += line + "\n";
  }
  return text;
}

namespace {

double Across(const PageArea& page, bool landscape) {
  return (landscape ? page.length - page.top - page.bottom : page.width - page.left - page.right) / 72;
}

double Down(const PageArea& page, bool landscape) {
  return (landscape ? page.width - page.left - page.right : page.length - page.top - page.bottom) / 72;
}

// The pitch, and the page turned, for the widest line.
void FitWidth(const TextJob& job, const PageArea& page, TextLayout* layout) {
  layout->cpi = job.pitch;
  const double portraitWidth = Across(page, false), landscapeWidth = Across(page, true);
  const double needed = portraitWidth > 0 ? job.widest / portraitWidth : 0;
  if (needed <= job.pitch) return;
  if (needed <= job.pitch * kSmallerTypeLimit || landscapeWidth <= portraitWidth) {
    layout->cpi = RoundUp(needed);
  } else {
    layout->landscape = true;
    layout->cpi = std::max(job.pitch, RoundUp(job.widest / landscapeWidth));
  }
}

// The lines of a page as they go onto sheets of `rows` lines: whole, or
// parted at its last break that fits (at `rows` where none does).
void PartPage(const TextPage& page, int rows, TextPages* out) {
  const int count = int(page.lines.size());
  int from = 0;
  while (count - from > rows) {
    int to = from + rows;
    for (int at : page.breaks) {
      if (at > from && at <= from + rows) to = at;
    }
    out->emplace_back(page.lines.begin() + from, page.lines.begin() + to);
    from = to;
  }
  out->emplace_back(page.lines.begin() + from, page.lines.end());
}

}  // namespace

int ColumnsOf(const PageArea& page, const TextLayout& layout) {
  return int(Across(page, layout.landscape) * layout.cpi);
}

int RowsOf(const PageArea& page, const TextLayout& layout) {
  return std::max(1, int(Down(page, layout.landscape) * layout.lpi - kSpareLines));
}

FittedText FitText(const TextJob& job, const PageArea& page) {
  FittedText fitted;
  TextLayout& layout = fitted.layout;
  FitWidth(job, page, &layout);
  const double height = Down(page, layout.landscape);
  const int longest = job.LongestPage();
  if (!job.hasBreaks && height > 0 && longest > RowsOf(page, layout)) {
    layout.lpi = std::min(kMostLinesPerInch, RoundUp((longest + kSpareLines) / height));
  }
  const int rows = RowsOf(page, layout);
  for (const TextPage& p : job.pages) PartPage(p, rows, &fitted.pages);
  return fitted;
}

}  // namespace vma::platform
