// Writing the journals as a plain-text accounting journal.
#include "export/plain_journal.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "export/text.h"

namespace vma::exporting {

namespace {

// The no-break space of byte 255, in UTF-8: hledger takes it for a blank.
constexpr char kNoBreakSpace[] = "\xC2\xA0";

// One part of an account name: ":" would start another part, and two blanks
// in a row (no-break spaces among them) would end the name.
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

// Free text of the transaction line: ";" would start a comment and "|" split
// the payee from the note.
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

// "Visa"; a method the program does not know (a damaged record) is named
// by its number, so that it still has an account of its own.
std::string MethodName(int method) {
  const std::string name = Trimmed(PaymentMethodName(method));
  return name.empty() ? "method " + std::to_string(method) : name;
}

std::string MethodPart(int method) { return AccountPart(Lower(MethodName(method))); }

std::string TwoDigits(int n) {
  return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
}

std::string FiveDigits(unsigned n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

std::string FourDigitsOf(unsigned n) {
  const std::string text = std::to_string(n % 10000u);
  return std::string(4 - text.size(), '0') + text;
}

std::string EightDigits(unsigned n) {
  const std::string text = std::to_string(n % 100000000u);
  return std::string(8 - text.size(), '0') + text;
}

std::string GroupPart(const GroupEntry& g, int number) {
  const std::string name = AccountPart(Field(g.name.Str()));
  return TwoDigits(number) + (name.empty() ? "" : " " + name);
}

std::string TypeRoot(uint8_t type) {
  if (type == 'A') return "assets";
  if (type == 'L') return "liabilities";
  return "expenses";
}

// Refunds and credits take money back, on either side, as the general
// ledger counts them (a payables refund comes only from a damaged file).
bool TakesBack(int method) { return method == pay_method::kRefund || method == pay_method::kCredit; }

bool IsInterest(const JournalEntry& e) {
  return e.side == Side::kReceivables && e.record.method == pay_method::kCharge && e.record.accountNumber == 0 &&
         Trimmed(e.record.transaction.Str()) == "Interest";
}

std::string PartyName(const CompanyData& company, const JournalEntry& e) {
  const Side side = e.side;
  if (side == Side::kReceivables && e.record.accountNumber == 0) return "Counter sale";
  const AccountRecord* a = AccountByNumber(company, side, e.record.accountNumber);
  const std::string name = a != nullptr ? Field(a->name1.Str()) : "";
  if (!name.empty()) return name;
  return (side == Side::kReceivables ? "Customer " : "Supplier ") + FiveDigits(e.record.accountNumber);
}

// What a reversal takes back, by its mark: "invoice 00000117", a check to
// anyone ("check 1042 to anyone"), or the day of the payment and its check
// ("the payment of 2026-03-14, check 1041").
std::string ReversedText(const JournalRecord& r) {
  switch (r.reverses) {
    case kReversesInvoice: return "invoice " + EightDigits(r.reversed);
    case kReversesPayable: return "payable " + EightDigits(r.reversed);
    case kReversesOrder: return "purchase order " + EightDigits(r.reversed);
    case kReversesCheckToAnyone: return "check " + FourDigitsOf(r.reversed) + " to anyone";
    default: {
      const Date paid{int(r.reversed / 10000), int(r.reversed / 100 % 100), int(r.reversed % 100)};
      const std::string check = Field(r.CheckNumber());
      return "the payment of " + paid.Iso() + (check.empty() ? "" : ", check " + check);
    }
  }
}

std::string PlainNote(const JournalEntry& e) {
  const int method = e.record.method;
  const std::string number = FiveDigits(e.record.accountNumber);
  const std::string code = Field(e.record.salesCode.Str());
  const std::string sales = code.empty() ? "" : ", sales code " + code;
  const std::string how = MethodName(method);
  if (e.side == Side::kReceivables) {
    if (IsInterest(e)) return "interest charged by the monthly bills";
    if (method == pay_method::kPayment) return "payment received, customer " + number;
    return "invoice, " + how + (e.record.accountNumber != 0 ? ", customer " + number : "") + sales;
  }
  if (method == pay_method::kPayment) return "check paid, supplier " + number;
  return "payable, " + how + ", supplier " + number + sales;
}

// A reversal names what it takes back; its postings are those of what it
// takes back with the other sign.
std::string Note(const JournalEntry& e) {
  if (!e.record.IsReversal()) return PlainNote(e);
  return "reversal of " + ReversedText(e.record) + ": " + PlainNote(e);
}

// "2026-01-01 to 2026-12-31", "from 2026-03-06", "every day".
std::string RangeText(const DateRange& range) {
  const DateRange every;
  if (range.from == every.from && range.to == every.to) return "every day";
  if (range.to == every.to) return "from " + range.from.Iso();
  if (range.from == every.from) return "to " + range.to.Iso();
  return range.from.Iso() + " to " + range.to.Iso();
}

// What the journal holds, as comments: the range asked for, the span of the
// transactions found in it, and the dating of days that do not exist.
void WriteHeading(const CompanyData& company, const DateRange& range, const std::vector<Transaction>& transactions,
                  std::ostream& out) {
  out << "; Velmor Accounting: the receivables and payables journals, " << RangeText(range) << ".\n";
  if (transactions.empty()) {
    out << "; No transactions in that range.\n";
  } else {
    out << "; " << transactions.size() << (transactions.size() == 1 ? " transaction" : " transactions") << ", "
        << transactions.front().date.Iso() << " to " << transactions.back().date.Iso() << ".\n";
  }
  out << "; Purchase orders are not postings and are not in this journal.\n";
  for (const CompanyData::Redated& f : company.redatedFiles) {
    if (range.Holds(f.date)) out << "; " << RedatedNote(f) << ".\n";
  }
  out << "\n";
}

}  // namespace

std::string GroupAccount(const CompanyData& company, const JournalEntry& e) {
  const AccountRecord* a = AccountByNumber(company, e.side, e.record.accountNumber);
  const size_t s = size_t(e.side);
  if (e.side == Side::kReceivables) {
    if (a == nullptr) return "income:receivables:removed accounts";
    const int g = a->group < kGroupCount ? a->group : 0;
    return "income:receivables:" + GroupPart(company.groups[s][size_t(g)], g);
  }
  if (a == nullptr) return "expenses:payables:removed accounts";
  const int g = a->group < kGroupCount ? a->group : 0;
  const GroupEntry& entry = company.groups[s][size_t(g)];
  return TypeRoot(entry.type) + ":payables:" + GroupPart(entry, g);
}

Transaction TransactionOf(const CompanyData& company, const JournalEntry& e) {
  Transaction t;
  t.date = e.date;
  const JournalRecord& r = e.record;
  const double total = r.amounts[kAmountTotal].ToDouble();
  const int method = r.method;
  t.note = Note(e);
  auto post = [&](const std::string& taker, const std::string& giver) {
    t.postings = {{taker, total}, {giver, -total}};
  };
  if (e.side == Side::kReceivables) {
    if (IsInterest(e)) {
      t.description = "Interest";
      post("assets:receivables:charge", "income:receivables:interest");
      return t;
    }
    t.description = PartyName(company, e);
    if (method == pay_method::kPayment) {
      t.code = Field(r.CheckNumber());
      post("assets:receivables:payment", "assets:receivables:charge");
    } else {
      t.code = Field(r.transaction.Str());
      const std::string money = "assets:receivables:" + MethodPart(method);
      const std::string income = GroupAccount(company, e);
      if (TakesBack(method)) {
        post(income, money);
      } else {
        post(money, income);
      }
    }
    return t;
  }
  t.description = PartyName(company, e);
  if (method == pay_method::kPayment) {
    t.code = Field(r.CheckNumber());
    post("liabilities:payables:charge", "assets:payables:payment");
    return t;
  }
  t.code = Field(r.transaction.Str());
  const std::string category = GroupAccount(company, e);
  const std::string owed = "liabilities:payables:" + MethodPart(method);
  if (TakesBack(method)) {
    post(owed, category);
  } else {
    post(category, owed);
  }
  return t;
}

void WritePlainJournal(const CompanyData& company, const DateRange& range, std::ostream& out) {
  std::vector<Transaction> transactions;
  for (const JournalEntry& e : company.journal) {
    if (e.purchaseOrder || !range.Holds(e.date)) continue;
    transactions.push_back(TransactionOf(company, e));
  }
  std::set<std::string> accounts;
  for (const Transaction& t : transactions) {
    for (const Posting& p : t.postings) accounts.insert(p.account);
  }

  WriteHeading(company, range, transactions, out);
  out << "commodity $\n    format $1,000.00\n\n";
  for (const std::string& a : accounts) out << "account " << a << "\n";
  for (const Transaction& t : transactions) {
    out << "\n" << t.date.Iso() << " *";
    std::string code = LineText(t.code);
    std::replace(code.begin(), code.end(), ')', ']');
    if (!code.empty()) out << " (" << code << ")";
    std::string description = LineText(t.description);
    // Without a code, a description in brackets would be taken for one.
    if (code.empty() && !description.empty() && description[0] == '(') description = "- " + description;
    out << " " << description << "\n";
    out << "    ; " << LineText(t.note) << "\n";
    for (const Posting& p : t.postings) out << "    " << p.account << "  $" << Amount(p.amount) << "\n";
  }
}

}  // namespace vma::exporting
