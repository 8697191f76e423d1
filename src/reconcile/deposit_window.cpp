// The receipts' window of the check register (F9): the deposits that can be
// made from the receipts not deposited yet, one of them made with Enter.
#include <string>
#include <vector>

#include "ledger/check_register.h"
#include "reconcile/receipts_deposit.h"
#include "reconcile/reconcile_keys.h"
#include "reconcile/window_parts.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::reconcile {

namespace {

constexpr int kTop = 7, kBottom = 20, kListRow = 10, kListRows = 8;
constexpr const char* kKeyLine = "Enter=Deposit  Esc=Close";
// A set whose receipts of today come to 0.00 so far: the books would take
// those in with the days before.
constexpr const char* kTomorrow = "(make it tomorrow)";

std::string Day(const bank::BankDate& d) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d-%02d", d.month, d.day);
  return text;
}

std::string OfferText(const DepositOffer& o) {
  const std::string days = o.first == o.last ? Day(o.last) : Day(o.first) + " to " + Day(o.last);
  std::string text = Fitted(SetName(o.set), 16) + Fitted(days, 15) + FormatMoneyGrouped(double(o.cents) / 100, 13);
  if (o.description.empty()) text += "  " + std::string(kTomorrow);
  return text;
}

void Draw(const std::vector<DepositOffer>& offers, const RowList& list) {
  DrawWindow(kTop, 3, kBottom, 78, Normal(11), Bright(12));
  PutAttrText(kTop, 28, Reverse(12), " Deposit from Receipts ");
  PutText(8, 5, "Receipts not deposited yet, whole days up to yesterday:");
  std::vector<std::string> texts;
  for (const DepositOffer& o : offers) texts.push_back(OfferText(o));
  if (offers.empty()) texts.push_back("Nothing waiting to be deposited");
  list.Draw(texts);
  BlankBars();
  PutText(25, 1, kKeyLine);
}

void Deposit(const DepositOffer& offer) {
  if (offer.description.empty()) {
    ShowProblem("The books would take today's receipts in with this deposit: make it tomorrow.");
    return;
  }
  const std::string amount = FormatMoneyGrouped(double(offer.cents) / 100, 0);
  if (!AskInBox("Deposit " + amount + ": " + offer.description)) return;
  if (MakeDeposit(offer)) {
    // The new deposit on the register's last row.
    g_checks.top = std::max(g_checks.count - (kCheckWindowRows - 1), 0);
    g_checks.cursor = std::min(g_checks.count, kCheckWindowRows - 1);
  }
}

}  // namespace

void ShowDepositFromReceipts() {
  RowList list{kListRow, kListRows, 5, 72};
  for (;;) {
    std::vector<DepositOffer> offers;
    if (const std::string why = CurrentOffers(&offers); !why.empty()) {
      ShowProblem(why);
      return;
    }
    list.Fit(int(offers.size()));
    Draw(offers, list);
    WaitCommandKey();
    if (g_tk.character == kEsc) return;
    if (g_tk.character == kEnter && !offers.empty()) {
      Deposit(offers[size_t(list.cursor)]);
    } else if (g_tk.character != 0 || !list.Move(g_tk.scanCode, int(offers.size()))) {
      RejectKey();
    }
  }
}

}  // namespace vma::reconcile
