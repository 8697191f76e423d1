// Ledger groups (receivables) and disbursement categories (payables): two
// tables of 100 names, loaded at start-up, named in the Groupings or
// Disbursements window (F4) and printed as a two-column listing.
//
// GROUPS.VMA (side 0) and DISBURSE.VMA (side 1): no header, exactly 100
// records of 17 bytes, record g for group g.
//   OFFSET SIZE DESCRIPTION
//        0   16 name, ShortString[15], length always 15 (blank-padded)
//       16    1 type letter: blank on the receivables side; "A" asset,
//               "L" liability or "E" expense on the payables side
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/shortstring.h"

namespace vma {

inline constexpr int kGroupCount = 100;
inline constexpr int kGroupRecordBytes = 17;
inline constexpr int kGroupFileBytes = kGroupCount * kGroupRecordBytes;
inline constexpr int kGroupNameLength = 15;

struct GroupEntry {
  ShortString<15> name;
  uint8_t type = ' ';

  // The name as 15 characters, whatever length a file gave it.
  std::string NameText() const;
  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

struct GroupsState {
  // [side][group]
  std::array<std::array<GroupEntry, kGroupCount>, 2> tables;
};

extern GroupsState g_groups;

// "GROUPS.VMA" or "DISBURSE.VMA".
std::string GroupFileName(int side);
// The side's 8-character base name: "GROUPS  " or "DISBURSE".
std::string GroupBaseName(int side);

// Defaults (15 blanks; type blank or "E"), then the side's file over them
// when it opens. Records the file does not hold keep their defaults.
void LoadGroups(int side);
// Writes the side's 100 entries as a whole new file; false when it failed
// (the message was shown).
bool SaveGroups(int side);
// The 15-character name of entry g (15 blanks for a number out of range).
std::string GroupName(int side, int g);
// The type letter of entry g (blank for a number out of range).
char GroupType(int side, int g);
// Entry g of the current side as a listing column of 30 characters.
void PrintGroupEntry(int g);
// The row text of list target 4 for a position of the current side.
std::string GroupRowText(int position);
// Registers the rows of list target 4.
void RegisterGroupList();
// The Groupings or Disbursements window of the current side.
void ShowGroups();

void ResetGroupsState();

}  // namespace vma
