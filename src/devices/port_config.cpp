// Reading LPT.CFG.
#include "devices/port_config.h"

#include <cctype>
#include <string>
#include <vector>

namespace vma::platform {

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// "LPT1".."LPT4" as 0-3 for prefix "LPT", "COM1" as 0 for "COM"; -1 otherwise.
int PortNumber(const std::string& name, const char* prefix, char highest) {
  if (name.size() != 4) return -1;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[size_t(i)])) != prefix[i]) return -1;
  }
  return name[3] >= '1' && name[3] <= highest ? name[3] - '1' : -1;
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "A4" or "LETTER" in any case; anything else leaves the locale's paper.
Paper PaperNamed(const std::string& value) {
  const std::string name = Upper(value);
  if (name == "A4") return Paper::A4;
  if (name == "LETTER") return Paper::Letter;
  return Paper::Locale;
}

// "LPT1".."LPT4" as 0-3 and "Disk" as 4; -1 for anything else.
int DestinationNamed(const std::string& value) {
  if (Upper(value) == "DISK") return 4;
  return PortNumber(value, "LPT", '4');
}

}  // namespace

PortConfig ParsePortConfig(std::string_view text) {
  PortConfig config;
  // A file saved by some editors opens with a UTF-8 byte order mark, which
  // would hide the first line's port name.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (const int lpt = PortNumber(name, "LPT", '4'); lpt >= 0) {
      config.printers[size_t(lpt)] = value;
    } else if (PortNumber(name, "COM", '1') == 0) {
      config.serial = value;
    } else if (Upper(name) == "PAPER") {
      config.paper = PaperNamed(value);
    } else if (Upper(name) == "CHECKS") {
      config.checks = DestinationNamed(value);
    }
  }
  return config;
}

PortConfig LoadPortConfig(Disk* disk) {
  std::vector<uint8_t> bytes;
  if (disk == nullptr || disk->ReadWholeFile(kPortConfigName, &bytes) != kIoOk) return PortConfig{};
  return ParsePortConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace vma::platform
