// The check of a settings block against what setup stores.
#include "settings/settings_check.h"

#include <cstdio>

#include "settings/access_code.h"

namespace vma {

namespace {

// The colon is in this list, yet a drive keeps its own because CleanArchivePath takes the prefix
// off before filtering. The backslash is not listed, as it separates directories.
constexpr char kForbiddenInPath[] = "*? \"+,/:;<=>[]{|}.";
// What setup's fields take from the keyboard.
constexpr uint8_t kFirstTyped = 0x20, kLastTyped = 0x7D;

struct Flag {
  int offset;
  const char* name;
};
constexpr Flag kFlags[] = {{16, "the monitor type"},   {17, "the error beeper"},     {18, "the keyboard beeper"},
                           {19, "the low stock warning"}, {20, "disk archiving"}, {21, "the form letter pause"},
                           {22, "zero balance bills"}};

struct Rate {
  int offset;
  const char* name;
};
constexpr Rate kRates[] = {{27, "the interest rate 30 days late"},
                           {33, "the interest rate 60 days late"},
                           {39, "the interest rate 90 days late"},
                           {45, "the sales tax rate"}};

// The width can be less than the stored field holds: the phone number has room for 38 characters
// in the block, but setup takes 25.
struct Line {
  int offset;
  int width;  // what setup's field takes
  const char* name;
};
constexpr Line kLines[] = {{51, 40, "the archive path"},     {92, 38, "the owner's name"},
                           {131, 38, "the owner's second line"}, {170, 38, "the owner's street"},
                           {209, 38, "the owner's city"},   {248, 25, "the owner's phone number"}};

using Block = std::array<uint8_t, kConfigBlockBytes>;

bool Typed(uint8_t c) { return c >= kFirstTyped && c <= kLastTyped; }

std::string TwoDecimals(double value) {
  // The largest double has 309 digits before the point, so 400 characters hold any finite value
  // with two decimals.
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A rate as setup shows it, or in short when no field could hold it.
std::string Shown(double percent) {
  if (percent > -1e9 && percent < 1e9) return TwoDecimals(percent);
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", percent);
  return text;
}

// A text field: its length within the field, every character one setup takes.
std::string LineFault(const Block& b, const Line& line) {
  // The length byte comes from the block and can be as high as 255, so it is checked against the
  // width before any character is read by it.
  const int length = b[size_t(line.offset)];
  if (length > line.width) return line.name + std::string(" is longer than setup takes");
  for (int i = 1; i <= length; ++i) {
    if (!Typed(b[size_t(line.offset + i)])) return line.name + std::string(" holds a character setup does not take");
  }
  return "";
}

std::string AccessCodeFault(const Block& b) {
  // setup always stores the code as ten characters.
  if (b[5] != 10) return "the access code is damaged";
  std::array<uint8_t, 10> stored{};
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = b[6 + i];
  // The seed is read from the same block at 92, so the code is only meaningful together with the
  // owner name stored beside it.
  for (uint8_t c : UnscrambleCode(stored, &b[92])) {
    if (!Typed(c)) return "the access code holds a character no one could type";
  }
  return "";
}

}  // namespace

bool RateTaken(double percent) { return percent >= 0 && TwoDecimals(percent).size() <= 6; }

// For "c:\data\" the drive "c:" is set aside, the rest loses its last backslash, and the result is
// "C:\DATA\". Cleaning a result again leaves it unchanged, which SettingsFault relies on.
std::string CleanArchivePath(const std::string& typed) {
  std::string drive, rest = typed;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  std::string kept;
  for (char c : rest) {
    if (std::string(kForbiddenInPath).find(c) == std::string::npos) kept.push_back(c);
  }
  while (!kept.empty() && kept.back() == '\\') kept.pop_back();
  std::string path = drive + kept;
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  // An empty entry stays empty; a lone backslash would name the root directory instead.
  if (!path.empty()) path.push_back('\\');
  return path;
}

// Stops at the first fault found, so a block with several reports just one of them.
std::string SettingsFault(const Block& b) {
  if (std::string fault = AccessCodeFault(b); !fault.empty()) return fault;
  for (const Flag& flag : kFlags) {
    const int value = b[size_t(flag.offset)];
    if (value > 1) return flag.name + std::string(" is ") + std::to_string(value) + " (0 or 1)";
  }
  for (const Rate& rate : kRates) {
    const double percent = Real48::FromBytes(&b[size_t(rate.offset)]).ToDouble();
    if (!RateTaken(percent)) return rate.name + std::string(" is ") + Shown(percent) + "%";
  }
  for (const Line& line : kLines) {
    if (std::string fault = LineFault(b, line); !fault.empty()) return fault;
  }
  // Comes after the loop over kLines, which has already held the length at 51 to 40 characters, so
  // the text ends within its field.
  const std::string path(reinterpret_cast<const char*>(&b[52]), b[51]);
  // A path setup stored is its own cleaned form. One such as "c:\data" would come back as
  // "C:\DATA\" and is refused.
  if (CleanArchivePath(path) != path) return "the archive path is not one setup takes";
  return "";
}

}  // namespace vma
