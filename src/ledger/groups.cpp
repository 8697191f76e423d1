// The group and disbursement tables, their files, the F4 window with its
// list, editing and printed listing.
#include "ledger/groups.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

// Keeps two tables of 100 entries in memory, one per side, and moves them between fixed-size disk
// records, the list window and the printer. Loading lays the file over defaults, and saving
// rewrites the whole file from the table, so a changed entry must be in the table before the save.
// The window works on the top and cursor kept in g_lists for kGroupList. Row and listing texts
// read the side from g_state on each call, while ShowGroups takes it once on opening, so the side
// must not change while the window is up.
GroupsState g_groups;

namespace {

constexpr int kWindowTop = 8, kWindowLeft = 29, kWindowBottom = 19, kWindowRight = 53;
constexpr int kFirstRow = 10, kRows = 9;
constexpr int kNameCol = 35, kTypeCol = 51;
// Group numbers run from 0, so this is both the last group and the last list position, 99.
constexpr int kHighest = kGroupCount - 1;

// Every side other than 1 falls to table 0, so the result can index the two tables without a
// further check.
int SideIndex(int side) { return side == 1 ? 1 : 0; }
int CurrentSide() { return SideIndex(g_state.side); }

// Longer text is cut as well as shorter text padded, so the result is exactly width characters.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

GroupEntry DefaultEntry(int side) {
  GroupEntry entry;
  entry.name.Set(std::string(kGroupNameLength, ' '));
  entry.type = SideIndex(side) == 1 ? 'E' : ' ';
  return entry;
}

void FillDefaults(int side) {
  for (auto& entry : g_groups.tables[SideIndex(side)]) entry = DefaultEntry(side);
}

bool ValidGroup(int g) { return g >= 0 && g < kGroupCount; }

void ShowKeyLine() {
  PutText(25, 21, "F1=Help     F2=Edit     F6=Print Listing");
  for (int col : {21, 33, 45}) FillAttr(25, col, 2, Bright(1));
}

void DrawGroupsWindow(int side) {
  DrawWindow(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight, Normal(12), Bright(14));
  PutAttrText(8, 34, Reverse(15), side == 1 ? " Disbursements " : "   Groupings   ");
  PutAttrText(9, 30, Reverse(16), " No.     Name          ");
  ShowKeyLine();
}

void HighlightCursorRow() {
  const auto& g = Geometry(kGroupList);
  FillAttr(g.firstRow + g_lists.cursor[kGroupList], g.highlightCol, g.highlightWidth,
           ListHighlightAttr(kGroupList));
}

// Positions saved in the state file may be out of range.
void FitPositions() {
  // References, so the clamped values go back into g_lists and not into local copies.
  int& top = g_lists.top[kGroupList];
  int& cursor = g_lists.cursor[kGroupList];
  cursor = std::clamp(cursor, 0, kRows - 1);
  // With 100 groups and 9 rows the highest top is 99 - 8 = 91, which puts groups 91 to 99 on the
  // last page and leaves no row past the table.
  top = std::clamp(top, 0, kHighest - (kRows - 1));
}

// The entry replaces the table's only when the drive answers and the file
// is written, so the window never shows a name the file does not hold.
void StoreEntry(int side, int g, const GroupEntry& entry) {
  if (!CheckCurrentDrive()) return;
  auto& slot = g_groups.tables[SideIndex(side)][g];
  const GroupEntry old = slot;
  // SaveGroups packs the table itself, so the new entry has to be in its slot before the call; the
  // old one is put back if the write fails.
  slot = entry;
  if (!SaveGroups(side)) slot = old;
}

// Edits the current entry on its row: the name, then on the payables side
// the type letter. F3 saves; Esc abandons.
void EditEntry(int side) {
  const int cursor = g_lists.cursor[kGroupList];
  // The cursor counts rows from the top of the window: top 20 and cursor 3 give group 23 on screen
  // row 13.
  const int g = g_lists.top[kGroupList] + cursor;
  const int row = kFirstRow + cursor;
  // Editing changes only this copy, so Esc needs no undo in the table.
  GroupEntry copy = g_groups.tables[SideIndex(side)][g];
  ShowFormHelpBar();
  bool save = false;
  for (;;) {
    EditField(row, kNameCol, kGroupNameLength);
    if (g_tk.exitCode == kExitEsc) break;
    // Padding keeps the stored name at 15 characters even when the field comes back shorter.
    copy.name.Set(Padded(g_tk.workString, kGroupNameLength));
    PutText(row, kNameCol, copy.NameText());
    // The name is the first field, so going back from it edits it again.
    if (g_tk.exitCode == kExitPrevious) continue;
    // The receivables side has no type field, so an exit other than Esc or Previous ends the edit
    // and saves.
    if (side == 0) {
      copy.type = ' ';
      save = true;
      break;
    }
    if (g_tk.exitCode == kExitSave) {
      save = true;
      break;
    }
    if (g_tk.exitCode != kExitAccepted) continue;
    bool abandoned = false;
    for (;;) {
      PutText(row, kTypeCol, std::string(1, char(copy.type)));
      EditField(row, kTypeCol, 1);
      if (g_tk.exitCode == kExitEsc) {
        abandoned = true;
        break;
      }
      UpcaseWork();
      // An emptied field counts as a blank, which the test below rejects, so the payables side
      // cannot leave this field without A, E or L except by Esc.
      const char letter = g_tk.workString.empty() ? ' ' : g_tk.workString[0];
      if (letter != 'A' && letter != 'E' && letter != 'L') {
        RejectKey();
        continue;
      }
      copy.type = uint8_t(letter);
      PutText(row, kTypeCol, std::string(1, letter));
      break;
    }
    if (abandoned) break;
    // Leaving the type field by another key than F3 returns to the name, with the accepted letter
    // kept in the copy.
    if (g_tk.exitCode == kExitSave) {
      save = true;
      break;
    }
  }
  if (save) StoreEntry(side, g, copy);
  // The rows show the table as it now is, also after Esc.
  g_lists.target = kGroupList;
  DrawList();
  BlankBars();
  ShowKeyLine();
}

void PrintListing(int side) {
  SaveCentreArea();
  DrawCentreWindow();
  PutText(13, 33, "Printing Listing");
  platform::P().Present();
  if (CheckCurrentDrive()) {
    if (side == 1) {
      NamePrintJob("DisbursementListing", "", "Disbursement Listing");
    } else {
      NamePrintJob("GroupListing", "", "Group Listing");
    }
    // The same base name that GROUPS.VMA or DISBURSE.VMA is built on names the filed listing.
    StartFiling(GroupBaseName(side));
    g_print.archiveCopy = false;
    // Cleared before the loop that tests it, so an abort of an earlier job does not stop this one.
    g_print.abortFlag = 0;
    PrintOwnerHeading();
    PrintSpaces(30);
    PrintText(side == 1 ? "Disbursement Listing" : "    Group Listing   ");
    PrintRuleAfterGap();
    PrintNewLines(1);
    // Each line pairs a group with the one 50 higher: 0 beside 50, down to 49 beside 99. The abort
    // flag is tested between lines, so a started line is finished.
    for (int i = 0; i < kGroupCount / 2 && g_print.abortFlag == 0; ++i) {
      PrintGroupEntry(i);
      PrintSpaces(12);
      PrintGroupEntry(i + kGroupCount / 2);
      PrintNewLines(1);
    }
    // An aborted listing gets no closing rule or form feed, but the disk file is closed in both
    // cases.
    if (g_print.abortFlag == 0) {
      PrintRuleBelow();
      FormFeed();
    }
    CloseDiskFile();
  }
  RestoreCentreArea();
  // Restoring the centre area redraws the whole status line; the window is
  // still up, so its hot keys and their hints stay off as when it opened.
  BlankBars();
  ShowKeyLine();
}

}  // namespace

std::string GroupEntry::NameText() const { return Padded(name.Str(), kGroupNameLength); }

// The name takes a length byte and 15 characters at offsets 0 to 15, and the type follows at 16,
// which fills the 17 bytes the caller must provide.
void GroupEntry::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  w.Str(0, name);
  w.U8(16, type);
}

void GroupEntry::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  name = r.Str<15>(0);
  type = r.U8(16);
}

std::string GroupFileName(int side) { return SideIndex(side) == 1 ? "DISBURSE.VMA" : "GROUPS.VMA"; }

std::string GroupBaseName(int side) { return SideIndex(side) == 1 ? "DISBURSE" : "GROUPS  "; }

void LoadGroups(int side) {
  // Defaults go in first, so a file that is absent, unreadable or short still leaves all 100
  // entries usable; a read failure is not reported.
  FillDefaults(side);
  RegisterGroupList();
  std::vector<uint8_t> bytes;
  if (platform::P().disk().ReadWholeFile(GroupFileName(side), &bytes) != platform::kIoOk) return;
  // A short file gives the whole records it holds.
  const size_t records = std::min(bytes.size() / kGroupRecordBytes, size_t(kGroupCount));
  auto& table = g_groups.tables[SideIndex(side)];
  for (size_t g = 0; g < records; ++g) table[g].Unpack(bytes.data() + g * kGroupRecordBytes);
}

bool SaveGroups(int side) {
  std::vector<uint8_t> bytes(kGroupFileBytes);
  const auto& table = g_groups.tables[SideIndex(side)];
  for (int g = 0; g < kGroupCount; ++g) table[g].Pack(bytes.data() + g * kGroupRecordBytes);
  // The packed bytes stay the same between attempts; the loop ends on success or when
  // RetryDiskCall declines.
  for (;;) {
    const int rc = platform::P().disk().WriteWholeFile(GroupFileName(side), bytes);
    if (rc == platform::kIoOk) return true;
    if (!RetryDiskCall(rc)) return false;
  }
}

std::string GroupName(int side, int g) {
  if (!ValidGroup(g)) return std::string(kGroupNameLength, ' ');
  return g_groups.tables[SideIndex(side)][g].NameText();
}

char GroupType(int side, int g) {
  if (!ValidGroup(g)) return ' ';
  return char(g_groups.tables[SideIndex(side)][g].type);
}

void PrintGroupEntry(int g) {
  char number[16];
  // The column adds up to 30 characters: 10 for the number, 3 for the point and blanks, 15 for the
  // name, a blank and the type.
  std::snprintf(number, sizeof number, "%10d", g);
  PrintText(std::string(number) + ".  " + GroupName(CurrentSide(), g) + " " +
            std::string(1, GroupType(CurrentSide(), g)));
}

std::string GroupRowText(int position) {
  if (!ValidGroup(position)) return std::string();
  char number[8];
  std::snprintf(number, sizeof number, "%2d", position);
  return std::string(number) + ". " + GroupName(CurrentSide(), position) + " " +
         std::string(1, GroupType(CurrentSide(), position));
}

// The list asks for its rows and last position through these callbacks, so it holds no copy of the
// names and shows an edit on the next draw.
void RegisterGroupList() { SetListSource(kGroupList, {GroupRowText, [] { return kHighest; }}); }

void ShowGroups() {
  const int side = CurrentSide();
  RegisterGroupList();
  SaveMainScreen();
  BlankBars();
  DrawGroupsWindow(side);
  g_lists.target = kGroupList;
  FitPositions();
  DrawList();
  HighlightCursorRow();
  for (;;) {
    if (!WaitListWindowKey()) continue;
    // A zero character marks an extended key, whose meaning is then in scanCode; of the plain keys
    // only Esc is accepted.
    const bool extended = g_tk.character == 0;
    if (!extended) {
      if (g_tk.character == kEsc) break;
      RejectKey();
      continue;
    }
    // Set again for each key, so a target changed while an earlier command ran does not carry
    // over.
    g_lists.target = kGroupList;
    if (g_tk.scanCode == scan::kF1) {
      ShowFileHelp();
    } else if (g_tk.scanCode == scan::kF2) {
      EditEntry(side);
    } else if (g_tk.scanCode == scan::kF6) {
      PrintListing(side);
    } else if (IsListMovementKey()) {
      NavigateList(&g_lists.top[kGroupList], &g_lists.cursor[kGroupList], kHighest, kRows);
    } else {
      RejectKey();
    }
  }
  RestoreWholeMainScreen();
}

// Resets the tables in memory only; the files and the list positions stay as they are.
void ResetGroupsState() {
  FillDefaults(0);
  FillDefaults(1);
}

}  // namespace vma
