// The manual viewer on the scripted backend: paging on the screen from the
// first page to the end, the marks and arrows, the missing manual, printing
// with page footers through a captured LPT1, printer errors and the Esc
// pause; and the shipped manual text fits the screen and the printed page.

#include <gtest/gtest.h>

#include "manual/manual_viewer.h"
#include "tui/screen.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/scripted_backend.h"

namespace vma {
namespace {

using platform::PortMode;
using Image = std::array<uint8_t, platform::kScreenBytes>;

// Keeps the screen as it was at every key read and every presentation.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    screens.push_back(screen());
    return ScriptedPlatform::ReadKey();
  }
  void Present() override {
    presented.push_back(screen());
    ScriptedPlatform::Present();
  }
  std::vector<Image> screens;
  std::vector<Image> presented;
};

std::string RowOf(const Image& s, int row) {
  std::string out;
  for (int c = 1; c <= 80; ++c) out.push_back(char(s[CellOffset(row, c)]));
  return out;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Numbered(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

class ManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetPlatform(&p);
    // Something on the screen before the viewer starts, to see it restored.
    for (int i = 0; i < platform::kScreenBytes; i += 2) {
      p.VideoMemory()[i] = uint8_t('a' + (i / 2) % 26);
      p.VideoMemory()[i + 1] = uint8_t(0x17);
    }
    p.SetCursorPos(7, 12);
    before = p.screen();
  }
  void TearDown() override { platform::SetPlatform(nullptr); }

  // Runs the viewer; false when it was still waiting for a key.
  bool Run() {
    try {
      RunManual();
      return true;
    } catch (const platform::ScriptEnded&) {
      return false;
    }
  }
  std::string Printed() { return p.ports()[0].printed; }
  void ExpectScreenRestored() {
    EXPECT_TRUE(p.screen() == before);
    EXPECT_EQ(p.CursorRow(), 7);
    EXPECT_EQ(p.CursorCol(), 1);
    EXPECT_TRUE(p.cursorVisible());
  }
  // How many key reads answered the message shown in the box.
  int Answers(const char* message) {
    int count = 0;
    for (auto& s : p.screens) count += RowOf(s, 13).substr(17, 46) == message;
    return count;
  }

  test::TempDir dir;
  RecordingPlatform p;
  Image before{};
};

TEST_F(ManualTest, MissingManualWritesTheNoticeAtTheCursorAndLeavesTheScreen) {
  EXPECT_TRUE(Run());
  EXPECT_EQ(g_manual.exitCode, 1);
  EXPECT_EQ(p.Text(7, 12, 31), kManualNotFound);
  EXPECT_EQ(p.CursorRow(), 8);
  EXPECT_EQ(p.beeps(), 1);
  EXPECT_EQ(g_manual.consoleText, std::string(kManualNotFound) + "\n");
  // Nothing else of the screen changed: no clearing, no restoring.
  Image expected = before;
  for (int i = 0; i < 31; ++i) expected[CellOffset(7, 12 + i)] = uint8_t(kManualNotFound[i]);
  EXPECT_TRUE(p.screen() == expected);
}

TEST_F(ManualTest, EscAtTheChoiceLeavesTheScreenAsItWas) {
  dir.WriteText("VMAMAN.TXT", Numbered(1, 5));
  p.Keys({"X", "Down", "Esc"});
  EXPECT_TRUE(Run());
  EXPECT_EQ(g_manual.exitCode, 0);
  ASSERT_EQ(p.screens.size(), 3u);
  EXPECT_EQ(Trimmed(RowOf(p.screens[0], 13)), std::string(27, ' ') + "P = Printer  -  S = Screen");
  EXPECT_EQ(p.screens[0][CellOffset(13, 28) + 1], 0x0F);
  EXPECT_EQ(p.screens[0][CellOffset(13, 44) + 1], 0x0F);
  EXPECT_EQ(p.beeps(), 2);  // X and Down
  ExpectScreenRestored();
  EXPECT_TRUE(Printed().empty());
}

TEST_F(ManualTest, ScreenPagesStopEveryTwentyLinesAndEndWithoutALastWait) {
  dir.WriteText("VMAMAN.TXT", Numbered(1, 45));
  p.Keys({"s", "Enter", "PgDn"});
  // Exactly three keys: the choice and two page stops, none after line 45.
  EXPECT_TRUE(Run());
  ASSERT_EQ(p.screens.size(), 3u);
  const Image& first = p.screens[1];
  EXPECT_EQ(Trimmed(RowOf(first, 1)), "   Line 1");
  EXPECT_EQ(Trimmed(RowOf(first, 20)), "   Line 20");
  EXPECT_EQ(Trimmed(RowOf(first, 21)), "");
  EXPECT_EQ(Trimmed(RowOf(first, 25)), std::string(24, ' ') + "ESC = Exit  -  Enter = Next Page");
  EXPECT_EQ(first[CellOffset(25, 25) + 1], 0x0F);
  EXPECT_EQ(first[CellOffset(25, 40) + 1], 0x0F);
  EXPECT_EQ(first[CellOffset(1, 4) + 1], 0x07);
  // The window of rows 1-23 scrolled: two lines of the last page stay.
  const Image& second = p.screens[2];
  EXPECT_EQ(Trimmed(RowOf(second, 1)), "   Line 19");
  EXPECT_EQ(Trimmed(RowOf(second, 22)), "   Line 40");
  EXPECT_EQ(Trimmed(RowOf(second, 23)), "");
  EXPECT_EQ(Trimmed(RowOf(second, 24)), "");
  ExpectScreenRestored();
}

TEST_F(ManualTest, EscAtAPageStopEndsTheViewer) {
  dir.WriteText("VMAMAN.TXT", Numbered(1, 45));
  p.Keys({"S", "Esc"});
  EXPECT_TRUE(Run());
  EXPECT_EQ(p.screens.size(), 2u);
  ExpectScreenRestored();
}

TEST_F(ManualTest, MarksArrowsAndLongLinesOnTheScreen) {
  std::string text = "Up \xC1 down \xC2 right \xC3 left \xC4\r\n";
  text += "$ not shown\r\n";
  text += std::string(100, 'x') + "\n";
  text += "*\r\n";
  text += "after the stop\r\n";
  dir.WriteText("VMAMAN.TXT", text);
  p.Keys({"S", "Enter"});
  EXPECT_TRUE(Run());
  ASSERT_EQ(p.screens.size(), 2u);
  const Image& s = p.screens[1];
  EXPECT_EQ(Trimmed(RowOf(s, 1)), "   Up \x18 down \x19 right \x1a left \x1b");
  EXPECT_EQ(Trimmed(RowOf(s, 2)), "");
  // 3 blanks and 90 characters: the line goes on in the next row.
  EXPECT_EQ(RowOf(s, 3), "   " + std::string(77, 'x'));
  EXPECT_EQ(Trimmed(RowOf(s, 4)), std::string(13, 'x'));
  EXPECT_EQ(Trimmed(RowOf(s, 5)), "");
}

// Page 1: 10 lines, then 52 empty lines and the footer; page 2 opens with
// four empty lines. "*" ends the printout with the last page's footer.
TEST_F(ManualTest, PrintsPagesWithFootersUntilTheEndMark) {
  std::string text = Numbered(1, 10) + "$\r\n" + "Right \xC3 here\r\n" + std::string(100, 'y') + "\r\n" +
                     "*\r\nnever printed\r\n";
  dir.WriteText("VMAMAN.TXT", text);
  p.Keys({"p"});
  EXPECT_TRUE(Run());
  std::string expected;
  for (int i = 1; i <= 10; ++i) expected += "     Line " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 52; ++i) expected += "\r\n";
  expected += std::string(39, ' ') + "- 1 -\f";
  expected += "\r\n\r\n\r\n\r\n";
  expected += "     Right -\b> here\r\n";
  expected += "     " + std::string(90, 'y') + "\r\n";
  for (int i = 0; i < 62 - 6; ++i) expected += "\r\n";
  expected += std::string(39, ' ') + "- 2 -\f";
  EXPECT_EQ(Printed(), expected);
  EXPECT_EQ(p.ports()[0].jobsEnded, 1);
  // Named for a port that files its printouts.
  ASSERT_EQ(p.ports()[0].documents.size(), 1u);
  EXPECT_EQ(p.ports()[0].documents[0].first, 0u);
  EXPECT_EQ(p.ports()[0].documents[0].second.kind, "Manual");
  ExpectScreenRestored();
}

TEST_F(ManualTest, PrintingBoxRetryAndEndOfFileFooter) {
  dir.WriteText("VMAMAN.TXT", "One\r\nTwo");
  p.Keys({"P", "Y"});
  p.ports()[0].failAfter = 0;  // out of paper at the first character, then loaded
  p.ports()[0].failMode = PortMode::OutOfPaper;
  p.ports()[0].recoverAfter = 1;
  EXPECT_TRUE(Run());
  // The box as it was put up, before the first character.
  ASSERT_GE(p.presented.size(), 2u);
  const Image& box = p.presented[1];
  EXPECT_EQ(RowOf(box, 13).substr(36, 8), "Printing");
  EXPECT_EQ(box[CellOffset(13, 37) + 1], 0x8E);
  EXPECT_EQ(box[CellOffset(9, 27)], 0xDA);
  EXPECT_EQ(box[CellOffset(9, 27) + 1], 0x4F);
  ASSERT_EQ(p.screens.size(), 2u);
  const Image& asked = p.screens[1];
  EXPECT_EQ(RowOf(asked, 13).substr(17, 46), kManualPrinterError);
  EXPECT_EQ(asked[CellOffset(13, 18) + 1], 0x4F);
  EXPECT_EQ(asked[CellOffset(10, 28) + 1], 0x8E);
  // Y tried the same character again: nothing lost. Without a "*" the
  // footer comes at the end of the file.
  std::string expected = "     One\r\n     Two\r\n";
  for (int i = 0; i < 60; ++i) expected += "\r\n";
  expected += std::string(39, ' ') + "- 1 -\f";
  EXPECT_EQ(Printed(), expected);
  ExpectScreenRestored();
}

TEST_F(ManualTest, MonochromeBoxes) {
  dir.WriteText("VMAMAN.TXT", "One\r\n");
  p.SetVideoMode(7);
  p.ports()[0].mode = PortMode::TimeOut;
  p.Keys({"P", "N"});
  EXPECT_TRUE(Run());
  const Image& s = p.screens.back();
  EXPECT_EQ(s[CellOffset(10, 28) + 1], 0x8F);
  EXPECT_EQ(s[CellOffset(9, 27) + 1], 0x70);
  EXPECT_EQ(s[CellOffset(13, 18) + 1], 0x70);
}

// A port that is missing or failing asks "Printer ERROR"; N or Esc abandons
// the printout: nothing more is printed, not even the footer.
TEST_F(ManualTest, PrinterFailuresAbandonOnNoOrEsc) {
  struct Case {
    PortMode mode;
    int failAfter;
    const char* answer;
  };
  for (const Case& c : {Case{PortMode::NotConnected, -1, "N"}, Case{PortMode::TimeOut, -1, "Esc"},
                        Case{PortMode::IoError, -1, "n"}, Case{PortMode::OutOfPaper, 7, "N"}}) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    p.screens.clear();
    p.ports()[0] = platform::ScriptedPort{};
    if (c.failAfter < 0) {
      p.ports()[0].mode = c.mode;
    } else {
      p.ports()[0].failAfter = c.failAfter;
      p.ports()[0].failMode = c.mode;
    }
    p.SetCursorPos(7, 12);
    dir.WriteText("VMAMAN.TXT", Numbered(1, 3));
    p.Keys({"P", "Q", c.answer});  // Q is not an answer: beep, ask again
    EXPECT_TRUE(Run());
    EXPECT_EQ(Answers(kManualPrinterError), 2);
    EXPECT_EQ(Printed(), std::string("     Line 1\r\n").substr(0, c.failAfter < 0 ? 0 : c.failAfter));
    EXPECT_EQ(g_manual.abortFlag, 1);
    ExpectScreenRestored();
  }
}

TEST_F(ManualTest, KeysWhilePrinting) {
  struct Case {
    const char* key;
    const char* answer;  // to "Printing Paused"
    bool printsAll;
  };
  for (const Case& c : {Case{"Esc", "Y", true}, Case{"Esc", "N", false}, Case{"x", nullptr, true}}) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.answer ? c.answer : ""));
    p.screens.clear();
    p.ports()[0] = platform::ScriptedPort{};
    p.SetCursorPos(7, 12);
    dir.WriteText("VMAMAN.TXT", Numbered(1, 2) + "*\r\n");
    p.Keys({"P"});
    p.TypeAhead({c.key});
    if (c.answer) p.Keys({c.answer});
    EXPECT_TRUE(Run());
    EXPECT_EQ(Answers(kManualPrintingPaused), c.answer ? 1 : 0);
    if (c.printsAll) {
      EXPECT_EQ(Printed().substr(0, 26), "     Line 1\r\n     Line 2\r\n");
      EXPECT_EQ(Printed().size(), 26u + 60 * 2 + 39 + 6);
    } else {
      EXPECT_EQ(Printed(), "");
    }
    ExpectScreenRestored();
  }
}

// The shipped manual: plain ASCII, lines that fit the screen after their 3
// blanks and the paper after their 5, printed pages within 62 lines, a
// closing "*" so that the last screen page waits for a key, and contents
// that name the pages the chapters start on.
TEST(ManualText, FitsTheScreenAndThePrintedPage) {
  std::ifstream in(std::string(VMA_SOURCE_DIR) + "/data/VMAMAN.TXT", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the last line has no line end";
    ASSERT_TRUE(end > start && text[end - 1] == '\r') << "line " << lines.size() + 1 << " lacks CR LF";
    lines.push_back(text.substr(start, end - 1 - start));
    start = end + 1;
  }
  int printed = 0, pages = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    EXPECT_LE(line.size(), 75u);
    for (unsigned char ch : line) EXPECT_TRUE(ch >= 32 && ch < 127);
    EXPECT_TRUE(line.empty() || line.back() != ' ');
    if (!line.empty() && line[0] == '*') {
      EXPECT_EQ(i, lines.size() - 1) << "only the last line ends the printout";
      continue;
    }
    if (!line.empty() && line[0] == '$') {
      EXPECT_LE(printed, 62);
      printed = 4;
      ++pages;
      continue;
    }
    ++printed;
  }
  EXPECT_LE(printed, 62);
  EXPECT_EQ(lines.back(), "*");
  EXPECT_GE(pages, 5);

  // The contents give the printed page each chapter and appendix starts
  // on; a "$" line ends a page.
  std::map<std::string, int> startsOn;
  int page = 1;
  for (const auto& line : lines) {
    if (!line.empty() && line[0] == '$') ++page;
    for (const char* kind : {"CHAPTER ", "APPENDIX "}) {
      if (line.rfind(kind, 0) != 0) continue;
      const std::string rest = line.substr(std::string(kind).size());
      startsOn[rest.substr(0, rest.find(' '))] = page;
    }
  }
  int listed = 0;
  for (const auto& line : lines) {
    const size_t dots = line.find(" ....");
    if (dots == std::string::npos) continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "Appendix") in >> key;
    SCOPED_TRACE(line);
    ASSERT_EQ(startsOn.count(key), 1u);
    EXPECT_EQ(std::stoi(line.substr(line.find_last_of(' ') + 1)), startsOn[key]);
    ++listed;
  }
  EXPECT_EQ(listed, int(startsOn.size()));
}

}  // namespace
}  // namespace vma
