// Writing and reading a backup's list of contents.
#include "backup/manifest.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "backup/company_files.h"

namespace vma::backup {

namespace {

// Turns a Manifest into the text of the list and back. FormatManifest writes the lines in a fixed
// order, and ParseManifest hands the text to a ListReader, which takes one line at a time into a
// single Manifest and gives it out only when the END line's count agrees. The first line it cannot
// accept ends the reading with no result, so a caller never sees part of a list. The lookups and
// byte totals walk the same two vectors, files and copies.
constexpr char kFirstLine[] = "VELMOR BACKUP 1";

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Takes exactly what Hex writes: eight digits, letters in upper case. *value is set only on
// success.
bool ParseHex(const std::string& text, uint32_t* value) {
  if (text.size() != 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Eight digits of four bits fill the 32 bits exactly. For "0000002A" v is 2 after the seventh
    // digit, then 2 * 16 + 10 = 42.
    v = (v << 4) | uint32_t(d);
  }
  *value = v;
  return true;
}

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

bool ParseCount(const std::string& text, int64_t* value) {
  // Fifteen digits are at most 999999999999999, far inside int64_t, so the loop cannot overflow. A
  // sign or a blank is refused as no digit.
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

// The comparison is exact, so the name must be in upper case, as parsed names are. The pointer
// leads into files and holds only while that vector is unchanged.
const BackupFile* Manifest::Find(const std::string& name) const {
  for (const auto& f : files) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const BackupFile* Manifest::FindCopy(const std::string& name) const {
  for (const auto& f : copies) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

int64_t Manifest::TotalBytes() const {
  int64_t total = 0;
  for (const auto* list : {&files, &copies}) {
    for (const auto& f : *list) total += f.size;
  }
  return total;
}

// What this backup added to the disk: a SAME entry counts as 0, since its bytes are already there
// under the previous backup's name.
int64_t Manifest::NewBytes() const {
  int64_t total = 0;
  for (const auto* list : {&files, &copies}) {
    for (const auto& f : *list) total += f.shared ? 0 : f.size;
  }
  return total;
}

std::string FormatManifest(const Manifest& m) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "MADE " + m.made + "\n";
  out += "WHAT " + m.what + "\n";
  auto line = [&](const char* tag, const BackupFile& f) {
    // The parentheses make a std::string first; tag + " " alone would add two pointers and not
    // compile.
    out += tag + (" " + f.name) + " " + std::to_string(f.size) + " " + Hex(f.crc) + (f.shared ? " SAME" : " NEW") +
           "\n";
  };
  for (const auto& f : m.files) line("FILE", f);
  for (const auto& f : m.copies) line("COPY", f);
  if (m.hasBlock) out += "BLOCK 310 " + Hex(m.blockCrc) + "\n";
  // Counts both lists but not the BLOCK line, just as End counts them.
  out += "END " + std::to_string(m.files.size() + m.copies.size()) + "\n";
  return out;
}

namespace {

// A FILE or COPY line's fields after its tag. The name is what comes before
// the last three fields, so a host name with a blank in it reads back whole.
bool ParseFileLine(const std::string& rest, BackupFile* f) {
  // Cut from the right: "MY PC.VMA 10 0000002A NEW" gives up NEW, 0000002A and 10 in turn and
  // leaves "MY PC.VMA".
  std::string fields = rest, last[3];
  for (int i = 2; i >= 0; --i) {
    const size_t cut = fields.rfind(' ');
    if (cut == std::string::npos) return false;
    last[i] = fields.substr(cut + 1);
    fields.erase(cut);
  }
  f->name = Upper(fields);
  const std::string &size = last[0], &crc = last[1], &how = last[2];
  if (!ParseCount(size, &f->size) || !ParseHex(crc, &f->crc)) return false;
  if (how != "NEW" && how != "SAME") return false;
  f->shared = how == "SAME";
  return true;
}

// Good for one text only, because m_ and seen_ gather entries and are not reset.
class ListReader {
 public:
  explicit ListReader(std::string* problem) : problem_(problem) {}

  std::optional<Manifest> Read(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine) return Fail("is not one of ours (its first line is not " +
                                                                   std::string(kFirstLine) + ")");
    int number = 1;
    while (std::getline(in, line)) {
      ++number;
      const size_t space = line.find(' ');
      const std::string tag = line.substr(0, space);
      const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
      if (tag == "END") return End(rest);
      if (!Take(tag, rest)) {
        if (problem_ != nullptr && problem_->empty()) *problem_ = "has a damaged line " + std::to_string(number);
        return std::nullopt;
      }
    }
    return Fail("is cut short (it has no END line)");
  }

 private:
  std::optional<Manifest> Fail(const std::string& why) {
    if (problem_ != nullptr) *problem_ = why;
    return std::nullopt;
  }

  std::optional<Manifest> End(const std::string& rest) {
    int64_t count = -1;
    const size_t listed = m_.files.size() + m_.copies.size();
    if (!ParseCount(rest, &count)) return Fail("has a damaged END line");
    // Three FILE lines and two COPY lines need END 5; a line lost or added in between shows up
    // here.
    if (count != int64_t(listed)) {
      return Fail("counts " + std::to_string(count) + " files at its end but lists " + std::to_string(listed));
    }
    return m_;
  }

  // One line; false (with the problem said when it is more than a damaged
  // line) when the list is none of ours.
  bool Take(const std::string& tag, const std::string& rest) {
    if (tag == "MADE") {
      m_.made = rest;
    } else if (tag == "WHAT") {
      m_.what = rest;
    } else if (tag == "FILE" || tag == "COPY") {
      BackupFile f;
      if (!ParseFileLine(rest, &f)) return false;
      return tag == "FILE" ? Add(f, &m_.files) : AddCopy(f);
    } else if (tag == "BLOCK") {
      // Four characters of "310 " and eight hex digits make the 12.
      if (rest.size() != 12 || rest.compare(0, 4, "310 ") != 0 || !ParseHex(rest.substr(4), &m_.blockCrc)) return false;
      m_.hasBlock = true;
    } else {
      return false;
    }
    return true;
  }

  // A restore writes each name into the company directory: a list that
  // names anything else (a path, VMA itself, a wildcard) is none of ours.
  bool Add(const BackupFile& f, std::vector<BackupFile>* into) {
    if (const std::string fault = CompanyNameFault(f.name); !fault.empty()) {
      // Called for its message alone; the false below is what stops the reading.
      Fail("names " + f.name + ": " + fault);
      return false;
    }
    return Once(f, into);
  }

  bool AddCopy(const BackupFile& f) {
    if (!IsArchiveCopyName(f.name)) {
      Fail("names " + f.name + " as an archive copy, which it is not");
      return false;
    }
    return Once(f, &m_.copies);
  }

  bool Once(const BackupFile& f, std::vector<BackupFile>* into) {
    // One set serves both lists, so a name may not stand as FILE and again as COPY. ParseFileLine
    // has already put names in upper case, so spellings that differ only in case collide too.
    if (!seen_.insert(f.name).second) {
      Fail("names " + f.name + " twice");
      return false;
    }
    into->push_back(f);
    return true;
  }

  std::string* problem_;
  Manifest m_;
  std::set<std::string> seen_;
};

}  // namespace

std::optional<Manifest> ParseManifest(const std::string& text, std::string* problem) {
  if (problem != nullptr) problem->clear();
  return ListReader(problem).Read(text);
}

}  // namespace vma::backup
