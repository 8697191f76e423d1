// List pages: the memory in which the account lists of both sides and the
// inventory list keep their 42-byte entries, grown one 504-byte page at a
// time (GrowList), and the memory check before a key index is allocated
// (EnsureFreeMemory).
//
// A page holds twelve 42-byte slots. Entry k (from -1 on) lives in page
// k div 11, slot k mod 11 + 1; slot 0 of page 0 holds entry -1 and slot 0 of
// the other pages is unused. Capacity is counted as 10 entries per page, so
// a table of 26 pages takes at most 260 entries.
//   account name list entry: ShortString[38] name, group (u8), number (u16)
//   inventory list entry:    supplier number (i16), ShortString[39] text
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace vma {

inline constexpr int kListPageBytes = 504;
inline constexpr int kListSlotBytes = 42;
inline constexpr int kListEntriesPerPage = 11;
inline constexpr int kListCountedPerPage = 10;
inline constexpr int kListMaxPages = 26;
// Key index: position 0, one per entry of a full list, and a closing -1.
inline constexpr int kKeyIndexSize = 262;

using KeyIndex = std::array<int16_t, kKeyIndexSize>;

// One list's page table.
class ListPages {
 public:
  // -1 while the list has no page.
  int lastPage() const { return lastPage_; }
  int pageCount() const { return lastPage_ + 1; }
  // Entries the list accepts: 10 per page.
  int capacity() const { return (lastPage_ + 1) * kListCountedPerPage; }
  bool full() const { return pageCount() >= kListMaxPages; }

  // True when entry k (-1 on) lies in an allocated page.
  bool Holds(int k) const;
  // The 42 bytes of entry k; throws std::out_of_range outside the pages.
  uint8_t* Entry(int k);
  const uint8_t* Entry(int k) const;

  // Records a new zero-filled page under the next number.
  void AddPage(std::unique_ptr<uint8_t[]> page);
  // Gives the last page back unless it is the first; true when it did.
  bool ReleaseLastPage();
  void ReleaseAll();

 private:
  std::array<std::unique_ptr<uint8_t[]>, kListMaxPages> pages_;
  int lastPage_ = -1;
};

struct ListPageTables {
  ListPages accounts[2];  // per side
  ListPages inventory;
  // Test hook: memory requests that still succeed before every further one
  // fails; -1 never fails.
  int requestsBeforeFailure = -1;
};

extern ListPageTables g_listPages;

ListPages& AccountPages(int side);
ListPages& InventoryPages();

// Adds one page to the account list of the current side when the current
// panel is the account panel, otherwise to the inventory list. On failure
// (26 pages: message 12; no memory: message 24) the error flag is set and
// false returned; before the main screen has been shown the program ends
// instead.
bool GrowList();
// The same for a given list.
bool GrowList(ListPages& pages);

// Before a loader allocates a key index: with too little memory message 24
// and the end of the program.
void EnsureFreeMemory();
// EnsureFreeMemory, then a key index with every position -1; a failed
// allocation also ends the program after message 24.
std::unique_ptr<KeyIndex> AllocateKeyIndex();

// Test hook: the next `successes` memory requests succeed, the ones after
// fail (-1: none fails).
void FailMemoryRequestsAfter(int successes);

// Releases every page and lifts the test hook.
void ResetListPages();

}  // namespace vma
