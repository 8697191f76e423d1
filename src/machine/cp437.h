// Code page 437, the PC's character set: every byte as the Unicode glyph the
// PC showed for it (the control range included), and the way back for
// characters typed on the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace vma::platform {

// The glyph of a screen byte. 0 shows as a blank, 0xFF as a no-break space.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte for a typed character: ASCII as itself, other characters where
// code page 437 has them (a few look-alikes too, such as Greek beta for
// 0xE1); 0 when it has none. Control characters and the glyphs of the
// control range give 0, so that typing never yields a control code.
uint8_t UnicodeToCp437(char32_t codePoint);

// A character appended to UTF-8 text.
void AppendUtf8(std::string& text, char32_t codePoint);

}  // namespace vma::platform
