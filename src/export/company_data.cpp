// Reading a company's files for export.
#include "export/company_data.h"

#include <algorithm>
#include <cstdio>

#include "backup/restore.h"
#include "reconcile/receipts_deposit.h"
#include "storage/disk.h"

namespace vma::exporting {

namespace {

// Turns the company's fixed-length record files, read from the current directory, into one
// CompanyData for the exporters. LoadCompany first refuses a directory with a half-finished change
// or restore, then fills accounts, groups, items and checks, and last gathers the journals and
// sorts them. The date parsers serve file names as well as text fields, and they go through
// ValidDate, so an impossible date is turned down instead of stored. ReadFile's rule that an
// absent file is empty lets a new company load without an error.
constexpr const char* kAccountFiles[2] = {"CUSTOMER.VMA", "SUPPLIER.VMA"};
// Indexed by side like the table above: 0 and 1 are the values of Side::kReceivables and
// Side::kPayables.
constexpr const char* kGroupFiles[2] = {"GROUPS.VMA", "DISBURSE.VMA"};

// The whole file; an absent file is empty. False when it is there but
// cannot be read.
bool ReadFile(platform::Disk& disk, const std::string& name, std::vector<uint8_t>* bytes, std::string* problem) {
  const int rc = disk.ReadWholeFile(name, bytes);
  if (rc == platform::kIoOk) return true;
  // LoadCompany reuses one buffer for file after file, so an absent file must not leave the
  // previous file's records in it.
  bytes->clear();
  if (rc == platform::kIoFileNotFound || rc == platform::kIoPathNotFound) return true;
  *problem = "cannot read " + name + " (I/O result " + std::to_string(rc) + ")";
  return false;
}

int TwoDigitNumber(const std::string& text, size_t at) {
  // The -1 is passed on by callers without a test, since ParseProgramDate refuses negative
  // numbers. The cast matters because isdigit is undefined for a negative char.
  if (at + 2 > text.size() || !std::isdigit(uint8_t(text[at])) || !std::isdigit(uint8_t(text[at + 1]))) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool ValidDate(const Date& d) {
  // The month is tested first because DaysInMonth uses it as a table index. The year is not
  // tested.
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month);
}

int FullYear(int yy) { return yy + (yy < 70 ? 2000 : 1900); }

// A daily journal "RCmmddyy.VMA"/"PYmmddyy.VMA": the day it is named for, as
// the general ledger opens them (days 1 to 31 of every month), and the date
// its records take: that day, or the month's last day for a day the month
// does not have.
bool DailyFileDate(const std::string& name, Date* named, Date* date) {
  if (name.size() != 12 || name.compare(8, 4, ".VMA") != 0) return false;
  const int month = TwoDigitNumber(name, 2), day = TwoDigitNumber(name, 4), yy = TwoDigitNumber(name, 6);
  if (month < 1 || month > 12 || day < 1 || day > 31 || yy < 0) return false;
  *named = Date{FullYear(yy), month, day};
  *date = Date{named->year, month, std::min(day, DaysInMonth(named->year, month))};
  return true;
}

// The methods of the receipts a deposit of the set took in.
std::vector<int> MethodsOf(reconcile::DepositSet set) {
  using reconcile::DepositSet;
  if (set == DepositSet::kCashAndChecks) return {pay_method::kCash, pay_method::kCheck};
  if (set == DepositSet::kCash) return {pay_method::kCash};
  if (set == DepositSet::kChecks) return {pay_method::kCheck};
  return {int(set)};  // a card's or Other's: its method
}

// The deposits made from the receipts, as DEPOSITS.VMA records them. A log
// that is there but is no log of deposits is noted and left aside.
bool ReadDeposits(platform::Disk& disk, CompanyData* company, std::string* problem) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(disk, reconcile::kDepositLogName, &bytes, problem)) return false;
  std::vector<reconcile::DepositRecord> records;
  const std::string why = reconcile::ReadDepositLog(bytes, &records);
  if (!why.empty()) {
    company->depositLogProblem = std::string(reconcile::kDepositLogName) + ": " + why;
    return true;
  }
  for (const reconcile::DepositRecord& r : records) {
    company->deposits.push_back({MethodsOf(r.set), Date{r.first.year, r.first.month, r.first.day},
                                 Date{r.last.year, r.last.month, r.last.day}, r.cents, r.entry});
  }
  return true;
}

void ReadJournalFile(platform::Disk& disk, const std::string& name, Side side, const Date& named, const Date& date,
                     bool orders, CompanyData* company, std::string* problem, bool* ok) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(disk, name, &bytes, problem)) {
    *ok = false;
    return;
  }
  // A record torn at the end of the file is no record, as for the program.
  const size_t count = bytes.size() / kJournalRecordBytes;
  for (size_t i = 0; i < count; ++i) {
    JournalEntry e;
    e.side = side;
    e.purchaseOrder = orders;
    e.file = name;
    e.index = int(i);
    e.date = date;
    e.named = named;
    e.record.Unpack(bytes.data() + i * kJournalRecordBytes);
    if (orders) {
      // A purchase order carries its "MM-DD" in the check field.
      const std::string mmdd = e.record.CheckFieldText();
      Date d;
      if (mmdd.size() == 5 && mmdd[2] == '-' &&
          ParseProgramDate(TwoDigitNumber(mmdd, 0), TwoDigitNumber(mmdd, 3), date.year % 100, &d)) {
        e.date = d;
        e.named = d;
      }
    }
    company->journal.push_back(e);
  }
}

// Files that do not agree with each other yet: a change VMA was cut short
// in (its intent log holds it whole) or a restore cut short. VMA's next
// start finishes either; reading before that would give half a change.
// A log that cannot be read, or is none VMA wrote, is no reason to go on.
bool Unfinished(platform::Disk& disk, std::string* problem) {
  const int logged = disk.LeftChanges(problem);
  if (logged < 0) return true;
  if (logged > 0) {
    *problem = "VMA was cut short in the middle of a change, which it finishes at its next start: "
               "run velmor vma here once (and quit), then export";
    return true;
  }
  const std::string restore = backup::CutRestoreName(disk);
  if (!restore.empty()) {
    *problem = "a restore of " + restore + " was cut short: finish it with velmor restore " + restore +
               " (or by starting VMA), then export";
    return true;
  }
  return false;
}

}  // namespace

// The month must be 1 to 12, as it indexes the table unchecked. By the leap rule 2000 has a
// February 29 and 2100 has none.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The civil-day algorithm.
long DayNumber(const Date& d) {
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date FromDayNumber(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return Date{int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

std::string Date::Iso() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

bool ParseProgramDate(int month, int day, int yy, Date* date) {
  // The sign of yy must be tested before FullYear, which would turn -1 into the believable year
  // 1999.
  if (month < 0 || day < 0 || yy < 0 || yy > 99) return false;
  const Date d{FullYear(yy), month, day};
  if (!ValidDate(d)) return false;
  *date = d;
  return true;
}

bool ParseIsoDate(const std::string& text, Date* date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // With the digits checked first, std::stoi below cannot throw, nor accept a sign or a blank as
  // in "+026".
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!std::isdigit(uint8_t(text[i]))) return false;
  }
  const Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  if (!ValidDate(d)) return false;
  *date = d;
  return true;
}

bool LoadCompany(CompanyData* company, std::string* problem) {
  platform::Disk disk;
  *company = CompanyData{};
  if (Unfinished(disk, problem)) return false;
  std::vector<uint8_t> bytes;
  for (int side : {0, 1}) {
    if (!ReadFile(disk, kAccountFiles[side], &bytes, problem)) return false;
    for (size_t at = 0; at + kAccountRecordBytes <= bytes.size(); at += kAccountRecordBytes) {
      AccountRecord a;
      a.Unpack(bytes.data() + at);
      company->accounts[size_t(side)].push_back(a);
    }
    // As the program has them before its file is read.
    for (GroupEntry& g : company->groups[size_t(side)]) {
      g.name.Set(std::string(kGroupNameLength, ' '));
      g.type = side == 1 ? 'E' : ' ';
    }
    if (!ReadFile(disk, kGroupFiles[side], &bytes, problem)) return false;
    const size_t groups = std::min<size_t>(kGroupCount, bytes.size() / kGroupRecordBytes);
    for (size_t g = 0; g < groups; ++g) company->groups[size_t(side)][g].Unpack(bytes.data() + g * kGroupRecordBytes);
  }
  if (!ReadFile(disk, kInventoryFile, &bytes, problem)) return false;
  for (size_t at = kItemBytes; at + kItemBytes <= bytes.size(); at += kItemBytes) {
    InventoryItem item;
    item.Unpack(bytes.data() + at);
    company->items.push_back(item);
  }
  if (!ReadFile(disk, kCheckFileName, &bytes, problem)) return false;
  for (size_t at = 0; at + kCheckRecordBytes <= bytes.size(); at += kCheckRecordBytes) {
    CheckEntry c;
    c.Unpack(bytes.data() + at);
    company->checks.push_back(c);
  }
  if (!ReadFile(disk, kPayeeFileName, &bytes, problem)) return false;
  // A record torn at the end (a disk that filled) is no record.
  for (size_t at = 0; at + kPayeeRecordBytes <= bytes.size(); at += kPayeeRecordBytes) {
    company->payees.emplace_back().Unpack(bytes.data() + at);
  }
  if (!ReadDeposits(disk, company, problem)) return false;

  bool ok = true;
  for (Side side : {Side::kReceivables, Side::kPayables}) {
    for (const std::string& name : disk.Search(side == Side::kReceivables ? "RC*.VMA" : "PY*.VMA")) {
      Date named, date;
      if (!DailyFileDate(name, &named, &date)) {
        company->skippedFiles.push_back(name);
        continue;
      }
      if (named != date) company->redatedFiles.push_back({name, named, date});
      ReadJournalFile(disk, name, side, named, date, false, company, problem, &ok);
      if (!ok) return false;
    }
  }
  for (const std::string& name : disk.Search("PO*.VMA")) {
    const int yy = name.size() == 8 && name.compare(4, 4, ".VMA") == 0 ? TwoDigitNumber(name, 2) : -1;
    if (yy < 0) {
      company->skippedFiles.push_back(name);
      continue;
    }
    const Date year{FullYear(yy), 1, 1};
    ReadJournalFile(disk, name, Side::kPayables, year, year, true, company, problem, &ok);
    if (!ok) return false;
  }
  std::stable_sort(company->journal.begin(), company->journal.end(), [](const JournalEntry& a, const JournalEntry& b) {
    if (a.date != b.date) return a.date < b.date;
    // Day by day, as the general ledger reads them: the 28th of February,
    // then a 30th that dates as the 28th.
    if (a.named != b.named) return a.named < b.named;
    if (a.side != b.side) return a.side < b.side;
    if (a.purchaseOrder != b.purchaseOrder) return !a.purchaseOrder;
    if (a.file != b.file) return a.file < b.file;
    return a.index < b.index;
  });
  return true;
}

std::string RedatedNote(const CompanyData::Redated& f) {
  static const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
  char named[16];
  std::snprintf(named, sizeof named, "%02d-%02d-%02d", f.named.month, f.named.day, f.named.year % 100);
  const std::string month = kMonthNames[f.named.month - 1];
  return f.file + " is named for " + named + ", a day " + month + " " + std::to_string(f.named.year) +
         " does not have; the general ledger counts it in " + month + ", and its records are dated " +
         f.date.Iso() + ", the month's last day";
}

// The pointer leads into company.accounts, so it holds only while that vector is unchanged. The
// search starts at record 1, so a nonzero number is not matched against record 0.
const AccountRecord* AccountByNumber(const CompanyData& company, Side side, uint16_t number) {
  const auto& records = company.accounts[size_t(side)];
  if (number == 0) return side == Side::kReceivables && !records.empty() ? &records[0] : nullptr;
  for (size_t r = 1; r < records.size(); ++r) {
    if (records[r].number == number) return &records[r];
  }
  return nullptr;
}

}  // namespace vma::exporting
