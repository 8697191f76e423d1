// A deposit made from the receipts not deposited yet: each day's cash and
// checks, and each card's batch, added up from the receivables journals, so
// that the amount taken to the bank is never added up by hand. What was
// deposited is kept in DEPOSITS.VMA, so that no receipt is deposited twice:
// the receipts waiting in a set are those of the days after the last day
// it was deposited to.
//
// Only whole days are deposited, up to yesterday: a day deposited while it
// still takes receipts would be split between two deposits.
//
// A receipt is what the export's books put in a clearing account (see
// man velmor, DEPOSITS): cash sales less cash refunds, and payments on
// account without a check number, are cash; check sales and payments with a
// check number are checks; each card's sales, and Other, are their own. The
// deposit's description begins with the method it takes ("Visa batch
// 03-02 to 03-09"), and a deposit is made only when the books' rule takes
// in exactly the receipts it was made of.
//
// DEPOSITS.VMA: no header, 32-byte records in the order made; the file is
// never shortened. Integers little-endian.
//   OFFSET SIZE DESCRIPTION
//        0    1 what it took (DepositSet): 1 cash and checks, 2 cash,
//               3 checks, 6 Visa, 7 MstrCard, 8 Am. Exp., 9 Discover,
//               10 Other (the cards' and Other's payment methods)
//        1    4 the first receipt day taken, YYYYMMDD, unsigned 32
//        5    4 the last receipt day taken, YYYYMMDD, unsigned 32
//        9    8 the amount in cents, signed 64
//       17    4 the deposit's record number in CHECKS.VMA, signed 32
//       21    4 the day it was made, YYYYMMDD, unsigned 32
//       25    7 zero
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bank/statement.h"

namespace vma::reconcile {

inline constexpr const char* kDepositLogName = "DEPOSITS.VMA";
inline constexpr int kDepositRecordBytes = 32;

enum class DepositSet : uint8_t {
  kCashAndChecks = 1,
  kCash = 2,
  kChecks = 3,
  kVisa = 6,
  kMasterCard = 7,
  kAmericanExpress = 8,
  kDiscover = 9,
  kOther = 10
};

struct DepositRecord {
  DepositSet set = DepositSet::kCashAndChecks;
  bank::BankDate first, last;
  int64_t cents = 0;
  int32_t entry = -1;
  bank::BankDate made;

  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

// The file's records; a message naming the record when one is not a
// deposit of a known set with its days in order.
std::string ReadDepositLog(const std::vector<uint8_t>& bytes, std::vector<DepositRecord>* records);

// The receipts of one clearing account (cash, checks, a card, other):
// each day's sum in cents.
using ReceiptDays = std::map<bank::BankDate, int64_t>;
// By the account's set: kCash, kChecks, kVisa ... kOther.
using Receipts = std::map<DepositSet, ReceiptDays>;

// The receipts of the receivables journals in the current directory; the
// message when a journal cannot be read.
std::string ReadReceipts(Receipts* receipts);
// What is left of them after the deposits made, up to and including `until`.
Receipts Waiting(const Receipts& receipts, const std::vector<DepositRecord>& made, const bank::BankDate& until);

// A deposit that can be made now: one set's waiting days, with the
// description that makes the books' rule take exactly them.
struct DepositOffer {
  DepositSet set = DepositSet::kCashAndChecks;
  bank::BankDate first, last;
  int64_t cents = 0;
  std::string description;  // empty: the rule would take other receipts
  bool operator==(const DepositOffer&) const = default;
};

// Cash and checks, cash, checks, then each card and Other, for every set
// with a positive sum waiting. `today` is the deposit's date.
std::vector<DepositOffer> DepositOffers(const Receipts& waiting, const bank::BankDate& today);

// The set's name in the window: "Cash and checks", "Visa batch".
std::string SetName(DepositSet set);

// The receipts that the books' rule takes in for a deposit of this amount,
// description and date: the set's days [first, last] of `taken`; false
// when it takes none.
struct RuleTake {
  std::vector<DepositSet> accounts;
  bank::BankDate first, last;
};
bool RuleTakes(const Receipts& waiting, const std::string& description, int64_t cents, const bank::BankDate& date,
               RuleTake* taken);

// The offers of the company's journals and DEPOSITS.VMA today; the
// message when a file cannot be read.
std::string CurrentOffers(std::vector<DepositOffer>* offers);

// The deposit entered in the register (today's date, not reconciled) with
// its record: one posting. True when it stands.
bool MakeDeposit(const DepositOffer& offer);

}  // namespace vma::reconcile
