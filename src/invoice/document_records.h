// The record of documents logged: every invoice, payable and purchase order
// with its lines and what it did to its account and items, so that it can
// be reversed exactly (document_reversal.h).
//
// LINESyy.VMA (yy the year it was logged in, as the journals have it): one
// document after another, in the order logged, each a head record and its
// line records; appended in the same change of the disk as the document's
// posting and never rewritten. A document cut short at the end (a damaged
// file) is not read, and the next one is written over it. Integers
// little-endian; days are YYYYMMDD, unsigned 32.
//   Head, 256 bytes:
//   OFFSET SIZE DESCRIPTION
//        0    1 'D'
//        1    1 kind: 0 invoice, 1 payable, 2 purchase order
//        2    2 line records that follow, 1-101 (a reversing document
//               has a line of its own before the lines it reverses)
//        4    4 the document's number
//        8    4 the day it was logged
//       12    4 the number of the document of its kind it reverses; 0 none
//       16    2 method of payment, the journal's code 1-10
//       18    2 account number (0: no account, a sale over the counter)
//       20   39 the account's name, first line, ShortString[38]
//       59    5 sales code, ShortString[4]
//       64   42 totals, 7 x Real48: Retail, Wholesale, Cost, Labor, Deposit,
//               Tax, Grand total
//      106    6 the amount posted to the account (the grand total, negated
//               for a refund or a credit), Real48
//      112    6 the amount received, Real48
//      118   66 the account as the document found it (account_image.h)
//      184   66 the account as the document left it
//      250    6 zero
//   Line, 128 bytes, one for each line of the document, in order:
//        0    1 'L'
//        1    1 1 when the line carries its item's change below: the first
//               line of each item the document changed; 0 otherwise
//        2   72 the invoice line (state/line_buffer.h)
//       74    1 month of the sales counters below, 1-12
//       75    2 stock level before, unsigned
//       77    2 stock level after
//       79    2 sold that month before, signed
//       81    2 sold that month after
//       83    2 sold that year before
//       85    2 sold that year after
//       87    6 wholesale price before, Real48
//       93    6 wholesale price after
//       99   29 zero
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "accounts/account_image.h"
#include "ledger/journal.h"
#include "records/real48.h"
#include "records/shortstring.h"
#include "state/line_buffer.h"

namespace vma {

inline constexpr int kDocumentHeadBytes = 256;
inline constexpr int kDocumentLineBytes = 128;

struct DocumentLine {
  InvoiceLine line;
  bool holdsItem = false;
  uint8_t month = 0;
  uint16_t stockBefore = 0, stockAfter = 0;
  int16_t soldBefore = 0, soldAfter = 0, yearBefore = 0, yearAfter = 0;
  Real48 wholesaleBefore, wholesaleAfter;
};

struct DocumentRecord {
  int kind = 0;
  uint32_t number = 0;
  uint32_t day = 0;
  uint32_t reverses = 0;
  int method = 0;
  uint16_t account = 0;
  ShortString<38> accountName;
  ShortString<4> salesCode;
  JournalAmounts totals{};
  Real48 amountToPost, amountReceived;
  AccountImage before, after;
  std::vector<DocumentLine> lines;

  // Head and lines, packed as they are filed.
  std::vector<uint8_t> Pack() const;
  // The document at `at`; false when the bytes there hold no whole one.
  // *next is where the next one starts.
  bool Unpack(const std::vector<uint8_t>& bytes, size_t at, size_t* next);
};

std::string DocumentRecordFileName(int year);  // "LINES26.VMA"
// The whole documents of a year's file (none when it is missing); *end is
// where the next one goes. The I/O result.
int ReadDocumentRecords(int year, std::vector<DocumentRecord>* records, int64_t* end = nullptr);
// Appends the document to the file of its day's year, within the posting
// under way; false when it could not be written.
bool AppendDocumentRecord(const DocumentRecord& record);

// What the files say of a document of a kind and number: its latest record
// (a number may be used again), and whether a document logged after it
// reverses it.
struct DocumentOnFile {
  bool recorded = false;
  DocumentRecord record;
  bool reversed = false;
  uint32_t reversedBy = 0;
};
DocumentOnFile FindDocumentRecord(int kind, uint32_t number);

}  // namespace vma
