// The inventory file INVENTRY.VMA and its key file INVENTRY.KEY; the item
// buffer, the in-memory key index and list entries, and the search, insert,
// move, rebuild and delete rules that keep the items in ID-code order.
//
// INVENTRY.VMA: records of 200 bytes, little-endian. Record 0 is the
// special-order item (200 zero bytes when the file is created); records 1
// to N are the N items, with no holes.
//   OFFSET SIZE DESCRIPTION
//        0    6 cost price, Real48 (shown to the Manager only)
//        6    6 wholesale price, Real48
//       12    6 retail price, Real48
//       18    2 stock level, uint16
//       20    2 reorder level, uint16
//       22   24 sold in January to December of the current year, 12 x int16
//       46    2 sold in the current year, int16
//       48  104 the same 13 counters for each of the 4 previous years, most
//               recent first, 4 x 13 x int16
//      152    2 aisle, 2 characters right-aligned, blank-padded, no length byte
//      154    2 section, as aisle
//      156    2 shelf, as aisle
//      158    2 supplier number, int16 (a payables account number; 0 none)
//      160   11 ID-code, ShortString[10], always length 10, upper case
//      171   29 description, ShortString[28], always length 28
//
// INVENTRY.KEY: exactly N + 1 int16 slots, little-endian. Slot 0 holds 0
// (the special-order item); slots 1 to N the record numbers of the items in
// ascending ID-code order.
//
// List entry (42 bytes per record number, kept in memory): bytes 158-199 of
// the record, with the ID-code's length byte made 39 and the description's
// length byte made a blank, so that the two strings read as one:
//   OFFSET SIZE DESCRIPTION
//        0    2 supplier number, int16
//        2   40 ShortString[39]: ID-code, a blank, description
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/real48.h"
#include "records/shortstring.h"
#include "storage/disk.h"

namespace vma {

inline constexpr char kInventoryFile[] = "INVENTRY.VMA";
inline constexpr char kInventoryKeyFile[] = "INVENTRY.KEY";

inline constexpr int kItemBytes = 200;
inline constexpr int kInventoryEntryBytes = 42;
inline constexpr int kItemTextLength = 39;
inline constexpr int kIdCodeLength = 10;
inline constexpr int kDescriptionLength = 28;
// Position 0, one position for each of the 260 items a full list holds, and
// a closing position that always holds -1.
inline constexpr int kInventoryKeySlots = 262;
inline constexpr int kMaxItems = 260;
// Records read per disk request while loading.
inline constexpr int kLoadBlockRecords = 92;

// Price indexes, as a price type picks them.
inline constexpr int kCostPrice = 1;
inline constexpr int kWholesalePrice = 2;
inline constexpr int kRetailPrice = 3;
// Sales counters of a year: months 1 to 12, then 13 for the whole year.
inline constexpr int kYearCounter = 13;
inline constexpr int kSalesYears = 5;  // the current year and four before it

// Shown at position 0 of the inventory list.
inline constexpr char kSpecialOrderText[] = "     ***    Special Order    ***       ";
static_assert(sizeof kSpecialOrderText - 1 == kItemTextLength);

// One inventory record; also the layout of the item buffer.
struct InventoryItem {
  std::array<Real48, 3> prices;  // cost, wholesale, retail
  uint16_t stockLevel = 0;
  uint16_t reorderLevel = 0;
  // sales[0] is the current year, sales[1..4] the previous years, most
  // recent first; each holds months 1-12 then the year at index 12.
  std::array<std::array<int16_t, 13>, kSalesYears> sales{};
  std::array<uint8_t, 2> aisle{}, section{}, shelf{};
  int16_t supplier = 0;
  ShortString<10> idCode;
  ShortString<28> description;

  // index 1 cost, 2 wholesale, 3 retail.
  Real48& Price(int index) { return prices[size_t(index - 1)]; }
  const Real48& Price(int index) const { return prices[size_t(index - 1)]; }
  // counter 1-12 a month of the current year, 13 the year.
  int16_t& Sold(int counter) { return sales[0][size_t(counter - 1)]; }

  void Pack(uint8_t* out) const;
  void Unpack(const uint8_t* in);
  // The image of a new item: zeros, blank aisle, section and shelf, an
  // ID-code of 10 blanks and a description of 28 blanks.
  static InventoryItem Blank();
};

// The item buffer: the one inventory record in memory. Its ID-code is also
// the key that FindIdPosition looks for.
extern InventoryItem g_item;

struct InventoryState {
  int itemCount = 0;  // N
  // Slot p holds the record number shown at list position p; -1 when unused.
  std::array<int16_t, kInventoryKeySlots> keyIndex{};
  // LoadInventory had to build the index anew: the saved panel positions of
  // both sides no longer mean anything.
  bool indexRebuilt = false;
  // LoadInventory rebuilt the index and left INVENTRY.KEY for
  // SaveDueInventoryKey to write.
  bool keyFileDue = false;
  bool rebuilding = false;
  // The last FindIdPosition result of the add and edit form.
  int searchResult = 0;
  platform::DosFile file;  // INVENTRY.VMA, open for the whole run
};

extern InventoryState g_inventory;

// The list position of the current item: the inventory panel's top plus its
// cursor row.
int CurrentItemPosition();
// The command letter of the running command: the panel character of the
// key that started it ("E" is an edit of an existing item).
int CommandLetter();

// The 42 bytes of list entry r (record number 0 to N).
uint8_t* InventoryEntry(int record);
// The 39-character text of the item at a list position ("" beyond the list).
std::string ItemRowText(int position);
// Registers the inventory's row texts and item count with the list panels.
void RegisterInventoryList();

// Start-up: list pages, the file (created when missing), the list entries
// and the key index (rebuilt when INVENTRY.KEY is missing or not sound; the
// rebuilt key file is written by SaveDueInventoryKey).
void LoadInventory();
// Writes INVENTRY.KEY when LoadInventory left it due. Error flag on failure.
void SaveDueInventoryKey();
// Reads the record at a list position into the item buffer after the disk
// check; on failure the buffer is unchanged and the error flag is set.
void ReadItem(int position);
// Writes the item buffer to the record of the current position (or of the
// given position) and makes the write reach the disk. Error flag on failure.
void WriteItem();
void WriteItemAt(int position);
// Closes INVENTRY.VMA and opens it again for reading and writing.
int ReopenInventory();
// Rewrites INVENTRY.KEY whole from key slots 0 to N. Error flag on failure.
void SaveInventoryKey();
// -p when the item at position p has the item buffer's ID-code; otherwise
// the position where the code belongs (see PlaceInIndex).
int FindIdPosition();
// Puts the item buffer at the search result t: an add appends record N + 1
// there, an edit ("E") moves the current item's slot. The panel cursor
// follows; the item's list entry is refreshed from the buffer.
void PlaceInIndex(int result);
// Sorts all items into a new key index and writes INVENTRY.KEY (unless save
// is false); duplicate ID-codes get "$" prefixes in their list entries
// until they are unique.
void RebuildInventoryIndex(bool save = true);
// Deletes the item at a position: the last record moves into its place, the
// file shrinks by one record and INVENTRY.KEY is rewritten, all or nothing.
void RemoveItem(int position);

// The inventory panel drawn again from its top and cursor row, which are
// first brought into range; also kept in the main-screen copy. For use when
// no window covers the main screen.
void RedrawInventoryPanel();
// Makes a position the current one, moving the top only when the position
// is not on the panel already. Draws nothing.
void SetInventoryPosition(int position);
// Draws the panel into the main-screen copy only; the windows of the
// running command are closed over it later.
void DrawInventoryPanelInCopy();

void ResetInventoryState();

}  // namespace vma
