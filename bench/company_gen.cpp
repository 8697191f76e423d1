// Builds a full-size company for the benchmarks with the program's own
// record writers: customers and suppliers, items, checks, the ledger groups
// and disbursement categories, a year of daily receivables and payables
// journals with their totals files, and the same transactions as a
// plain-text journal that ledger and hledger read.
//
//   company_gen DIR JOURNAL [--year YYYY] [--per-day N] [--accounts N]
//               [--items N] [--checks N] [--extra-years N]
//
// --extra-years adds that many earlier years of daily journals (without
// totals), so that the directory holds several thousand files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "accounts/account_record.h"
#include "inventory/inventory_file.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "machine/clock.h"
#include "records/bytes.h"

namespace {

using vma::Real48;

// perDay counts records for each side, so the default 30 gives 60 a day and 21,900 for 2025. dir
// and journal come from the two positional arguments, the numbers from TakeInt.
struct Options {
  std::string dir;
  std::string journal;
  int year = 2025;
  int perDay = 30;
  int accounts = 260;
  int items = 260;
  int checks = 250;
  int extraYears = 0;
};

// AccountName picks with % 26 and % 10, and WriteInventory with % 10, so those divisors have to
// follow the lengths of this list and the next.
const char* const kFirstWords[] = {"Adams", "Baker", "Carter", "Dalton", "Evans", "Fisher", "Garcia",
                                   "Harper", "Irving", "Jensen", "Keller", "Lambert", "Morgan",
                                   "Nolan", "Owens", "Parker", "Quinn", "Reyes", "Sutton", "Turner",
                                   "Upton", "Vaughn", "Walker", "Xavier", "Young", "Zimmer"};
const char* const kSecondWords[] = {"Hardware", "Supply", "Bakery", "Garage", "Florist",
                                    "Builders", "Printing", "Outfitters", "Plumbing", "Cafe"};
const char* const kGroupNames[] = {"Retail Sales", "Wholesale", "Service", "Parts", "Labor",
                                   "Rentals", "Repairs", "Contracts", "Online", "Misc Sales"};
const char* const kDisbursements[] = {"Inventory", "Equipment", "Vehicles", "Loans", "Taxes Owed",
                                      "Rent", "Utilities", "Wages", "Insurance", "Advertising"};
// Runs parallel to kDisbursements: the letter at an index is the type of the name at that index,
// so a change to one list needs the same change in the other.
const char kDisbursementTypes[] = {'A', 'A', 'A', 'L', 'L', 'E', 'E', 'E', 'E', 'E'};

std::string Path(const Options& o, const std::string& name) { return o.dir + "/" + name; }

// Replaces any file already there. A failed open leaves the stream failed as well, so the one test
// after the write covers both, and either failure ends the program with status 1.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string TwoDigits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v % 100);
  return text;
}

// The sign is taken off first because -5 / 100 is 0 and would lose it: -5 cents becomes "-0.05".
std::string Money(int64_t cents) {
  char text[32];
  const int64_t a = cents < 0 ? -cents : cents;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", (long long)(a / 100),
                (long long)(a % 100));
  return text;
}

// Amounts stay whole cents while they are worked out and become Real48 only here, so the fractions
// cut off are those of integer division: 500000 gives 5000.00.
Real48 Dollars(int64_t cents) { return Real48::Of(double(cents) / 100.0); }

// The number at the end keeps names apart once the 260 word pairs repeat. For i = 27 both indexes
// are 1, which gives "Baker Supply 127".
std::string AccountName(int i) {
  const int first = i % 26, second = (i / 26) % 10;
  return std::string(kFirstWords[first]) + " " + kSecondWords[second] + " " + std::to_string(100 + i);
}

// Spent per account and month, for the group totals the program sums at
// start-up; [side][account][month 0-11].
using Spent = std::vector<std::vector<std::array<int64_t, 12>>>;

// Record 0 is a blank one and account i sits at record i, so an account's number is also its place
// in the file. spent must already hold the whole year.
void WriteAccounts(const Options& o, int side, const Spent& spent) {
  std::vector<uint8_t> bytes(size_t(o.accounts + 1) * vma::kAccountRecordBytes);
  vma::AccountRecord::Blank().Pack(bytes.data());
  for (int i = 1; i <= o.accounts; ++i) {
    vma::AccountRecord r = vma::AccountRecord::Blank();
    // Multiplying by 7 scatters the names so that they do not follow the account numbers, and
    // suppliers are shifted by 3. With 260 accounts, customer 1 is "Harper Hardware 107" and
    // supplier 1 "Keller Hardware 110".
    r.name1.Set(AccountName(i * 7 % o.accounts + (side == 1 ? 3 : 0)));
    r.name2.Set(side == 1 ? "Accounts Department" : "Attn: Owner");
    r.street1.Set(std::to_string(10 + i) + " Main Street");
    r.city1.Set("Springfield, IL 62701");
    r.phone1.Set("(217) 555-" + std::to_string(1000 + i));
    r.number = uint16_t(i);
    // Gives groups 1 to 10, the ones WriteGroups names: account 9 is in group 10, account 10 in
    // group 1.
    r.group = uint8_t(1 + i % 10);
    int64_t year = 0;
    for (int m = 0; m < 12; ++m) {
      const int64_t cents = spent[size_t(side)][size_t(i)][size_t(m)];
      r.months[size_t(m)] = Dollars(cents);
      year += cents;
    }
    r.year = Dollars(year);
    r.creditLimit = Dollars(500000);
    // The amounts due come from the account number alone, not from the journals: account 1 owes
    // 12.34 here, account 80 owes 87.20 (98720 % 90000).
    r.due = Dollars(int64_t(i) * 1234 % 90000);
    r.due30 = Dollars(int64_t(i) * 577 % 40000);
    r.Pack(bytes.data() + size_t(i) * vma::kAccountRecordBytes);
  }
  WriteFile(Path(o, side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA"), bytes);
}

// Items start at record 1, and record 0 stays all zero bytes. The values depend on how many
// numbers were drawn from rng before the call.
void WriteInventory(const Options& o, std::mt19937& rng) {
  std::vector<uint8_t> bytes(size_t(o.items + 1) * vma::kItemBytes, 0);
  for (int i = 1; i <= o.items; ++i) {
    vma::InventoryItem item = vma::InventoryItem::Blank();
    char id[16];
    // While i * 37 stays below 100000, that is up to item 2702, the id is simply 38 times i: item
    // 1 is IT00000038.
    std::snprintf(id, sizeof id, "IT%08d", (i * 37) % 100000 + i);
    item.idCode.Set(id);
    std::string description = std::string(kSecondWords[i % 10]) + " part " + std::to_string(i);
    // Pads with spaces, or cuts, to the exact width of the field.
    description.resize(vma::kDescriptionLength, ' ');
    item.description.Set(description);
    const int64_t cost = 100 + int64_t(rng() % 20000);
    // The cost and then 1.3 and 1.6 times it, with fractions of a cent dropped: 101 cents gives
    // 131 and 161.
    item.prices = {Dollars(cost), Dollars(cost * 13 / 10), Dollars(cost * 16 / 10)};
    item.stockLevel = uint16_t(rng() % 500);
    item.reorderLevel = uint16_t(rng() % 50);
    for (auto& year : item.sales) {
      int total = 0;
      // Stores each month and adds it in one step. Slot 12 then takes the year's total, at most 12
      // * 39 = 468, well within int16_t.
      for (int m = 0; m < 12; ++m) total += year[size_t(m)] = int16_t(rng() % 40);
      year[12] = int16_t(total);
    }
    item.supplier = int16_t(1 + i % o.accounts);
    item.Pack(bytes.data() + size_t(i) * vma::kItemBytes);
  }
  WriteFile(Path(o, vma::kInventoryFile), bytes);
}

// Unlike accounts and items, checks start at record 0. Each entry stores the balance after its own
// amount, starting from 50,000.00, so the entries must be made in file order.
void WriteChecks(const Options& o, std::mt19937& rng) {
  std::vector<uint8_t> bytes(size_t(o.checks) * vma::kCheckRecordBytes);
  int64_t balance = 5000000;
  for (int i = 0; i < o.checks; ++i) {
    vma::CheckEntry e = vma::CheckEntry::Blank();
    // Entries 4, 9, 14 and so on are deposits: four checks, then one deposit.
    const bool deposit = i % 5 == 4;
    const int64_t cents = 1000 + int64_t(rng() % 200000);
    balance += deposit ? cents : -cents;
    // Spreads the entries evenly over the months: of 250, entry 0 falls in month 1 and entry 249
    // in month 12. The day stops at 28 so that it exists in every month.
    const int month = 1 + i * 12 / o.checks, day = 1 + i % 28;
    char line[64];
    // The columns have fixed widths, 48 characters in all. A deposit has no check number, so its
    // first column is four spaces and its account 00000.
    std::snprintf(line, sizeof line, "%4s %02d-%02d %05d %-30s ", deposit ? "" : std::to_string(1000 + i).c_str(),
                  month, day, deposit ? 0 : 1 + i % o.accounts, deposit ? "Deposit" : "Supplier payment");
    e.SetText(line);
    e.account = uint16_t(deposit ? 0 : 1 + i % o.accounts);
    // The sign of the amount, the sign field and the change to balance must agree: negative for a
    // check, positive for a deposit.
    e.amount = Dollars(deposit ? cents : -cents);
    e.balance = Dollars(balance);
    e.sign = int8_t(deposit ? 1 : -1);
    e.Pack(bytes.data() + size_t(i) * vma::kCheckRecordBytes);
  }
  WriteFile(Path(o, vma::kCheckFileName), bytes);
}

void WriteGroups(const Options& o) {
  for (int side = 0; side <= 1; ++side) {
    std::vector<uint8_t> bytes(vma::kGroupFileBytes);
    // Every entry of the file is written. Those outside 1 to 10 get a name of spaces, and on the
    // disbursement side type 'E'.
    for (int g = 0; g < vma::kGroupCount; ++g) {
      vma::GroupEntry e;
      std::string name = g >= 1 && g <= 10 ? (side == 1 ? kDisbursements[g - 1] : kGroupNames[g - 1]) : "";
      name.resize(vma::kGroupNameLength, ' ');
      e.name.Set(name);
      e.type = uint8_t(side == 1 ? (g >= 1 && g <= 10 ? kDisbursementTypes[g - 1] : 'E') : ' ');
      e.Pack(bytes.data() + size_t(g) * vma::kGroupRecordBytes);
    }
    WriteFile(Path(o, side == 1 ? "DISBURSE.VMA" : "GROUPS.VMA"), bytes);
  }
}

// The methods of a day's postings: mostly sales on the receivables side,
// charges on the payables side, with payments on account among them.
int MethodFor(int side, std::mt19937& rng) {
  // Out of 100, both sides have 12 payments. Payables then have 78 charges and 10 credits;
  // receivables have 4 refunds, 4 credits and 80 sales. Only a sale draws a second number, to
  // choose its method.
  const unsigned roll = rng() % 100;
  if (roll < 12) return vma::pay_method::kPayment;
  if (side == 1) return roll < 90 ? vma::pay_method::kCharge : vma::pay_method::kCredit;
  if (roll < 16) return vma::pay_method::kRefund;
  if (roll < 20) return vma::pay_method::kCredit;
  static const int kSales[] = {1, 2, 5, 6, 7, 8, 9, 10};
  return kSales[rng() % 8];
}

// One invoice counter runs through both sides and all days of a writer. It is raised before use,
// so the first number is 10001.
struct YearWriter {
  const Options& o;
  std::mt19937& rng;
  std::ofstream* text;  // the plain-text journal, or none for earlier years
  Spent* spent;
  int invoice = 10000;

  // Makes both sides' journals for one day. totals and spent go together: spent is used only when
  // totals is given, so a caller passing totals must have set spent too.
  void Day(int year, int month, int day, std::array<vma::TotalsCells, 2>* totals) {
    for (int side = 0; side <= 1; ++side) {
      std::vector<uint8_t> bytes(size_t(o.perDay) * vma::kJournalRecordBytes);
      for (int k = 0; k < o.perDay; ++k) {
        vma::JournalRecord r;
        r.method = int16_t(MethodFor(side, rng));
        r.accountNumber = uint16_t(1 + rng() % unsigned(o.accounts));
        // Indexed by price type, which the loops below count from 1, hence the extra slot.
        std::array<int64_t, vma::kPriceTypeCount + 1> cents{};
        if (r.method == vma::pay_method::kPayment) {
          r.transaction.Set(std::string(8, ' '));
          r.SetCheckNumber(std::to_string(1000 + rng() % 9000));
          r.salesCode.Set(std::string(4, ' '));
          // A payment has only a total, from 10.00 to 1009.99; its other amounts stay zero.
          cents[vma::kAmountTotal] = 1000 + int64_t(rng() % 100000);
        } else {
          r.transaction.Set(std::to_string(++invoice));
          r.SetCheckNumber(std::string(4, ' '));
          r.salesCode.Set(side == 1 ? "PUR " : "S" + TwoDigits(int(rng() % 20)) + " ");
          cents[vma::kAmountRetail] = 500 + int64_t(rng() % 80000);
          cents[vma::kAmountWholesale] = cents[vma::kAmountRetail] * 8 / 10;
          cents[vma::kAmountCost] = cents[vma::kAmountRetail] * 6 / 10;
          cents[vma::kAmountLabor] = int64_t(rng() % 3) == 0 ? int64_t(rng() % 5000) : 0;
          // Tax is 6 percent of retail and labor together. Retail 10000 and labor 2000 give tax
          // 720 and a total of 12720 cents; wholesale and cost stay out of the total.
          cents[vma::kAmountTax] = (cents[vma::kAmountRetail] + cents[vma::kAmountLabor]) * 6 / 100;
          cents[vma::kAmountTotal] =
              cents[vma::kAmountRetail] + cents[vma::kAmountLabor] + cents[vma::kAmountTax];
        }
        for (int t = 1; t <= vma::kPriceTypeCount; ++t) r.amounts[size_t(t)] = Dollars(cents[size_t(t)]);
        r.Pack(bytes.data() + size_t(k) * vma::kJournalRecordBytes);
        if (totals) {
          const int c = vma::PaymentClassOf(r.method);
          for (int t = 1; t <= vma::kPriceTypeCount; ++t) {
            // Months count from 1 here but from 0 in spent. The cell adds up the Real48 amounts of
            // the records, so it follows what the journal holds.
            vma::Real48& cell = (*totals)[size_t(side)][size_t(month)][size_t(t)][size_t(c)];
            cell = vma::Real48::Of(cell.ToDouble() + r.amounts[size_t(t)].ToDouble());
          }
          if (r.method != vma::pay_method::kPayment) {
            (*spent)[size_t(side)][r.accountNumber][size_t(month - 1)] += cents[vma::kAmountTotal];
          }
        }
        if (text) Posting(side, year, month, day, r, cents[vma::kAmountTotal]);
      }
      const std::string base = vma::DailyJournalBaseName(side, month, day, year);
      WriteFile(Path(o, base + ".VMA"), bytes);
    }
  }

  // Writes a two-line entry that adds the total to one account and takes it from the other, so it
  // always sums to zero.
  void Posting(int side, int year, int month, int day, const vma::JournalRecord& r, int64_t total) {
    const bool back = r.method == vma::pay_method::kRefund || r.method == vma::pay_method::kCredit;
    std::string from, to, what;
    if (r.method == vma::pay_method::kPayment) {
      what = "Payment check " + r.CheckNumber();
      from = side == 1 ? "assets:bank" : "assets:receivable";
      to = side == 1 ? "liabilities:payable" : "assets:bank";
    } else if (side == 1) {
      what = "Payable " + r.transaction.Str();
      from = "liabilities:payable";
      to = "expenses:purchases";
    } else {
      what = "Invoice " + r.transaction.Str();
      from = "income:sales";
      to = r.method == vma::pay_method::kCharge ? "assets:receivable" : "assets:cash";
    }
    // Refunds and credits have positive totals in the journal; swapping the accounts is what turns
    // them round.
    if (back) std::swap(from, to);
    char date[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    *text << date << " " << what << " (" << vma::PaymentMethodName(r.method) << ") #"
          << std::to_string(r.accountNumber) << "\n    " << to << "    " << Money(total) << "\n    " << from
          << "    " << Money(-total) << "\n\n";
  }
};

void WriteTotals(const Options& o, int year, const std::array<vma::TotalsCells, 2>& totals) {
  for (int side = 0; side <= 1; ++side) {
    std::vector<uint8_t> bytes(vma::kTotalsRecordBytes);
    vma::ByteWriter w(bytes.data());
    for (int m = 1; m <= vma::kTotalsMonths; ++m) {
      for (int t = 1; t <= vma::kPriceTypeCount; ++t) {
        for (int c = 0; c < vma::kPaymentClassCount; ++c) {
          // A value takes 6 bytes, a price type 30 and a month 210, room for five classes and
          // seven types. Month 2, type 3, class 1 lands at 210 + 60 + 6 = 276.
          w.Real((m - 1) * 210 + (t - 1) * 30 + c * 6, totals[size_t(side)][size_t(m)][size_t(t)][size_t(c)]);
        }
      }
    }
    WriteFile(Path(o, vma::TotalsBaseName(side, year) + ".VMA"), bytes);
  }
}

int DaysIn(int year, int month) {
  // Tries downwards, so the first valid day is the month's last: 28 for February 2025, 29 in a
  // leap year.
  for (int day = 31; day >= 28; --day) {
    if (vma::platform::ValidDate(year, month, day)) return day;
  }
  return 28;
}

// On a match it moves *i onto the value, and main's loop then steps past it. An option with no
// value after it is no match and ends up among the positional arguments.
bool TakeInt(int argc, char** argv, int* i, const char* name, int* value) {
  if (std::string(argv[*i]) != name || *i + 1 >= argc) return false;
  *value = std::atoi(argv[++*i]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    if (TakeInt(argc, argv, &i, "--year", &o.year) || TakeInt(argc, argv, &i, "--per-day", &o.perDay) ||
        TakeInt(argc, argv, &i, "--accounts", &o.accounts) || TakeInt(argc, argv, &i, "--items", &o.items) ||
        TakeInt(argc, argv, &i, "--checks", &o.checks) ||
        TakeInt(argc, argv, &i, "--extra-years", &o.extraYears)) {
      continue;
    }
    positional.push_back(argv[i]);
  }
  // Accounts must be at least 1 because account numbers are drawn with % o.accounts.
  if (positional.size() != 2 || o.accounts < 1 || o.items < 1 || o.items > vma::kMaxItems || o.perDay < 1) {
    std::fprintf(stderr,
                 "usage: company_gen DIR JOURNAL [--year YYYY] [--per-day N] [--accounts N] [--items N]\n"
                 "                   [--checks N] [--extra-years N]\n");
    return 2;
  }
  o.dir = positional[0];
  o.journal = positional[1];
  // The fixed seed makes equal options give equal files. The writers share this one generator, so
  // changing their order or the draws they make changes all that follows.
  std::mt19937 rng(12345);

  // One row more than there are accounts, since numbers start at 1. All sums start at zero.
  Spent spent(2, std::vector<std::array<int64_t, 12>>(size_t(o.accounts + 1)));
  std::ofstream text(o.journal, std::ios::trunc);
  YearWriter writer{o, rng, &text, &spent};
  std::array<vma::TotalsCells, 2> totals{};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= DaysIn(o.year, month); ++day) writer.Day(o.year, month, day, &totals);
  }
  WriteTotals(o, o.year, totals);
  // Without text, spent and totals, these years leave only journal files. Their draws still move
  // rng on, so --extra-years also changes the items and checks.
  YearWriter earlier{o, rng, nullptr, nullptr};
  for (int y = 1; y <= o.extraYears; ++y) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysIn(o.year - y, month); ++day) earlier.Day(o.year - y, month, day, nullptr);
    }
  }
  // A stream that failed to open or write stays failed, so one test after all postings is enough.
  if (!text) {
    std::fprintf(stderr, "cannot write %s\n", o.journal.c_str());
    return 1;
  }
  // The accounts come after the journals because their monthly figures are the sums gathered in
  // spent.
  WriteAccounts(o, 0, spent);
  WriteAccounts(o, 1, spent);
  WriteInventory(o, rng);
  WriteChecks(o, rng);
  WriteGroups(o);
  return 0;
}
