// setup, run in-process on the scripted backend against a small stand-in
// for the VMA executable: the refusals, the dialogs and the bytes written
// back at the block's offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "block_offset.h"
#include "app/program.h"
#include "settings/access_code.h"
#include "settings/config_block.h"
#include "settings/settings_check.h"
#include "harness.h"
#include "platform/platform.h"
#include "platform/scripted_backend.h"
#include "records/real48.h"
#include "setup/setup_program.h"
#include "storage/company_lock.h"

namespace vma::setup {
namespace {

// Bytes that WriteVma puts after the block. One test compares the last kTail bytes with the file
// as it was, so a write that cut the file short or ran past the block would show.
constexpr size_t kTail = 64;

// The code is unscrambled in an unpacked copy, so the file bytes stay as read. The whole block is
// passed because the seed comes from owner name 1. The result keeps its padding: "Secret7" comes
// back as ten characters.
std::string Plain(const std::vector<uint8_t>& file) {
  ConfigBlock block = ConfigBlock::Unpack(file.data() + kVmaBlockOffset);
  UnscrambleAccessCode(block);
  return block.accessCode.Str();
}

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    ResetProgramState();
    platform::SetPlatform(&p_);
  }
  // This body runs before the members are destroyed, so the global platform pointer is cleared
  // while p_ still exists.
  ~SetupTest() override {
    ResetSetupState();
    platform::SetPlatform(nullptr);
  }

  // The shipped block with a plain code and owner name 1 of the test's own.
  static std::vector<uint8_t> Block(const std::string& code, const std::string& owner1) {
    ConfigBlock block = ConfigBlock::Unpack(g_vmaBlock.data());
    block.ownerName1.Set(owner1);
    block.accessCode.Set(code);
    // Owner name 1 must be set before this call, because it seeds the scrambling. Scrambled under
    // the shipped name, the code would not read back once the new name was stored.
    ScrambleAccessCode(block);
    std::vector<uint8_t> bytes(kConfigBlockBytes);
    block.Pack(bytes.data());
    return bytes;
  }

  // An executable of made-up bytes with the block at its offset.
  void WriteVma(const std::vector<uint8_t>& block, const std::string& name = "VMA") {
    std::vector<uint8_t> file(size_t(kVmaBlockOffset) + kConfigBlockBytes + kTail);
    // The pattern wraps at 256: byte 0 is 3, byte 1 is 10, byte 36 is 255 and byte 37 is 6.
    // Neighbouring bytes differ, so bytes moved by one place fail the comparisons as surely as
    // overwritten ones.
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 7 + 3);
    std::copy(block.begin(), block.end(), file.begin() + kVmaBlockOffset);
    dir_.Write(name, file);
  }

  // A script that runs out of keys throws ScriptEnded, turned here into -1. Tests that want to
  // look at an open dialog leave out the closing key, expect -1 and then read the screen kept in
  // p_.
  int Run() {
    try {
      return RunSetup();
    } catch (const platform::ScriptEnded&) {
      return -1;
    }
  }

  // The pointer looks into the caller's vector and is good only while that vector lives.
  const uint8_t* StoredBlock(const std::vector<uint8_t>& file) { return file.data() + kVmaBlockOffset; }

  test::TempDir dir_;
  platform::ScriptedPlatform p_;
};

TEST_F(SetupTest, RefusesAMissingOrForeignFileWithOneLineAndLeavesItAlone) {
  struct Case {
    const char* what;
    std::string version;  // "" writes no file at all
    bool cutShort;
    const char* line;
    int exitCode;
  };
  // The test itself takes the lock, so the process number in the refusal is the test's own.
  const std::string vmaHere = "VMA (process " + std::to_string(getpid()) + ") is already running in this directory\a";
  const Case cases[] = {
      {"VMA running here", "4.12", false, vmaHere.c_str(), kSetupInUse},
      {"no VMA", "", false, "VMA.EXE cannot be found\a", kSetupNoFile},
      {"another release", "4.11", false, "Incorrect Version of Velmor Accounting\a",
       kSetupWrongVersion},
      {"file ends inside the block", "4.12", true, "Incorrect Version of Velmor Accounting\a",
       kSetupWrongVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.File("VMA").c_str());
    std::vector<uint8_t> before;
    if (!c.version.empty()) {
      auto block = Block("SECRET", "Owner");
      // Byte 0 is the length of the version and bytes 1 to 4 its characters, so a replacement must
      // also have four characters.
      std::memcpy(block.data() + 1, c.version.data(), 4);
      WriteVma(block);
      before = dir_.Read("VMA");
      if (c.cutShort) {
        // The cut leaves 100 bytes of the block, with the right version 4.12 still among them. The
        // refusal must therefore come from the missing rest of the block.
        before.resize(size_t(kVmaBlockOffset) + 100);
        dir_.Write("VMA", before);
      }
    }
    auto screenBefore = p_.screen();
    // Were setup to get as far as its menu, it would read this Q and end normally. The count of
    // one pending key afterwards shows that it stopped earlier.
    p_.Keys({"Q"});
    // VMA holds the directory while it runs.
    platform::CompanyLock vma("VMA");
    if (c.exitCode == kSetupInUse) {
      ASSERT_EQ(vma.Acquire(dir_.path()), platform::CompanyLock::Result::Taken);
    }
    EXPECT_EQ(Run(), c.exitCode);
    EXPECT_EQ(g_setup.consoleLine, c.line);
    EXPECT_EQ(p_.PendingKeys(), 1u) << "no key is read";
    EXPECT_EQ(p_.screen(), screenBefore) << "nothing is drawn";
    if (!c.version.empty()) {
      EXPECT_EQ(dir_.Read("VMA"), before);
    }
    // A new platform drops the unread Q, which the next case would otherwise inherit. The
    // assignment keeps the address of p_, so the pointer given to SetPlatform still holds.
    p_ = platform::ScriptedPlatform();
  }
}

// A hang-up (the window closed) before Quit & Save ends setup with the
// block as it was: nothing typed is written.
TEST_F(SetupTest, AHangUpEndsWithoutWritingTheBlock) {
  WriteVma(Block("", "Owner"));
  const auto before = dir_.Read("VMA");
  // Two option keys come before the hang-up, so that a block written on the way out could differ
  // from the one on disk.
  p_.Keys({"E", "Z", "Hangup"});
  EXPECT_EQ(Run(), kSetupEnded);
  EXPECT_EQ(dir_.Read("VMA"), before);
  EXPECT_TRUE(g_setup.consoleLine.empty());
}

TEST_F(SetupTest, FindsTheExecutableByEitherNameInAnyCase) {
  for (const char* name : {"vma", "Vma.Exe"}) {
    SCOPED_TRACE(name);
    WriteVma(Block("", "Owner"), name);
    p_.Keys({"Q"});
    EXPECT_EQ(Run(), kSetupDone);
    EXPECT_EQ(g_setup.consoleLine, "");
    // Without this the second pass could find the file of the first and prove nothing about its
    // own name.
    std::remove(dir_.File(name).c_str());
  }
}

TEST_F(SetupTest, EditsEveryGroupAndWritesOnlyTheBlockBack) {
  WriteVma(Block("OLD", "Owner One"));
  const auto before = dir_.Read("VMA");
  p_.Keys({"s", "Ctrl-Y"});
  p_.Type("Secret7");
  p_.Keys({"Enter"});
  // Printer codes: 300 keeps its low byte, an empty field is 0, text beeps.
  p_.Keys({"C", "Ctrl-Y"});
  // 300 is 256 + 44, so the stored byte is 44.
  p_.Type("300");
  p_.Keys({"Enter", "Ctrl-Y"});
  // The x is refused with a beep and the second field stays open, so the 7 typed next becomes the
  // second code.
  p_.Type("x");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("7");
  // The first Enter takes the 7. The third field is cleared and entered empty, giving 0, and the
  // fourth gets 256, whose low byte is also 0.
  p_.Keys({"Enter", "Ctrl-Y", "Enter", "Ctrl-Y"});
  p_.Type("256");
  p_.Keys({"F3"});
  // Archive path: letters are upper-cased as they are typed.
  p_.Keys({"A"});
  p_.Type("a:\\data\\");
  p_.Keys({"Enter"});
  // Rates: 1000 is refused, 999.99 taken; not rounded.
  p_.Keys({"I", "Ctrl-Y"});
  p_.Type("1000");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("999.99");
  p_.Keys({"Down", "Ctrl-Y"});
  p_.Type("12.345");
  // F2 keeps 12.345 and moves to the third rate. That one is cleared and left with Down, so it is
  // stored as zero, and 7.5 goes into the fourth.
  p_.Keys({"F2", "Ctrl-Y", "Down", "Ctrl-Y"});
  p_.Type("7.5");
  p_.Keys({"F3"});
  // Owner lines: a phone of exactly 25 characters is kept whole.
  p_.Keys({"O", "Ctrl-Y"});
  p_.Type("Acme Tools");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("Attn: Jo");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("1 Elm St");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("Springfield, ST 12345");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("(555) 123-4567 ext. 8901");
  // The text before this has 24 characters; the 2 is the 25th and must still fit.
  p_.Type("2");
  p_.Keys({"F3"});
  for (const char* key : {"E", "K", "D", "L", "F", "Z", "M"}) p_.Press(key);
  p_.Keys({"Q"});
  ASSERT_EQ(Run(), kSetupDone);
  EXPECT_EQ(p_.beeps(), 2) << "the code text and the rate of 1000";

  const auto after = dir_.Read("VMA");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + kVmaBlockOffset, after.begin()));
  EXPECT_TRUE(std::equal(before.end() - kTail, before.end(), after.end() - kTail));
  const uint8_t* b = StoredBlock(after);
  // The literal is in two parts because "\x044" would be read as one longer hex escape. The first
  // byte is the length, 4.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 5), "\x04" "4.12");
  EXPECT_EQ(b[5], 10);
  EXPECT_EQ(Plain(after), "Secret7   ");
  const uint8_t flags[7] = {0, 0, 0, 0, 0, 1, 1};  // monitor, then the six options
  // Offsets run on without gaps: seven flags at 16 to 22, four printer codes at 23 to 26, then
  // four rates of six bytes each from 27 to 50.
  EXPECT_TRUE(std::equal(flags, flags + 7, b + 16));
  const uint8_t codes[4] = {44, 7, 0, 0};
  EXPECT_TRUE(std::equal(codes, codes + 4, b + 23));
  EXPECT_EQ(Real48::FromBytes(b + 27).ToDouble(), Real48::Of(999.99).ToDouble());
  EXPECT_EQ(Real48::FromBytes(b + 33), Real48::Of(12.345));
  EXPECT_TRUE(Real48::FromBytes(b + 39).IsZero());
  EXPECT_EQ(Real48::FromBytes(b + 45), Real48::Of(7.5));
  ConfigBlock stored = ConfigBlock::Unpack(b);
  EXPECT_EQ(stored.archivePath.Str(), "A:\\DATA\\");
  EXPECT_EQ(stored.ownerName1.Str(), "Acme Tools");
  EXPECT_EQ(stored.ownerName2.Str(), "Attn: Jo");
  EXPECT_EQ(stored.ownerStreet.Str(), "1 Elm St");
  EXPECT_EQ(stored.ownerCity.Str(), "Springfield, ST 12345");
  EXPECT_EQ(stored.ownerPhone.Str(), "(555) 123-4567 ext. 89012");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 287), 23),
            std::string(reinterpret_cast<const char*>(g_vmaBlock.data() + 287), 23));
  // The screen is given back as it was.
  EXPECT_EQ(p_.Row(4), std::string(80, ' '));
  EXPECT_TRUE(p_.cursorVisible());
}

TEST_F(SetupTest, NewOwnerNameRescramblesTheSameCode) {
  WriteVma(Block("OPEN SESAM", "Old Owner"));
  const auto before = dir_.Read("VMA");
  p_.Keys({"O", "Ctrl-Y"});
  p_.Type("Nu");  // shorter than the three bytes of the seed
  p_.Keys({"F3", "Q"});
  ASSERT_EQ(Run(), kSetupDone);
  const auto after = dir_.Read("VMA");
  ConfigBlock stored = ConfigBlock::Unpack(StoredBlock(after));
  EXPECT_EQ(stored.ownerName1.Str(), "Nu");
  // Bytes 6 to 15 hold the scrambled code, after its length byte at 5. They must change although
  // the plain code does not.
  EXPECT_NE(std::memcmp(StoredBlock(after) + 6, StoredBlock(before) + 6, 10), 0)
      << "the code is stored with the new seed";
  EXPECT_EQ(Plain(after), "OPEN SESAM");

  // VMA, given that block, is a Clerk until the same code is typed.
  struct Restore {
    // The shipped block is a global that other tests read. The destructor puts it back even when
    // an ASSERT leaves the test early.
    std::array<uint8_t, kConfigBlockBytes> shipped = g_vmaBlock;
    ~Restore() { g_vmaBlock = shipped; }
  } restore;
  std::copy(StoredBlock(after), StoredBlock(after) + kConfigBlockBytes, g_vmaBlock.begin());
  // The reset must follow the copy, as it is what brings the new block into g_config; the next
  // line checks that it did.
  ResetProgramState();
  ASSERT_EQ(g_config.ownerName1.Str(), "Nu");
  UnscrambleAccessCode(g_config);
  EXPECT_EQ(g_config.accessCode.Str(), "OPEN SESAM");
}

// Letters are upper-cased, a colon stays only after the drive letter, and dots, slashes and other
// signs are dropped. What is left ends in exactly one backslash: "c:my.dir/x" becomes "C:MYDIRX\".
// A blank path stays empty.
TEST(SetupArchivePath, CleansWhatWasTyped) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"A:\\DATA\\", "A:\\DATA\\"},
      {"c:my.dir/x", "C:MYDIRX\\"},
      {"     ", ""},
      {"", ""},
      {"C:", "C:\\"},
      {"\\ARCH\\\\\\", "\\ARCH\\"},
      {"D:*?\"+,/:;<=>[]{|}.ok", "D:OK\\"},
      {"d:\\a:b\\c", "D:\\AB\\C\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanArchivePath(c.typed), c.stored) << c.typed;
}

TEST_F(SetupTest, ArchivePathWithNoRoomForItsBackslashIsEditedAgain) {
  WriteVma(Block("", "Owner"));
  p_.Keys({"A"});
  p_.Type(std::string(40, 'x'));
  // Forty characters fill the field, so the first Enter beeps and leaves it open. End and Del take
  // one away, and the second Enter stores 39 characters and the backslash.
  p_.Keys({"Enter", "End", "Del", "Enter", "Q"});
  ASSERT_EQ(Run(), kSetupDone);
  EXPECT_EQ(p_.beeps(), 1);
  ConfigBlock stored = ConfigBlock::Unpack(StoredBlock(dir_.Read("VMA")));
  EXPECT_EQ(stored.archivePath.Str(), std::string(39, 'X') + "\\");
}

TEST_F(SetupTest, EscInDialogsAcceptsNothingAndLeavesTheFileByteIdentical) {
  WriteVma(Block("KEY", "Owner One"));
  const auto before = dir_.Read("VMA");
  p_.Keys({"O", "Ctrl-Y"});
  p_.Type("Changed");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("Changed too");
  p_.Keys({"Enter", "Ctrl-Y"});
  p_.Type("Third");
  p_.Keys({"Esc"});
  // Reopened, the owner dialog shows the old lines again.
  p_.Keys({"O", "Esc", "I", "Ctrl-Y"});
  p_.Type("55");
  // Enter only moves on within the rates dialog; the Esc after it still throws the 55 away.
  p_.Keys({"Enter", "Esc", "S", "Ctrl-Y"});
  p_.Type("NEW");
  // The first Esc closes the access code dialog, the second ends setup from its menu.
  p_.Keys({"Esc", "Esc"});
  EXPECT_EQ(Run(), kSetupDone);
  EXPECT_EQ(dir_.Read("VMA"), before);
}

TEST_F(SetupTest, OwnerDialogAfterEscShowsTheOldLines) {
  WriteVma(Block("", "Owner One"));
  p_.Keys({"O", "Ctrl-Y"});
  p_.Type("Changed");
  p_.Keys({"Enter", "Esc", "O"});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(p_.Text(16, 27, 9), "Owner One");
  // The nine letters fill columns 27 to 35, so column 36 is the first unused place of the field,
  // shown as 0xFA.
  EXPECT_EQ(p_.Char(16, 36), 0xFA);
  EXPECT_EQ(p_.Text(17, 27, 14), "Attn: Accounts");
}

TEST_F(SetupTest, ScreenAndMonitorToggleOnAMonochromeAdapter) {
  WriteVma(Block("", "Owner"));
  p_.SetVideoMode(7);
  p_.ToggleShift(platform::kInsertBit);
  p_.Keys({"M"});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(p_.Text(4, 35, 12), "Version 4.12");
  EXPECT_EQ(p_.Text(6, 34, 14), " Installation ");
  EXPECT_EQ(p_.Text(21, 28, 20), " Quit & Save Changes");
  EXPECT_EQ(p_.Text(1, 69, 12), "        Ins ");
  EXPECT_EQ(p_.Text(13, 49, 5), "Mono ") << "the block said colour; M toggled it";
  EXPECT_EQ(p_.Attr(6, 25), 0x0F);
  EXPECT_EQ(p_.Attr(8, 29), 0x0F);
  EXPECT_EQ(p_.Attr(8, 30), 0x07);
}

TEST_F(SetupTest, ColourScreenFollowsTheMonitorType) {
  WriteVma(Block("", "Owner"));
  p_.Keys({"C"});
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(p_.Attr(6, 25), 0x05);
  EXPECT_EQ(p_.Attr(19, 29), 0x0E);
  EXPECT_EQ(p_.Attr(1, 61), 0x0E);
  EXPECT_EQ(p_.Text(8, 15, 24), " Compressed Print Codes ");
  // The field being edited is set to the left and filled with 0xFA, while the second code, not
  // being edited, stands to the right after blanks.
  EXPECT_EQ(p_.Text(11, 26, 3), "15\xFA") << "the first code in its field";
  EXPECT_EQ(p_.Text(11, 30, 3), "  0");
  EXPECT_EQ(p_.Attr(11, 30), 0x6F);
  EXPECT_EQ(p_.Text(25, 22, 38), "F1=Help     F2=Edit     F3=Quit & Save");
  EXPECT_EQ(p_.Attr(25, 34), 0x02);
}

TEST_F(SetupTest, WriteFailureIsReported) {
  WriteVma(Block("", "Owner"));
  // Only writes fail. Reads return 0, so setup loads the block and reaches Q before the fault is
  // met.
  p_.disk().SetFault([](platform::DiskOp op, const std::string&) {
    return op == platform::DiskOp::Write ? platform::kIoDiskFull : 0;
  });
  p_.Keys({"Q"});
  EXPECT_EQ(Run(), kSetupNotWritten);
  EXPECT_EQ(g_setup.consoleLine, "VMA.EXE cannot be written\a");
}

}  // namespace
}  // namespace vma::setup
