// The four CSV tables.
#include "export/csv_tables.h"

#include <string_view>

#include "export/plain_journal.h"
#include "export/text.h"

namespace vma::exporting {

namespace {

// Header suffixes for spent_jan to spent_dec and sold_jan to sold_dec. Their order has to stay
// that of a.months and item.sales[0], whose values are written by position under these headings.
const char* const kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                 "jul", "aug", "sep", "oct", "nov", "dec"};

// "MM-DD-YY" as ISO, "" for the blank date "  -  -  " or anything else.
std::string AccountDate(const std::string& text) {
  // The two digits at a position as a number, or -1 when the text ends too soon or either
  // character is not a digit. The cast matters: isdigit is undefined for the negative values a
  // char above 127 can have.
  auto two = [&](size_t at) {
    return at + 2 <= text.size() && std::isdigit(uint8_t(text[at])) && std::isdigit(uint8_t(text[at + 1]))
               ? (text[at] - '0') * 10 + (text[at + 1] - '0')
               : -1;
  };
  Date d;
  // The length is tested first, so the dashes are looked up only in a text of eight characters.
  // "03-05-26" gives 3, 5 and 26, written as 2026-03-05; "02-30-26" has the right shape but is no
  // calendar day and gives an empty cell.
  if (text.size() != 8 || text[2] != '-' || text[5] != '-' || !ParseProgramDate(two(0), two(3), two(6), &d)) return "";
  return d.Iso();
}

std::string SideName(Side side) { return side == Side::kReceivables ? "customer" : "supplier"; }

// Any type byte other than A, L or E, a blank one included, counts as income. Only payables groups
// are looked up here; the accounts table writes "income" for every receivables group.
std::string TypeName(uint8_t type) {
  switch (type) {
    case 'A': return "asset";
    case 'L': return "liability";
    case 'E': return "expense";
    default: return "income";
  }
}

// The order of the tests decides: a purchase order stays one whatever its method, and a payment is
// recognised before its side is looked at. Interest is a receivables record on account 0 whose
// trimmed transaction is exactly "Interest", case included. WriteJournalCsv compares the result
// with "interest", so that word must change in both places.
std::string Kind(const JournalEntry& e) {
  const JournalRecord& r = e.record;
  if (e.purchaseOrder) return "purchase order";
  if (r.method == pay_method::kPayment) return "payment";
  if (e.side == Side::kReceivables && r.accountNumber == 0 && Trimmed(r.transaction.Str()) == "Interest") {
    return "interest";
  }
  return e.side == Side::kReceivables ? "invoice" : "payable";
}

std::string DatedBy(BankLine::Dated d) {
  switch (d) {
    case BankLine::Dated::kByPayment: return "payment";
    case BankLine::Dated::kByTypedDay: return "typed day";
    default: return "line before";
  }
}

}  // namespace

std::string CsvField(const std::string& text) {
  // A field without a comma, quote or line end goes out unchanged. Otherwise it is wrapped and its
  // quotes doubled: 5" pipe, black becomes "5"" pipe, black".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string GuardedText(const std::string& text) {
  // Only the first character counts, and the empty test must precede text[0]. "+1 555" becomes
  // "'+1 555", while "555+1" is left alone.
  if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos) return text;
  return "'" + text;
}

std::string CsvWriter::Text(const std::string& bytes) const {
  // The guard looks at the converted text, since its first character is the one a spreadsheet
  // sees. Quoting comes later, in Row, so the "'" ends up inside the quotes.
  const std::string text = Field(bytes);
  return options_.rawText ? text : GuardedText(text);
}

// Quotes each field but guards none, because a negative amount begins with "-" and must stay a
// number. Callers therefore pass text from the company's files through Text, or GuardedText when
// it is UTF-8 already, before it gets here.
void CsvWriter::Row(const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out_ << ',';
    out_ << CsvField(fields[i]);
  }
  out_ << "\r\n";
}

void WriteAccountsCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options) {
  CsvWriter csv(out, options);
  // The header and the row below are matched by position only: 26 fixed columns, then the months,
  // the year and the interest. A column added to one needs its counterpart at the same place in
  // the other.
  std::vector<std::string> header = {"side",         "record",        "number",   "name",        "name2",
                                     "street",       "city",          "phone",    "street2",     "city2",
                                     "phone2",       "group",         "group_name", "group_type", "assigned_number",
                                     "credit_limit", "due",           "due_30",   "due_60",      "due_90",
                                     "balance",      "last_bill_date", "last_bill", "last_payment_date",
                                     "last_payment", "last_check"};
  for (const char* m : kMonths) header.push_back(std::string("spent_") + m);
  header.insert(header.end(), {"spent_year", "interest_to_date"});
  csv.Row(header);
  for (Side side : {Side::kReceivables, Side::kPayables}) {
    const auto& records = company.accounts[size_t(side)];
    // Record 0 of the payables side is never an account; on the receivables
    // side it keeps the counter sales made without one.
    for (size_t r = side == Side::kReceivables ? 0 : 1; r < records.size(); ++r) {
      const AccountRecord& a = records[r];
      // A group number outside the table borrows the name and type of group 0, which keeps the
      // lookup within the array. The group column still shows the number the record holds.
      const GroupEntry& g = company.groups[size_t(side)][a.group < kGroupCount ? a.group : 0];
      // Added as the program adds them, and written exactly whatever they are.
      const double balance = a.due.ToDouble() + a.due30.ToDouble() + a.due60.ToDouble() + a.due90.ToDouble();
      std::vector<std::string> row = {SideName(side),
                                      std::to_string(r),
                                      std::to_string(a.number),
                                      csv.Text(a.name1.Str()),
                                      csv.Text(a.name2.Str()),
                                      csv.Text(a.street1.Str()),
                                      csv.Text(a.city1.Str()),
                                      csv.Text(a.phone1.Str()),
                                      csv.Text(a.street2.Str()),
                                      csv.Text(a.city2.Str()),
                                      csv.Text(a.phone2.Str()),
                                      std::to_string(a.group),
                                      csv.Text(g.name.Str()),
                                      side == Side::kReceivables ? "income" : TypeName(g.type),
                                      csv.Text(a.assignedNumber.Str()),
                                      Amount(a.creditLimit),
                                      Amount(a.due),
                                      Amount(a.due30),
                                      Amount(a.due60),
                                      Amount(a.due90),
                                      Amount(balance),
                                      AccountDate(a.lastBillDate.Str()),
                                      Amount(a.lastBill),
                                      AccountDate(a.lastPaymentDate.Str()),
                                      Amount(a.lastPayment),
                                      a.checkNumber > 0 ? std::to_string(a.checkNumber) : ""};
      // These follow the fixed columns in the header's order: one cell a month, then spent_year
      // and interest_to_date.
      for (const Real48& m : a.months) row.push_back(Amount(m));
      row.push_back(Amount(a.year));
      row.push_back(Amount(a.interest));
      csv.Row(row);
    }
  }
}

void WriteItemsCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options) {
  CsvWriter csv(out, options);
  std::vector<std::string> header = {"record", "id_code", "description", "supplier", "aisle", "section", "shelf",
                                     "stock",  "reorder", "cost",        "wholesale", "retail"};
  for (const char* m : kMonths) header.push_back(std::string("sold_") + m);
  header.push_back("sold_year");
  for (int y = 1; y < kSalesYears; ++y) header.push_back("sold_year_minus_" + std::to_string(y));
  csv.Row(header);
  // Raised before it is written, so the first item is record 1, as in the inventory file.
  int record = 0;
  for (const InventoryItem& item : company.items) {
    ++record;
    // A place is two bytes with no terminator, so the string is built from the array's bounds and
    // then converted and guarded like any other text.
    auto place = [&csv](const std::array<uint8_t, 2>& p) { return csv.Text(std::string(p.begin(), p.end())); };
    std::vector<std::string> row = {std::to_string(record),
                                    csv.Text(item.idCode.Str()),
                                    csv.Text(item.description.Str()),
                                    item.supplier > 0 ? std::to_string(item.supplier) : "",
                                    place(item.aisle),
                                    place(item.section),
                                    place(item.shelf),
                                    std::to_string(item.stockLevel),
                                    std::to_string(item.reorderLevel),
                                    Amount(item.prices[0]),
                                    Amount(item.prices[1]),
                                    Amount(item.prices[2])};
    // Slots 0 to 11 of the current year are its months and slot 12 its total, so thirteen cells
    // fill sold_jan to sold_year.
    for (int m = 0; m < 13; ++m) row.push_back(std::to_string(item.sales[0][size_t(m)]));
    // Earlier years give only their total: sold_year_minus_1 is sales[1][12]. The bounds must
    // equal those of the header's loop.
    for (int y = 1; y < kSalesYears; ++y) row.push_back(std::to_string(item.sales[size_t(y)][12]));
    csv.Row(row);
  }
}

void WriteChecksCsv(const CompanyData& company, std::ostream& out, const CsvOptions& options) {
  CsvWriter csv(out, options);
  csv.Row({"record", "check_number", "date_mm_dd", "account", "description", "reconciled", "amount", "balance"});
  // Counted from 0, unlike the items: the number is written first and raised afterwards.
  int record = 0;
  for (const CheckEntry& c : company.checks) {
    // The date and the description are cut from the register line by column: 5 characters from
    // position 5, and 30 from position 17. substr throws when its start lies beyond the end, so
    // the line must have at least 17 characters. The date has no year and stays text.
    const std::string line = c.Text();
    const int number = c.CheckNumber();
    csv.Row({std::to_string(record++), number > 0 ? std::to_string(number) : "", csv.Text(line.substr(5, 5)),
             c.account > 0 ? std::to_string(c.account) : "", csv.Text(line.substr(17, 30)),
             c.Reconciled() ? "yes" : "no", Amount(c.amount), Amount(c.balance)});
  }
}

void WriteJournalCsv(const CompanyData& company, const DateRange& range, std::ostream& out,
                     const CsvOptions& options) {
  CsvWriter csv(out, options);
  csv.Row({"date", "side", "kind", "file", "document", "check_number", "sales_code", "method", "account",
           "account_name", "ledger_account", "retail", "wholesale", "cost", "labor", "deposit", "tax", "total"});
  for (const JournalEntry& e : company.journal) {
    // The range is tested against the date the record counts on, not the day its file is named
    // for: records of RC023025.VMA are dated 2025-02-28 and fall in a range ending that day.
    if (!range.Holds(e.date)) continue;
    const JournalRecord& r = e.record;
    // May be nullptr when no account has the number. Number 0 can find record 0 on the receivables
    // side, so the row below also asks for a number above 0 before it writes an account or a name.
    const AccountRecord* a = AccountByNumber(company, e.side, r.accountNumber);
    const bool payment = r.method == pay_method::kPayment;
    std::string ledger;
    // Only invoices and payables get a ledger account here; for purchase orders, payments and
    // interest the cell stays empty.
    if (!e.purchaseOrder && !payment && Kind(e) != "interest") ledger = GroupAccount(company, e);
    // A record with the payment method fills check_number and leaves document empty; any other
    // does the reverse.
    std::vector<std::string> row = {e.date.Iso(),
                                    e.side == Side::kReceivables ? "receivables" : "payables",
                                    Kind(e),
                                    e.file,
                                    payment ? "" : csv.Text(r.transaction.Str()),
                                    payment ? csv.Text(r.CheckNumber()) : "",
                                    csv.Text(r.salesCode.Str()),
                                    Trimmed(PaymentMethodName(r.method)),
                                    r.accountNumber > 0 ? std::to_string(r.accountNumber) : "",
                                    a != nullptr && r.accountNumber > 0 ? csv.Text(a->name1.Str()) : "",
                                    ledger};
    // Slot 0 of the amounts is passed over. Slots 1 to kPriceTypeCount fill retail to total, so
    // the count has to agree with those seven headings.
    for (int t = 1; t <= kPriceTypeCount; ++t) row.push_back(Amount(r.amounts[size_t(t)]));
    csv.Row(row);
  }
}

void WriteBankCsv(const Books& books, std::ostream& out, const CsvOptions& options) {
  CsvWriter csv(out, options);
  csv.Row({"record", "date", "date_as_typed", "dated_by", "check_number", "account", "description", "amount",
           "balance", "cleared", "marked", "books_account"});
  // No range is applied here: every bank row the books hold is written, in their order.
  for (const BankRow& row : books.bank) {
    const BankLine& l = row.line;
    // The line's texts are UTF-8 already: guarded, but not converted again.
    auto text = [&](const std::string& utf8) { return options.rawText ? utf8 : GuardedText(utf8); };
    // The date is the day the line was placed on, the next cell the date as typed in the register,
    // and dated_by tells how the day was chosen. Check number and account are left empty when not
    // above 0.
    csv.Row({std::to_string(l.record), l.date.Iso(), text(l.typed), DatedBy(l.dated),
             l.checkNumber > 0 ? std::to_string(l.checkNumber) : "", l.account > 0 ? std::to_string(l.account) : "",
             text(l.description), l.amount.Text(), l.balance.Text(), l.reconciled ? "yes" : "no",
             l.marked ? "yes" : "no", row.counterpart});
  }
}

}  // namespace vma::exporting
