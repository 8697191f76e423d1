// A year of the demo company's work, typed session by session.
//
// Between sessions the generator reads the company's files back (the export
// reader), so every decision (what is in stock, what a customer owes, what
// a supplier is owed, which checks are on the register) is taken from what
// the program itself wrote. Each session's postings are then counted in the
// journal files: a session whose keys went astray stops the build at once.
#include "demo/demo_company.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "app/main_screen.h"
#include "demo/calendar.h"
#include "demo/catalog.h"
#include "export/company_data.h"
#include "export/text.h"
#include "print/print_stream.h"
#include "settings/config_block.h"
#include "storage/disk.h"

namespace vma::demo {

namespace {

namespace fs = std::filesystem;
using exporting::CompanyData;

// A small generator of its own, so that the demo is the same on every
// machine and with every library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 1 ? 0 : int(Next() % uint64_t(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

std::string Money(int64_t cents) { return exporting::Decimal(cents); }

int64_t CentsOf(const std::string& typed) { return std::llround(std::stod(typed) * 100); }

std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

int RecordsIn(const std::string& dosName, int recordBytes) {
  platform::Disk disk;
  if (!disk.Exists(dosName)) return 0;
  std::error_code ec;
  const auto size = fs::file_size(disk.HostPath(dosName), ec);
  return ec ? 0 : int(size / uint64_t(recordBytes));
}

std::string DailyJournal(const char* prefix, const Day& d) {
  return prefix + TwoDigits(d.month) + TwoDigits(d.day) + TwoDigits(d.year % 100) + ".VMA";
}

// One line of a document: an item of the inventory, or free text.
struct Line {
  int item = -1;  // index into Items(), or -1
  std::string id, description;
  int quantity = 1;
  char type = 'R';
  bool tax = false;
  std::string price;  // typed for free text; the item's price otherwise
};

// A free-text line of the labor type, without tax.
Line Delivery(const std::string& text) {
  Line l;
  l.id = "DELIVERY";
  l.description = text;
  l.type = 'L';
  l.price = "35.00";
  return l;
}

enum class Kind { kSale, kPayable, kOrder };

// A purchase order waiting for its goods.
struct OpenOrder {
  Day arrives;
  int supplier;  // position in Suppliers(), from 1
  std::vector<Line> lines;
};

struct ScheduledPayment {
  Day when;
  int customer;  // position in Customers(), from 1
};

struct CheckLine {
  Day date;
  bool reconciled = false;
};

// What each session posts, counted in the journal files afterwards.
struct Postings {
  int receivables = 0, payables = 0, orders = 0, checks = 0;
  bool interestPossible = false;
};

class Year {
 public:
  Year(const Day& start, const Day& end, bool (*stopped)())
      : start_(start), end_(end), stopped_(stopped), random_(0x5EED0000ull + 2026) {}
  void Build(std::ostream& log);

 private:
  // Sessions.
  void Opening(const Day& day);
  void WorkDay(const Day& day);
  void Evening(const Day& day);
  void YearEnd(const Day& day);
  void Closing(const Day& day);

  // Parts of a session.
  void NameGroups(Session& s, int side, const std::vector<GroupName>& groups);
  void AddSupplier(Session& s, const Supplier& supplier);
  void AddCustomer(Session& s, const Customer& customer);
  void AddItem(Session& s, const Item& item);
  void SelectAccount(Session& s, int side, int number);
  void EnterLines(Session& s, const std::vector<Line>& lines);
  void Complete(Session& s, const std::string& method, bool askedForAmount);
  void Sale(Session& s, int customer, const std::string& method, const std::vector<Line>& lines);
  void Payable(Session& s, int supplier, Kind kind, bool credit, const std::vector<Line>& lines);
  void Payment(Session& s, int side, int number, int64_t cents, const Day& day);
  void ReverseLastPayment(Session& s, int number, int64_t cents);
  void ReverseLastSale(Session& s, const std::vector<int>& stockBefore);
  void RegisterEntry(Session& s, const char* key, int64_t cents, const std::string& text);
  void Reconcile(Session& s, const Day& day);
  void BillRun(Session& s, const Day& day);

  // Planning from the files.
  void Read();
  void Check(const Day& day, const std::string& what);
  std::vector<Line> CounterBasket(const Day& day);
  std::vector<Line> AccountBasket(const Day& day, int customer);
  Line ItemLine(int item, int quantity, char type);
  int64_t Total(const std::vector<Line>& lines) const;
  int64_t Balance(int side, int number) const;
  void PlaceOrders(Session& s, const Day& day);
  void ReceiveOrders(Session& s, const Day& day);
  void EnterMonthlyBills(Session& s, const Day& day);
  std::string Clerk() { return kClerks[size_t(random_.Below(3))]; }

  static constexpr const char* kClerks[3] = {"JK", "MB", "TS"};

  Day start_, end_;
  bool (*stopped_)();
  Random random_;
  CompanyData files_;
  std::vector<int> stock_;      // the items' stock as this session leaves it
  std::vector<int64_t> owed_;   // customers' balances, in cents, as this session leaves them
  std::vector<bool> onOrder_;   // an item is on an open purchase order
  std::vector<OpenOrder> orders_;
  std::vector<ScheduledPayment> payments_;
  std::vector<CheckLine> register_;
  std::map<std::pair<int, int>, int> billsEntered_;  // (bill, year*12+month) entered
  Postings expected_;
  Postings before_;
  Day lastDeposit_{};
  long lastBillRunMonth_ = -1;
  bool equipmentBought_ = false;
  bool checkbookStarted_ = false;
  std::string lastSession_;  // what ran last, for the messages
};

constexpr const char* Year::kClerks[3];

// --- reading the files back ---

void Year::Read() {
  std::string problem;
  if (!exporting::LoadCompany(&files_, &problem)) throw std::runtime_error(problem);
  // The items in the file are in the order they were added; the stock the
  // last session was to leave must be the stock the file holds.
  const bool known = stock_.size() == Items().size();
  stock_.resize(Items().size(), 0);
  onOrder_.resize(Items().size(), false);
  for (size_t i = 0; i < files_.items.size() && i < Items().size(); ++i) {
    if (known && stock_[i] != files_.items[i].stockLevel) {
      throw std::runtime_error("the stock of " + Items()[i].id + " is " + std::to_string(files_.items[i].stockLevel) +
                               ", not " + std::to_string(stock_[i]) + ", after " + lastSession_);
    }
    stock_[i] = files_.items[i].stockLevel;
  }
  owed_.assign(Customers().size() + 1, 0);
  for (size_t c = 1; c <= Customers().size(); ++c) owed_[c] = Balance(0, int(c));
}

int64_t Year::Balance(int side, int number) const {
  const auto* a = exporting::AccountByNumber(files_, exporting::Side(side), uint16_t(number));
  if (a == nullptr) return 0;
  using exporting::Cents;
  return Cents(a->due) + Cents(a->due30) + Cents(a->due60) + Cents(a->due90);
}

// The session's postings must all be in the journals: anything else means
// the keys and the screens parted ways.
void Year::Check(const Day& day, const std::string& what) {
  const int rc = RecordsIn(DailyJournal("RC", day), kJournalRecordBytes);
  const int py = RecordsIn(DailyJournal("PY", day), kJournalRecordBytes);
  const int po = RecordsIn("PO" + TwoDigits(day.year % 100) + ".VMA", kJournalRecordBytes);
  const int checks = RecordsIn(kCheckFileName, kCheckRecordBytes);
  const int rcWanted = before_.receivables + expected_.receivables;
  const bool rcOk = rc == rcWanted || (expected_.interestPossible && rc == rcWanted + 1);
  if (!rcOk || py != before_.payables + expected_.payables || po != before_.orders + expected_.orders ||
      checks != int(register_.size())) {
    throw std::runtime_error(what + " " + day.Iso() + ": the journals hold " + std::to_string(rc) + " + " +
                             std::to_string(py) + " + " + std::to_string(po) + " records and the register " +
                             std::to_string(checks) + ", not " + std::to_string(rcWanted) + " + " +
                             std::to_string(before_.payables + expected_.payables) + " + " +
                             std::to_string(before_.orders + expected_.orders) + " and " +
                             std::to_string(register_.size()));
  }
  // The marks of the register as F7 left them.
  std::vector<uint8_t> bytes;
  platform::Disk().ReadWholeFile(kCheckFileName, &bytes);
  for (size_t i = 0; i < register_.size() && (i + 1) * kCheckRecordBytes <= bytes.size(); ++i) {
    CheckEntry c;
    c.Unpack(bytes.data() + i * kCheckRecordBytes);
    if (c.Reconciled() != register_[i].reconciled) {
      throw std::runtime_error(what + " " + day.Iso() + ": check register line " + std::to_string(i) + " is " +
                               (c.Reconciled() ? "" : "not ") + "reconciled");
    }
  }
}

// --- the parts of a session ---

void Year::NameGroups(Session& s, int side, const std::vector<GroupName>& groups) {
  s.Side(side);
  s.Key("F4");
  s.Key("Home");
  int at = 0;
  for (const GroupName& g : groups) {
    for (; at < g.number; ++at) s.Key("Down");
    s.Key("F2");
    if (side == 0) {
      s.Field(g.name);  // Enter saves a receivables group
    } else if (g.type == 'E') {
      s.Field(g.name, "F3");  // the type stays E
    } else {
      s.Field(g.name);
      s.Field(std::string(1, g.type), "F3");
    }
  }
  s.Key("Esc");
}

void Year::AddSupplier(Session& s, const Supplier& p) {
  s.Side(1);
  s.GoTo(kAccountPanel);
  s.Key("I");
  for (const std::string* text : {&p.name, &p.contact, &p.street, &p.city, &p.phone}) s.Field(*text);
  for (int i = 0; i < 3; ++i) s.Field("");  // the second address
  if (p.ourNumber.empty()) {
    s.Field(std::to_string(p.category), "F3");
    return;
  }
  s.Field(std::to_string(p.category));
  s.Key("Enter");  // the last check used stays 0000
  s.Field(p.ourNumber, "F3");
}

void Year::AddCustomer(Session& s, const Customer& c) {
  s.Side(0);
  s.GoTo(kAccountPanel);
  s.Key("I");
  for (const std::string* text : {&c.name, &c.contact, &c.street, &c.city, &c.phone}) s.Field(*text);
  for (int i = 0; i < 3; ++i) s.Field("");
  s.Field(std::to_string(c.group));
  s.Field(std::to_string(c.creditLimit), "F3");
}

void Year::AddItem(Session& s, const Item& item) {
  s.Side(0);
  s.GoTo(kInventoryPanel);
  s.Key("I");
  s.Field(item.id);
  s.Field(item.description);
  s.Field(std::to_string(item.supplier));
  s.Field(item.aisle);
  s.Field(item.section);
  s.Field(item.shelf);
  s.Field(std::to_string(item.stock));
  s.Field(std::to_string(item.reorder));
  s.Field(item.cost);
  s.Field(item.wholesale);
  s.Field(item.retail, "F3");
}

// Quick search by account number; 0 is the non-active row at the top.
void Year::SelectAccount(Session& s, int side, int number) {
  s.Side(side);
  s.GoTo(kAccountPanel);
  if (number == 0) {
    s.Key("Home");
    return;
  }
  s.Key("Q");
  s.Field(std::to_string(number));
}

void Year::EnterLines(Session& s, const std::vector<Line>& lines) {
  s.GoTo(kInvoicePanel);
  for (const Line& l : lines) {
    s.Key("I");
    s.Field(l.id);
    // An item fills in its description; free text asks for it.
    if (l.item < 0) s.Field(l.description);
    s.Field(std::to_string(l.quantity));
    s.Field(std::string(1, l.type));
    s.Key(l.tax ? "Y" : "N");
    // The item's price for its type is offered; free text has its own.
    if (l.item < 0) {
      s.Field(l.price);
    } else {
      s.Key("Enter");
    }
  }
}

// F6: the method, the amount received where it is asked (left empty: the
// total), the sales code, the number offered, and a new document.
void Year::Complete(Session& s, const std::string& method, bool askedForAmount) {
  s.Key("F6");
  s.Key(method);
  if (askedForAmount) s.Key("Enter");
  s.Field(s.side() == 0 ? Clerk() : "");
  s.Key("Enter");
  s.Key("Y");
}

Line Year::ItemLine(int item, int quantity, char type) {
  Line l;
  l.item = item;
  l.id = Items()[size_t(item)].id;
  l.quantity = quantity;
  l.type = type;
  l.tax = type == 'R';
  return l;
}

int64_t Year::Total(const std::vector<Line>& lines) const {
  int64_t sum = 0, taxable = 0;
  for (const Line& l : lines) {
    int64_t price = 0;
    if (l.item >= 0) {
      const Item& item = Items()[size_t(l.item)];
      price = CentsOf(l.type == 'R' ? item.retail : l.type == 'W' ? item.wholesale : item.cost);
    } else {
      price = CentsOf(l.price);
    }
    sum += price * l.quantity;
    if (l.tax) taxable += price * l.quantity;
  }
  return sum + std::llround(double(taxable) * std::stod(DemoOwner().salesTax) / 100);
}

void Year::Sale(Session& s, int customer, const std::string& method, const std::vector<Line>& lines) {
  SelectAccount(s, 0, customer);
  EnterLines(s, lines);
  Complete(s, method, method == "A" || method == "E");
  const bool back = method == "C" || method == "D";  // refund or credit: the goods come back
  for (const Line& l : lines) {
    if (l.item < 0) continue;
    int& stock = stock_[size_t(l.item)];
    stock = back ? stock + l.quantity : std::max(0, stock - l.quantity);
  }
  const int64_t total = Total(lines);
  if (customer > 0 && method == "B") owed_[size_t(customer)] += total;
  if (customer > 0 && method == "D") owed_[size_t(customer)] -= total;
  ++expected_.receivables;
}

void Year::Payable(Session& s, int supplier, Kind kind, bool credit, const std::vector<Line>& lines) {
  SelectAccount(s, 1, supplier);
  EnterLines(s, lines);
  Complete(s, kind == Kind::kOrder ? "P" : credit ? "B" : "A", false);
  if (kind == Kind::kOrder) {
    ++expected_.orders;
    return;
  }
  for (const Line& l : lines) {
    if (l.item < 0) continue;
    int& stock = stock_[size_t(l.item)];
    stock = credit ? std::max(0, stock - l.quantity) : stock + l.quantity;
  }
  ++expected_.payables;
}

// P on the account panel: the account by its number and the amount; a
// customer's check number is typed, a supplier gets the register's next one.
void Year::Payment(Session& s, int side, int number, int64_t cents, const Day& day) {
  s.Side(side);
  s.GoTo(kAccountPanel);
  s.Key("P");
  s.Field(std::to_string(number));
  if (side == 0) {
    s.Field(Money(cents));
    s.Field(std::to_string(random_.Between(1001, 9899)), "F3");
    owed_[size_t(number)] -= cents;
    ++expected_.receivables;
  } else if (!checkbookStarted_) {
    // The first check of the checkbook: the register counts on from it.
    checkbookStarted_ = true;
    s.Field(Money(cents));
    s.Field("1001", "F3");
    register_.push_back({day});
    ++expected_.payables;
  } else {
    s.Field(Money(cents), "F3");
    register_.push_back({day});
    ++expected_.payables;
  }
}

// A customer's payment typed to the wrong account by mistake is taken
// back: R on the account panel, where the payment just made is the last
// of its window. The account is as it was before, and so is the model.
void Year::ReverseLastPayment(Session& s, int number, int64_t cents) {
  s.Side(0);
  s.GoTo(kAccountPanel);
  s.Key("R");
  s.Key("Enter");
  s.Key("Y");
  owed_[size_t(number)] += cents;
  ++expected_.receivables;
}

// A sale rung up by mistake taken back: R on the invoice panel offers the
// last invoice logged; its items' stock is as it was before the sale.
void Year::ReverseLastSale(Session& s, const std::vector<int>& stockBefore) {
  s.Side(0);
  s.GoTo(kInvoicePanel);
  s.Key("R");
  s.Key("Enter");
  s.Key("Y");
  stock_ = stockBefore;
  ++expected_.receivables;
}

// F3 deposit or F4 debit in the check register, with its description.
void Year::RegisterEntry(Session& s, const char* key, int64_t cents, const std::string& text) {
  s.Key("F5");
  s.Key(key);
  s.Field(Money(cents), "Tab");
  s.Field(text, "F3");
  s.Key("Esc");
}

// The bank statement of last month: every line up to its end that has not
// been confirmed yet, but the checks of its last days, still on their way.
void Year::Reconcile(Session& s, const Day& day) {
  const Day statement = AddDays(Day{day.year, day.month, 1}, -1);
  const Day outstanding = AddDays(statement, -4);
  const int n = int(register_.size());
  const int first = std::max(0, n - kCheckEntriesKept);
  s.Key("F5");
  s.Key("Home");
  int at = 0;
  for (int i = first; i < n; ++i) {
    CheckLine& c = register_[size_t(i)];
    if (c.reconciled || c.date > statement) continue;
    if (c.date > outstanding && random_.Chance(60)) continue;
    for (int pos = i - first + 1; at < pos; ++at) s.Key("Down");
    s.Key("F7");
    c.reconciled = true;
  }
  s.Key("Esc");
}

// Statements for everyone who owes, with the interest, on the first
// working day of a month; payments follow over the weeks after.
void Year::BillRun(Session& s, const Day& day) {
  s.Side(0);
  s.Key("F3");
  s.Key("M");
  s.Key("N");
  s.Key("Enter");
  s.Key("Esc");
  expected_.interestPossible = true;
  for (size_t c = 1; c <= Customers().size(); ++c) {
    int after = 0;
    switch (Customers()[c - 1].habit) {
      case Habit::kPrompt: after = random_.Between(7, 15); break;
      case Habit::kPartial: after = random_.Between(14, 24); break;
      case Habit::kSlow: after = random_.Between(20, 30); break;
      default: continue;
    }
    Day when = AddDays(day, after);
    while (!IsBusinessDay(when)) when = AddDays(when, 1);
    payments_.push_back({when, int(c)});
  }
}

// --- what a day brings ---

std::vector<Line> Year::CounterBasket(const Day& day) {
  std::vector<Line> lines;
  const bool season = day.month >= 4 && day.month <= 9;
  const int count = random_.Between(1, 3);
  for (int n = 0; n < count; ++n) {
    // Garden goods sell in season, the rest all year.
    int item = random_.Below(int(Items().size()));
    if (!season && Items()[size_t(item)].supplier == 2 && random_.Chance(70)) continue;
    if (std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.item == item; })) continue;
    const bool bulk = Items()[size_t(item)].reorder >= 25;
    const int quantity = bulk ? random_.Between(2, 12) : random_.Between(1, 2);
    if (stock_[size_t(item)] < quantity) continue;
    lines.push_back(ItemLine(item, quantity, 'R'));
    stock_[size_t(item)] -= quantity;  // held for this basket; Sale settles it
  }
  for (const Line& l : lines) stock_[size_t(l.item)] += l.quantity;
  return lines;
}

std::vector<Line> Year::AccountBasket(const Day& day, int customer) {
  const Customer& c = Customers()[size_t(customer - 1)];
  // Trade customers buy at wholesale, without sales tax; the others at retail.
  const char type = c.group == 1 || c.group == 2 || c.group == 6 ? 'W' : 'R';
  std::vector<Line> lines;
  const int count = random_.Between(1, 4);
  for (int n = 0; n < count; ++n) {
    int item = random_.Below(int(Items().size()));
    if (c.group == 2 && Items()[size_t(item)].supplier != 2 && random_.Chance(60)) continue;
    if (c.group == 1 && Items()[size_t(item)].supplier == 2 && random_.Chance(70)) continue;
    if (std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.item == item; })) continue;
    const bool bulk = Items()[size_t(item)].reorder >= 25;
    const int quantity = bulk ? random_.Between(5, 40) : random_.Between(1, 4);
    if (stock_[size_t(item)] < quantity) continue;
    lines.push_back(ItemLine(item, quantity, type));
    stock_[size_t(item)] -= quantity;
  }
  for (const Line& l : lines) stock_[size_t(l.item)] += l.quantity;
  if (!lines.empty() && random_.Chance(25)) {
    lines.push_back(Delivery(day.month >= 4 && day.month <= 10 ? "Delivery to job site" : "Delivery, winter route"));
  }
  return lines;
}

// Items at or below their reorder level go on one purchase order per
// supplier; the goods come a week or so later with the supplier's payable.
void Year::PlaceOrders(Session& s, const Day& day) {
  std::map<int, std::vector<Line>> bySupplier;
  for (size_t i = 0; i < Items().size(); ++i) {
    const Item& item = Items()[i];
    if (onOrder_[i] || stock_[i] > item.reorder) continue;
    int quantity = item.reorder * 3 - stock_[i];
    quantity = (quantity + 4) / 5 * 5;
    bySupplier[item.supplier].push_back(ItemLine(int(i), quantity, 'C'));
    onOrder_[i] = true;
  }
  for (auto& [supplier, lines] : bySupplier) {
    Payable(s, supplier, Kind::kOrder, false, lines);
    Day arrives = AddDays(day, random_.Between(5, 10));
    while (!IsBusinessDay(arrives)) arrives = AddDays(arrives, 1);
    orders_.push_back({arrives, supplier, lines});
  }
}

void Year::ReceiveOrders(Session& s, const Day& day) {
  for (auto it = orders_.begin(); it != orders_.end();) {
    if (it->arrives > day) {
      ++it;
      continue;
    }
    Payable(s, it->supplier, Kind::kPayable, false, it->lines);
    for (const Line& l : it->lines) onOrder_[size_t(l.item)] = false;
    it = orders_.erase(it);
  }
}

void Year::EnterMonthlyBills(Session& s, const Day& day) {
  const int month = day.year * 12 + day.month;
  for (size_t b = 0; b < MonthlyBills().size(); ++b) {
    const MonthlyBill& bill = MonthlyBills()[b];
    if ((day.month - 1) % bill.everyMonths != 0 || day.day < bill.day) continue;
    if (billsEntered_.count({int(b), month}) != 0) continue;
    billsEntered_[{int(b), month}] = 1;
    Line l;
    l.id = "SERVICE";
    l.description = bill.text;
    l.type = 'C';
    const int64_t cents = bill.baseCents + (bill.spreadCents > 0 ? random_.Between(-bill.spreadCents / 2, bill.spreadCents / 2) : 0);
    l.price = Money(cents);
    Payable(s, bill.supplier, Kind::kPayable, false, {l});
  }
  // Once in the year: the store buys a used forklift (an asset).
  if (!equipmentBought_ && day.month == ((start_.month + 3) % 12) + 1 && day.day >= 10) {
    equipmentBought_ = true;
    Line l;
    l.id = "EQUIPMENT";
    l.description = "Used forklift, 5000 lb";
    l.type = 'C';
    l.price = "6850.00";
    Payable(s, 12, Kind::kPayable, false, {l});
  }
}

// --- the sessions ---

void Year::Opening(const Day& day) {
  Session s(day, 8);
  NameGroups(s, 0, LedgerGroups());
  NameGroups(s, 1, DisbursementCategories());
  for (const Supplier& p : Suppliers()) AddSupplier(s, p);
  for (const Customer& c : Customers()) AddCustomer(s, c);
  for (const Item& item : Items()) AddItem(s, item);
  // The link runs the invoice panel over the inventory; the demo types
  // its ID-codes instead.
  s.Key("F9");
  // The bank account's opening balance.
  RegisterEntry(s, "F3", 2500000, "Opening balance");
  register_.push_back({day});
  s.Run(lastSession_ = "the opening session");
  Read();
  if (files_.accounts[0].size() != Customers().size() + 1 || files_.accounts[1].size() != Suppliers().size() + 1 ||
      files_.items.size() != Items().size()) {
    throw std::runtime_error("the opening session did not enter every account and item");
  }
}

void Year::WorkDay(const Day& day) {
  Read();
  expected_ = Postings{};
  before_.receivables = RecordsIn(DailyJournal("RC", day), kJournalRecordBytes);
  before_.payables = RecordsIn(DailyJournal("PY", day), kJournalRecordBytes);
  before_.orders = RecordsIn("PO" + TwoDigits(day.year % 100) + ".VMA", kJournalRecordBytes);
  Session s(day, 9);

  // The statements go out on the first working day of each month, once
  // the company has had a few weeks of business.
  const long month = day.year * 12L + day.month;
  Day previous = AddDays(day, -1);
  while (!IsBusinessDay(previous)) previous = AddDays(previous, -1);
  if (previous.month != day.month && month != lastBillRunMonth_ && DayNumber(day) > DayNumber(start_) + 20) {
    lastBillRunMonth_ = month;
    BillRun(s, day);
  }
  if (day.day >= 6 && day.day <= 12 && Weekday(day) == 2) Reconcile(s, day);

  ReceiveOrders(s, day);
  EnterMonthlyBills(s, day);

  // The counter: walk-in customers paying by cash, check or card.
  static const char* const kCounterMethods = "AAAEEFFFGGHI";
  const int counter = random_.Between(day.month >= 4 && day.month <= 9 ? 2 : 1, 4);
  for (int n = 0; n < counter; ++n) {
    std::vector<Line> lines = CounterBasket(day);
    if (lines.empty()) continue;
    const std::vector<int> stock = stock_;
    Sale(s, 0, std::string(1, kCounterMethods[random_.Below(12)]), lines);
    // On the 22nd the first sale is rung up by mistake and taken back.
    if (n == 0 && day.day == 22) ReverseLastSale(s, stock);
  }
  // Customers on account.
  const int trade = random_.Between(1, 3);
  for (int n = 0; n < trade; ++n) {
    const int c = random_.Between(1, int(Customers().size()));
    std::vector<Line> lines = AccountBasket(day, c);
    if (lines.empty()) continue;
    const int64_t limit = int64_t(Customers()[size_t(c - 1)].creditLimit) * 100;
    // Near the limit the customer pays by check at the counter instead.
    if (owed_[size_t(c)] + Total(lines) > limit * 8 / 10) {
      if (Customers()[size_t(c - 1)].habit != Habit::kNever) Sale(s, c, "E", lines);
      continue;
    }
    Sale(s, c, "B", lines);
  }
  // Now and then goods come back: a credit to an account, a refund at the counter.
  // (A line is entered as for a sale, so the stock warning asks about an
  // item that is out of stock: such items are not taken back here.)
  if (random_.Chance(6)) {
    const int c = random_.Between(1, int(Customers().size()));
    const int item = random_.Below(int(Items().size()));
    if (owed_[size_t(c)] > 5000 && stock_[size_t(item)] > 0) {
      const Customer& who = Customers()[size_t(c - 1)];
      Sale(s, c, "D", {ItemLine(item, 1, who.group == 1 || who.group == 2 || who.group == 6 ? 'W' : 'R')});
    }
  }
  if (random_.Chance(4)) {
    const int item = random_.Below(int(Items().size()));
    if (stock_[size_t(item)] > 0) Sale(s, 0, "C", {ItemLine(item, 1, 'R')});
  }
  // A damaged shipment goes back to the hardware distributor.
  if (day.day == 17 && (day.month == 3 || day.month == 9) && stock_[3] >= 2) {
    Payable(s, 1, Kind::kPayable, true, {ItemLine(3, 2, 'C')});
  }

  // Payments that came in the mail.
  bool mistaken = false;
  for (auto it = payments_.begin(); it != payments_.end();) {
    if (it->when != day) {
      ++it;
      continue;
    }
    const auto* a = exporting::AccountByNumber(files_, exporting::Side::kReceivables, uint16_t(it->customer));
    const int64_t balance = owed_[size_t(it->customer)];
    int64_t pay = 0;
    if (a != nullptr) {
      using exporting::Cents;
      switch (Customers()[size_t(it->customer - 1)].habit) {
        case Habit::kPrompt: pay = balance; break;
        case Habit::kPartial: pay = balance / 200 * 100; break;
        case Habit::kSlow: pay = Cents(a->due60) + Cents(a->due90) > 0 ? Cents(a->due60) + Cents(a->due90) : Cents(a->due30); break;
        default: break;
      }
    }
    pay = std::min(pay, balance);
    // On the 14th the first payment is typed to the next account by
    // mistake, taken back and typed again to the right one.
    if (pay > 0 && day.day == 14 && !mistaken) {
      mistaken = true;
      const int wrong = it->customer % int(Customers().size()) + 1;
      s.Side(0);
      s.GoTo(kAccountPanel);
      s.Key("P");
      s.Field(std::to_string(wrong));
      s.Field(Money(pay));
      s.Field(std::to_string(1000 + day.month), "F3");
      owed_[size_t(wrong)] -= pay;
      ++expected_.receivables;
      ReverseLastPayment(s, wrong, pay);
    }
    if (pay > 0) Payment(s, 0, it->customer, pay, day);
    it = payments_.erase(it);
  }

  // Fridays: the checks to the suppliers whose payables are a week old.
  if (Weekday(day) == 5) {
    for (size_t p = 1; p <= Suppliers().size(); ++p) {
      const auto* a = exporting::AccountByNumber(files_, exporting::Side::kPayables, uint16_t(p));
      if (a == nullptr) continue;
      const int64_t owed = exporting::Cents(a->due);
      const std::string billed = a->lastBillDate.Str();
      Day last;
      const bool dated = billed.size() == 8 && billed[2] == '-' && billed[5] == '-' &&
                         exporting::ParseIsoDate("20" + billed.substr(6, 2) + "-" + billed.substr(0, 2) + "-" +
                                                     billed.substr(3, 2),
                                                 &last);
      if (owed <= 0 || !dated || DayNumber(day) - DayNumber(last) < 7) continue;
      Payment(s, 1, int(p), owed, day);
    }
  }
  PlaceOrders(s, day);
  s.Run(lastSession_ = "the work of " + day.Iso());
  Check(day, "the work of");
}

// The week's takings to the bank; the bank's charge at the end of a month.
void Year::Evening(const Day& day) {
  const bool weekEnd = Weekday(day) == 5 || day == end_;
  const Day nextBusiness = [&] {
    Day d = AddDays(day, 1);
    while (!IsBusinessDay(d)) d = AddDays(d, 1);
    return d;
  }();
  const bool monthEnd = nextBusiness.month != day.month;
  if (!weekEnd && !monthEnd) return;
  Read();
  expected_ = Postings{};
  int64_t takings = 0;
  for (const auto& e : files_.journal) {
    if (e.side != exporting::Side::kReceivables || e.purchaseOrder) continue;
    const Day d{e.date.year, e.date.month, e.date.day};
    if (d <= lastDeposit_ || d > day) continue;
    const int method = e.record.method;
    const int64_t total = exporting::Cents(e.record.amounts[kAmountTotal]);
    if (method == pay_method::kPayment || PaymentClassOf(method) == kClassCash) takings += total;
    if (method == pay_method::kRefund) takings -= total;
  }
  Session s(day, 17);
  if (weekEnd && takings > 0) {
    char text[40];
    std::snprintf(text, sizeof text, "Deposit, takings to %02d-%02d", day.month, day.day);
    RegisterEntry(s, "F3", takings, text);
    register_.push_back({day});
    lastDeposit_ = day;
  }
  if (monthEnd) {
    RegisterEntry(s, "F4", 1250 + random_.Below(4) * 100, "Bank service charge");
    register_.push_back({day});
  }
  before_.receivables = RecordsIn(DailyJournal("RC", day), kJournalRecordBytes);
  before_.payables = RecordsIn(DailyJournal("PY", day), kJournalRecordBytes);
  before_.orders = RecordsIn("PO" + TwoDigits(day.year % 100) + ".VMA", kJournalRecordBytes);
  s.Run(lastSession_ = "the evening of " + day.Iso());
  Check(day, "the evening of");
}

// The year closed: the aging report and the supplier summary clear the
// months spent, the sales history moves the year's counts back.
void Year::YearEnd(const Day& day) {
  Session s(day, 18);
  s.Side(0);
  s.Key("F3");
  s.Key("A");
  s.Key("Enter");
  s.Key("Y");
  s.Key("I");
  s.Key("Enter");
  s.Key("Y");
  s.Key("Esc");
  s.Side(1);
  s.Key("F3");
  s.Key("A");
  s.Key("Enter");
  s.Key("Enter");
  s.Key("Y");
  s.Key("Esc");
  s.Run(lastSession_ = "the year end of " + day.Iso());
  Read();
  for (const auto& a : files_.accounts[0]) {
    if (!a.year.IsZero()) throw std::runtime_error("the year end left a customer's spending in place");
  }
}

// The last session: reports go to Disk, the link is on again as it is
// for a new company, and an invoice is being written for a customer.
void Year::Closing(const Day& day) {
  Read();
  Session s(day, 16);
  for (int i = 0; i < 4; ++i) s.Key("Ctrl-P");
  // A builder's framing order, at wholesale, as far as the stock goes.
  const int customer = 1;
  const std::pair<const char*, int> wanted[] = {{"2X4-8", 60}, {"PLY-12", 14}, {"NAIL-8D", 4}, {"SCR-DK212", 6}};
  std::vector<Line> lines;
  for (const auto& [id, quantity] : wanted) {
    for (size_t i = 0; i < Items().size(); ++i) {
      if (Items()[i].id != id || stock_[i] == 0) continue;
      lines.push_back(ItemLine(int(i), std::min(quantity, stock_[i]), 'W'));
    }
  }
  lines.push_back(Delivery("Delivery to job site"));
  SelectAccount(s, 0, customer);
  EnterLines(s, lines);
  s.Key("F9");
  s.Run("the closing session");
}

void Year::Build(std::ostream& log) {
  Day day = start_;
  while (!IsBusinessDay(day)) day = AddDays(day, 1);
  Opening(day);
  int month = -1;
  for (; day <= end_; day = AddDays(day, 1)) {
    if (!IsBusinessDay(day)) continue;
    if (stopped_()) throw std::runtime_error("stopped on " + day.Iso());
    if (day.month != month) {
      month = day.month;
      log << "demo: " << day.year << "-" << TwoDigits(day.month) << "\n" << std::flush;
    }
    WorkDay(day);
    Evening(day);
    Day next = AddDays(day, 1);
    while (!IsBusinessDay(next)) next = AddDays(next, 1);
    if (next.year != day.year && day < end_) YearEnd(day);
  }
  Closing(end_);
}

}  // namespace

bool HoldsNoCompany(std::string* found) {
  platform::Disk disk;
  const std::pair<const char*, int> kData[] = {
      {"CUSTOMER.VMA", 1}, {"SUPPLIER.VMA", 1}, {"INVENTRY.VMA", 1}, {kCheckFileName, 0}};
  const int bytes[] = {kAccountRecordBytes, kAccountRecordBytes, kItemBytes, kCheckRecordBytes};
  for (size_t i = 0; i < 4; ++i) {
    if (RecordsIn(kData[i].first, bytes[i]) > kData[i].second) {
      *found = kData[i].first;
      return false;
    }
  }
  for (const char* pattern : {"RC*.VMA", "PY*.VMA", "PO*.VMA", "TOT*.VMA"}) {
    const auto names = disk.Search(pattern);
    if (!names.empty()) {
      *found = names.front();
      return false;
    }
  }
  return true;
}

void PrintCheckReports(const Day& day, int quarter, const std::string& outDir) {
  fs::create_directories(outDir);
  const std::string archive = ConfigBlock::Unpack(g_vmaBlock.data()).archivePath.Str();
  platform::Disk disk;
  const std::string yy = TwoDigits(day.year % 100);
  auto print = [&](const std::function<void(Session&)>& keys, const std::string& file, const std::string& as) {
    Session s(day, 17);
    s.PrintTo(kPrintToDisk);
    keys(s);
    s.Run("printing " + as);
    fs::copy_file(disk.HostPath(archive + file), fs::path(outDir) / as, fs::copy_options::overwrite_existing);
  };
  auto ledger = [&](int q) {
    return [q, &yy](Session& s) {
      s.Key("F3");
      s.Key("K");
      s.Field(yy);
      s.Field(std::to_string(q));
      s.Key("Enter");  // an opening balance of 0
      s.Key("Esc");
    };
  };
  print(ledger(0), "LEDGER" + yy + ".TXT", "LEDGER-Y.TXT");
  print([&yy](Session& s) {
    s.Key("F3");
    s.Key("Q");
    s.Field(yy);
    s.Field("0");  // the whole year
    s.Key("Esc");
  }, "TOTR" + yy + ".TXT", "RECEIPTS-Y.TXT");
  print(ledger(quarter), "LEDGER" + yy + ".TXT", "LEDGER-Q.TXT");
  print([](Session& s) {
    s.Key("F3");
    s.Key("L");
    s.Key("Esc");
  }, "PROFLOSS.TXT", "PROFLOSS.TXT");
  print([](Session& s) {
    s.Key("F3");
    s.Key("A");
    s.Key("Enter");
    s.Key("N");  // no year-end reset
    s.Key("Esc");
  }, "AGING.TXT", "AGING.TXT");
  print([](Session& s) {
    s.Side(1);
    s.Key("F3");
    s.Key("A");
    s.Key("Enter");
    s.Key("Enter");  // every type of disbursement
    s.Key("N");
    s.Key("Esc");
  }, "SUMMARY.TXT", "SUMMARY.TXT");
  print([](Session& s) {
    s.Key("F5");
    s.Key("F6");
    s.Key("Enter");  // every supplier
    s.Key("Enter");  // from the first check
    s.Key("Esc");
  }, "CHECKS.TXT", "CHECKS.TXT");
}

void BuildDemoCompany(const Day& end, int months, std::ostream& log, bool (*stopped)()) {
  // What a first start leaves in an empty directory goes, so that the
  // opening session is a first start too.
  platform::Disk disk;
  for (const char* name : {"CUSTOMER.VMA", "SUPPLIER.VMA", "CUSTOMER.KEY", "SUPPLIER.KEY", "INVENTRY.VMA",
                           "INVENTRY.KEY", "GROUPS.VMA", "DISBURSE.VMA", "CHECKS.VMA", "VMA.ENV"}) {
    if (disk.Exists(name)) disk.Remove(name);
  }
  // The day after the same day so many months before.
  const int first = end.year * 12 + end.month - 1 - months;
  Day start{first / 12, first % 12 + 1, 0};
  start.day = std::min(end.day, exporting::DaysInMonth(start.year, start.month));
  start = AddDays(start, 1);
  Year year(start, end, stopped);
  year.Build(log);
}

}  // namespace vma::demo
