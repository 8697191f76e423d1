// The names of the books' accounts.
#include "export/book_accounts.h"

#include "export/journal_text.h"
#include "export/plain_journal.h"
#include "export/text.h"

namespace vma::exporting {

namespace {

// Shared by the code that builds the undeposited names and the test that recognises them, so a
// change here keeps both in step. The closing colon makes the match end at a whole part of the
// name.
constexpr const char kUndeposited[] = "assets:undeposited:";

// The first record with the number; number 0 is record 0 on either side,
// where the counter sales (and checks to no supplier) are kept.
const AccountRecord* Record(const CompanyData& company, Side side, uint16_t number) {
  const auto& records = company.accounts[size_t(side)];
  // Record 0 is taken by position, not looked up by number; a side with no records gives null,
  // which PartyAccount names "00000 removed".
  if (number == 0) return records.empty() ? nullptr : &records[0];
  return AccountByNumber(company, side, number);
}

// compare cuts the range to the text's length, so a text shorter than start is simply unequal and
// nothing throws.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

}  // namespace

std::string PartyAccount(const CompanyData& company, Side side, uint16_t number) {
  const std::string root = side == Side::kReceivables ? "assets:receivables:" : "liabilities:payables:";
  const AccountRecord* a = Record(company, side, number);
  if (a == nullptr) return root + FiveDigits(number) + " removed";
  const std::string name = AccountPart(Field(a->name1.Str()));
  // A blank name leaves the five digits alone, with no trailing space.
  return root + FiveDigits(number) + (name.empty() ? "" : " " + name);
}

std::string UndepositedAccount(int method) {
  // Refunds share the cash account, so they come off the same balance that cash receipts build up.
  if (method == pay_method::kCash || method == pay_method::kRefund) return std::string(kUndeposited) + "cash";
  if (method == pay_method::kCheck) return std::string(kUndeposited) + "checks";
  return kUndeposited + AccountPart(Lower(MethodName(method)));
}

std::string PaymentReceivedAccount(const JournalRecord& payment) {
  const std::string number = Field(payment.CheckNumber());
  // Empty, or only zeros and blanks, means no check: "0000" goes to cash, while "0012" goes to
  // checks because of its 1.
  const bool check = number.find_first_not_of("0 ") != std::string::npos;
  return UndepositedAccount(check ? pay_method::kCheck : pay_method::kCash);
}

bool IsUndeposited(const std::string& account) { return StartsWith(account, kUndeposited); }

bool IsPartyAccount(const std::string& account) {
  return StartsWith(account, "assets:receivables:") || StartsWith(account, "liabilities:payables:");
}

std::string LedgerAccountOf(const CompanyData& company, const JournalEntry& entry) {
  return LedgerAccount(company, entry, LedgerNames{"income:sales", "disbursements"});
}

bool IsBalanceSheet(const std::string& account) {
  // Only the root counts, so bank, undeposited and party accounts all pass, while income: and
  // expenses: names do not.
  return StartsWith(account, "assets:") || StartsWith(account, "liabilities:") || StartsWith(account, "equity:");
}

}  // namespace vma::exporting
