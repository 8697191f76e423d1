// The field markers of the templates and the values they print: the
// account in the record buffer, the owner lines of the settings, the
// document being printed with its lines and totals, and the bill run's
// interest.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "accounts/account_file.h"
#include "invoice/check_print.h"
#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "ledger/journal.h"
#include "settings/config_block.h"
#include "state/line_buffer.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/field_editor.h"
#include "tui/format.h"

namespace vma {

namespace {

int Side() { return g_state.side == 1 ? 1 : 0; }

const AccountRecord& Account() { return g_accounts.record; }

// The invoice line under the line cursor; from the line count on (and past
// the buffer) a blank line, so unused lines show nothing.
InvoiceLine CursorLine() { return MergeLine(g_merge.lineCursor); }

std::string Amount(double value) { return FormatMoney(value, 9); }
std::string AbsoluteAmount(const Real48& value) { return FormatMoney(std::fabs(value.ToDouble()), 9); }

std::string AccountNumberMarker() {
  const AccountRecord& a = Account();
  if (a.number == 0) return std::string(8, ' ');
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u-%05u", unsigned(a.group), unsigned(a.number));
  return buffer;
}

// DESC: the text up to the description's end, then the tax mark.
std::string DescriptionMarker() {
  std::string text = CursorLine().text;
  text.resize(63, ' ');
  // Each DESC takes the next line, up to one past the document's last.
  if (g_merge.nextLine <= MergeLineCount()) ++g_merge.nextLine;
  return text.substr(0, 38) + text[size_t(kTaxChar)];
}

std::string CheckNumberMarker() {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", g_merge.check.number % 10000);
  return buffer;
}

// The statement of the bill being printed (none outside the bill run).
const StatementLines& Statement() {
  static const StatementLines kNone;
  return g_merge.statement ? g_merge.statement() : kNone;
}

StatementLine CurrentStatementLine() {
  const auto& lines = Statement().lines;
  const int at = g_merge.statementLine;
  return at >= 0 && at < int(lines.size()) ? lines[size_t(at)] : StatementLine{};
}

std::string TotalMarker(int slot) { return Amount(MergeTotal(slot).ToDouble()); }

// STREET1, CITY2, PHONE1...: the fields of address 1 or 2; nothing for
// any other name (STREET3 is no marker).
std::optional<std::string> AddressMarker(const std::string& name) {
  if (name.size() < 2) return std::nullopt;
  const char which = name.back();
  if (which != '1' && which != '2') return std::nullopt;
  const bool second = which == '2';
  const std::string field = name.substr(0, name.size() - 1);
  const AccountRecord& a = Account();
  if (field == "STREET") return second ? a.street2.Str() : a.street1.Str();
  if (field == "CITY") return second ? a.city2.Str() : a.city1.Str();
  if (field == "PHONE") return second ? a.phone2.Str() : a.phone1.Str();
  return std::nullopt;
}

using MarkerFunction = std::string (*)();

const std::pair<const char*, MarkerFunction> kMarkers[] = {
    {"NAME1", [] { return Account().name1.Str(); }},
    {"NAME2", [] { return Account().name2.Str(); }},
    {"DATE", [] { return g_status.today; }},
    {"ACT#", AccountNumberMarker},
    {"BAL/CREDIT",
     [] { return std::string(Account().due.ToDouble() < 0 ? "Account Credit" : "Balance Due   "); }},
    {"INV/CREDIT",
     [] { return std::string(g_editor.lastAmount.ToDouble() < 0 ? "Account Credit" : "Invoices Due  "); }},
    {"INV#", [] { return g_merge.documentNumber; }},
    {"PAY#", [] { return g_merge.documentNumber; }},
    {"PO#", [] { return g_merge.documentNumber; }},
    {"INT30", [] { return Amount(g_merge.interest[0].ToDouble()); }},
    {"INT60", [] { return Amount(g_merge.interest[1].ToDouble()); }},
    {"INT90", [] { return Amount(g_merge.interest[2].ToDouble()); }},
    {"LATE", [] { return AbsoluteAmount(Account().due); }},
    {"LATE30", [] { return AbsoluteAmount(Account().due30); }},
    {"LATE60", [] { return AbsoluteAmount(Account().due60); }},
    {"LATE90", [] { return AbsoluteAmount(Account().due90); }},
    {"ONAME1", [] { return g_config.ownerName1.Str(); }},
    {"ONAME2", [] { return g_config.ownerName2.Str(); }},
    {"OSTREET", [] { return g_config.ownerStreet.Str(); }},
    {"OCITY", [] { return g_config.ownerCity.Str(); }},
    {"OPHONE", [] { return g_config.ownerPhone.Str(); }},
    {"PAMT", [] { return Amount(Account().lastPayment.ToDouble()); }},
    {"PDATE", [] { return Account().lastPaymentDate.Str(); }},
    {"TOTAL", [] { return AbsoluteAmount(Account().lastBill); }},
    {"SA", [] { return g_merge.salesCode; }},
    {"TERMS", [] { return PaymentMethodName(g_merge.paymentMethod); }},
    {"DESC", DescriptionMarker},
    {"QTY", [] { return FormatLineAmount(CursorLine().quantity, 5, 0); }},
    {"UPRICE", [] { return FormatLineAmount(CursorLine().unitPrice.ToDouble(), 9, 2); }},
    {"TPRICE",
     [] {
       const InvoiceLine line = CursorLine();
       return FormatLineAmount(line.quantity * line.unitPrice.ToDouble(), 9, 2);
     }},
    {"TOTALR", [] { return TotalMarker(1); }},
    {"TOTALW", [] { return TotalMarker(2); }},
    {"TOTALC", [] { return TotalMarker(3); }},
    {"TOTALL", [] { return TotalMarker(4); }},
    {"TOTALD", [] { return TotalMarker(5); }},
    {"TOTALT", [] { return TotalMarker(kTaxSlot); }},
    {"TOTALG", [] { return TotalMarker(kGrandTotalSlot); }},
    {"PAYEE", [] { return g_merge.check.payee; }},
    {"PSTREET", [] { return g_merge.check.street; }},
    {"PCITY", [] { return g_merge.check.city; }},
    {"CHKAMT", [] { return CheckAmountFigures(g_merge.check.amount); }},
    {"CHKWORDS", [] { return AmountInWords(g_merge.check.amount); }},
    {"CHKDATE", [] { return g_merge.check.date; }},
    {"CHK#", CheckNumberMarker},
    {"MEMO", [] { return g_merge.check.memo; }},
    {"LDATE", [] { return CurrentStatementLine().date; }},
    {"LNUM", [] { return CurrentStatementLine().number; }},
    {"LKIND", [] { return CurrentStatementLine().kind; }},
    {"LAMT", [] { return Amount(CurrentStatementLine().amount.ToDouble()); }},
    {"BFWD", [] { return Amount(Statement().broughtForward.ToDouble()); }},
    {"NEWBAL", [] { return Amount(Statement().newBalance.ToDouble()); }},
};

}  // namespace

std::string FormatLineAmount(double value, int width, int decimals) {
  if (CursorLine().quantity == 0) return std::string(size_t(width), ' ');
  return FormatReal(value, width, decimals);
}

std::string MarkerValue(const std::string& name) {
  if (auto address = AddressMarker(name)) return *address;
  // The assigned account number belongs to suppliers only.
  if (name == "ASS#") return Side() == 1 ? Account().assignedNumber.Str() : name;
  for (const auto& [marker, value] : kMarkers) {
    if (name == marker) return value();
  }
  return name;
}

}  // namespace vma
