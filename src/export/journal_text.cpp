// Writing transactions as a plain-text accounting journal.
#include "export/journal_text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace vma::exporting {

namespace {

// The no-break space of byte 255, in UTF-8: hledger takes it for a blank.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

void WriteTransaction(const Transaction& t, std::ostream& out) {
  out << "\n" << t.date.Iso() << (t.cleared ? " *" : "");
  std::string code = LineText(t.code);
  std::replace(code.begin(), code.end(), ')', ']');
  if (!code.empty()) out << " (" << code << ")";
  std::string description = LineText(t.description);
  // Without a code, a description in brackets would be taken for one.
  if (code.empty() && !description.empty() && description[0] == '(') description = "- " + description;
  out << " " << description << "\n";
  for (const std::string& note : t.notes) out << "    ; " << LineText(note) << "\n";
  for (const Posting& p : t.postings) {
    out << "    " << (p.cleared ? "* " : "") << p.account << "  $" << p.amount.Text();
    if (p.balance) out << " = $" << p.balance->Text();
    if (!p.comment.empty()) out << "  ; " << LineText(p.comment);
    out << "\n";
  }
}

}  // namespace

std::string AccountPart(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (utf8.compare(i, 2, kNoBreakSpace) == 0) {
      c = ' ';
      ++i;
    }
    if (c == ':') c = '-';
    if (c == ';') c = ',';
    if (c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// ";" would start a comment and "|" split the payee from the note.
std::string LineText(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == ';') c = ',';
    if (c == '|') c = '/';
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    out.push_back(c);
  }
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(uint8_t(c)));
  return text;
}

std::string TwoDigits(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string FiveDigits(unsigned n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

void WriteJournalText(const std::vector<std::string>& heading, const std::vector<Transaction>& transactions,
                      std::ostream& out) {
  // A comment may hold any text but a line end.
  for (std::string line : heading) {
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    out << "; " << line << "\n";
  }
  out << "\ncommodity $\n    format $1,000.00\n\n";
  std::set<std::string> accounts;
  for (const Transaction& t : transactions) {
    for (const Posting& p : t.postings) accounts.insert(p.account);
  }
  for (const std::string& a : accounts) out << "account " << a << "\n";
  for (const Transaction& t : transactions) WriteTransaction(t, out);
}

}  // namespace vma::exporting
