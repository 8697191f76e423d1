// Reading the amounts and dates of the banks' files.
#include "bank/statement_values.h"

#include <algorithm>
#include <cctype>

namespace vma::bank {

namespace {

// Turns the text of amounts, dates and check numbers into plain values, answering nullopt, or 0
// for a check number, as soon as a character does not fit. Amounts lose their sign and decorations
// first, then their grouping marks, and are then built up in whole cents without floating point.
// The three date readers differ in how they cut the text, but each passes its year, month and day
// through IsValidDate before returning them. The helpers keep no state and work on views into the
// caller's text, so that text must outlive any view handed back.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// False for empty text, and callers rely on it: "5." has no digits after its mark, "1,,234" has an
// empty group, and both are refused here.
bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return !s.empty();
}

// Checks nothing itself: callers pass only characters already known to be digits, four at most, so
// the int cannot overflow.
int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The sign and the decorations around the number itself; false when what
// is left does not start like a number.
bool StripSign(std::string_view* t, bool* negative, bool decorated) {
  // Only one way of writing the minus is taken. Once parentheses or a trailing minus has set
  // negative, a leading sign is left in place, so "(-5.00)" and "-5.00-" fail the last test.
  if (decorated && t->size() >= 2 && t->front() == '(' && t->back() == ')') {
    *t = t->substr(1, t->size() - 2);
    *negative = true;
  } else if (decorated && !t->empty() && t->back() == '-') {
    t->remove_suffix(1);
    *negative = true;
  }
  // "$-5.00" and "-$5.00" are both written.
  bool dollar = decorated && !t->empty() && t->front() == '$';
  if (dollar) t->remove_prefix(1);
  if (!*negative && !t->empty() && (t->front() == '-' || t->front() == '+')) {
    *negative = t->front() == '-';
    t->remove_prefix(1);
  }
  if (decorated && !dollar && !t->empty() && t->front() == '$') t->remove_prefix(1);
  return !t->empty() && (IsDigit(t->front()) || t->front() == '.' || t->front() == ',');
}

// The digits before the decimal mark, without their grouping marks; empty
// (and false) when the grouping is not in threes.
bool WholeDigits(std::string_view whole, char group, bool grouping, std::string* digits) {
  // Without grouping a group mark counts as any other wrong character, so "1,234" is refused
  // rather than read as 1234. An empty whole part passes, for ".50".
  if (!grouping || whole.find(group) == std::string_view::npos) {
    if (!whole.empty() && !AllDigits(whole)) return false;
    *digits = std::string(whole);
    return true;
  }
  size_t start = 0;
  for (size_t mark = whole.find(group); start <= whole.size(); mark = whole.find(group, start)) {
    const std::string_view part = whole.substr(start, mark == std::string_view::npos ? mark : mark - start);
    const bool first = start == 0;
    // The first group has one to three digits and each later one exactly three: "1,234,567" gives
    // 1234567, while "1234,567" and "1,23" are refused.
    if (!AllDigits(part) || (first ? part.size() > 3 : part.size() != 3)) return false;
    digits->append(part);
    if (mark == std::string_view::npos) break;
    start = mark + 1;
  }
  return true;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// With grouping on, "-1,234.5" becomes the digits "1234" and the fraction "5", then 123400 + 50,
// and so -123450.
std::optional<int64_t> ParseCents(std::string_view text, AmountForm form) {
  std::string_view t = Trimmed(text);
  bool negative = false;
  if (!StripSign(&t, &negative, form.decorated)) return std::nullopt;
  const char group = form.decimal == '.' ? ',' : '.';
  const size_t mark = t.rfind(form.decimal);
  const std::string_view whole = t.substr(0, mark);
  const std::string_view fraction = mark == std::string_view::npos ? std::string_view() : t.substr(mark + 1);
  std::string digits;
  // Ten digits, leading zeros counted, keep the cents below 10^12, far inside int64_t.
  if (!WholeDigits(whole, group, form.grouping, &digits) || digits.size() > 10) return std::nullopt;
  if (mark != std::string_view::npos && !AllDigits(fraction)) return std::nullopt;
  if (digits.empty() && fraction.empty()) return std::nullopt;
  // A fraction of a cent is refused, not rounded: "5.1200" is 512 cents, "5.125" is nothing.
  for (size_t i = 2; i < fraction.size(); ++i) {
    if (fraction[i] != '0') return std::nullopt;
  }
  int64_t cents = 0;
  for (char c : digits) cents = cents * 10 + (c - '0');
  cents *= 100;
  if (!fraction.empty()) cents += (fraction[0] - '0') * 10;
  if (fraction.size() > 1) cents += fraction[1] - '0';
  return negative ? -cents : cents;
}

std::optional<BankDate> ParseCompactDate(std::string_view text) {
  if (text.size() < 8 || !AllDigits(text.substr(0, 8))) return std::nullopt;
  const BankDate d{DigitsValue(text.substr(0, 4)), DigitsValue(text.substr(4, 2)), DigitsValue(text.substr(6, 2))};
  if (!IsValidDate(d.year, d.month, d.day)) return std::nullopt;
  return d;
}

std::optional<BankDate> ParseIsoDate(std::string_view text) {
  // The length is tested first because positions 4 and 7 are read directly.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (text.size() > 10 && text[10] != 'T') return std::nullopt;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return std::nullopt;
  const BankDate date{DigitsValue(y), DigitsValue(m), DigitsValue(d)};
  if (!IsValidDate(date.year, date.month, date.day)) return std::nullopt;
  return date;
}

namespace {

// The token of a date layout at its start: "YYYY", "YY", "MM" or "DD";
// empty for a separator character.
std::string_view TokenAt(std::string_view layout) {
  // "YYYY" must be tried before "YY", or a four-digit year would be taken as two short ones.
  for (std::string_view token : {"YYYY", "YY", "MM", "DD"}) {
    if (layout.substr(0, token.size()) == token) return token;
  }
  return {};
}

// Reads the digits of one token from the text; false when they are not there.
bool ReadToken(std::string_view token, std::string_view* text, int* value) {
  // Years need their full width; a day or month may have one digit. Reading is greedy, so a layout
  // without separators needs two digits for each.
  const size_t most = token == "YYYY" ? 4 : 2, least = token == "MM" || token == "DD" ? 1 : most;
  size_t n = 0;
  while (n < most && n < text->size() && IsDigit((*text)[n])) ++n;
  if (n < least) return false;
  *value = DigitsValue(text->substr(0, n));
  text->remove_prefix(n);
  return true;
}

}  // namespace

std::optional<BankDate> ParseDateAs(std::string_view text, std::string_view layout) {
  text = Trimmed(text);
  // A part the layout lacks stays at -1, which IsValidDate refuses at the end.
  int year = -1, month = -1, day = -1;
  while (!layout.empty()) {
    const std::string_view token = TokenAt(layout);
    if (token.empty()) {
      if (text.empty() || text.front() != layout.front()) return std::nullopt;
      text.remove_prefix(1);
      layout.remove_prefix(1);
      continue;
    }
    int value = 0;
    if (!ReadToken(token, &text, &value)) return std::nullopt;
    if (token == "YYYY") year = value;
    if (token == "YY") year = value >= 80 ? 1900 + value : 2000 + value;
    if (token == "MM") month = value;
    if (token == "DD") day = value;
    layout.remove_prefix(token.size());
  }
  // Text left over is refused: "03/07/2024" read as MM/DD/YY takes "20" for the year and leaves
  // "24".
  if (!text.empty() || !IsValidDate(year, month, day)) return std::nullopt;
  return BankDate{year, month, day};
}

bool IsDateLayout(std::string_view layout) {
  int years = 0, months = 0, days = 0;
  while (!layout.empty()) {
    const std::string_view token = TokenAt(layout);
    if (token.empty()) {
      if (std::isalnum(static_cast<unsigned char>(layout.front()))) return false;
      layout.remove_prefix(1);
      continue;
    }
    years += token[0] == 'Y';
    months += token == "MM";
    days += token == "DD";
    layout.remove_prefix(token.size());
  }
  return years == 1 && months == 1 && days == 1;
}

// Twelve digits fit int64_t easily. A text of zeros also gives 0, the same answer as no number.
int64_t CheckNumberOf(std::string_view text) {
  text = Trimmed(text);
  if (!AllDigits(text) || text.size() > 12) return 0;
  int64_t n = 0;
  for (char c : text) n = n * 10 + (c - '0');
  return n;
}

// The word must open the text, as leading blanks are not skipped. "CHECKING 1041" gives 0, because
// what follows "CHECK" up to the next blank is "ING".
int64_t CheckNumberInText(std::string_view text) {
  std::string head;
  for (char c : text.substr(0, 6)) head += char(std::toupper(static_cast<unsigned char>(c)));
  size_t at = 0;
  for (std::string_view word : {"CHEQUE", "CHECK", "CHK"}) {
    if (head.compare(0, word.size(), word) == 0) {
      at = word.size();
      break;
    }
  }
  if (at == 0) return 0;
  std::string_view rest = text.substr(at);
  auto skipBlanks = [&] {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  };
  skipBlanks();
  if (rest.substr(0, 1) == "#") rest.remove_prefix(1);
  else if (rest.size() > 2 && (rest[0] == 'N' || rest[0] == 'n') && (rest[1] == 'O' || rest[1] == 'o')) {
    rest.remove_prefix(rest[2] == '.' ? 3 : 2);
  }
  skipBlanks();
  // find gives npos when no blank follows; min turns that into the end of the text.
  const size_t end = std::min(rest.find(' '), rest.size());
  return CheckNumberOf(rest.substr(0, end));
}

std::string Quoted(std::string_view text) {
  constexpr size_t kMost = 60;
  std::string shown;
  for (char c : text.substr(0, kMost)) {
    // Control characters become '?' so that a line end cannot break the message. The cast keeps
    // bytes from 0x80 up, as in UTF-8, from counting as negative.
    shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  }
  return "\"" + shown + (text.size() > kMost ? "...\"" : "\"");
}

}  // namespace vma::bank
