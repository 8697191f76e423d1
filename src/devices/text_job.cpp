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
  void EndLine() {
    FlushLine();
    job_.text.push_back('\n');
    ++linesOnPage_;
  }
  void PageBreak() {
    // Text before a form feed on the same line is a line of the page.
    if (!line_.empty()) {
      FlushLine();
      ++linesOnPage_;
    }
    job_.text.push_back('\f');
    NotePage();
  }
  TextJob Finish() {
    if (!line_.empty()) {
      FlushLine();
      ++linesOnPage_;
    }
    // The job's last page break (and what trails it) would give a blank page.
    std::string& text = job_.text;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f')) {
      if (text.back() == '\f') --job_.pages;
      text.pop_back();
    }
    if (!text.empty()) text.push_back('\n');
    NotePage();
    if (text.empty()) job_.pages = 0;
    return job_;
  }
  double pitch = 10;

 private:
  void FlushLine() {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    int width = 0;
    for (char32_t c : line_) {
      width = c == '\t' ? (width / kTabWidth + 1) * kTabWidth : width + 1;
      AppendUtf8(job_.text, c);
    }
    if (!line_.empty()) job_.pitch = std::max(job_.pitch, linePitch_);
    job_.widest = std::max(job_.widest, width);
    line_.clear();
    linePitch_ = 0;
    overstrike_ = false;
  }
  void NotePage() {
    job_.longestPage = std::max(job_.longestPage, linesOnPage_);
    linesOnPage_ = 0;
    ++job_.pages;
  }

  TextJob job_;
  std::vector<char32_t> line_;
  double linePitch_ = 0;  // the highest pitch of the line's characters
  bool overstrike_ = false;
  int linesOnPage_ = 0;
};

bool StartsWith(std::string_view s, const std::string& code) {
  return !code.empty() && code.find_first_not_of('\0') != std::string::npos && s.substr(0, code.size()) == code;
}

// Up to the next hundredth, and never a hair below what is needed.
double RoundUp(double value) { return std::ceil(value * 100 + 1e-3) / 100; }

}  // namespace

TextJob MakeTextJob(std::string_view bytes, const PrinterCodes& codes) {
  Builder b;
  size_t i = 0;
  while (i < bytes.size()) {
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

int ColumnsOf(const PageArea& page, const TextLayout& layout) {
  const double width = layout.landscape ? page.length - page.top - page.bottom : page.width - page.left - page.right;
  return int(width / 72 * layout.cpi);
}

int RowsOf(const PageArea& page, const TextLayout& layout) {
  const double height = layout.landscape ? page.width - page.left - page.right : page.length - page.top - page.bottom;
  return int(height / 72 * layout.lpi);
}

TextLayout FitText(const TextJob& job, const PageArea& page) {
  TextLayout layout;
  layout.cpi = job.pitch;
  const double portraitWidth = (page.width - page.left - page.right) / 72;
  const double landscapeWidth = (page.length - page.top - page.bottom) / 72;
  const double needed = portraitWidth > 0 ? job.widest / portraitWidth : 0;
  if (needed > job.pitch) {
    if (needed <= job.pitch * kSmallerTypeLimit || landscapeWidth <= portraitWidth) {
      layout.cpi = RoundUp(needed);
    } else {
      layout.landscape = true;
      layout.cpi = std::max(job.pitch, RoundUp(job.widest / landscapeWidth));
    }
  }
  const double height = (layout.landscape ? page.width - page.left - page.right : page.length - page.top - page.bottom) / 72;
  if (height > 0 && job.longestPage > height * layout.lpi) layout.lpi = RoundUp(job.longestPage / height);
  return layout;
}

}  // namespace vma::platform
