// The check register's keys of the bank: F8 imports a statement, F9 makes a
// deposit from the receipts.
#pragma once

namespace vma::reconcile {

// Hands the two keys to the register window.
void InstallRegisterKeys();

void ShowStatementImport();
void ShowDepositFromReceipts();

}  // namespace vma::reconcile
