// The page tables of the account and inventory lists, GrowList and the
// memory checks. Every memory request goes through one function so that a
// test can make it fail.
#include "state/list_pages.h"

#include <new>
#include <stdexcept>
#include <string>

#include "state/main_view.h"
#include "state/print_state.h"
#include "state/program_end.h"
#include "state/state_record.h"
#include "tui/messages.h"
#include "tui/toolkit_state.h"

namespace vma {

ListPageTables g_listPages;

namespace {

// Asks for a block of memory; nothing when none is free (or the test hook
// says so).
std::unique_ptr<uint8_t[]> RequestMemory(size_t bytes) {
  int& left = g_listPages.requestsBeforeFailure;
  if (left == 0) return nullptr;
  if (left > 0) --left;
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes]());
}

// Where entry k lives: page and byte offset in it.
struct Place {
  int page, offset;
};

Place PlaceOf(int k) {
  if (k < 0) return {0, 0};  // entry -1: slot 0 of page 0
  return {k / kListEntriesPerPage, (k % kListEntriesPerPage + 1) * kListSlotBytes};
}

}  // namespace

bool ListPages::Holds(int k) const {
  if (k < -1) return false;
  Place place = PlaceOf(k);
  return place.page <= lastPage_;
}

uint8_t* ListPages::Entry(int k) {
  if (!Holds(k)) throw std::out_of_range("list entry " + std::to_string(k) + " beyond the list pages");
  Place place = PlaceOf(k);
  return pages_[size_t(place.page)].get() + place.offset;
}

const uint8_t* ListPages::Entry(int k) const { return const_cast<ListPages*>(this)->Entry(k); }

void ListPages::AddPage(std::unique_ptr<uint8_t[]> page) {
  if (full() || !page) throw std::logic_error("no room for another list page");
  pages_[size_t(++lastPage_)] = std::move(page);
}

bool ListPages::ReleaseLastPage() {
  if (lastPage_ <= 0) return false;
  pages_[size_t(lastPage_--)].reset();
  return true;
}

void ListPages::ReleaseAll() {
  for (auto& page : pages_) page.reset();
  lastPage_ = -1;
}

ListPages& AccountPages(int side) { return g_listPages.accounts[side == 1 ? 1 : 0]; }
ListPages& InventoryPages() { return g_listPages.inventory; }

bool GrowList() {
  return GrowList(g_main.currentPanel == kAccountPanel ? AccountPages(g_state.side) : InventoryPages());
}

bool GrowList(ListPages& pages) {
  g_tk.errorFlag = 0;
  if (pages.full()) {
    ShowMessage(msg::kNoFileRoom);
  } else if (auto page = RequestMemory(kListPageBytes)) {
    pages.AddPage(std::move(page));
    return true;
  } else {
    ShowMessage(msg::kNoMemory);
  }
  // Without its lists the program cannot start.
  if (g_print.lineWidth == 0) EndProgram();
  g_tk.errorFlag = 1;
  return false;
}

void EnsureFreeMemory() {
  if (RequestMemory(sizeof(KeyIndex))) return;
  ShowMessage(msg::kNoMemory);
  EndProgram();
}

std::unique_ptr<KeyIndex> AllocateKeyIndex() {
  EnsureFreeMemory();
  std::unique_ptr<KeyIndex> index(new (std::nothrow) KeyIndex);
  if (!index) {
    ShowMessage(msg::kNoMemory);
    EndProgram();
  }
  index->fill(-1);
  return index;
}

void FailMemoryRequestsAfter(int successes) { g_listPages.requestsBeforeFailure = successes; }

void ResetListPages() {
  for (auto& side : g_listPages.accounts) side.ReleaseAll();
  g_listPages.inventory.ReleaseAll();
  g_listPages.requestsBeforeFailure = -1;
}

}  // namespace vma
