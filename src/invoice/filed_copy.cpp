// Lines read back from a document's text copy: the template's item lines
// found, the copy cut into its copies of the template, each item line read
// and printed again to see that it comes out the same, the price types
// taken from the journal record, and the totals checked.
#include "invoice/filed_copy.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "tui/format.h"

namespace vma {

namespace {

constexpr int kDescWidth = 39, kQtyWidth = 5;

struct Marker {
  size_t col;
  std::string name;
};

struct TemplateLine {
  std::string text;
  bool item = false;
  std::vector<Marker> markers;
};

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

bool IsLineMarker(const std::string& name) {
  return name == "DESC" || name == "QTY" || name == "UPRICE" || name == "TPRICE";
}

// The markers of a line, found as the merge finds them.
bool MarkersOf(std::string line, std::vector<Marker>* markers) {
  for (;;) {
    const size_t s = line.find('<');
    if (s == std::string::npos) return true;
    const size_t e = line.find('>');
    if (e == std::string::npos || e < s) return false;
    markers->push_back({s, Upper(line.substr(s + 1, e - s - 1))});
    line[s] = line[e] = ' ';
  }
}

int Count(const TemplateLine& line, const std::string& name) {
  int n = 0;
  for (const Marker& m : line.markers) n += m.name == name;
  return n;
}

// The template's lines, classified; "" or why its lines cannot be read.
std::string ReadLayout(int slot, std::vector<TemplateLine>* layout) {
  std::vector<std::string> lines;
  if (!ReadTemplateLines(slot, &lines)) return "its template " + TemplateFileName(slot) + " cannot be read";
  for (std::string text : lines) {
    TemplateLine line;
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
      line.item = text.back() == '/';
      text.pop_back();
    }
    line.text = text;
    if (!MarkersOf(text, &line.markers)) return "its template has a field without its \">\"";
    for (const Marker& m : line.markers) {
      if (line.item && !IsLineMarker(m.name)) return "its item lines show more than the lines";
      if (!line.item && IsLineMarker(m.name)) return "its template shows lines outside item lines";
    }
    if (line.item && (Count(line, "DESC") != 1 || Count(line, "QTY") != 1 || Count(line, "UPRICE") != 1))
      return "its item lines lack a DESC, QTY or UPRICE";
    layout->push_back(line);
  }
  return "";
}

std::vector<std::string> CopyLines(const std::string& copy) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < copy.size()) {
    const size_t end = copy.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(copy.substr(at));
      break;
    }
    lines.push_back(copy.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

size_t ColumnOf(const TemplateLine& line, const std::string& name) {
  for (const Marker& m : line.markers) {
    if (m.name == name) return m.col;
  }
  return 0;
}

// The text of a field of a printed line, from its column to the next field.
std::string FieldText(const TemplateLine& line, const std::string& printed, const std::string& name, size_t width) {
  const size_t col = ColumnOf(line, name);
  if (col >= printed.size()) return std::string(width, ' ');
  std::string text = printed.substr(col, width);
  text.resize(width, ' ');
  return text;
}

// A line as read from the copy, before its price type is known.
struct ReadLine {
  std::string desc;  // the 39 characters of DESC
  int quantity = 0;
  double price = 0;
};

bool ParsePrice(const TemplateLine& line, const std::string& printed, double* price) {
  size_t col = ColumnOf(line, "UPRICE");
  size_t end = printed.size();
  for (const Marker& m : line.markers) {
    if (m.col > col && m.col < end) end = m.col;
  }
  if (col >= printed.size()) return false;
  const std::string text = Trimmed(printed.substr(col, end - col));
  if (text.empty()) return false;
  char* stop = nullptr;
  *price = std::strtod(text.c_str(), &stop);
  return stop && *stop == '\0' && std::isfinite(*price);
}

bool ReadItemLine(const TemplateLine& line, const std::string& printed, ReadLine* out) {
  out->desc = FieldText(line, printed, "DESC", kDescWidth);
  const std::string qty = Trimmed(FieldText(line, printed, "QTY", kQtyWidth));
  if (qty.empty()) return true;  // a line of text only
  for (char c : qty) {
    if (c < '0' || c > '9') return false;
  }
  out->quantity = std::atoi(qty.c_str());
  return out->quantity > 0 && out->quantity <= 65535 && ParsePrice(line, printed, &out->price);
}

// The price type every line with an amount has: the one type the journal
// record has an amount of; ' ' when it has none, 0 when it has several.
char OnlyPriceType(const JournalRecord& posted, int side) {
  char type = ' ';
  for (int t = 1; t <= 5; ++t) {
    if (CentsOf(posted.amounts[size_t(t)].ToDouble()) == 0) continue;
    if (type != ' ') return 0;
    type = kPriceTypes[t - 1];
  }
  return type != ' ' ? type : (side == 0 ? 'R' : 'C');
}

// The invoice line of what was read, or false when it is no line the
// program could have printed so.
bool LineOf(const ReadLine& read, char type, InvoiceLine* line) {
  const char tax = read.desc[kDescWidth - 1];
  line->quantity = uint16_t(read.quantity);
  line->unitPrice = Real48::Of(read.price);
  if (read.quantity == 0) {
    line->unitPrice = Real48();
    line->text = Fitted(read.desc.substr(0, 38), 63);
    return tax == ' ';
  }
  const std::string amounts = LineAmounts(line->quantity, line->unitPrice, type, tax);
  if (amounts.empty() || read.desc[10] != ' ') return false;
  line->text = Fitted(read.desc.substr(0, 10) + " " + read.desc.substr(11, 26) + amounts, 63);
  return line->text.compare(0, 38, read.desc, 0, 38) == 0;
}

// Prints one item line with the line, as the document printed it.
std::string Reprinted(const TemplateLine& layout, const InvoiceLine& line) {
  const TemplateMergeState kept = g_merge;
  const std::vector<InvoiceLine> one = {line};
  g_merge.lines = &one;
  g_merge.lineCursor = 0;
  g_merge.nextLine = 0;
  std::string output;
  MergeTemplateLine(layout.text, &output);
  g_merge = kept;
  return output;
}

bool TotalsAgree(const std::vector<InvoiceLine>& lines, const JournalRecord& posted) {
  std::array<double, 6> sum{};
  bool taxed = false;
  for (const InvoiceLine& line : lines) {
    const size_t k = std::string(kPriceTypes).find(line.text[size_t(kTypeChar)]);
    if (line.quantity == 0 || k == std::string::npos) continue;
    sum[k + 1] += double(line.quantity) * line.unitPrice.ToDouble();
    taxed = taxed || line.text[size_t(kTaxChar)] == '+';
  }
  double grand = posted.amounts[kAmountTax].ToDouble();
  for (int t = 1; t <= 5; ++t) {
    if (CentsOf(sum[size_t(t)]) != CentsOf(posted.amounts[size_t(t)].ToDouble())) return false;
    grand += sum[size_t(t)];
  }
  if (!taxed && CentsOf(posted.amounts[kAmountTax].ToDouble()) != 0) return false;
  return CentsOf(grand) == CentsOf(posted.amounts[kAmountTotal].ToDouble());
}

LinesReadBack Refused(const std::string& why) { return {false, {}, why}; }

}  // namespace

LinesReadBack ReadLinesBack(int slot, int side, const std::string& copy, const JournalRecord& posted) {
  std::vector<TemplateLine> layout;
  const std::string why = ReadLayout(slot, &layout);
  if (!why.empty()) return Refused(why);
  std::vector<size_t> items;
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i].item) items.push_back(i);
  }
  if (items.empty()) return Refused("its template has no item lines");
  const std::vector<std::string> printed = CopyLines(copy);
  if (printed.empty() || printed.size() % layout.size() != 0) return Refused("the copy does not fit its template");
  // Every item line of every copy, in order, with what it printed.
  std::vector<std::pair<size_t, std::string>> shown;
  for (size_t pass = 0; pass < printed.size() / layout.size(); ++pass) {
    for (size_t i : items) shown.emplace_back(i, printed[pass * layout.size() + i]);
  }
  size_t count = shown.size();
  while (count > 0 && shown[count - 1].second.empty()) --count;
  const size_t copies = printed.size() / layout.size();
  if (count == 0 || count > size_t(kMaxLines) || copies != (count + items.size() - 1) / items.size())
    return Refused("the copy does not fit its template");
  const char type = OnlyPriceType(posted, side);
  LinesReadBack back;
  for (size_t n = 0; n < count; ++n) {
    const TemplateLine& line = layout[shown[n].first];
    ReadLine read;
    InvoiceLine invoiceLine;
    if (!ReadItemLine(line, shown[n].second, &read)) return Refused("a line of the copy cannot be read");
    if (read.quantity != 0 && read.price != 0 && type == 0)
      return Refused("the copy does not show the price types");
    if (!LineOf(read, type == 0 ? 'R' : type, &invoiceLine) || Reprinted(line, invoiceLine) != shown[n].second)
      return Refused("a line of the copy cannot be read exactly");
    back.lines.push_back(invoiceLine);
  }
  if (!TotalsAgree(back.lines, posted)) return Refused("its lines do not make its journal totals");
  back.exact = true;
  return back;
}

}  // namespace vma
