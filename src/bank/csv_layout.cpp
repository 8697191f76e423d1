// Reading BANKCSV.CFG, and the default layout taken from a CSV's heading.
#include "bank/csv_layout.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "bank/statement_values.h"

namespace vma::bank {

namespace {

// Turns either the layout file's text or a CSV's heading into the column numbers and marks that
// the CSV reader works from. Both ways fill a CsvLayout and hand back a message when something is
// wrong, with an empty string meaning none. A layout text is taken line by line, each setting
// checked as it is stored, and the settings are judged together once the last line is in. When
// that text is blank, byHeading stays true, and the caller then has the heading's fields matched
// by name into the same, still default, layout.
constexpr int kMostColumns = 99;
constexpr int kMostSkipped = 99;

std::string Upper(std::string_view s) {
  std::string u(s);
  // toupper is undefined for a negative char, so bytes above 127 go through unsigned char first.
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::optional<int> Number(std::string_view value, int least, int most) {
  value = Trimmed(value);
  // Two digits at most, so n cannot overflow: "07" is 7, but "007" is refused. A limit above 99
  // would need this check changed too.
  if (value.empty() || value.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < least || n > most) return std::nullopt;
  return n;
}

// The columns of TEXT: numbers separated by commas or blanks.
std::optional<std::vector<int>> Columns(std::string_view value) {
  std::vector<int> columns;
  std::string part;
  // Runs one step past the end so that the last number is stored as well: "2,3" stores 2 at the
  // comma and 3 at i == 3.
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] != ',' && value[i] != ' ') {
      part += value[i];
      continue;
    }
    // Separators in a row count as one, so "2, 3" and "2,,3" both give 2 and 3.
    if (part.empty()) continue;
    const std::optional<int> n = Number(part, 1, kMostColumns);
    if (!n) return std::nullopt;
    columns.push_back(*n);
    part.clear();
  }
  if (columns.empty()) return std::nullopt;
  return columns;
}

// One setting into the layout; the reason when its value cannot be taken.
std::string Apply(const std::string& name, std::string_view value, CsvLayout* layout) {
  static const std::pair<const char*, int CsvLayout::*> kColumns[] = {
      {"DATE", &CsvLayout::date},   {"AMOUNT", &CsvLayout::amount}, {"DEBIT", &CsvLayout::debit},
      {"CREDIT", &CsvLayout::credit}, {"CHECK", &CsvLayout::check},  {"ID", &CsvLayout::id},
      {"BALANCE", &CsvLayout::balance}};
  for (const auto& [key, field] : kColumns) {
    if (name != key) continue;
    const std::optional<int> n = Number(value, 1, kMostColumns);
    if (!n) return name + " needs a column number from 1 to " + std::to_string(kMostColumns);
    // A column given twice keeps the later value. Number refuses 0 here, which leaves 0 to mean
    // that there is no such column.
    layout->*field = *n;
    return {};
  }
  if (name == "TEXT") {
    const std::optional<std::vector<int>> columns = Columns(value);
    if (!columns) return "TEXT needs column numbers, such as 2 or 2,3";
    layout->text = *columns;
  } else if (name == "DATEFORMAT") {
    if (!IsDateLayout(value)) return "DATEFORMAT needs DD, MM and YYYY (or YY), such as MM/DD/YYYY";
    // Replaces all the default formats, so dates in any other form are then refused.
    layout->dateFormats = {std::string(value)};
  } else if (name == "DECIMAL") {
    if (value != "." && value != ",") return "DECIMAL is \".\" or \",\"";
    layout->decimal = value[0];
  } else if (name == "SEPARATOR") {
    if (Upper(value) == "TAB") value = "\t";
    // A double quote is what opens a quoted field in the CSV, so it cannot separate fields too.
    if (value.size() != 1 || value == "\"") return "SEPARATOR is one character, or TAB";
    layout->separator = value[0];
  } else if (name == "SKIP") {
    const std::optional<int> n = Number(value, 0, kMostSkipped);
    if (!n) return "SKIP needs a number of lines from 0 to " + std::to_string(kMostSkipped);
    layout->skip = *n;
  } else {
    return "unknown setting " + Quoted(name);
  }
  return {};
}

// What the settings together lack or hold twice.
std::string Incomplete(const CsvLayout& l) {
  if (l.date == 0) return "no DATE column";
  if (l.amount == 0 && l.debit == 0 && l.credit == 0) return "no AMOUNT column, nor DEBIT and CREDIT";
  if (l.amount != 0 && (l.debit != 0 || l.credit != 0)) return "AMOUNT together with DEBIT or CREDIT";
  // DECIMAL=, alone ends here, because the separator is still the default comma; it needs a
  // SEPARATOR line as well.
  if (l.separator == l.decimal) return "SEPARATOR and DECIMAL are the same character";
  return {};
}

}  // namespace

// The reader refuses a record with fewer fields than this before it indexes any column, so a new
// column field must be counted here too. Columns that are not set are 0 and never raise the
// result.
int CsvLayout::Widest() const {
  int most = std::max({date, amount, debit, credit, check, id, balance});
  for (int c : text) most = std::max(most, c);
  return most;
}

CsvLayoutRead ParseCsvLayout(std::string_view text) {
  CsvLayoutRead read;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (Trimmed(text).empty()) return read;
  read.layout.byHeading = false;
  // The default of 1 stands for the heading line. With a layout file, nothing is skipped unless
  // SKIP says so.
  read.layout.skip = 0;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank lines and remarks are passed over, so the number in a message is the
    // line's place in the file.
    ++number;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // Only the first '=' splits the line, so a value may itself hold one.
    const size_t eq = line.find('=');
    std::string reason = eq == std::string_view::npos
                             ? "not a setting (NAME=value)"
                             : Apply(Upper(Trimmed(line.substr(0, eq))), Trimmed(line.substr(eq + 1)), &read.layout);
    if (!reason.empty()) {
      read.error = "line " + std::to_string(number) + " of " + kCsvLayoutName + ": " + reason;
      return read;
    }
  }
  // Waits for the last line because settings may come in any order. A text of nothing but remarks
  // gets this far and is refused for its missing DATE.
  if (std::string reason = Incomplete(read.layout); !reason.empty()) {
    read.error = std::string(kCsvLayoutName) + ": " + reason;
  }
  return read;
}

namespace {

// A heading's name in lower case, blanks run together, a closing '.', ':'
// or '#' and the blanks before it dropped ("Check #" reads as "check").
std::string Plain(std::string_view name) {
  std::string plain;
  for (char c : Trimmed(name)) {
    if (c == ' ' && (plain.empty() || plain.back() == ' ')) continue;
    plain += char(std::tolower(static_cast<unsigned char>(c)));
  }
  // Takes off one mark or blank at a time from the end: "Check No. :" becomes "check no".
  while (!plain.empty() && (plain.back() == '.' || plain.back() == ':' || plain.back() == '#' || plain.back() == ' ')) {
    plain.pop_back();
  }
  return plain;
}

// Compares whole names, so the lists must be written as Plain leaves a name: lower case, single
// blanks, no closing mark.
bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

std::string LayoutFromHeading(const std::vector<std::string>& heading, CsvLayout* layout) {
  for (int i = 0; i < int(heading.size()); ++i) {
    const std::string name = Plain(heading[size_t(i)]);
    int* column = nullptr;
    if (OneOf(name, {"date", "posting date", "posted date", "transaction date", "booking date"})) column = &layout->date;
    if (OneOf(name, {"amount", "transaction amount"})) column = &layout->amount;
    if (OneOf(name, {"debit", "debits", "withdrawal", "withdrawals"})) column = &layout->debit;
    if (OneOf(name, {"credit", "credits", "deposit", "deposits"})) column = &layout->credit;
    if (OneOf(name, {"check", "check number", "check no", "chk", "cheque", "cheque number"})) column = &layout->check;
    if (OneOf(name, {"id", "transaction id", "reference", "fitid"})) column = &layout->id;
    if (OneOf(name, {"balance", "running balance"})) column = &layout->balance;
    // The first heading of a kind wins: with "Date,Posting Date,Amount" the date is column 1 and
    // the amount column 3. Description columns are all kept instead, in heading order.
    if (column != nullptr && *column == 0) *column = i + 1;
    if (OneOf(name, {"description", "payee", "name", "memo", "text", "details"})) layout->text.push_back(i + 1);
  }
  if (layout->date == 0) return "the heading names no \"Date\" column";
  if (layout->amount == 0 && layout->debit == 0 && layout->credit == 0) {
    return "the heading names no \"Amount\" column, nor \"Debit\" and \"Credit\"";
  }
  // A heading may name all three, which a layout file may not. The signed amount is used alone,
  // and clearing the others keeps them out of Widest.
  if (layout->amount != 0) layout->debit = layout->credit = 0;
  return {};
}

}  // namespace vma::bank
