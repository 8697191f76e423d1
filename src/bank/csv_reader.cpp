// CSV statements: fields quoted the usual way (a field in double quotes may
// hold the separator, line ends and doubled quotes), read in the columns of
// the company's layout (csv_layout.h). Every line after the headings is a
// statement line, except blank ones; a line that does not fit the layout
// refuses the file with its number.
#include <algorithm>
#include <cstdlib>

#include "bank/csv_layout.h"
#include "bank/statement.h"
#include "bank/statement_values.h"

namespace vma::bank {

namespace {

struct Record {
  int line = 0;  // where it starts
  std::vector<std::string> fields;
};

class Splitter {
 public:
  Splitter(std::string_view text, char separator) : text_(text), sep_(separator) {}

  // The records, or the message for a quote that is never closed or is
  // followed by more of its field.
  std::string Split(std::vector<Record>* records) {
    while (pos_ < text_.size()) {
      Record record{line_, {}};
      for (bool more = true; more;) {
        std::string field;
        if (std::string error = Field(&field, &more); !error.empty()) return error;
        record.fields.push_back(std::move(field));
      }
      records->push_back(std::move(record));
    }
    return {};
  }

 private:
  // One field; more is false when it ended its record.
  std::string Field(std::string* field, bool* more) {
    const int start = line_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      for (++pos_;; ++pos_) {
        if (pos_ >= text_.size()) return "line " + std::to_string(start) + ": a quoted field that never ends";
        if (text_[pos_] == '\n') ++line_;
        if (text_[pos_] != '"') {
          *field += text_[pos_];
        } else if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          *field += '"';
          ++pos_;
        } else {
          break;
        }
      }
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
      if (pos_ < text_.size() && text_[pos_] != sep_ && text_[pos_] != '\n') {
        return "line " + std::to_string(line_) + ": text after the closing quote of a field";
      }
    } else {
      while (pos_ < text_.size() && text_[pos_] != sep_ && text_[pos_] != '\n') *field += text_[pos_++];
      if (!field->empty() && field->back() == '\r') field->pop_back();
    }
    *more = pos_ < text_.size() && text_[pos_] == sep_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++line_;
    ++pos_;
    return {};
  }

  std::string_view text_;
  char sep_;
  size_t pos_ = 0;
  int line_ = 1;
};

bool IsBlank(const Record& r) {
  return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
}

// The separator of a CSV without a layout: the one its heading (its first
// line that is not blank) uses most.
char SeparatorOf(std::string_view text) {
  std::string_view heading;
  while (!text.empty() && Trimmed(heading).empty()) {
    heading = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), heading.size() + 1));
  }
  char best = ',';
  size_t most = 0;
  for (char c : {',', ';', '\t'}) {
    const size_t n = size_t(std::count(heading.begin(), heading.end(), c));
    if (n > most) {
      best = c;
      most = n;
    }
  }
  return best;
}

class LineReader {
 public:
  explicit LineReader(const CsvLayout& layout) : layout_(layout) {}

  // The statement line of one record; the message when it does not fit.
  std::string Read(const Record& r, StatementLine* line) {
    record_ = &r;
    if (int(r.fields.size()) < layout_.Widest()) {
      return At() + "the layout reads column " + std::to_string(layout_.Widest()) + ", the line has " +
             std::to_string(r.fields.size());
    }
    line->sourceLine = r.line;
    if (std::string e = Date(&line->date); !e.empty()) return e;
    if (std::string e = Amount(&line->cents); !e.empty()) return e;
    for (int c : layout_.text) {
      if (!Field(c).empty()) line->text += (line->text.empty() ? "" : " ") + std::string(Field(c));
    }
    line->checkNumber =
        layout_.check != 0 ? CheckNumberOf(Field(layout_.check)) : CheckNumberInText(line->text);
    line->id = layout_.id != 0 ? std::string(Field(layout_.id)) : "";
    return {};
  }

  // The balance column of the record last read.
  std::string Balance(std::optional<int64_t>* balance) {
    if (layout_.balance == 0 || Field(layout_.balance).empty()) return {};
    *balance = Cents(layout_.balance);
    return *balance ? "" : NotAmount(layout_.balance);
  }

 private:
  std::string At(int column = 0) const {
    return "line " + std::to_string(record_->line) + (column ? ", column " + std::to_string(column) : "") + ": ";
  }
  std::string_view Field(int column) const { return Trimmed(record_->fields[size_t(column - 1)]); }
  std::optional<int64_t> Cents(int column) const {
    return ParseCents(Field(column), AmountForm{layout_.decimal, true, true});
  }
  std::string NotAmount(int column) const { return At(column) + Quoted(Field(column)) + " is not an amount"; }

  std::string Date(BankDate* date) const {
    for (const std::string& format : layout_.dateFormats) {
      if (std::optional<BankDate> d = ParseDateAs(Field(layout_.date), format)) {
        *date = *d;
        return {};
      }
    }
    return At(layout_.date) + Quoted(Field(layout_.date)) + " is not a date (" + layout_.dateFormats[0] +
           (layout_.dateFormats.size() > 1 ? " or " + layout_.dateFormats[1] : "") + ")";
  }

  // One signed amount, or a debit and a credit column, either of which may
  // be empty (and either sign is taken as its own side).
  std::string Amount(int64_t* cents) const {
    if (layout_.amount != 0) {
      const std::optional<int64_t> a = Cents(layout_.amount);
      if (!a) return NotAmount(layout_.amount);
      *cents = *a;
      return {};
    }
    bool any = false;
    for (int column : {layout_.debit, layout_.credit}) {
      if (column == 0 || Field(column).empty()) continue;
      const std::optional<int64_t> a = Cents(column);
      if (!a) return NotAmount(column);
      *cents += column == layout_.debit ? -std::abs(*a) : std::abs(*a);
      any = true;
    }
    return any ? "" : At() + "no amount, neither in the debit nor in the credit column";
  }

  const CsvLayout& layout_;
  const Record* record_ = nullptr;
};

// The balances of a file with a balance column: its lines may run oldest or
// newest first.
void SetBalances(const std::vector<std::optional<int64_t>>& balances, Statement* s) {
  if (s->lines.empty() || !balances.front() || !balances.back()) return;
  const bool newestFirst = s->lines.front().date > s->lines.back().date;
  s->closing = newestFirst ? balances.front() : balances.back();
  int64_t sum = 0;
  for (const StatementLine& l : s->lines) sum += l.cents;
  s->opening = *s->closing - sum;
}

}  // namespace

StatementRead ReadCsv(std::string_view content, std::string_view layoutText) {
  CsvLayoutRead layout = ParseCsvLayout(layoutText);
  if (!layout.error.empty()) return StatementRead::Refused(layout.error);
  CsvLayout& l = layout.layout;
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  if (l.byHeading) l.separator = SeparatorOf(content);
  std::vector<Record> records;
  if (std::string e = Splitter(content, l.separator).Split(&records); !e.empty()) return StatementRead::Refused(e);
  size_t first = 0;
  while (first < records.size() && (l.byHeading ? IsBlank(records[first]) : records[first].line <= l.skip)) ++first;
  if (l.byHeading && first < records.size()) {
    if (std::string e = LayoutFromHeading(records[first].fields, &l); !e.empty()) {
      return StatementRead::Refused("line " + std::to_string(records[first].line) + ": " + e + "; the file " +
                                    kCsvLayoutName + " can say where the columns are");
    }
    ++first;
  }
  Statement s;
  std::vector<std::optional<int64_t>> balances;
  LineReader reader(l);
  for (size_t i = first; i < records.size(); ++i) {
    if (IsBlank(records[i])) continue;
    StatementLine line;
    std::optional<int64_t> balance;
    if (std::string e = reader.Read(records[i], &line); !e.empty()) return StatementRead::Refused(e);
    if (std::string e = reader.Balance(&balance); !e.empty()) return StatementRead::Refused(e);
    s.from = s.from ? std::min(*s.from, line.date) : line.date;
    s.to = s.to ? std::max(*s.to, line.date) : line.date;
    s.lines.push_back(std::move(line));
    balances.push_back(balance);
  }
  if (s.lines.empty()) return StatementRead::Refused("no statement lines in the file");
  SetBalances(balances, &s);
  StatementRead read;
  read.statements.push_back(std::move(s));
  return read;
}

}  // namespace vma::bank
