// The receipts not deposited yet, the books' rule for what a deposit takes
// in, the deposit log and the deposit's posting.
#include "reconcile/receipts_deposit.h"

#include <algorithm>
#include <cstdio>

#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "reconcile/log_files.h"
#include "records/bytes.h"
#include "records/real48.h"
#include "storage/posting.h"
#include "tui/format.h"

namespace vma::reconcile {

namespace {

using Account = DepositSet;

// The clearing accounts in the journals' order of methods.
constexpr Account kAccounts[] = {Account::kCash,      Account::kChecks,          Account::kVisa,
                                 Account::kMasterCard, Account::kAmericanExpress, Account::kDiscover,
                                 Account::kOther};

// Tests the raw byte of a record against the values DepositSet defines. 4 and 5 lie in the gap
// between checks and Visa, so ReadDepositLog refuses them just as it refuses 0.
bool KnownSet(uint8_t value) {
  return (value >= 1 && value <= 3) || (value >= 6 && value <= 10);
}

// The accounts a set takes from.
std::vector<Account> AccountsOf(DepositSet set) {
  // Receipts are filed under single accounts, so a lookup of kCashAndChecks in a Receipts map
  // would find nothing. The combined set has to be split here first.
  if (set == DepositSet::kCashAndChecks) return {Account::kCash, Account::kChecks};
  return {set};
}

// The method name a description may begin with, as the reports name it.
std::string MethodWord(Account a) {
  // Each word must stay a lower-case beginning of what SetName returns: SetsToTry compares it with
  // the lowered description, so "MstrCard batch 03-02" finds its card through "mstrcard". Changing
  // one spelling alone would make the rule try other sets first.
  switch (a) {
    case Account::kCash: return "cash";
    case Account::kChecks: return "check";
    case Account::kVisa: return "visa";
    case Account::kMasterCard: return "mstrcard";
    case Account::kAmericanExpress: return "am. exp.";
    case Account::kDiscover: return "discover";
    default: return "other";
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(uint8_t(c)));
  return text;
}

// A sum of receipts, held at the money limit as each receipt's cents are
// (CentsOf): the amounts of a damaged journal never leave the integer's range.
int64_t Plus(int64_t sum, int64_t cents) {
  constexpr auto kLimit = int64_t(kMoneyLimit * 100);
  return std::clamp(sum + cents, -kLimit, kLimit);
}

// The account a receivables record pays into; false for one that brings
// no money (a charge, a credit memo, interest).
bool AccountOfRecord(const JournalRecord& r, Account* account, int64_t* cents) {
  *cents = CentsOf(r.amounts[kAmountTotal].ToDouble());
  switch (r.method) {
    case pay_method::kPayment: {
      // A number made up only of zeros and spaces counts as no check number: "0000" is cash,
      // "1042" is a check.
      const std::string number = r.CheckNumber();
      *account = number.find_first_not_of("0 ") != std::string::npos ? Account::kChecks : Account::kCash;
      return true;
    }
    case pay_method::kCash: *account = Account::kCash; return true;
    // A refund of 20.00 becomes -2000 cents and lowers the day's cash, so a day's sum can be zero
    // or negative. FindRun and DepositOffers both have to allow for that.
    case pay_method::kRefund:
      *account = Account::kCash;
      *cents = -*cents;
      return true;
    case pay_method::kCheck: *account = Account::kChecks; return true;
    case pay_method::kVisa:
    case pay_method::kMasterCard:
    case pay_method::kAmericanExpress:
    case pay_method::kDiscover:
    // The cast relies on DepositSet giving the cards and Other the same numbers as pay_method;
    // renumbering either one would file these receipts under the wrong account.
    case pay_method::kOther: *account = Account(r.method); return true;
    default: return false;
  }
}

// -1 stands for a pair that is cut short or not all digits. JournalDay's range checks turn it
// away, for the year through yy < 0.
int TwoDigits(const std::string& s, size_t at) {
  if (at + 2 > s.size() || !std::isdigit(uint8_t(s[at])) || !std::isdigit(uint8_t(s[at + 1]))) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "RCmmddyy.VMA": the day it is named for (a day the month lacks is its
// last day, as the reports read it); false for any other name.
bool JournalDay(const std::string& name, bank::BankDate* day) {
  if (name.size() != 12 || name.compare(0, 2, "RC") != 0 || name.compare(8, 4, ".VMA") != 0) return false;
  const int month = TwoDigits(name, 2), d = TwoDigits(name, 4), yy = TwoDigits(name, 6);
  if (month < 1 || month > 12 || d < 1 || d > 31 || yy < 0) return false;
  // Years 00 to 69 become 2000 to 2069, and 70 to 99 become 1970 to 1999.
  const int year = yy + (yy < 70 ? 2000 : 1900);
  // RC022926.VMA steps back from 29 to 28, because February 2026 has 28 days, and so shares its
  // day with RC022826.VMA. The checks above keep the month and day in range, so the search soon
  // reaches a valid day.
  int last = d;
  while (!bank::IsValidDate(year, month, last)) --last;
  *day = {year, month, last};
  return true;
}

std::string Range(const bank::BankDate& first, const bank::BankDate& last) {
  char text[24];
  if (first == last) {
    std::snprintf(text, sizeof text, "%02d-%02d", last.month, last.day);
  } else {
    std::snprintf(text, sizeof text, "%02d-%02d to %02d-%02d", first.month, first.day, last.month, last.day);
  }
  return text;
}

// --- the books' rule (man velmor, DEPOSITS) ---

std::vector<std::vector<Account>> SetsToTry(const Receipts& waiting, const std::string& description) {
  std::vector<Account> all;
  for (Account a : kAccounts) {
    if (waiting.count(a) != 0 && !waiting.at(a).empty()) all.push_back(a);
  }
  // The order decides the result, since RuleTakes stops at the first set with a matching run.
  // "Cash and checks 03-02" tries the two together, then cash alone, whose word it also begins
  // with, and then the general sets. "Deposit 03-02" names no method, so it starts with all
  // waiting accounts. Repeated sets do no harm, as a second try gives the same answer.
  std::vector<std::vector<Account>> sets;
  const std::string text = Lower(description);
  // "Cash and checks", "Cash & checks": the two together before cash alone.
  for (const std::string both : {"cash and check", "cash & check"}) {
    if (text.compare(0, both.size(), both) == 0) sets.push_back({Account::kCash, Account::kChecks});
  }
  for (Account a : kAccounts) {
    if (text.compare(0, MethodWord(a).size(), MethodWord(a)) == 0) sets.push_back({a});
  }
  sets.push_back(all);
  sets.push_back({Account::kCash, Account::kChecks});
  for (Account a : all) sets.push_back({a});
  return sets;
}

std::vector<std::pair<bank::BankDate, int64_t>> SetDays(const Receipts& waiting, const std::vector<Account>& set,
                                                        const bank::BankDate& until) {
  // Accounts are added together by day, and the map hands the days back oldest first, which
  // FindRun depends on. A day whose sum is zero keeps its place and can become part of a run.
  ReceiptDays merged;
  for (Account a : set) {
    const auto it = waiting.find(a);
    if (it == waiting.end()) continue;
    for (const auto& [day, cents] : it->second) {
      if (day <= until) merged[day] = Plus(merged[day], cents);
    }
  }
  return {merged.begin(), merged.end()};
}

// The first run of days adding up to the amount: of those that begin at
// the oldest day, the longest; then those a day later.
bool FindRun(const std::vector<std::pair<bank::BankDate, int64_t>>& days, int64_t cents, size_t* first,
             size_t* last) {
  for (size_t s = 0; s < days.size(); ++s) {
    int64_t sum = 0;
    bool found = false;
    // The scan goes on after a match because later days may cancel out. With days of 500, 300 and
    // -300 and an amount of 500, the first day matches, but the third brings the sum back to 500,
    // so the run covers all three.
    for (size_t e = s; e < days.size(); ++e) {
      sum = Plus(sum, days[e].second);
      if (sum == cents) {
        *last = e;
        found = true;
      }
    }
    if (found) {
      *first = s;
      return true;
    }
  }
  return false;
}

// The receipts of the accounts within the days, each day's sum.
std::map<std::pair<Account, bank::BankDate>, int64_t> Taken(const Receipts& waiting, const std::vector<Account>& set,
                                                             const bank::BankDate& first, const bank::BankDate& last) {
  // Keyed by account and day, so two selections compare equal only when they hold the same
  // receipts, even if their account lists or date limits differ.
  std::map<std::pair<Account, bank::BankDate>, int64_t> taken;
  for (Account a : set) {
    const auto it = waiting.find(a);
    if (it == waiting.end()) continue;
    for (const auto& [day, cents] : it->second) {
      if (day >= first && day <= last) taken[{a, day}] = cents;
    }
  }
  return taken;
}

// True when the books' rule takes exactly the offer's receipts.
bool RuleTakesOffer(const Receipts& waiting, const DepositOffer& offer, const std::string& description,
                    const bank::BankDate& today) {
  RuleTake take;
  // The rule is asked with today's receipts still in the waiting set. If they add up to zero, the
  // run stretches over today, the comparison below fails and the description is turned down.
  if (!RuleTakes(waiting, description, offer.cents, today, &take)) return false;
  return Taken(waiting, take.accounts, take.first, take.last) ==
         Taken(waiting, AccountsOf(offer.set), offer.first, offer.last);
}

std::vector<std::string> Descriptions(const DepositOffer& offer) {
  const std::string range = Range(offer.first, offer.last);
  // The longest form, "Cash and checks 03-02 to 03-09", is exactly 30 characters, the width
  // MakeDeposit cuts to. A longer wording would lose the end of its range. The second wording is
  // tried only when the first fails.
  if (offer.set == DepositSet::kCashAndChecks) return {"Cash and checks " + range, "Deposit " + range};
  return {SetName(offer.set) + " " + range};
}

std::string ReadDeposits(std::vector<DepositRecord>* records) {
  std::vector<uint8_t> bytes;
  if (std::string why = ReadCompanyFile(kDepositLogName, &bytes); !why.empty()) return why;
  const std::string why = ReadDepositLog(bytes, records);
  // ReadCompanyFile's message already names the file, while ReadDepositLog's does not, so the name
  // is added only here.
  return why.empty() ? why : std::string(kDepositLogName) + ": " + why;
}

}  // namespace

void DepositRecord::Pack(uint8_t* bytes) const {
  ByteWriter w(bytes);
  // Clearing the whole record first leaves bytes 25 to 31 zero, as the file layout requires.
  for (int i = 0; i < kDepositRecordBytes; ++i) w.U8(i, 0);
  w.U8(0, uint8_t(set));
  w.U32(1, first.Number());
  w.U32(5, last.Number());
  // The amount goes out as two 32-bit halves, low half first, which together form one
  // little-endian 64-bit value. Unpack joins them the same way, so both must change together.
  w.U32(9, uint32_t(uint64_t(cents)));
  w.U32(13, uint32_t(uint64_t(cents) >> 32));
  w.I32(17, entry);
  w.U32(21, made.Number());
}

void DepositRecord::Unpack(const uint8_t* bytes) {
  ByteReader r(bytes);
  set = DepositSet(r.U8(0));
  first = bank::BankDate::FromNumber(r.U32(1));
  last = bank::BankDate::FromNumber(r.U32(5));
  cents = int64_t(uint64_t(r.U32(9)) | (uint64_t(r.U32(13)) << 32));
  entry = r.I32(17);
  made = bank::BankDate::FromNumber(r.U32(21));
}

std::string ReadDepositLog(const std::vector<uint8_t>& bytes, std::vector<DepositRecord>* records) {
  records->clear();
  if (bytes.size() % kDepositRecordBytes != 0) {
    return "its size is no whole number of records (" + std::to_string(bytes.size()) + " bytes)";
  }
  for (size_t at = 0; at < bytes.size(); at += kDepositRecordBytes) {
    DepositRecord r;
    r.Unpack(bytes.data() + at);
    const bool datesValid = bank::IsValidDate(r.first.year, r.first.month, r.first.day) &&
                            bank::IsValidDate(r.last.year, r.last.month, r.last.day) && r.first <= r.last;
    // One bad record rejects the whole log, since skipping it could offer receipts that were
    // already deposited. The message counts records from 1, and an empty log passes.
    if (!KnownSet(bytes[at]) || !datesValid || r.entry < 0) {
      return "record " + std::to_string(at / kDepositRecordBytes + 1) + " is no deposit";
    }
    records->push_back(r);
  }
  return std::string();
}

// Adds up every journal whose name gives a day, filing each record by account and day. The first
// unreadable journal ends the reading with a message, and what was gathered by then is incomplete
// and must not be used.
std::string ReadReceipts(Receipts* receipts) {
  receipts->clear();
  for (const std::string& name : platform::P().disk().Search("RC*.VMA")) {
    bank::BankDate day;
    // The search pattern also matches names that hold no date, and those are passed over.
    if (!JournalDay(name, &day)) continue;
    std::vector<JournalRecord> records;
    const int io = ReadJournal(name.substr(0, 8), &records);
    if (io != platform::kIoOk) return name + " cannot be read (disk error " + std::to_string(io) + ")";
    for (const JournalRecord& r : records) {
      Account account;
      int64_t cents = 0;
      if (AccountOfRecord(r, &account, &cents)) {
        // A new day starts at zero here. Adding to the sum rather than setting it matters when two
        // journals fall on the same day.
        int64_t& sum = (*receipts)[account][day];
        sum = Plus(sum, cents);
      }
    }
  }
  return std::string();
}

Receipts Waiting(const Receipts& receipts, const std::vector<DepositRecord>& made, const bank::BankDate& until) {
  std::map<Account, bank::BankDate> deposited;
  for (const DepositRecord& d : made) {
    // A combined deposit moves the last day of both accounts. After cash and checks to 03-04 and
    // cash alone to 03-06, cash waits from 03-07 and checks from 03-05.
    for (Account a : AccountsOf(d.set)) deposited[a] = std::max(deposited[a], d.last);
  }
  Receipts waiting;
  for (const auto& [account, days] : receipts) {
    const bank::BankDate after = deposited.count(account) != 0 ? deposited[account] : bank::BankDate{};
    for (const auto& [day, cents] : days) {
      if (day > after && day <= until) waiting[account][day] = cents;
    }
  }
  return waiting;
}

std::string SetName(DepositSet set) {
  switch (set) {
    case DepositSet::kCashAndChecks: return "Cash and checks";
    case DepositSet::kCash: return "Cash";
    case DepositSet::kChecks: return "Checks";
    case DepositSet::kVisa: return "Visa batch";
    case DepositSet::kMasterCard: return "MstrCard batch";
    case DepositSet::kAmericanExpress: return "Am. Exp. batch";
    case DepositSet::kDiscover: return "Discover batch";
    case DepositSet::kOther: return "Other";
  }
  return "";
}

bool RuleTakes(const Receipts& waiting, const std::string& description, int64_t cents, const bank::BankDate& date,
               RuleTake* taken) {
  // Sets are tried in order, and the first with a run of days adding up to the amount wins; later
  // sets are not compared. `taken` is written only on success.
  for (const std::vector<Account>& set : SetsToTry(waiting, description)) {
    const auto days = SetDays(waiting, set, date);
    size_t first = 0, last = 0;
    if (!FindRun(days, cents, &first, &last)) continue;
    *taken = RuleTake{set, days[first].first, days[last].first};
    return true;
  }
  return false;
}

std::vector<DepositOffer> DepositOffers(const Receipts& waiting, const bank::BankDate& today) {
  std::vector<DepositOffer> offers;
  const DepositSet sets[] = {DepositSet::kCashAndChecks, DepositSet::kCash,     DepositSet::kChecks,
                             DepositSet::kVisa,          DepositSet::kMasterCard, DepositSet::kAmericanExpress,
                             DepositSet::kDiscover,      DepositSet::kOther};
  for (DepositSet set : sets) {
    DepositOffer offer{set, {}, {}, 0, {}};
    bool any = false;
    for (Account a : AccountsOf(set)) {
      const auto it = waiting.find(a);
      if (it == waiting.end()) continue;
      for (const auto& [day, cents] : it->second) {
        // Whole days only: today's receipts wait for tomorrow.
        if (!(day < today)) continue;
        // The combined set walks cash first and then checks, so days do not arrive in overall
        // order. With cash from 03-03 and checks from 03-02, the minimum moves the first day back
        // to 03-02.
        offer.first = any ? std::min(offer.first, day) : day;
        offer.last = any ? std::max(offer.last, day) : day;
        offer.cents = Plus(offer.cents, cents);
        any = true;
      }
    }
    // Refunds can bring a set to zero or below, and then there is nothing to take to the bank.
    if (!any || offer.cents <= 0) continue;
    // The first wording the rule accepts is kept. If none passes, the offer is still listed with
    // an empty description, which MakeDeposit refuses.
    for (const std::string& d : Descriptions(offer)) {
      if (RuleTakesOffer(waiting, offer, d, today)) {
        offer.description = d;
        break;
      }
    }
    offers.push_back(offer);
  }
  return offers;
}

std::string CurrentOffers(std::vector<DepositOffer>* offers) {
  Receipts receipts;
  std::vector<DepositRecord> made;
  std::string why = ReadReceipts(&receipts);
  if (why.empty()) why = ReadDeposits(&made);
  if (!why.empty()) return why;
  // One date serves both calls: Waiting keeps today's receipts so that the rule can be tested
  // against them, while DepositOffers leaves them out of the amounts.
  const bank::BankDate today = Today();
  *offers = DepositOffers(Waiting(receipts, made, today), today);
  return std::string();
}

bool MakeDeposit(const DepositOffer& offer) {
  // Only what is waiting now, as it was offered.
  std::vector<DepositOffer> now;
  // The offers are worked out again from the files, and the given one must match in set, days,
  // cents and description. An offer that has gone stale, or whose receipts were deposited
  // meanwhile, is refused before any posting begins.
  if (offer.description.empty() || !CurrentOffers(&now).empty() ||
      std::find(now.begin(), now.end(), offer) == now.end()) {
    return false;
  }
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_checks);
  CheckEntry entry = CheckEntry::Blank();
  std::string description = offer.description.substr(0, 30);
  // The text is built from fixed columns, so a short description is padded to the full 30.
  description.resize(30, ' ');
  const bank::BankDate today = Today();
  char date[8];
  std::snprintf(date, sizeof date, "%02d-%02d", today.month, today.day);
  entry.SetText("     " + std::string(date) + " " + AccountNumberText(0) + " " + description + " ");
  entry.sign = 1;
  entry.amount = CheckCents(double(offer.cents) / 100);
  int64_t record = 0;
  // The register entry goes first because the log record stores the record number it returns.
  if (!AppendEntry(entry, &record)) return false;
  DepositRecord r{offer.set, offer.first, offer.last, offer.cents, int32_t(record), today};
  std::vector<uint8_t> bytes(kDepositRecordBytes);
  r.Pack(bytes.data());
  // Commit is reached only when the log record was appended too, so the entry and its record are
  // committed together or not at all.
  return AppendLogRecords(kDepositLogName, bytes, kDepositRecordBytes) && posting.Commit();
}

}  // namespace vma::reconcile
