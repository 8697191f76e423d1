// The inventory window and the commands of the inventory panel.
#include "inventory/inventory_screen.h"

#include <array>
#include <cstring>
#include <string>

#include "inventory/inventory_file.h"
#include "print/print_stream.h"
#include "records/bytes.h"
#include "state/list_pages.h"
#include "state/main_view.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/id_code.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// Runs the inventory panel's commands and the item form. InventoryPanelCommand picks the command,
// ShowItemWindow fills g_item from disk or with a blank item, and EditItem passes the buffer
// through one field editor after another. The ID-code field leaves its search result in
// g_inventory.searchResult, which SaveItem uses to place the item before writing the record and
// the keys. Changes to the list are drawn into the main-screen copy while windows are open, and
// appear when closing the windows restores that copy.
constexpr int kLabelCol = 19;
constexpr int kValueCol = 31;
constexpr int kMonthCol = 50;
constexpr int kSoldCol = 56;
constexpr int kYearRow = 20;
// Must stay equal to Row(kCost), 3 + 8, or ShowItemWindow hides the wrong label from users other
// than the Manager.
constexpr int kCostRow = 11;

// The fields of the form, in the order of the cycle; each on row 3 + field.
enum Field { kId, kDescription, kSupplier, kAisle, kSection, kShelf, kStock, kReorder, kCost,
             kWholesale, kRetail };

int Row(Field f) { return 3 + int(f); }

// A zero byte is shown as a blank; record 0 of a newly created file has zeros in these fields.
std::string TwoChars(const std::array<uint8_t, 2>& chars) {
  std::string out;
  for (uint8_t c : chars) out += c == 0 ? ' ' : char(c);
  return out;
}

// Typed text right-aligned in two characters, upper case: "1" is kept as " 1".
std::array<uint8_t, 2> Location(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Trailing blanks are gone by now, so "1 " becomes " 1". Longer text keeps its first two
  // characters, and empty text becomes two blanks.
  if (text.size() > 2) text.resize(2);
  text.insert(0, 2 - text.size(), ' ');
  return {uint8_t(text[0]), uint8_t(text[1])};
}

// A whole number of 0 to 65535 in a 5-column field; anything else beeps and
// is asked again rather than wrapped. False after Esc.
bool EnterUnsigned16(int row, int col, uint16_t* value) {
  for (;;) {
    // Five columns have room for 99999, so the value is taken in 32 bits and tested first: 70000
    // is refused instead of being stored as 4464.
    int32_t typed = EnterInteger(row, col, 5);
    if (g_tk.exitCode == kExitEsc) return false;
    if (typed >= 0 && typed <= 0xFFFF) {
      *value = uint16_t(typed);
      return true;
    }
    RejectKey();
  }
}

// What an item save changes in memory, put back when the save does not
// happen.
struct IndexSnapshot {
  int itemCount, top, cursor;
  std::array<int16_t, kInventoryKeySlots> keyIndex;
  std::array<uint8_t, kInventoryEntryBytes> entry;
  int entryRecord;
};

// Must run before PlaceInIndex changes the index. An edit also keeps the item's list entry; an add
// leaves entryRecord at -1, since its new entry lies beyond the old item count.
IndexSnapshot TakeSnapshot() {
  IndexSnapshot s{g_inventory.itemCount, g_lists.top[kInventoryList], g_lists.cursor[kInventoryList],
                  g_inventory.keyIndex, {}, -1};
  int p = CurrentItemPosition();
  if (CommandLetter() == 'E' && p >= 1 && p <= g_inventory.itemCount) {
    s.entryRecord = g_inventory.keyIndex[size_t(p)];
    std::memcpy(s.entry.data(), InventoryEntry(s.entryRecord), kInventoryEntryBytes);
  }
  return s;
}

// The item count, the index and the panel position go back together, since each of them helps to
// find an item. The item buffer is left as it was typed.
void Undo(const IndexSnapshot& s) {
  g_inventory.itemCount = s.itemCount;
  g_inventory.keyIndex = s.keyIndex;
  g_lists.top[kInventoryList] = s.top;
  g_lists.cursor[kInventoryList] = s.cursor;
  if (s.entryRecord >= 0) std::memcpy(InventoryEntry(s.entryRecord), s.entry.data(), kInventoryEntryBytes);
}

// F3 in the form: the item goes to the position of the last search result.
// The record and the key file change together, or neither does.
void SaveItem() {
  ShowSaving();
  if (!CheckCurrentDrive()) return;
  IndexSnapshot before = TakeSnapshot();
  Posting posting;
  if (!posting.Began()) return;
  // Cleared here so that the tests below see the errors of this save and not an earlier one.
  g_tk.errorFlag = 0;
  PlaceInIndex(g_inventory.searchResult);
  // PlaceInIndex has set the cursor to the item's new place, so this is the new position.
  // WriteItem goes by the same position and must run before the cursor is put back.
  int position = CurrentItemPosition();
  WriteItem();
  // The keys are written after the record has been, so a failed record write leaves the key file
  // untouched.
  if (g_tk.errorFlag == 0) SaveInventoryKey();
  if (g_tk.errorFlag != 0 || !posting.Commit()) {
    Undo(before);
    return;
  }
  // The highlight keeps its row when the item is off the panel.
  g_lists.cursor[kInventoryList] = before.cursor;
  // With the top at 5 and the cursor in row 3, an item placed at position 30 gets top 27 and stays
  // in row 3. An item already on the panel moves the highlight instead.
  SetInventoryPosition(position);
  DrawInventoryPanelInCopy();
}

// The ID-code field. True when the form goes on; *leave is set when it
// ends without saving.
bool EditIdCode(bool* leave) {
  EnterIdCode(Row(kId), kValueCol);
  if (g_tk.exitCode == kExitEsc || g_idCode.empty) {
    *leave = true;
    return false;
  }
  int exit = g_tk.exitCode;
  // FindIdPosition looks for the code in the item buffer, so the typed code has to be stored there
  // first.
  g_item.idCode.Set(g_tk.workString);
  int result = FindIdPosition();
  // A negative result is another item with this code; an edit that keeps its own code gets a
  // positive one. False without *leave makes EditItem ask for the code again.
  if (result < 0) {
    ShowMessage(msg::kDuplicateId);
    return false;
  }
  if (g_tk.workString[0] == '*') {
    ShowMessage(msg::kFirstCharStar);
    return false;
  }
  // The form starts at the ID-code, so a result is stored before another field can lead to a save.
  // It stays right because the index does not change while the form is open.
  g_inventory.searchResult = result;
  g_tk.exitCode = exit;
  return true;
}

// Edits one field other than the ID-code into the item buffer. False after Esc.
bool EditOtherField(Field field) {
  const int row = Row(field);
  switch (field) {
    case kDescription:
      EditField(row, kValueCol, kDescriptionLength);
      if (g_tk.exitCode == kExitEsc) return false;
      // The description is fitted to its full width of 28, as the record and the list entry
      // expect.
      g_item.description.Set(Fitted(g_tk.workString, kDescriptionLength));
      return true;
    case kSupplier: {
      uint16_t number = 0;
      if (!EnterUnsigned16(row, kValueCol, &number)) return false;
      // Numbers above 32767 are kept as negative values: 40000 is stored as -25536, and
      // ShowItemFields casts it back to 40000.
      g_item.supplier = int16_t(number);
      return true;
    }
    case kAisle:
    case kSection:
    case kShelf: {
      EditField(row, kValueCol, 2);
      if (g_tk.exitCode == kExitEsc) return false;
      // Location does not change the case itself, so the text is converted before it is passed on.
      UpcaseWork();
      auto place = Location(g_tk.workString);
      (field == kAisle ? g_item.aisle : field == kSection ? g_item.section : g_item.shelf) = place;
      return true;
    }
    case kStock:
      return EnterUnsigned16(row, kValueCol, &g_item.stockLevel);
    case kReorder:
      return EnterUnsigned16(row, kValueCol, &g_item.reorderLevel);
    case kCost:
    case kWholesale:
    case kRetail: {
      Real48 price = EnterAmount(row, kValueCol, 10);
      if (g_tk.exitCode == kExitEsc) return false;
      // Relies on the three price fields standing in the same order as the price indexes: kRetail
      // gives 1 + 2 = 3.
      g_item.Price(kCostPrice + int(field - kCost)) = price;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool ShowItemWindow() {
  // Kept before the windows are drawn, so CloseItemWindows can take them away. It must be called
  // after a false result too, because the windows are already up by then.
  SaveMainScreen();
  DrawWindow(2, 17, 14, 60, Normal(7), Bright(3));
  PutAttrText(2, 34, Reverse(7), " Inventory ");
  DrawWindow(6, 46, 21, 64, Normal(7), Reverse(8));
  PutAttrText(6, 48, Reverse(7), " Sales History ");
  for (int m = 0; m < 12; ++m) PutText(7 + m, kMonthCol, kMonthLabels[m]);
  PutText(kYearRow, kMonthCol, "Year");
  const bool manager = IsManager();
  for (int i = 0; i < 11; ++i) {
    if (3 + i == kCostRow && !manager) continue;
    PutText(3 + i, kLabelCol, kItemLabels[i]);
  }
  // A new item has no record to read, so the form starts from a blank image. Other commands read
  // the current item and give up on an error.
  if (CommandLetter() == 'I') {
    g_item = InventoryItem::Blank();
    g_tk.errorFlag = 0;
  } else {
    ReadItem(CurrentItemPosition());
    if (g_tk.errorFlag != 0) return false;
  }
  ShowItemFields();
  return true;
}

// Draws the fields from the buffer, not from what was typed. EditItem calls it after each field,
// so an aisle typed as "1" then appears as it is stored, " 1".
void ShowItemFields() {
  const uint8_t a = Bright(4);
  PutAttrText(Row(kId), kValueCol, a, Fitted(g_item.idCode.Str(), kIdCodeLength));
  PutAttrText(Row(kDescription), kValueCol, a, Fitted(g_item.description.Str(), kDescriptionLength));
  PutAttrText(Row(kSupplier), kValueCol, a, AccountNumberText(uint16_t(g_item.supplier)));
  PutAttrText(Row(kAisle), kValueCol, a, TwoChars(g_item.aisle));
  PutAttrText(Row(kSection), kValueCol, a, TwoChars(g_item.section));
  PutAttrText(Row(kShelf), kValueCol, a, TwoChars(g_item.shelf));
  PutAttrText(Row(kStock), kValueCol, a, FormatLong(g_item.stockLevel, 5));
  PutAttrText(Row(kReorder), kValueCol, a, FormatLong(g_item.reorderLevel, 5));
  if (IsManager()) {
    PutAttrText(Row(kCost), kValueCol, a, FormatMoney(g_item.Price(kCostPrice), 10));
  } else {
    // The cost column is overwritten with blanks, so the price does not appear for other users.
    PutText(Row(kCost), kValueCol, std::string(10, ' '));
  }
  PutAttrText(Row(kWholesale), kValueCol, a, FormatMoney(g_item.Price(kWholesalePrice), 10));
  PutAttrText(Row(kRetail), kValueCol, a, FormatMoney(g_item.Price(kRetailPrice), 10));
  // Month 1 stands on row 7 and month 12 on row 18, beside the labels drawn by ShowItemWindow.
  for (int m = 1; m <= 12; ++m) PutAttrText(6 + m, kSoldCol, a, FormatLong(g_item.Sold(m), 5));
  PutAttrText(kYearRow, kSoldCol, a, FormatLong(g_item.Sold(kYearCounter), 5));
}

// The restored copy already has the panel as SaveItem or RemoveItem drew it, so the changed list
// appears together with the closing of the windows.
void CloseItemWindows() {
  RestoreMainScreen();
  RestoreKeyBar();
}

void EditItem() {
  // A new item needs a list entry of its own. When the pages are full and cannot grow, the form is
  // not opened at all.
  if (CommandLetter() == 'I' && g_inventory.itemCount >= InventoryPages().capacity() &&
      !GrowList(InventoryPages())) {
    return;
  }
  if (!ShowItemWindow()) {
    CloseItemWindows();
    return;
  }
  ShowFormHelpBar();
  // A Clerk's form ends with the shelf; the Manager's goes on to the prices.
  const Field last = IsManager() ? kRetail : kShelf;
  // The cycle starts at the ID-code, whose search result SaveItem depends on.
  Field field = kId;
  for (;;) {
    int exit;
    if (field == kId) {
      bool leave = false;
      bool ok = EditIdCode(&leave);
      ShowItemFields();
      if (leave) break;
      // A refused code leaves the field at kId, so the user cannot go on with a duplicate.
      if (!ok) continue;
      exit = g_tk.exitCode;
      // There is no field before the first one, so the key for the previous field stays here. This
      // also keeps field - 1 below from going under kId.
      if (exit == kExitPrevious) continue;
    } else {
      bool ok = EditOtherField(field);
      ShowItemFields();
      // Esc drops the edits: they are in g_item but not on disk, and the next ReadItem that
      // succeeds replaces them.
      if (!ok) break;
      exit = g_tk.exitCode;
    }
    if (exit == kExitSave) {
      SaveItem();
      break;
    }
    if (exit == kExitF2) {
      field = kId;
    } else if (exit == kExitPrevious) {
      field = Field(field - 1);
    } else {
      // After the last field the cycle returns to the ID-code: from the shelf for a Clerk, from
      // the retail price for the Manager.
      field = field == last ? kId : Field(field + 1);
    }
  }
  CloseItemWindows();
}

void AddItem() {
  RequestDiskFullTest();
  if (!CheckCurrentDrive()) return;
  if (g_inventory.itemCount >= InventoryPages().capacity() && !GrowList(InventoryPages())) return;
  EditItem();
}

// Serves both the lookup command and AdjustStock, which goes on with the position set here. The
// command letter must not be E, or FindIdPosition would answer with a positive number for the
// current item's own code and it would count as not found.
void LookUpId() {
  SaveMainScreen();
  DrawWindow(17, 8, 21, 33, Bright(11), Bright(10));
  ShowOneKeyHelpBar();
  PutText(19, 12, "ID-Code");
  // Reduces the side to 0 or 1, so it can index the two remembered codes.
  const int side = g_state.side == 1 ? 1 : 0;
  if (CommandLetter() == 'Q') PutText(19, 20, Fitted(g_state.lastLookupId[size_t(side)].Str(), 10));
  int found = -1;
  for (;;) {
    EnterIdCode(19, 20);
    if (g_tk.exitCode == kExitEsc || g_idCode.empty) break;
    // Remembered before the search, so a code that is not found is offered again too.
    g_state.lastLookupId[size_t(side)].Set(g_tk.workString);
    g_item.idCode.Set(g_tk.workString);
    int result = FindIdPosition();
    if (result < 0) {
      // The negative search result gives the list position; for 12 as the match it is -12.
      found = -result;
      break;
    }
    ShowMessage(msg::kIdNotFound);
    if (g_tk.resultCode != 'Y') {
      // Tells AdjustStock that the lookup was given up.
      g_tk.exitCode = kExitEsc;
      break;
    }
  }
  if (found > 0) {
    SetInventoryPosition(found);
    DrawInventoryPanelInCopy();
  }
  RestoreMainScreen();
  RestoreKeyBar();
}

void AdjustStock() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  LookUpId();
  // Position 0 is the special-order item, whose stock is not adjusted here.
  if (g_tk.exitCode == kExitEsc || CurrentItemPosition() == 0) return;
  if (!ShowItemWindow()) {
    CloseItemWindows();
    return;
  }
  DrawWindow(11, 26, 15, 57, Normal(10), Bright(11));
  PutText(13, 29, "Adjusted Stock Level");
  uint16_t level = 0;
  if (EnterUnsigned16(13, 50, &level)) {
    ShowSaving();
    if (CheckCurrentDrive()) {
      Posting posting;
      // The rest of the buffer is the record as ShowItemWindow has just read it, so writing it
      // whole changes nothing but the stock level.
      g_item.stockLevel = level;
      g_tk.errorFlag = 0;
      if (posting.Began()) WriteItem();
      if (g_tk.errorFlag == 0) posting.Commit();
    }
  }
  CloseItemWindows();
}

void DeleteItem() {
  if (!IsManager()) {
    ShowMessage(msg::kManagerRequired);
    return;
  }
  if (!ShowItemWindow()) {
    CloseItemWindows();
    return;
  }
  // The stock is tested on the record just read from disk, and an item with stock left is not
  // offered for deletion.
  if (g_item.stockLevel != 0) {
    ShowMessage(msg::kMustBeZeroStock);
  } else {
    AskDelete();
    if (g_tk.resultCode == 'Y') RemoveItem(CurrentItemPosition());
  }
  CloseItemWindows();
}

bool InventoryPanelCommand() {
  const bool items = g_inventory.itemCount > 0;
  const int position = CurrentItemPosition();
  // Position 0 does not count as an item, so the special-order entry can be neither edited nor
  // deleted from the panel.
  const bool onItem = position >= 1 && position <= g_inventory.itemCount;
  // A character of 0 means that the key is told by its scan code. Alt-S sorts the items again and
  // writes the key file; other such keys are left to the caller by returning false.
  if (g_tk.character == 0) {
    if (g_tk.scanCode != scan::kAltS || !items) return false;
    RebuildInventoryIndex();
    RedrawInventoryPanel();
    return true;
  }
  switch (g_tk.character) {
    case 'I':
      AddItem();
      return true;
    case 'E':
      if (!onItem) return false;
      EditItem();
      return true;
    case 'D':
      if (!onItem) return false;
      DeleteItem();
      return true;
    case 'A':
      if (!items) return false;
      AdjustStock();
      return true;
    case 'Q':
      if (!items) return false;
      LookUpId();
      RestoreKeyBar();
      return true;
    case 'S':
      if (!items) return false;
      SearchMainList(g_inventory.itemCount);
      return true;
    default:
      return false;
  }
}

}  // namespace vma
