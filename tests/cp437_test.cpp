// Code page 437: the glyph of every screen byte, and typed characters back.
#include "machine/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace vma::platform {
namespace {

TEST(Cp437, GlyphsTheProgramDrawsWith) {
  const std::pair<uint8_t, char32_t> glyphs[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x11, U'\u25C4'}, {0x18, U'\u2191'},
      {0x19, U'\u2193'}, {0x1A, U'\u2192'}, {0x1B, U'\u2190'}, {0x7F, U'\u2302'}, {0x41, U'A'},
      {0x82, U'\u00E9'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xDA, U'\u250C'}, {0xBF, U'\u2510'},
      {0xC0, U'\u2514'}, {0xD9, U'\u2518'}, {0xC2, U'\u252C'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xFA, U'\u00B7'}, {0xF9, U'\u2219'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& [byte, glyph] : glyphs) EXPECT_EQ(Cp437ToUnicode(byte), glyph) << int(byte);
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t g = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(g, U' ') << b;                          // never a control code
    EXPECT_FALSE(g >= 0x80 && g < 0xA0) << b;       // nor a C1 control
    EXPECT_TRUE(seen.insert(g).second) << b;        // and no two bytes alike
  }
}

TEST(Cp437, TypedCharactersComeBackAsTheirByte) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
  // Glyphs of the control range would be control keys; others lack a byte.
  for (char32_t c : {U'\u263A', U'\u00A7', U'\u00B6', U'\u2302', U'\u20AC', U'\u0100', U'\r', U'\x7F'}) {
    EXPECT_EQ(UnicodeToCp437(c), 0) << uint32_t(c);
  }
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for the sharp s glyph
}

}  // namespace
}  // namespace vma::platform
