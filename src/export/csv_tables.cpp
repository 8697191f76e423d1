// The four CSV tables.
#include "export/csv_tables.h"

#include "export/plain_journal.h"
#include "export/text.h"

namespace vma::exporting {

namespace {

// Writes four CSV tables from a loaded CompanyData, with each header and row going through a
// CsvWriter on the caller's stream. Values meet their headings by position alone, so a column
// added to a header must be added at the same place in its row. Amounts are formatted by Money,
// and quoting is left to CsvWriter, so the row code passes plain text. The journal table takes its
// ledger account from GroupAccount, which the plain journal also posts with, so the two exports
// name categories alike.
const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};

std::string Money(const Real48& amount) { return Decimal(Cents(amount)); }

// "MM-DD-YY" as ISO, "" for the blank date "  -  -  " or anything else.
std::string AccountDate(const std::string& text) {
  // A pair that is not two digits becomes -1, which ParseProgramDate refuses, so the blank date
  // ends as "". "03-05-26" becomes "2026-03-05".
  auto two = [&](size_t at) {
    return at + 2 <= text.size() && std::isdigit(uint8_t(text[at])) && std::isdigit(uint8_t(text[at + 1]))
               ? (text[at] - '0') * 10 + (text[at + 1] - '0')
               : -1;
  };
  Date d;
  if (text.size() != 8 || text[2] != '-' || text[5] != '-' || !ParseProgramDate(two(0), two(3), two(6), &d)) return "";
  return d.Iso();
}

// These words go into accounts.csv; journal.csv names the sides "receivables" and "payables", so a
// join of the two tables has to map them.
std::string SideName(Side side) { return side == Side::kReceivables ? "customer" : "supplier"; }

// Codes other than the three listed, a blank among them, come out as income. WriteAccountsCsv asks
// for payables groups only.
std::string TypeName(uint8_t type) {
  switch (type) {
    case 'A': return "asset";
    case 'L': return "liability";
    case 'E': return "expense";
    default: return "income";
  }
}

// The order of the tests decides: a purchase order is named before its method is looked at, and a
// payment before the interest test. Refunds and credits fall through to "invoice" or "payable",
// and the method column tells them apart.
std::string Kind(const JournalEntry& e) {
  const JournalRecord& r = e.record;
  if (e.purchaseOrder) return "purchase order";
  if (r.method == pay_method::kPayment) return "payment";
  if (e.side == Side::kReceivables && r.accountNumber == 0 && Trimmed(r.transaction.Str()) == "Interest") {
    return "interest";
  }
  return e.side == Side::kReceivables ? "invoice" : "payable";
}

}  // namespace

std::string CsvField(const std::string& text) {
  // A field without special characters is written bare, an empty one as nothing at all. A text
  // like 5" pipe becomes "5"" pipe", with the inner quote doubled and the whole enclosed.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The number of fields is not compared with the header; the caller must keep them equal.
void CsvWriter::Row(const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out_ << ',';
    out_ << CsvField(fields[i]);
  }
  out_ << "\r\n";
}

void WriteAccountsCsv(const CompanyData& company, std::ostream& out) {
  CsvWriter csv(out);
  std::vector<std::string> header = {"side",         "record",        "number",   "name",        "name2",
                                     "street",       "city",          "phone",    "street2",     "city2",
                                     "phone2",       "group",         "group_name", "group_type", "assigned_number",
                                     "credit_limit", "due",           "due_30",   "due_60",      "due_90",
                                     "balance",      "last_bill_date", "last_bill", "last_payment_date",
                                     "last_payment", "last_check"};
  // Adds 12 headings, so a.months must give 12 values below for spent_year and interest_to_date to
  // stay under their own.
  for (const char* m : kMonths) header.push_back(std::string("spent_") + m);
  header.insert(header.end(), {"spent_year", "interest_to_date"});
  csv.Row(header);
  for (Side side : {Side::kReceivables, Side::kPayables}) {
    const auto& records = company.accounts[size_t(side)];
    // Record 0 of the payables side is never an account; on the receivables
    // side it keeps the counter sales made without one.
    for (size_t r = side == Side::kReceivables ? 0 : 1; r < records.size(); ++r) {
      const AccountRecord& a = records[r];
      // A group number beyond the table borrows the name and type of group 0, while the group
      // column still shows the number as stored.
      const GroupEntry& g = company.groups[size_t(side)][a.group < kGroupCount ? a.group : 0];
      // Added up in whole cents, so the balance equals the sum of the four aging columns as exact
      // integers.
      const int64_t balance = Cents(a.due) + Cents(a.due30) + Cents(a.due60) + Cents(a.due90);
      std::vector<std::string> row = {SideName(side),
                                      std::to_string(r),
                                      std::to_string(a.number),
                                      Field(a.name1.Str()),
                                      Field(a.name2.Str()),
                                      Field(a.street1.Str()),
                                      Field(a.city1.Str()),
                                      Field(a.phone1.Str()),
                                      Field(a.street2.Str()),
                                      Field(a.city2.Str()),
                                      Field(a.phone2.Str()),
                                      std::to_string(a.group),
                                      Field(g.name.Str()),
                                      side == Side::kReceivables ? "income" : TypeName(g.type),
                                      Field(a.assignedNumber.Str()),
                                      Money(a.creditLimit),
                                      Money(a.due),
                                      Money(a.due30),
                                      Money(a.due60),
                                      Money(a.due90),
                                      Decimal(balance),
                                      AccountDate(a.lastBillDate.Str()),
                                      Money(a.lastBill),
                                      AccountDate(a.lastPaymentDate.Str()),
                                      Money(a.lastPayment),
                                      a.checkNumber > 0 ? std::to_string(a.checkNumber) : ""};
      for (const Real48& m : a.months) row.push_back(Money(m));
      row.push_back(Money(a.year));
      row.push_back(Money(a.interest));
      csv.Row(row);
    }
  }
}

void WriteItemsCsv(const CompanyData& company, std::ostream& out) {
  CsvWriter csv(out);
  std::vector<std::string> header = {"record", "id_code", "description", "supplier", "aisle", "section", "shelf",
                                     "stock",  "reorder", "cost",        "wholesale", "retail"};
  for (const char* m : kMonths) header.push_back(std::string("sold_") + m);
  header.push_back("sold_year");
  for (int y = 1; y < kSalesYears; ++y) header.push_back("sold_year_minus_" + std::to_string(y));
  csv.Row(header);
  // LoadCompany left out record 0 of the inventory file, so the count is raised before use and the
  // first row is record 1.
  int record = 0;
  for (const InventoryItem& item : company.items) {
    ++record;
    // The place codes are two raw bytes with no length of their own, so they are made a string
    // before Field can take them.
    auto place = [](const std::array<uint8_t, 2>& p) { return Field(std::string(p.begin(), p.end())); };
    std::vector<std::string> row = {std::to_string(record),
                                    Field(item.idCode.Str()),
                                    Field(item.description.Str()),
                                    item.supplier > 0 ? std::to_string(item.supplier) : "",
                                    place(item.aisle),
                                    place(item.section),
                                    place(item.shelf),
                                    std::to_string(item.stockLevel),
                                    std::to_string(item.reorderLevel),
                                    Money(item.prices[0]),
                                    Money(item.prices[1]),
                                    Money(item.prices[2])};
    // Thirteen values for thirteen headings: 0 to 11 are the months and 12 is the year's total.
    // Row 0 of sales is the current year.
    for (int m = 0; m < 13; ++m) row.push_back(std::to_string(item.sales[0][size_t(m)]));
    // Earlier years give just their total, element 12, under sold_year_minus_1 and onward.
    for (int y = 1; y < kSalesYears; ++y) row.push_back(std::to_string(item.sales[size_t(y)][12]));
    csv.Row(row);
  }
}

void WriteChecksCsv(const CompanyData& company, std::ostream& out) {
  CsvWriter csv(out);
  csv.Row({"record", "check_number", "date_mm_dd", "account", "description", "reconciled", "amount", "balance"});
  int record = 0;
  for (const CheckEntry& c : company.checks) {
    // The date and description are cut from the register line by position: 5 characters from
    // offset 5 and 30 from offset 17. substr throws when its start lies past the end, so Text()
    // must return at least 17 characters.
    const std::string line = c.Text();
    const int number = c.CheckNumber();
    // Records count from 0 here, unlike items.csv. A check number or account of zero is left
    // blank, so it is not taken for a real number.
    csv.Row({std::to_string(record++), number > 0 ? std::to_string(number) : "", Field(line.substr(5, 5)),
             c.account > 0 ? std::to_string(c.account) : "", Field(line.substr(17, 30)),
             c.Reconciled() ? "yes" : "no", Money(c.amount), Money(c.balance)});
  }
}

void WriteJournalCsv(const CompanyData& company, const DateRange& range, std::ostream& out) {
  CsvWriter csv(out);
  csv.Row({"date", "side", "kind", "file", "document", "check_number", "sales_code", "method", "account",
           "account_name", "ledger_account", "retail", "wholesale", "cost", "labor", "deposit", "tax", "total"});
  for (const JournalEntry& e : company.journal) {
    if (!range.Holds(e.date)) continue;
    const JournalRecord& r = e.record;
    // May be nullptr when the account is no longer on file; the row is still written, with its
    // number but no name.
    const AccountRecord* a = AccountByNumber(company, e.side, r.accountNumber);
    const bool payment = r.method == pay_method::kPayment;
    std::string ledger;
    // Only invoices and payables have a category. Payments move money between balance accounts,
    // and a purchase order posts nothing, so their column stays blank.
    if (!e.purchaseOrder && !payment && Kind(e) != "interest") ledger = GroupAccount(company, e);
    // The document and check number columns exclude each other: a payment fills the second and
    // other records the first. For account 0 both account columns are blank, though the ledger
    // account of a counter sale is still given from record 0.
    std::vector<std::string> row = {e.date.Iso(),
                                    e.side == Side::kReceivables ? "receivables" : "payables",
                                    Kind(e),
                                    e.file,
                                    payment ? "" : Field(r.transaction.Str()),
                                    payment ? Field(r.CheckNumber()) : "",
                                    Field(r.salesCode.Str()),
                                    Trimmed(PaymentMethodName(r.method)),
                                    r.accountNumber > 0 ? std::to_string(r.accountNumber) : "",
                                    a != nullptr && r.accountNumber > 0 ? Field(a->name1.Str()) : "",
                                    ledger};
    // Amounts are taken from index 1, retail, up to the total, so kPriceTypeCount must match the
    // seven amount headings.
    for (int t = 1; t <= kPriceTypeCount; ++t) row.push_back(Money(r.amounts[size_t(t)]));
    csv.Row(row);
  }
}

}  // namespace vma::exporting
