// The consistency check of the crash campaign (bench/crash_campaign.sh),
// built from the program's own readers. It starts as VMA starts (the company
// lock, then the intent log finished or dropped, the leftover temporaries
// removed), then, before anything is loaded that could mend a file, checks
// that the company's files agree with each other and with the company as
// it was before the run that was killed:
//   - no leftover temporary file and no intent log;
//   - every journal a whole number of records; each year's totals equal to
//     the sums of that year's journals, cell by cell;
//   - the document counters of VMA.ENV at or above every number in the
//     journals and the archive copies; no number posted twice; a document
//     posted since the baseline has its archive copy, and a copy its record;
//   - the check register's balances chained entry to entry, and VMA.ENV's
//     next check number after the last check a payment or a check to
//     anyone added;
//   - each check to anyone added with its payee record (PAYEES.VMA) and,
//     with a category, its charge and payment in the payables journal; a
//     check to anyone's spending taken back with the reversals of both,
//     beside the void of the check;
//   - the bank's logs and the register in step: each entry the import log
//     (BANKSTMT.VMA) marked or entered is reconciled, an entered one of the
//     bank's amount, and each deposit of DEPOSITS.VMA is its entry's
//     amount; an entry marked or added since the baseline, with a log
//     there, is known to one of the logs;
//   - every account's balance moved by exactly the postings for it (and,
//     for an account billed, the interest its bill charged), the aging
//     buckets as the postings leave them (a payment taken back as the
//     program takes it back, by its split), and the interest charged by
//     the bills equal to the interest the journal holds;
//   - this year's records of payments and of documents whole, with a record
//     for every payment, reversal and document the journals gained, and no
//     more;
//   - the year-end reset of the aging report done for every account that
//     had a year to reset, or for none;
//   - the key files trusted by the program's loaders (every record once, in
//     order), which then load the company.
//
//   crash_check [--started] BASELINE DIR
//
// --started: DIR has been through a start and a normal end of VMA since the
// kill, so an intent log or a temporary file found there before this
// check's own start is a disagreement too.
//
// Prints "consistent" and what the start found (changes applied from the
// log, a torn record dropped), or "INCONSISTENT" and each disagreement;
// exits 0 or 1.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/account_record.h"
#include "accounts/payment_records.h"
#include "accounts/payment_reversal.h"
#include "accounts/payments.h"
#include "app/program.h"
#include "bank/import_log.h"
#include "inventory/inventory_file.h"
#include "invoice/check_writer.h"
#include "invoice/complete.h"
#include "invoice/document_records.h"
#include "ledger/check_payees.h"
#include "ledger/check_register.h"
#include "ledger/journal.h"
#include "platform/scripted_backend.h"
#include "reconcile/receipts_deposit.h"
#include "reports/bills.h"
#include "settings/config_block.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "storage/company_lock.h"
#include "storage/disk_change.h"
#include "tui/screen.h"

namespace {

namespace fs = std::filesystem;
using vma::Real48;

std::vector<std::string> g_problems;

void Problem(const std::string& what) { g_problems.push_back(what); }

bool Near(double a, double b) { return std::fabs(a - b) < 0.005; }

std::string Money(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The company's files by upper-case name.
std::map<std::string, fs::path> Listing(const fs::path& dir) {
  std::map<std::string, fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[Upper(entry.path().filename().string())] = entry.path();
  }
  return files;
}

bool IsDailyJournal(const std::string& name, int* side, int* month, int* year) {
  if (name.size() != 12 || name.substr(8) != ".VMA") return false;
  const std::string prefix = name.substr(0, 2);
  if (prefix != "RC" && prefix != "PY") return false;
  for (int i = 2; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[size_t(i)]))) return false;
  }
  *side = prefix == "PY" ? 1 : 0;
  *month = std::stoi(name.substr(2, 2));
  *year = std::stoi(name.substr(6, 2));
  return *month >= 1 && *month <= 12;
}

bool IsOrderJournal(const std::string& name) {
  return name.size() == 8 && name.substr(0, 2) == "PO" && std::isdigit(static_cast<unsigned char>(name[2])) &&
         std::isdigit(static_cast<unsigned char>(name[3])) && name.substr(4) == ".VMA";
}

std::vector<vma::JournalRecord> Records(const std::vector<uint8_t>& bytes) {
  std::vector<vma::JournalRecord> out;
  for (size_t at = 0; at + vma::kJournalRecordBytes <= bytes.size(); at += vma::kJournalRecordBytes) {
    vma::JournalRecord r;
    r.Unpack(bytes.data() + at);
    out.push_back(r);
  }
  return out;
}

bool DocumentNumber(const std::string& text, uint32_t* number) {
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  *number = uint32_t(std::stoul(text));
  return true;
}

// A journal record added since the baseline, with the day of its file and
// its place in it.
struct Added {
  vma::JournalRecord record;
  uint32_t day = 0;
  uint32_t index = 0;
};

// The journal records added since the baseline: beyond the baseline's
// records of each file, all of a new file.
struct Journals {
  // [side] records in file order; orders (kind 2) apart.
  std::vector<Added> added[2];
  std::vector<Added> addedOrders;  // dated by the year of their file
};

void CheckJournalsAndTotals(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base,
                            Journals* journals) {
  // (side, year) -> sums by month, type, class.
  std::map<std::pair<int, int>, vma::TotalsCells> sums;
  std::set<std::pair<int, int>> years;
  for (const auto& [name, path] : now) {
    int side = 0, month = 0, year = 0;
    const bool daily = IsDailyJournal(name, &side, &month, &year);
    if (!daily && !IsOrderJournal(name)) continue;
    const auto bytes = ReadFile(path);
    if (bytes.size() % vma::kJournalRecordBytes != 0) Problem(name + ": a torn record at its end");
    const auto records = Records(bytes);
    size_t before = 0;
    if (const auto it = base.find(name); it != base.end()) before = ReadFile(it->second).size() / vma::kJournalRecordBytes;
    if (before > records.size()) Problem(name + ": shorter than before the run");
    for (size_t i = before; i < records.size(); ++i) {
      if (daily) {
        uint32_t day = 0;
        vma::JournalFileDay(name, side, &day);
        journals->added[side].push_back({records[i], day, uint32_t(i)});
      } else {
        const int yy = std::stoi(name.substr(2, 2));
        journals->addedOrders.push_back({records[i], vma::DayNumber(yy + (yy < 70 ? 2000 : 1900), 0, 0), uint32_t(i)});
      }
    }
    if (!daily) continue;
    years.insert({side, year});
    auto& cells = sums[{side, year}];
    for (const auto& r : records) {
      const int c = vma::PaymentClassOf(r.method);
      for (int t = 1; t <= vma::kPriceTypeCount; ++t) {
        Real48& cell = cells[size_t(month)][size_t(t)][size_t(c)];
        cell = Real48::Of(cell.ToDouble() + r.amounts[size_t(t)].ToDouble());
      }
    }
  }
  for (const auto& [sideYear, cells] : sums) {
    const auto [side, year] = sideYear;
    const std::string base = vma::TotalsBaseName(side, year);
    const int rc = vma::LoadTotals(base);
    if (rc != vma::platform::kIoOk) {
      Problem(base + ".VMA: cannot be read (" + std::to_string(rc) + ") though its journals exist");
      continue;
    }
    int wrong = 0;
    for (int m = 1; m <= vma::kTotalsMonths; ++m) {
      for (int t = 1; t <= vma::kPriceTypeCount; ++t) {
        for (int c = 0; c < vma::kPaymentClassCount; ++c) {
          const double journal = cells[size_t(m)][size_t(t)][size_t(c)].ToDouble();
          const double total = vma::TotalsCell(m, t, c).ToDouble();
          if (!Near(journal, total) && wrong++ < 3) {
            Problem(base + ".VMA month " + std::to_string(m) + " type " + std::to_string(t) + " class " +
                    std::to_string(c) + ": " + Money(total) + ", the journals " + Money(journal));
          }
        }
      }
    }
  }
}

void CheckDocuments(const std::map<std::string, fs::path>& now, const std::array<uint32_t, 3>& baseCounters) {
  const char* const prefixes[3] = {"RC", "PY", "PO"};
  const char* const extensions[3] = {".INV", ".PAY", ".PO"};
  for (int kind = 0; kind < 3; ++kind) {
    std::map<uint32_t, int> posted;
    std::set<uint32_t> copies;
    for (const auto& [name, path] : now) {
      int side = 0, month = 0, year = 0;
      const bool journal = kind == 2 ? IsOrderJournal(name) : IsDailyJournal(name, &side, &month, &year) && side == kind;
      if (journal && name.substr(0, 2) == prefixes[kind]) {
        for (const auto& r : Records(ReadFile(path))) {
          uint32_t number = 0;
          if (DocumentNumber(r.transaction.Str(), &number)) ++posted[number];
        }
      }
      const std::string ext = extensions[kind];
      if (name.size() == 8 + ext.size() && name.substr(8) == ext) {
        uint32_t number = 0;
        if (DocumentNumber(name.substr(0, 8), &number)) copies.insert(number);
      }
    }
    const uint32_t counter = vma::g_state.documentCounters[size_t(kind)];
    for (const auto& [number, times] : posted) {
      if (times > 1) Problem(std::string(prefixes[kind]) + " document " + std::to_string(number) + " posted " +
                             std::to_string(times) + " times");
      if (number > counter) Problem("document " + std::to_string(number) + " above the counter " + std::to_string(counter));
      if (number > baseCounters[size_t(kind)] && !copies.count(number))
        Problem(std::string(extensions[kind]) + " document " + std::to_string(number) + " posted without its archive copy");
    }
    for (uint32_t number : copies) {
      if (number > counter) Problem("archive copy " + std::to_string(number) + " above the counter " + std::to_string(counter));
      if (number > baseCounters[size_t(kind)] && !posted.count(number))
        Problem("archive copy " + std::to_string(number) + std::string(extensions[kind]) + " of a document never posted");
    }
  }
}

void CheckRegister(const fs::path& path) {
  const auto bytes = ReadFile(path);
  if (bytes.size() % vma::kCheckRecordBytes != 0) Problem("CHECKS.VMA: a torn record at its end");
  double before = 0;
  for (size_t i = 0; i + vma::kCheckRecordBytes <= bytes.size(); i += vma::kCheckRecordBytes) {
    vma::CheckEntry e;
    e.Unpack(bytes.data() + i);
    const double expected = vma::CheckCents(before + e.amount.ToDouble()).ToDouble();
    if (i > 0 && !Near(expected, e.balance.ToDouble())) {
      Problem("CHECKS.VMA entry " + std::to_string(i / vma::kCheckRecordBytes) + ": balance " +
              Money(e.balance.ToDouble()) + ", the one before and its amount make " + Money(expected));
      return;
    }
    before = e.balance.ToDouble();
  }
}

std::vector<vma::CheckEntry> RegisterEntries(const fs::path& path) {
  std::vector<vma::CheckEntry> entries;
  const auto bytes = ReadFile(path);
  for (size_t i = 0; i + vma::kCheckRecordBytes <= bytes.size(); i += vma::kCheckRecordBytes) {
    entries.emplace_back();
    entries.back().Unpack(bytes.data() + i);
  }
  return entries;
}

// The import log's and the deposit log's records against the register, and
// what changed in the register since the baseline against them.
void CheckBankLogs(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base) {
  if (!now.count("CHECKS.VMA")) return;
  const auto entries = RegisterEntries(now.at("CHECKS.VMA"));
  const auto before = base.count("CHECKS.VMA") ? RegisterEntries(base.at("CHECKS.VMA")) : std::vector<vma::CheckEntry>{};
  const auto cents = [](const vma::CheckEntry& e) { return std::llround(e.amount.ToDouble() * 100); };
  std::set<int> known;
  bool logs = false;
  if (now.count(vma::bank::kImportLogName)) {
    logs = true;
    std::vector<vma::bank::ImportedLine> records;
    const std::string why = vma::bank::ReadImportLog(ReadFile(now.at(vma::bank::kImportLogName)), &records);
    if (!why.empty()) Problem(std::string(vma::bank::kImportLogName) + ": " + why);
    for (const auto& r : records) {
      known.insert(r.entry);
      if (r.action == vma::bank::ImportAction::kMarkedBefore) continue;
      if (r.entry < 0 || size_t(r.entry) >= entries.size() || !entries[size_t(r.entry)].Reconciled()) {
        Problem("BANKSTMT.VMA: entry " + std::to_string(r.entry) + " is not reconciled in CHECKS.VMA");
      } else if (r.action == vma::bank::ImportAction::kEntered && cents(entries[size_t(r.entry)]) != r.cents) {
        Problem("BANKSTMT.VMA: entry " + std::to_string(r.entry) + " is not of the bank's amount");
      }
    }
  }
  if (now.count(vma::reconcile::kDepositLogName)) {
    logs = true;
    std::vector<vma::reconcile::DepositRecord> records;
    const std::string why = vma::reconcile::ReadDepositLog(ReadFile(now.at(vma::reconcile::kDepositLogName)), &records);
    if (!why.empty()) Problem(std::string(vma::reconcile::kDepositLogName) + ": " + why);
    for (const auto& r : records) {
      known.insert(r.entry);
      if (r.entry < 0 || size_t(r.entry) >= entries.size() || cents(entries[size_t(r.entry)]) != r.cents) {
        Problem("DEPOSITS.VMA: entry " + std::to_string(r.entry) + " is not the deposit of " + Money(r.cents / 100.0));
      }
    }
  }
  if (!logs) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool added = i >= before.size();
    const bool marked = !added && entries[i].Reconciled() && !before[i].Reconciled();
    if ((added || marked) && !known.count(int(i))) {
      Problem("CHECKS.VMA entry " + std::to_string(i) + (added ? " was added" : " was marked") + " but no log knows it");
    }
  }
}

// The register entries the import log entered from the bank's lines: a
// check the bank paid that the register lacked comes in with its number,
// yet it is neither a check VMA wrote nor one the next number follows.
std::set<int> EnteredFromTheBank(const std::map<std::string, fs::path>& files) {
  std::set<int> entered;
  const auto it = files.find(vma::bank::kImportLogName);
  if (it == files.end()) return entered;
  std::vector<vma::bank::ImportedLine> records;
  vma::bank::ReadImportLog(ReadFile(it->second), &records);
  for (const auto& r : records) {
    if (r.action == vma::bank::ImportAction::kEntered) entered.insert(r.entry);
  }
  return entered;
}

// A supplier's payment or a check to anyone adds its check and moves
// VMA.ENV's next check number past it in one change: the number offered
// next follows the last such check added since the baseline. (Deposits,
// debits and voids typed in the register carry no number of a check paid.)
void CheckNextCheckNumber(const fs::path& nowPath, const fs::path* basePath, const std::set<int>& fromTheBank) {
  const auto now = ReadFile(nowPath);
  const size_t from = basePath != nullptr ? ReadFile(*basePath).size() / vma::kCheckRecordBytes : 0;
  int last = -1;
  for (size_t i = from; (i + 1) * vma::kCheckRecordBytes <= now.size(); ++i) {
    vma::CheckEntry e;
    e.Unpack(now.data() + i * vma::kCheckRecordBytes);
    if (e.sign < 0 && e.CheckNumber() != 0 && !fromTheBank.count(int(i))) last = e.CheckNumber();
  }
  // A check that may have reached paper keeps its number, posted or not:
  // a kill while the next one printed leaves its number used. The port
  // counts a check as reached once it holds its first line, which it writes
  // out to LPT1's file in blocks, so what the kill left there need not show
  // any of that check yet.
  const int next = vma::CheckNumberAfter(last);
  if (last >= 0 && vma::g_state.nextCheck == vma::CheckNumberAfter(next)) return;
  if (last >= 0 && vma::g_state.nextCheck != next)
    Problem("VMA.ENV offers check " + std::to_string(vma::g_state.nextCheck) + " next, after the payment's check " +
            std::to_string(last) + " in CHECKS.VMA");
}

std::vector<vma::PayeeRecord> Payees(const std::map<std::string, fs::path>& files) {
  std::vector<vma::PayeeRecord> out;
  const auto it = files.find(vma::kPayeeFileName);
  if (it == files.end()) return out;
  const auto bytes = ReadFile(it->second);
  if (bytes.size() % vma::kPayeeRecordBytes != 0) Problem("PAYEES.VMA: a torn record at its end");
  for (size_t at = 0; at + vma::kPayeeRecordBytes <= bytes.size(); at += vma::kPayeeRecordBytes)
    out.emplace_back().Unpack(bytes.data() + at);
  return out;
}

// A check to anyone is one change: its register entry (no account, a check
// number), its payee record, and with a category the payables journal's
// charge "Chk nnnn" and its payment, all of its amount.
// A check to anyone's spending taken back by a void: the reversals of its
// charge and its payment, one after the other, each of minus the amount of
// a payee record of its number with a category, beside a void of that
// check for the amount added to the register.
void CheckChecksTakenBack(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base,
                          const std::vector<const vma::JournalRecord*>& takenBack) {
  if (takenBack.size() % 2 != 0) {
    Problem(std::to_string(takenBack.size()) + " reversals of checks to anyone: not charge and payment in pairs");
    return;
  }
  std::vector<vma::CheckEntry> voids;
  if (now.count("CHECKS.VMA")) {
    const auto bytes = ReadFile(now.at("CHECKS.VMA"));
    const size_t from = base.count("CHECKS.VMA") ? ReadFile(base.at("CHECKS.VMA")).size() : 0;
    for (size_t at = from; at + vma::kCheckRecordBytes <= bytes.size(); at += vma::kCheckRecordBytes) {
      vma::CheckEntry e;
      e.Unpack(bytes.data() + at);
      if (e.account == 0 && e.sign > 0 && e.CheckNumber() != 0) voids.push_back(e);
    }
  }
  const auto payees = Payees(now);
  for (size_t i = 0; i < takenBack.size(); i += 2) {
    const vma::JournalRecord& charge = *takenBack[i];
    const vma::JournalRecord& payment = *takenBack[i + 1];
    const double amount = -charge.amounts[vma::kAmountTotal].ToDouble();
    const std::string who = "check to anyone " + std::to_string(charge.reversed) + " taken back";
    if (charge.method != vma::pay_method::kCharge || payment.method != vma::pay_method::kPayment ||
        payment.reversed != charge.reversed || !Near(payment.amounts[vma::kAmountTotal].ToDouble(), -amount))
      Problem(who + ": its charge and payment reversed do not agree");
    const bool paid = std::any_of(payees.begin(), payees.end(), [&](const vma::PayeeRecord& p) {
      return p.checkNumber == charge.reversed && p.HasCategory() && Near(p.amount.ToDouble(), amount);
    });
    if (!paid) Problem(who + ": no payee record of it with a category for " + Money(amount));
    const auto v = std::find_if(voids.begin(), voids.end(), [&](const vma::CheckEntry& e) {
      return uint32_t(e.CheckNumber()) == charge.reversed && Near(e.amount.ToDouble(), amount);
    });
    if (v == voids.end()) {
      Problem(who + ": no void of it added to the register");
      continue;
    }
    voids.erase(v);
  }
}

void CheckChecksToAnyone(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base,
                         const Journals& journals) {
  std::vector<vma::CheckEntry> checks;
  if (now.count("CHECKS.VMA")) {
    const auto bytes = ReadFile(now.at("CHECKS.VMA"));
    const size_t from = base.count("CHECKS.VMA") ? ReadFile(base.at("CHECKS.VMA")).size() : 0;
    const std::set<int> fromTheBank = EnteredFromTheBank(now);
    for (size_t at = from; at + vma::kCheckRecordBytes <= bytes.size(); at += vma::kCheckRecordBytes) {
      vma::CheckEntry e;
      e.Unpack(bytes.data() + at);
      if (e.account == 0 && e.sign < 0 && e.CheckNumber() != 0 && !fromTheBank.count(int(at / vma::kCheckRecordBytes)))
        checks.push_back(e);
    }
  }
  const auto payees = Payees(now);
  const size_t from = Payees(base).size();
  const size_t added = payees.size() > from ? payees.size() - from : 0;
  if (added != checks.size()) {
    Problem(std::to_string(checks.size()) + " checks to anyone in CHECKS.VMA, " + std::to_string(added) +
            " payees added to PAYEES.VMA");
    return;
  }
  std::vector<const vma::JournalRecord*> charges, payments, takenBack;
  for (const auto& a : journals.added[1]) {
    const vma::JournalRecord& r = a.record;
    if (r.accountNumber != 0) continue;
    if (r.reverses == vma::kReversesCheckToAnyone) {
      takenBack.push_back(&r);
      continue;
    }
    if (r.method == vma::pay_method::kCharge) charges.push_back(&r);
    if (r.method == vma::pay_method::kPayment) payments.push_back(&r);
  }
  CheckChecksTakenBack(now, base, takenBack);
  size_t categorised = 0;
  for (size_t i = 0; i < checks.size(); ++i) {
    const vma::PayeeRecord& p = payees[from + i];
    const std::string who = "check to anyone " + std::to_string(checks[i].CheckNumber());
    if (p.checkNumber != checks[i].CheckNumber() || !Near(p.amount.ToDouble(), -checks[i].amount.ToDouble()))
      Problem(who + ": its payee record is of check " + std::to_string(p.checkNumber) + " for " +
              Money(p.amount.ToDouble()));
    if (!p.HasCategory()) continue;
    if (categorised >= charges.size() || categorised >= payments.size()) {
      Problem(who + ": no charge and payment in the payables journal");
      return;
    }
    const auto& charge = *charges[categorised];
    const auto& payment = *payments[categorised];
    if (charge.transaction.Str() != vma::CheckTransactionText(p.checkNumber) ||
        !Near(charge.amounts[vma::kAmountTotal].ToDouble(), p.amount.ToDouble()) ||
        !Near(payment.amounts[vma::kAmountTotal].ToDouble(), p.amount.ToDouble()))
      Problem(who + ": the payables journal holds " + charge.transaction.Str() + " for " +
              Money(charge.amounts[vma::kAmountTotal].ToDouble()));
    ++categorised;
  }
  if (categorised != charges.size() || categorised != payments.size())
    Problem(std::to_string(charges.size()) + " charges of the non-active supplier, " + std::to_string(categorised) +
            " checks to anyone with a category");
}

std::map<uint16_t, vma::AccountRecord> Accounts(const fs::path& path) {
  std::map<uint16_t, vma::AccountRecord> out;
  const auto bytes = ReadFile(path);
  for (size_t at = vma::kAccountRecordBytes; at + vma::kAccountRecordBytes <= bytes.size(); at += vma::kAccountRecordBytes) {
    vma::AccountRecord r;
    r.Unpack(bytes.data() + at);
    out[r.number] = r;
  }
  return out;
}

// The aging report's year-end reset zeroes the months, the year and the
// interest of every account it prints (nothing else brings a year to 0): a
// company where some accounts with a year were reset and others not was
// reset part-way.
void CheckYearEndReset(int side, const fs::path& nowPath, const fs::path& basePath) {
  const auto now = Accounts(nowPath), base = Accounts(basePath);
  int withYear = 0, reset = 0;
  for (const auto& [number, before] : base) {
    const auto it = now.find(number);
    if (it == now.end() || before.year.IsZero()) continue;
    ++withYear;
    if (it->second.year.IsZero()) ++reset;
  }
  if (reset > 0 && reset < withYear)
    Problem(std::string(side == 1 ? "suppliers" : "customers") + ": the year reset for " + std::to_string(reset) +
            " of the " + std::to_string(withYear) + " accounts with a year");
}

double Balance(const vma::AccountRecord& r) {
  return r.due.ToDouble() + r.due30.ToDouble() + r.due60.ToDouble() + r.due90.ToDouble();
}

// A payment taken back, as the program takes it back: by the note of the
// reversal in the record of payments and the split of the payment it
// names. False (and a disagreement) when the note is not there.
bool TakeBackPayment(int side, const Added& reversal, vma::AccountRecord& account) {
  std::vector<vma::PaymentRecord> records;
  vma::ReadPaymentRecords(vma::YearOf(reversal.day), &records);
  for (const vma::PaymentRecord& r : records) {
    if (r.kind != vma::kPaymentReversed || r.side != side || r.day != reversal.day || r.entry != reversal.index)
      continue;
    vma::PaymentOnFile paid;
    paid.day = r.paidOn;
    paid.entry = r.paidEntry;
    paid.account = r.account;
    paid.amount = Real48::Of(-reversal.record.amounts[vma::kAmountTotal].ToDouble());
    paid.checkNumber = std::atoi(reversal.record.CheckNumber().c_str());
    vma::TakeOffAccount(account, vma::PaymentTakenOff(side, paid, account), int(reversal.day / 100 % 100));
    return true;
  }
  Problem(std::string(side == 1 ? "PY" : "RC") + " day " + std::to_string(reversal.day) + " record " +
          std::to_string(reversal.index) + ": a payment reversed without its note in the record of payments");
  return false;
}

// Bytes of a file of the baseline, none when it has none.
std::vector<uint8_t> BaselineFile(const std::map<std::string, fs::path>& base, const std::string& name) {
  const auto it = base.find(name);
  return it == base.end() ? std::vector<uint8_t>{} : ReadFile(it->second);
}

// The records of payments and documents: whole, and one for each payment,
// reversal and document the journals gained since the baseline, and no
// more.
void CheckRecordsOf(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base,
                    const Journals& journals, int year) {
  const std::string splits = vma::PaymentRecordFileName(year), lines = vma::DocumentRecordFileName(year);
  if (now.count(splits) && ReadFile(now.at(splits)).size() % vma::kPaymentRecordBytes != 0)
    Problem(splits + ": a torn record at its end");
  std::vector<vma::PaymentRecord> payments;
  vma::ReadPaymentRecords(year, &payments);
  std::vector<vma::DocumentRecord> documents;
  int64_t end = 0;
  vma::ReadDocumentRecords(year, &documents, &end);
  if (now.count(lines) && end != int64_t(ReadFile(now.at(lines)).size())) Problem(lines + ": a torn document at its end");
  const size_t paymentsBefore = BaselineFile(base, splits).size() / vma::kPaymentRecordBytes;
  const std::vector<uint8_t> linesBefore = BaselineFile(base, lines);
  size_t documentsBefore = 0;
  for (size_t at = 0; vma::DocumentRecord().Unpack(linesBefore, at, &at);) ++documentsBefore;
  size_t paid = 0, documented = 0;
  for (int side = 0; side <= 1; ++side) {
    for (const Added& a : journals.added[side]) {
      if (vma::YearOf(a.day) != year || a.record.transaction.Str() == "Interest") continue;
      // A check to anyone's charge and payment of its category (on the
      // non-active supplier) are no account's: it has its payee record.
      if (side == 1 && a.record.accountNumber == 0 &&
          (a.record.method == vma::pay_method::kPayment || a.record.transaction.Str().rfind("Chk ", 0) == 0))
        continue;
      if (a.record.method != vma::pay_method::kPayment) {
        ++documented;
        continue;
      }
      ++paid;
      const uint8_t kind = a.record.IsReversal() ? vma::kPaymentReversed : vma::kPaymentMade;
      const bool noted = std::any_of(payments.begin(), payments.end(), [&](const vma::PaymentRecord& r) {
        return r.kind == kind && r.side == side && r.day == a.day && r.entry == a.index;
      });
      if (!noted) Problem("a payment of day " + std::to_string(a.day) + " without its record in " + splits);
    }
  }
  for (const Added& a : journals.addedOrders) documented += vma::YearOf(a.day) == year;
  size_t notes = 0;
  for (size_t i = paymentsBefore; i < payments.size(); ++i) notes += payments[i].kind != vma::kAccountAged;
  if (notes != paid) Problem(splits + ": " + std::to_string(notes) + " payments noted since, the journals " + std::to_string(paid));
  if (documents.size() - std::min(documents.size(), documentsBefore) != documented)
    Problem(lines + ": " + std::to_string(documents.size() - documentsBefore) + " documents since, the journals " +
            std::to_string(documented));
}

// Each year the journals gained records in.
void CheckRecords(const std::map<std::string, fs::path>& now, const std::map<std::string, fs::path>& base,
                  const Journals& journals) {
  std::set<int> years;
  for (const auto& side : journals.added) {
    for (const Added& a : side) years.insert(vma::YearOf(a.day));
  }
  for (const Added& a : journals.addedOrders) years.insert(vma::YearOf(a.day));
  for (int year : years) CheckRecordsOf(now, base, journals, year);
}

void CheckAccounts(int side, const fs::path& nowPath, const fs::path& basePath, const Journals& journals) {
  const auto now = Accounts(nowPath), base = Accounts(basePath);
  const char* label = side == 1 ? "supplier " : "customer ";
  // What the journal says each account's postings did, in order.
  std::map<uint16_t, std::vector<const Added*>> postings;
  double interestPosted = 0;
  for (const auto& a : journals.added[side]) {
    const vma::JournalRecord& r = a.record;
    if (r.transaction.Str() == "Interest") {
      interestPosted += r.amounts[vma::kAmountTotal].ToDouble();
      continue;
    }
    if (r.method == vma::pay_method::kPayment || r.method == vma::pay_method::kCharge ||
        r.method == vma::pay_method::kCredit)
      postings[r.accountNumber].push_back(&a);
  }
  double interestCharged = 0;
  std::set<uint16_t> numbers;
  for (const auto& [number, record] : now) numbers.insert(number);
  for (const auto& [number, record] : base) numbers.insert(number);
  for (const uint16_t number : numbers) {
    const auto it = base.find(number);
    const auto gone = now.find(number) == now.end();
    vma::AccountRecord expected = it != base.end() ? it->second : vma::AccountRecord::Blank();
    const vma::AccountRecord after = gone ? vma::AccountRecord::Blank() : now.at(number);
    const bool billed = !gone && it != base.end() && after.lastBillDate.Str() != it->second.lastBillDate.Str();
    bool bucketsKnown = true;
    for (const Added* added : postings[number]) {
      const vma::JournalRecord* r = &added->record;
      const Real48 amount = r->amounts[vma::kAmountTotal];
      if (r->method == vma::pay_method::kPayment && r->IsReversal()) {
        if (!TakeBackPayment(side, *added, expected)) bucketsKnown = false;
      } else if (r->IsReversal() && side == 0 && r->method == vma::pay_method::kCredit) {
        // A credit is put back where it was taken from, which its record
        // of the document tells: the balance is what is checked here.
        expected.due = Real48::Of(expected.due.ToDouble() - amount.ToDouble());
        bucketsKnown = false;
      } else if (r->method == vma::pay_method::kPayment) {
        const vma::AgingBuckets b = vma::ApplyPayment(vma::BucketsOf(expected), amount);
        expected.due = b.due;
        expected.due30 = b.due30;
        expected.due60 = b.due60;
        expected.due90 = b.due90;
      } else if (r->method == vma::pay_method::kCharge) {
        expected.due = Real48::Of(expected.due.ToDouble() + amount.ToDouble());
      } else if (side == 0) {
        vma::ApplyCredit(expected, amount.ToDouble());
      } else {
        expected.due = Real48::Of(expected.due.ToDouble() - amount.ToDouble());
      }
    }
    if (billed) {
      if (!postings[number].empty()) bucketsKnown = false;
      const double interest = after.interest.ToDouble() - expected.interest.ToDouble();
      interestCharged += interest;
      vma::AgeAccount(expected, interest);
    }
    for (Real48* bucket : {&expected.due, &expected.due30, &expected.due60, &expected.due90})
      *bucket = Real48::Of(vma::RoundCents(bucket->ToDouble() * 100));
    const std::string who = label + std::to_string(number);
    if (gone) {
      // Only an account that owes nothing is deleted.
      if (!Near(Balance(expected), 0)) Problem(who + ": gone, owing " + Money(Balance(expected)));
      continue;
    }
    if (!Near(Balance(after), Balance(expected))) {
      Problem(who + ": balance " + Money(Balance(after)) + ", its postings make " + Money(Balance(expected)));
      continue;
    }
    if (bucketsKnown && (!Near(after.due.ToDouble(), expected.due.ToDouble()) ||
                         !Near(after.due30.ToDouble(), expected.due30.ToDouble()) ||
                         !Near(after.due60.ToDouble(), expected.due60.ToDouble()) ||
                         !Near(after.due90.ToDouble(), expected.due90.ToDouble()))) {
      Problem(who + ": aging " + Money(after.due.ToDouble()) + "/" + Money(after.due30.ToDouble()) + "/" +
              Money(after.due60.ToDouble()) + "/" + Money(after.due90.ToDouble()) + ", its postings make " +
              Money(expected.due.ToDouble()) + "/" + Money(expected.due30.ToDouble()) + "/" +
              Money(expected.due60.ToDouble()) + "/" + Money(expected.due90.ToDouble()));
    }
  }
  if (side == 0 && !Near(interestCharged, interestPosted))
    Problem("interest charged by the bills " + Money(interestCharged) + ", in the journal " + Money(interestPosted));
}

}  // namespace

int main(int argc, char** argv) {
  const bool started = argc == 4 && std::string(argv[1]) == "--started";
  if (argc != 3 && !started) {
    std::fprintf(stderr, "usage: crash_check [--started] BASELINE DIR\n");
    return 2;
  }
  const fs::path baseline = fs::absolute(argv[argc - 2]);
  const fs::path dir = fs::absolute(argv[argc - 1]);
  if (chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "crash_check: no directory %s\n", dir.c_str());
    return 2;
  }
  vma::platform::ScriptedPlatform platform;
  // Today, as the program that was killed had it: the bill runs since a
  // payment reach up to it.
  const std::time_t clock = std::time(nullptr);
  const std::tm* local = std::localtime(&clock);
  platform.SetClock(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min,
                    local->tm_sec);
  vma::platform::SetPlatform(&platform);
  vma::ResetProgramState();

  // As VMA starts: the lock, then the files made whole.
  vma::platform::CompanyLock lock;
  if (lock.Acquire(".") != vma::platform::CompanyLock::Result::Taken) {
    std::printf("INCONSISTENT\n  the company is locked: a program still runs there\n");
    return 1;
  }
  // What a start and a normal end leave: no log, no temporary file. (After
  // a kill either may be there, for the start to deal with.)
  auto checkLeftovers = [&dir](const std::string& when) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name == vma::platform::kIntentLogName) Problem("the intent log is still there " + when);
      if (name.rfind(".vma-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
        Problem("a temporary file is left " + when + ": " + name);
    }
  };
  if (started) checkLeftovers("after VMA's start and end");
  const vma::platform::Recovery recovery = platform.disk().Recover(vma::g_config.archivePath.Str());
  if (recovery.io != vma::platform::kIoOk) Problem("the intent log could not be applied (" + std::to_string(recovery.io) + ")");
  checkLeftovers("after the recovery");

  const auto now = Listing(dir), base = Listing(baseline);

  Journals journals;
  CheckJournalsAndTotals(now, base, &journals);
  CheckRecords(now, base, journals);
  if (now.count("CHECKS.VMA")) CheckRegister(now.at("CHECKS.VMA"));
  CheckBankLogs(now, base);
  CheckChecksToAnyone(now, base, journals);
  for (int side = 0; side <= 1; ++side) {
    const std::string name = vma::AccountFileName(side);
    if (now.count(name) && base.count(name)) {
      CheckAccounts(side, now.at(name), base.at(name), journals);
      CheckYearEndReset(side, now.at(name), base.at(name));
    }
  }

  // The baseline's counters, then this company's, by the program's reader.
  std::array<uint32_t, 3> baseCounters{};
  {
    const auto env = base.find("VMA.ENV");
    if (env != base.end()) {
      const auto bytes = ReadFile(env->second);
      vma::StateRecord state;
      if (bytes.size() >= 15000) state.Unpack(bytes.data() + 14544, 456);
      baseCounters = state.documentCounters;
    }
  }
  if (!vma::ReadStateFile()) Problem("VMA.ENV cannot be read");
  CheckDocuments(now, baseCounters);
  if (now.count("CHECKS.VMA"))
    CheckNextCheckNumber(now.at("CHECKS.VMA"), base.count("CHECKS.VMA") ? &base.at("CHECKS.VMA") : nullptr,
                         EnteredFromTheBank(now));

  // The program's loaders: a key file they cannot trust is one out of step.
  vma::SetUpScreen();
  vma::ChooseColours(true);
  try {
    vma::LoadCheckRegister();
    vma::LoadInventory();
    if (vma::g_inventory.itemCount > 0 && vma::g_inventory.indexRebuilt) Problem("INVENTRY.KEY does not fit the items");
    for (int side = 0; side <= 1; ++side) {
      vma::LoadAccountIndex(side);
      if (vma::g_accounts.sides[size_t(side)].count > 0 && vma::g_accounts.sides[size_t(side)].indexRebuilt)
        Problem(vma::KeyFileName(side) + " does not fit the accounts");
    }
  } catch (const vma::ProgramExit&) {
    Problem("the files do not load");
  }

  if (g_problems.empty()) {
    std::printf("consistent applied=%d torn=%d temporaries=%d\n", recovery.changesApplied, recovery.tornTail ? 1 : 0,
                recovery.temporariesRemoved);
    return 0;
  }
  std::printf("INCONSISTENT applied=%d torn=%d\n", recovery.changesApplied, recovery.tornTail ? 1 : 0);
  for (const auto& p : g_problems) std::printf("  %s\n", p.c_str());
  return 1;
}
