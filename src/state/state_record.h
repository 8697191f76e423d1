// The saved work state: the state record of VMA.ENV and the program's
// persistent globals that it holds.
//
// VMA.ENV: no header, 15000 bytes
//   OFFSET  SIZE DESCRIPTION
//        0  7272 line buffer of side 0 (101 invoice lines)
//     7272  7272 line buffer of side 1
//    14544   456 state record:
//        +0  240 last search texts, ShortString[39] x 6 (side*3 + panel-1)
//      +240   12 [2] last account number searched, ShortString[5]
//      +252   22 [2] last looked-up inventory ID-code, ShortString[10]
//      +274   22 [2] last searched line ID-code, ShortString[10]
//      +296    2 link mode
//      +298    2 print destination (0-3 LPT1-LPT4, 4 Disk)
//      +300    2 start panel
//      +302    2 side
//      +304    4 [2] account list top
//      +308    4 [2] invoice lines top
//      +312    4 [2] inventory list top
//      +316    4 [2] inventory list cursor row
//      +320    4 [2] account list cursor row
//      +324    4 [2] groups list top
//      +328    4 [2] invoice lines cursor row
//      +332    4 [2] groups list cursor row
//      +336    4 [2] invoice line count
//      +340    6 check register carry-over balance, Real48
//      +346    6 reserved
//      +352    2 next check number
//      +354   10 letter template name, ShortString of at most 8 in 10 bytes
//      +364   40 [2] inventory bookmarks, 10 per side
//      +404   40 [2] account bookmarks, 10 per side
//      +444   12 document counters, uint32: invoice, payable, purchase order
// Integers are 16-bit little-endian signed unless said otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr int kStateRecordBytes = 456;
inline constexpr int kStateFileBytes = 15000;

struct StateRecord {
  std::array<ShortString<39>, 6> lastSearch;
  std::array<ShortString<5>, 2> lastAccountNumber;
  std::array<ShortString<10>, 2> lastLookupId;
  std::array<ShortString<10>, 2> lastLineId;
  int16_t linkMode = 1;
  int16_t printDestination = 0;
  int16_t startPanel = 3;
  int16_t side = 0;
  std::array<int16_t, 2> accountTop{}, invoiceTop{}, inventoryTop{}, inventoryCursor{},
      accountCursor{}, groupTop{}, invoiceCursor{}, groupCursor{}, lineCount{};
  Real48 checkCarryOver;
  std::array<uint8_t, 6> reserved{};
  int16_t nextCheck = 1;
  std::array<uint8_t, 10> letterTemplate{};  // length byte then up to 9 characters
  std::array<std::array<int16_t, 10>, 2> inventoryBookmarks{}, accountBookmarks{};
  std::array<uint32_t, 3> documentCounters{};

  StateRecord();
  // Fields the bytes do not reach keep their values.
  void Unpack(const uint8_t* bytes, int available);
  void Pack(uint8_t* bytes) const;
};

extern StateRecord g_state;

}  // namespace vma
