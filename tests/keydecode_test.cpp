// The terminal key decoder: byte sequences of the usual terminals become PC
// keys; cut-short sequences wait the escape time; unknown ones vanish whole.
#include "machine/keydecode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vma::platform {
namespace {

KeyEvent K(uint8_t ch) { return {KeyAction::Deliver, {ch, 0}}; }
KeyEvent X(uint8_t scan) { return {KeyAction::Deliver, {0, scan}}; }
const KeyEvent kScroll{KeyAction::ToggleScrollLock, {}};
const KeyEvent kRepaint{KeyAction::Repaint, {}};

std::vector<KeyEvent> Drain(KeyDecoder& d, int64_t now) {
  std::vector<KeyEvent> out;
  KeyEvent e;
  while (d.Next(&e, now)) out.push_back(e);
  return out;
}

// Feeds bytes in one read at time 0 and takes everything, the escape time
// included.
std::vector<KeyEvent> DecodeAll(KeyDecoder& d, const std::string& bytes) {
  d.Feed(bytes, 0);
  auto out = Drain(d, 0);
  for (const KeyEvent& e : Drain(d, 1000)) out.push_back(e);
  return out;
}

struct Case {
  const char* bytes;
  std::vector<KeyEvent> keys;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder d;
    EXPECT_EQ(DecodeAll(d, c.bytes), c.keys) << "input: " << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, CharactersAndControlCodes) {
  ExpectCases({
      {"aZ ~", {K('a'), K('Z'), K(' '), K('~')}},
      {"\r", {K(13)}},
      {"\n", {K(13)}},
      {"\x7f", {K(8)}},
      {"\b", {K(8)}},
      {"\t", {K(9)}},
      {"\x01\x03\x11\x13\x1a", {K(1), K(3), K(17), K(19), K(26)}},
      {"\x0c", {kRepaint}},
      {"\xc3\xa9\xc2\xbd\xe2\x94\x80", {K(0x82), K(0xAB), K(0xC4)}},  // é ½ ─
      {"\xc3\x9f\xce\xb2", {K(0xE1), K(0xE1)}},                      // ß and its look-alike β
      {"a\xe2\x82\xac" "b", {K('a'), K('b')}},                      // € is not in the code page
      {"\xc2\xa7", {}},                                              // § would be Ctrl-U
      {"\xff\x80" "c", {K('c')}},                                    // broken UTF-8
      {"\xe0\x80\xaf", {}},                                          // overlong
  });
}

TEST(KeyDecoder, FunctionKeysOfEveryTerminalFamily) {
  ExpectCases({
      {"\x1bOP", {X(0x3B)}},      {"\x1b[11~", {X(0x3B)}},    {"\x1b[[A", {X(0x3B)}},
      {"\x1bOS", {X(0x3E)}},      {"\x1b[[E", {X(0x3F)}},     {"\x1b[15~", {X(0x3F)}},
      {"\x1b[17~", {X(0x40)}},    {"\x1b[21~", {X(0x44)}},
      // Shift: xterm, then the VT220/console F13.. numbering.
      {"\x1b[1;2P", {X(0x54)}},   {"\x1b[15;2~", {X(0x58)}},  {"\x1b[21;2~", {X(0x5D)}},
      {"\x1b[25~", {X(0x56)}},    {"\x1b[34~", {X(0x5D)}},
      // Ctrl: xterm and rxvt.
      {"\x1b[1;5P", {X(0x5E)}},   {"\x1b[21;5~", {X(0x67)}},  {"\x1b[12^", {X(0x5F)}},
      // Alt.
      {"\x1b[1;3P", {X(0x68)}},   {"\x1b[1;3S", {X(0x6B)}},   {"\x1b[21;3~", {X(0x71)}},
      // F11 never reaches the program; F12 only flips Scroll Lock.
      {"\x1b[23~", {}},           {"\x1b[24~", {kScroll}},    {"\x1b[24;2~", {kScroll}},
  });
}

TEST(KeyDecoder, NavigationAndAltKeys) {
  ExpectCases({
      {"\x1b[A", {X(0x48)}},   {"\x1bOA", {X(0x48)}},   {"\x1b[B", {X(0x50)}},   {"\x1bOC", {X(0x4D)}},
      {"\x1b[D", {X(0x4B)}},   {"\x1b[H", {X(0x47)}},   {"\x1bOH", {X(0x47)}},   {"\x1b[F", {X(0x4F)}},
      {"\x1b[1~", {X(0x47)}},  {"\x1b[4~", {X(0x4F)}},  {"\x1b[7~", {X(0x47)}},  {"\x1b[8~", {X(0x4F)}},
      {"\x1b[2~", {X(0x52)}},  {"\x1b[3~", {X(0x53)}},  {"\x1b[5~", {X(0x49)}},  {"\x1b[6~", {X(0x51)}},
      {"\x1b[Z", {X(0x0F)}},   {"\x1b[1;2A", {X(0x48)}}, {"\x1b[1;5D", {X(0x73)}}, {"\x1b[6;5~", {X(0x76)}},
      {"\x1bs", {X(0x1F)}},    {"\x1bS", {X(0x1F)}},    {"\x1bq", {X(0x10)}},    {"\x1bm", {X(0x32)}},
      {"\x1b" "1", {X(0x78)}}, {"\x1b" "0", {X(0x81)}},
  });
}

TEST(KeyDecoder, UnknownSequencesVanishWhole) {
  ExpectCases({
      {"\x1b[99~x", {K('x')}},
      {"\x1b[1;7Px", {K('x')}},   // Ctrl-Alt-F1
      {"\x1b[200~x", {K('x')}},  // a paste bracket
      {"\x1bOpx", {K('x')}},      // keypad in application mode
      {"\x1b[[Zx", {K('x')}},
      {"\x1b,x", {K('x')}},       // Alt with a key the PC ignored
      {"\x1b[1\x01", {K(1)}},     // a control byte ends a broken sequence
  });
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  ExpectCases({
      {"\x1b[A\x1b[Bq\r", {X(0x48), X(0x50), K('q'), K(13)}},
      {"\x1b\x1b[A", {K(27), X(0x48)}},
      {"\x1b\r", {K(27), K(13)}},
  });
}

TEST(KeyDecoder, LoneEscWaitsTheEscapeTime) {
  KeyDecoder d(40);
  d.Feed("\x1b", 0);
  EXPECT_TRUE(Drain(d, 10).empty());
  EXPECT_EQ(d.PendingMs(10), 30);
  EXPECT_EQ(Drain(d, 40), std::vector<KeyEvent>{K(27)});
  EXPECT_EQ(d.PendingMs(40), -1);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder d(40);
  d.Feed("\x1b[", 0);
  EXPECT_TRUE(Drain(d, 5).empty());
  d.Feed("1;5", 20);
  EXPECT_TRUE(Drain(d, 50).empty());  // the escape time counts from the last byte
  d.Feed("P", 55);
  EXPECT_EQ(Drain(d, 55), std::vector<KeyEvent>{X(0x5E)});
}

TEST(KeyDecoder, CutShortSequenceBecomesEscAndText) {
  KeyDecoder d(40);
  d.Feed("\x1b[1", 0);
  EXPECT_EQ(Drain(d, 100), (std::vector<KeyEvent>{K(27), K('['), K('1')}));
  // Esc O alone is Alt-O once the escape time has passed.
  d.Feed("\x1bO", 200);
  EXPECT_TRUE(Drain(d, 210).empty());
  EXPECT_EQ(Drain(d, 240), std::vector<KeyEvent>{X(0x18)});
}

TEST(KeyDecoder, Utf8SplitAcrossReadsAndCutShort) {
  KeyDecoder d(40);
  d.Feed("\xc3", 0);
  EXPECT_TRUE(Drain(d, 5).empty());
  d.Feed("\xa9", 10);
  EXPECT_EQ(Drain(d, 10), std::vector<KeyEvent>{K(0x82)});
  d.Feed("\xe2\x94", 100);
  EXPECT_TRUE(Drain(d, 200).empty());
  d.Feed("a", 300);
  EXPECT_EQ(Drain(d, 300), std::vector<KeyEvent>{K('a')});
}

TEST(KeyDecoder, Latin1Terminal) {
  KeyDecoder d;
  d.SetUtf8(false);
  EXPECT_EQ(DecodeAll(d, "\xe9\xbd\x85" "a"), (std::vector<KeyEvent>{K(0x82), K(0xAB), K('a')}));
}

std::map<std::string, std::string> g_caps;
std::string Cap(const char* name) {
  auto it = g_caps.find(name);
  return it == g_caps.end() ? std::string() : it->second;
}

TEST(KeyDecoder, TerminfoKeysXtermNumbering) {
  g_caps = {{"kf1", "\x1b[M1"}, {"khome", "\x1bQh"}, {"kdch1", "\x7f"}, {"kf13", "\x1b[91~"},
            {"kf25", "\x1b[92~"}, {"kf49", "\x1b[93~"}, {"kf24", "\x1b[94~"}, {"kf58", "\x1b[95~"}};
  KeyDecoder d;
  d.AddTerminfo(Cap);
  EXPECT_EQ(DecodeAll(d, "\x1b[M1"), std::vector<KeyEvent>{X(0x3B)});
  EXPECT_EQ(DecodeAll(d, "\x1b[91~\x1b[92~\x1b[93~\x1b[94~\x1b[95~"),
            (std::vector<KeyEvent>{X(0x54), X(0x5E), X(0x68), kScroll, X(0x71)}));
  // A sequence that extends Alt-Q: the whole is Home, Esc Q alone stays Alt-Q.
  EXPECT_EQ(DecodeAll(d, "\x1bQh"), std::vector<KeyEvent>{X(0x47)});
  EXPECT_EQ(DecodeAll(d, "\x1bQ"), std::vector<KeyEvent>{X(0x10)});
  // A single-byte capability leaves DEL as Backspace.
  EXPECT_EQ(DecodeAll(d, "\x7f"), std::vector<KeyEvent>{K(8)});
}

TEST(KeyDecoder, TerminfoKeysConsoleNumbering) {
  g_caps = {{"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kf13", "\x1b[25~"},
            {"kf20", "\x1b[34~"}, {"kf25", "\x1b[96~"}};
  KeyDecoder d;
  d.AddTerminfo(Cap);
  EXPECT_EQ(DecodeAll(d, "\x1b[23~\x1b[24~\x1b[25~\x1b[34~\x1b[96~"),
            (std::vector<KeyEvent>{kScroll, X(0x56), X(0x5D)}));
}

}  // namespace
}  // namespace vma::platform
