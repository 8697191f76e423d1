// The check register the March 2025 statement fixtures are read against:
// 229 entries of January and February made by a rule (all reconciled but
// check 1098, which never cleared), then the 21 entries of late February
// and March that the fixtures' cases are about, by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/reconcile.h"

namespace bank_test {

enum MarchEntry : int {
  kCheck1139 = 229,  // reconciled by hand before the statement came
  kCheck1141,
  kDeposit0303,
  kCheck1142,
  kCheck1143,  // 301.00 in the register, 310.00 at the bank
  kDeposit0306,
  kDeposit0307,
  kDeposit0308,
  kDeposit0312,
  kPowerCo,
  kFee0320,
  kFee0321,
  kCheck1145,
  kCheck1146,
  kCheck1146Again,  // the same number and amount typed twice
  kCheck1147,
  kCheck1148,
  kCheck1149,
  kVoid1149,
  kDeposit0331,
  kUndated,  // a debit whose date field holds no date
  kMarchEntries
};

struct MarchRegister {
  std::vector<vma::bank::RegisterEntry> entries;
  int64_t reconciled = 0;  // the carry-over and the entries marked
  int oldCheck = 0;        // check 1098's index
};

// The statement's opening balance is what the register had reconciled up
// to the end of February: 8,412.37.
MarchRegister MakeMarchRegister();

std::string Fixture(const std::string& name);

}  // namespace bank_test
