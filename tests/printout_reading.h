// Reading printouts back as a person would: a Disk printout as text, and a
// PDF through poppler's tools (pdfinfo, pdftotext, pdftoppm), for the tests
// of the ports that make pages of their own (CUPS queues, PDF directories).
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vma::test {

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file of the temporary directory that no other test running at the same
// time writes.
inline std::string ScratchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("vma-" + std::to_string(getpid()) + "-" + name)).string();
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  return parts;
}

inline std::string RightTrimmed(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// A printout as the Disk file has it, read the way a person reads it: its
// printer codes and control bytes left out, code page 437 turned into UTF-8
// by iconv.
inline std::string Readable(const std::string& printout) {
  std::string plain;
  for (char c : printout) {
    if (uint8_t(c) >= 0x20 || c == '\n' || c == '\f') plain.push_back(c);
  }
  const std::string file = ScratchFile("printout-plain.txt");
  WriteText(file, plain);
  const std::string text = Shell("iconv -f CP437 -t UTF-8 '" + file + "'");
  std::filesystem::remove(file);
  return text;
}

// The pages of a printout, by its form feeds; a last page with nothing on it
// prints nothing.
inline int PagesOf(const std::string& readable) {
  int pages = 0;
  for (const std::string& page : Split(readable, '\f')) {
    if (page.find_first_not_of(" \n") != std::string::npos) ++pages;
  }
  return pages;
}

// One field of pdfinfo ("Title", "Page size"), "" when it has none.
inline std::string PdfInfoOf(const std::string& pdf, const std::string& field) {
  std::smatch m;
  const std::string info = Shell("pdfinfo '" + pdf + "' 2>&1");
  return std::regex_search(info, m, std::regex("(^|\n)" + field + ": +([^\n]*)")) ? m[2].str() : "";
}

inline int PdfPageCount(const std::string& pdf) {
  const std::string pages = PdfInfoOf(pdf, "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

// Page n (from 1) rendered in grey: true when no pixel of it is dark.
inline bool PdfPageIsBlank(const std::string& pdf, int n) {
  const std::string gray = ScratchFile("page-gray");
  Shell("pdftoppm -gray -r 30 -f " + std::to_string(n) + " -l " + std::to_string(n) + " -singlefile '" + pdf + "' '" +
        gray + "'");
  const std::string image = ReadFile(gray + ".pgm");
  std::filesystem::remove(gray + ".pgm");
  // P5, width, height, maximum, then one byte a pixel: ink is dark.
  const size_t data = image.find("255\n");
  if (data == std::string::npos) return true;
  return std::none_of(image.begin() + long(data + 4), image.end(), [](char c) { return uint8_t(c) < 128; });
}

}  // namespace vma::test
