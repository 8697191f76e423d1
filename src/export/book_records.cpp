// The journal records as transactions of the books.
#include <set>
#include <tuple>

#include "export/book_accounts.h"
#include "export/books_parts.h"
#include "export/plain_journal.h"
#include "export/text.h"

namespace vma::exporting {

namespace {

// What the lines of a sale add up to, as the record holds them.
struct SaleAmounts {
  Money total, tax, net;
};

SaleAmounts AmountsOf(const JournalRecord& r) {
  SaleAmounts a{Money::Of(r.amounts[kAmountTotal]), Money::Of(r.amounts[kAmountTax]), {}};
  a.net = a.total - a.tax;
  return a;
}

// A sale, refund or credit memo: the money (or the customer's account)
// against the sales net of tax and the tax collected.
void BookSale(const CompanyData& company, const JournalEntry& e, Transaction& t) {
  const int method = e.record.method;
  const SaleAmounts a = AmountsOf(e.record);
  const bool onAccount = method == pay_method::kCharge || method == pay_method::kCredit;
  const std::string money =
      onAccount ? PartyAccount(company, Side::kReceivables, e.record.accountNumber) : UndepositedAccount(method);
  // A refund or credit memo takes the sale back.
  const bool back = TakesBack(method);
  // A customer's refund passes through the customer's account, as the goods
  // coming back and the money paid for them, which leave its balance as the
  // aging has it.
  const bool customersRefund = method == pay_method::kRefund && e.record.accountNumber != 0 &&
                               AccountByNumber(company, Side::kReceivables, e.record.accountNumber) != nullptr;
  if (customersRefund) {
    const std::string customer = PartyAccount(company, Side::kReceivables, e.record.accountNumber);
    t.postings.push_back({customer, -a.total});
    t.postings.push_back({customer, a.total});
  }
  t.postings.push_back({money, back ? -a.total : a.total});
  t.postings.push_back({LedgerAccountOf(company, e), back ? a.net : -a.net});
  if (!a.tax.IsZero()) t.postings.push_back({book::kSalesTax, back ? a.tax : -a.tax});
}

void BookInterest(const CompanyData& company, const JournalEntry& e, const std::vector<InterestShare>* shares,
                  Transaction& t) {
  const Money total = Money::Of(e.record.amounts[kAmountTotal]);
  Money rest = total;
  if (shares != nullptr) {
    for (const InterestShare& s : *shares) {
      t.postings.push_back({PartyAccount(company, Side::kReceivables, s.customer), s.amount});
      rest -= s.amount;
    }
    t.notes.push_back("split by customer as the accounts' amounts spent in the month hold it");
  } else {
    t.notes.push_back("the journal holds the run's total only: not split by customer");
  }
  if (!rest.IsZero()) t.postings.push_back({book::kInterestNotSplit, rest});
  t.postings.push_back({book::kInterest, -total});
}

// A check paid: from the bank when the register has its line, else from
// the checks the register lacks. A payment's reversal without a void of its
// own day gives back to the void typed before it (liabilities:voided
// checks), or to the checks the register lacks.
void BookCheckPaid(const CompanyData& company, const JournalEntry& e, const BankLine* line, bool voided,
                   Transaction& t) {
  const Money paid = Money::Of(e.record.amounts[kAmountTotal]);
  t.postings.push_back({PartyAccount(company, Side::kPayables, e.record.accountNumber), paid});
  const char* other = paid.IsNegative() && voided ? book::kVoidedChecks : book::kChecksNotInRegister;
  Posting bank(line != nullptr ? book::kBank : other, -paid);
  if (line != nullptr) {
    bank.cleared = line->reconciled;
    t.notes.push_back("check register line " + std::to_string(line->record));
  } else if (other == book::kVoidedChecks) {
    t.notes.push_back("the check's void stands in the register before it");
  }
  t.postings.push_back(bank);
}

// A check written to anyone (F10 of the register) on a category is a
// charge and a payment of supplier 0 with the check's number, one after the
// other, and the void that takes its spending back the same two with minus
// the amount; PAYEES.VMA names its payee and its category.
const PayeeRecord* PayeeOf(const CompanyData& company, const JournalEntry& e) {
  if (e.side != Side::kPayables || e.purchaseOrder || e.record.accountNumber != 0) return nullptr;
  const int number = PaymentCheckNumber(e.record);
  const Money total = Money::Of(e.record.amounts[kAmountTotal]);
  const Money paid = total.IsNegative() ? -total : total;
  for (const PayeeRecord& p : company.payees) {
    if (p.HasCategory() && p.checkNumber == number && Money::Of(p.amount) == paid) return &p;
  }
  return nullptr;
}

void BookPayable(const CompanyData& company, const JournalEntry& e, const PayeeRecord* payee, Transaction& t) {
  const Money total = Money::Of(e.record.amounts[kAmountTotal]);
  const bool back = TakesBack(e.record.method);
  const std::string spent =
      payee != nullptr ? CategoryAccount(company, payee->category, "disbursements") : LedgerAccountOf(company, e);
  t.postings.push_back({spent, back ? -total : total});
  t.postings.push_back({PartyAccount(company, Side::kPayables, e.record.accountNumber), back ? total : -total});
}

Booked BookRecord(const CompanyData& company, const JournalEntry& e, const std::vector<InterestShare>* shares,
                  const BankLine* line, bool voided) {
  Booked b;
  Transaction& t = b.t;
  t.date = e.date;
  t.notes = {RecordNote(e)};
  const JournalRecord& r = e.record;
  const bool payment = r.method == pay_method::kPayment;
  // A bill run's record holds the word "Interest" where a document has its number.
  t.code = IsInterest(e) ? "" : Field(payment ? r.CheckNumber() : r.transaction.Str());
  const PayeeRecord* payee = PayeeOf(company, e);
  // A reversal says so where a register of the books shows it; its note
  // names what it takes back.
  const std::string party = payee != nullptr ? Field(payee->payee.Str()) : PartyName(company, e);
  t.description = IsInterest(e) ? "Interest" : (r.IsReversal() ? "Reversal: " : "") + party;
  if (payee != nullptr) t.notes.push_back("check " + std::to_string(payee->checkNumber) + " written to anyone");
  if (e.side == Side::kReceivables) {
    if (IsInterest(e)) {
      BookInterest(company, e, shares, t);
    } else if (payment) {
      const Money paid = Money::Of(r.amounts[kAmountTotal]);
      t.postings.push_back({PaymentReceivedAccount(r), paid});
      t.postings.push_back({PartyAccount(company, Side::kReceivables, r.accountNumber), -paid});
    } else {
      BookSale(company, e, t);
    }
  } else if (payment) {
    BookCheckPaid(company, e, line, voided, t);
    if (line != nullptr) b.line = line->record;
    b.counterpart = t.postings[0].account;
  } else {
    BookPayable(company, e, payee, t);
  }
  return b;
}

}  // namespace

std::vector<Booked> BookRecords(const CompanyData& company, const std::vector<BankLine>& lines,
                                const std::map<size_t, std::vector<InterestShare>>& split) {
  std::map<int, const BankLine*> lineOfPayment;
  // The supplier checks a void of the register cancels: supplier, number
  // and amount paid.
  std::set<std::tuple<uint16_t, int, std::string>> voided;
  for (const BankLine& l : lines) {
    if (l.payment >= 0) lineOfPayment[l.payment] = &l;
    const BankLine* check = l.voids >= 0 ? &lines[size_t(l.voids)] : nullptr;
    if (check != nullptr && check->payment >= 0) voided.insert({check->account, check->checkNumber, (-check->amount).Text()});
  }
  std::vector<Booked> booked;
  for (size_t j = 0; j < company.journal.size(); ++j) {
    const JournalEntry& e = company.journal[j];
    if (e.purchaseOrder) continue;
    const auto shares = split.find(j);
    const auto line = lineOfPayment.find(int(j));
    const bool isVoided =
        voided.count({e.record.accountNumber, PaymentCheckNumber(e.record), (-Money::Of(e.record.amounts[kAmountTotal])).Text()}) > 0;
    booked.push_back(BookRecord(company, e, shares == split.end() ? nullptr : &shares->second,
                                line == lineOfPayment.end() ? nullptr : line->second, isVoided));
  }
  return booked;
}

std::vector<Receipt> ReceiptsOf(const std::vector<Booked>& records) {
  std::vector<Receipt> receipts;
  for (const Booked& b : records) {
    for (const Posting& p : b.t.postings) {
      if (IsUndeposited(p.account)) receipts.push_back({b.t.date, p.account, p.amount});
    }
  }
  return receipts;
}

}  // namespace vma::exporting
