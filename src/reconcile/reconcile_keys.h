// The check register's keys of the bank: F8 imports a statement, F9 makes a
// deposit from the receipts.
#pragma once

namespace vma::reconcile {

// Hands the two keys to the register window, the windows as at a start.
void InstallRegisterKeys();
// The statement's file name asked for last is forgotten.
void ResetStatementWindow();

void ShowStatementImport();
void ShowDepositFromReceipts();

}  // namespace vma::reconcile
