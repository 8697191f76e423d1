// Writing the journals as a plain-text accounting journal.
#include "export/plain_journal.h"

#include "export/text.h"

namespace vma::exporting {

namespace {

// Lowered first, then made safe as one part of an account name. A method without a name gives its
// number, so method 11 posts to an account ending in "method 11".
std::string MethodPart(int method) { return AccountPart(Lower(MethodName(method))); }

// The number always leads, so two groups with the same name, or with none, still get separate
// accounts. Group 7 named "Wholesale" gives "07 Wholesale"; without a name it gives "07", with no
// blank after it.
std::string GroupPart(const GroupEntry& g, int number) {
  const std::string name = AccountPart(Field(g.name.Str()));
  return TwoDigits(number) + (name.empty() ? "" : " " + name);
}

// Any byte but A and L ends up under expenses, a damaged type included, so a category always has a
// root.
std::string TypeRoot(uint8_t type) {
  if (type == 'A') return "assets";
  if (type == 'L') return "liabilities";
  return "expenses";
}

}  // namespace

// "2026-01-01 to 2026-12-31", "from 2026-03-06", "every day".
std::string RangeText(const DateRange& range) {
  // A default DateRange is open at both ends, so an end equal to its default counts as not given.
  // Both ends are tested together first, or an open range would come out as "to" its last date.
  const DateRange every;
  if (range.from == every.from && range.to == every.to) return "every day";
  if (range.to == every.to) return "from " + range.from.Iso();
  if (range.from == every.from) return "to " + range.to.Iso();
  return range.from.Iso() + " to " + range.to.Iso();
}

std::string TransactionsText(const std::vector<Transaction>& transactions) {
  // This must come first: front() and back() below need at least one transaction. The span is that
  // of the first and last in the order given, not a search for the earliest and latest.
  if (transactions.empty()) return "No transactions in that range.";
  return std::to_string(transactions.size()) + (transactions.size() == 1 ? " transaction" : " transactions") + ", " +
         transactions.front().date.Iso() + " to " + transactions.back().date.Iso() + ".";
}

std::vector<std::string> RedatedNotes(const CompanyData& company, const DateRange& range) {
  std::vector<std::string> notes;
  for (const CompanyData::Redated& f : company.redatedFiles) {
    if (range.Holds(f.date)) notes.push_back(RedatedNote(f) + ".");
  }
  return notes;
}

std::string MethodName(int method) {
  const std::string name = Trimmed(PaymentMethodName(method));
  return name.empty() ? "method " + std::to_string(method) : name;
}

// As the general ledger counts them (a payables refund comes only from a
// damaged file).
bool TakesBack(int method) { return method == pay_method::kRefund || method == pay_method::kCredit; }

// Account number 0 and the charge method are not enough, as a counter sale has number 0 too; the
// text decides. It is compared without its padding but with its case. SplitInterest finds the bill
// runs by this same test.
bool IsInterest(const JournalEntry& e) {
  return e.side == Side::kReceivables && e.record.method == pay_method::kCharge && e.record.accountNumber == 0 &&
         Trimmed(e.record.transaction.Str()) == "Interest";
}

std::string PartyName(const CompanyData& company, const JournalEntry& e) {
  const Side side = e.side;
  // Only receivables keep counter sales under number 0; a payables record with number 0 is looked
  // up like any other.
  if (side == Side::kReceivables && e.record.accountNumber == 0) return "Counter sale";
  const AccountRecord* a = AccountByNumber(company, side, e.record.accountNumber);
  const std::string name = a != nullptr ? Field(a->name1.Str()) : "";
  if (!name.empty()) return name;
  return (side == Side::kReceivables ? "Customer " : "Supplier ") + FiveDigits(e.record.accountNumber);
}

namespace {

// The remainder keeps the text to four digits at most, so the count of zeros below cannot wrap
// around. 42 gives "0042", and 10423 gives "0423".
std::string FourDigitsOf(unsigned n) {
  const std::string text = std::to_string(n % 10000u);
  return std::string(4 - text.size(), '0') + text;
}

std::string EightDigits(unsigned n) {
  const std::string text = std::to_string(n % 100000000u);
  return std::string(8 - text.size(), '0') + text;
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
    // Any other mark is read as a payment, whose day is packed into one number: 20260314 / 10000
    // is 2026, 20260314 / 100 % 100 is 3 and 20260314 % 100 is 14.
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
    // Tested before the methods, since interest is a charge and would otherwise be noted as an
    // invoice.
    if (IsInterest(e)) return "interest charged by the monthly bills";
    if (method == pay_method::kPayment) return "payment received, customer " + number;
    return "invoice, " + how + (e.record.accountNumber != 0 ? ", customer " + number : "") + sales;
  }
  if (method == pay_method::kPayment) return "check paid, supplier " + number;
  return "payable, " + how + ", supplier " + number + sales;
}

}  // namespace

// A reversal names what it takes back; its postings are those of what it
// takes back with the other sign.
std::string RecordNote(const JournalEntry& e) {
  if (!e.record.IsReversal()) return PlainNote(e);
  return "reversal of " + ReversedText(e.record) + ": " + PlainNote(e);
}

std::string LedgerAccount(const CompanyData& company, const JournalEntry& e, const LedgerNames& names) {
  const AccountRecord* a = AccountByNumber(company, e.side, e.record.accountNumber);
  const size_t s = size_t(e.side);
  if (e.side == Side::kReceivables) {
    // With no account record there is no group to read, so the amount goes to an account of its
    // own and the journal still balances.
    if (a == nullptr) return names.income + ":removed accounts";
    // A group number beyond the table falls back to group 0, which keeps the index below within
    // bounds.
    const int g = a->group < kGroupCount ? a->group : 0;
    return names.income + ":" + GroupPart(company.groups[s][size_t(g)], g);
  }
  if (a == nullptr) return "expenses:" + names.payables + ":removed accounts";
  return CategoryAccount(company, a->group < kGroupCount ? a->group : 0, names.payables);
}

// The category indexes the table unchecked, so the caller must keep it from 0 to below
// kGroupCount, as LedgerAccount does.
std::string CategoryAccount(const CompanyData& company, int category, const std::string& payables) {
  const GroupEntry& entry = company.groups[size_t(Side::kPayables)][size_t(category)];
  return TypeRoot(entry.type) + ":" + payables + ":" + GroupPart(entry, category);
}

std::string GroupAccount(const CompanyData& company, const JournalEntry& e) {
  return LedgerAccount(company, e, LedgerNames{"income:receivables", "payables"});
}

Transaction TransactionOf(const CompanyData& company, const JournalEntry& e) {
  Transaction t;
  t.date = e.date;
  const JournalRecord& r = e.record;
  const Money total = Money::Of(r.amounts[kAmountTotal]);
  const int method = r.method;
  t.cleared = true;
  t.notes = {RecordNote(e)};
  // The second posting is the first with its sign turned, so the two add up to zero whatever the
  // total. Each path below calls this once; a reversal needs no path of its own, as its total
  // already carries the other sign.
  auto post = [&](const std::string& taker, const std::string& giver) {
    t.postings = {{taker, total}, {giver, -total}};
  };
  if (e.side == Side::kReceivables) {
    // Handled before PartyName, which would call a record of account 0 a counter sale.
    if (IsInterest(e)) {
      t.description = "Interest";
      post("assets:receivables:charge", "income:receivables:interest");
      return t;
    }
    t.description = PartyName(company, e);
    if (method == pay_method::kPayment) {
      t.code = Field(r.CheckNumber());
      // No income here: the charge sale posted it already, and the payment only moves the amount
      // from what is owed to what was received.
      post("assets:receivables:payment", "assets:receivables:charge");
    } else {
      t.code = Field(r.transaction.Str());
      const std::string money = "assets:receivables:" + MethodPart(method);
      const std::string income = GroupAccount(company, e);
      // A cash sale of 25.00 puts 25.00 in the cash account and -25.00 in income; a refund with
      // the same total swaps the accounts, so the two cancel out.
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
    // A payable charge of 80.00 leaves -80.00 in this liability account; a check for 80.00 posts
    // 80.00 to it, bringing it back to zero, and takes the money from assets.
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
    // TransactionOf has no case for purchase orders and would post one as an ordinary document, so
    // they have to be dropped here.
    if (e.purchaseOrder || !range.Holds(e.date)) continue;
    transactions.push_back(TransactionOf(company, e));
  }
  // Built after the loop, because its second line gives the count and span of the transactions
  // kept. They stay in the order of company.journal.
  std::vector<std::string> heading = {
      "Velmor Accounting: the receivables and payables journals, " + RangeText(range) + ".",
      TransactionsText(transactions), "Purchase orders are not postings and are not in this journal."};
  for (const std::string& note : RedatedNotes(company, range)) heading.push_back(note);
  WriteJournalText(heading, transactions, out);
}

}  // namespace vma::exporting
