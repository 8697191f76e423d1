// The bank's keys handed to the check register window.
#include "reconcile/reconcile_keys.h"

#include "ledger/check_register.h"
#include "tui/keyboard.h"

namespace vma::reconcile {

void InstallRegisterKeys() {
  ResetStatementWindow();
  SetRegisterKey({scan::kF8, "F8=Stmt", "F8   Import statement", ShowStatementImport});
  SetRegisterKey({scan::kF9, "F9=Rcpts", "F9   Deposit receipts", ShowDepositFromReceipts});
}

}  // namespace vma::reconcile
