// Escaping what the backup commands print.
#include "backup/shown_text.h"

#include <cstdint>
#include <cstdio>

namespace vma::backup {

namespace {

// The length of the UTF-8 character at text[at] when it is a whole one and
// no control; 0 otherwise.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07u;
  else return 0;
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  // Overlong forms, surrogates and the C1 controls are refused.
  const uint32_t least[5] = {0, 0, 0xA0, 0x800, 0x10000};
  if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++at;
    } else if (const size_t n = Utf8Length(text, at); n > 0) {
      out += text.substr(at, n);
      at += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++at;
    }
  }
  return out;
}

std::string Shown(std::string dosName) {
  for (char& c : dosName) {
    if (c == '\\') c = '/';
  }
  return Escaped(dosName);
}

}  // namespace vma::backup
