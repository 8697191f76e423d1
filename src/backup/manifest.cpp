// Writing and reading a backup's list of contents.
#include "backup/manifest.h"

#include <cstdio>
#include <sstream>

#include "backup/company_files.h"

namespace vma::backup {

namespace {

// Compared as a whole line, so a list with another version number is refused outright.
constexpr char kFirstLine[] = "VELMOR BACKUP 1";

// Eight digits and the closing zero fill the nine chars. The padding matters, as ParseHex takes
// exactly eight: 0x1A2B becomes "00001A2B".
std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Takes only what Hex writes: lower case is refused, and *value is left alone on failure.
bool ParseHex(const std::string& text, uint32_t* value) {
  if (text.size() != 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | uint32_t(d);
  }
  *value = v;
  return true;
}

bool ParseCount(const std::string& text, int64_t* value) {
  // Fifteen digits are at most 999,999,999,999,999, which fits an int64_t, so the sum below can't
  // overflow.
  if (text.empty() || text.size() > 15) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

}  // namespace

// The match is exact, case included. The pointer leads into files and is good only until that
// vector changes.
const BackupFile* Manifest::Find(const std::string& name) const {
  for (const auto& f : files) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

int64_t Manifest::TotalBytes() const {
  int64_t total = 0;
  for (const auto& f : files) total += f.size;
  return total;
}

// A shared file counts as nothing: 100 bytes NEW and 50 bytes SAME give 100 here and 150 from
// TotalBytes.
int64_t Manifest::NewBytes() const {
  int64_t total = 0;
  for (const auto& f : files) total += f.shared ? 0 : f.size;
  return total;
}

// The made and what texts go out as they are, so neither may hold a line break: the rest would be
// read back as a line of its own.
std::string FormatManifest(const Manifest& m) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "MADE " + m.made + "\n";
  out += "WHAT " + m.what + "\n";
  for (const auto& f : m.files) {
    out += "FILE " + f.name + " " + std::to_string(f.size) + " " + Hex(f.crc) + (f.shared ? " SAME" : " NEW") + "\n";
  }
  if (m.hasBlock) out += "BLOCK 310 " + Hex(m.blockCrc) + "\n";
  out += "END " + std::to_string(m.files.size()) + "\n";
  return out;
}

// Lines between the first and END are taken by tag, in whatever order they come. One bad line
// voids the whole list, and anything after END is not read.
std::optional<Manifest> ParseManifest(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  Manifest m;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string tag = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (tag == "MADE") {
      m.made = rest;
    } else if (tag == "WHAT") {
      m.what = rest;
    } else if (tag == "FILE") {
      // The name is what comes before the last three fields, so a host name
      // with a blank in it reads back whole.
      BackupFile f;
      std::string fields = rest, last[3];
      // Peels fields off the right end: "CUSTOMER.VMA 117450 89AB12CD NEW" gives up NEW, then
      // 89AB12CD, then 117450, and leaves the name.
      for (int i = 2; i >= 0; --i) {
        const size_t cut = fields.rfind(' ');
        if (cut == std::string::npos) return std::nullopt;
        last[i] = fields.substr(cut + 1);
        fields.erase(cut);
      }
      f.name = fields;
      const std::string &size = last[0], &crc = last[1], &how = last[2];
      // A restore writes each name into the company directory: a list that
      // names anything else (a path, VMA itself) is none of ours.
      if (!IsCompanyFileName(f.name)) return std::nullopt;
      if (!ParseCount(size, &f.size) || !ParseHex(crc, &f.crc)) return std::nullopt;
      if (how != "NEW" && how != "SAME") return std::nullopt;
      f.shared = how == "SAME";
      m.files.push_back(std::move(f));
    } else if (tag == "BLOCK") {
      // Four characters of "310 " and eight hex digits make the 12.
      if (rest.size() != 12 || rest.compare(0, 4, "310 ") != 0 || !ParseHex(rest.substr(4), &m.blockCrc)) {
        return std::nullopt;
      }
      m.hasBlock = true;
    } else if (tag == "END") {
      int64_t count = -1;
      // The count must equal the FILE lines read so far, so a list that lost one in the middle is
      // refused too.
      if (!ParseCount(rest, &count) || count != int64_t(m.files.size())) return std::nullopt;
      return m;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no END line: cut short
}

}  // namespace vma::backup
