// A pass over an OFX file's tags (SGML or XML alike) that finds where each
// statement and transaction is and reads the values the program takes
// exactly: the dates as the bank wrote them (the calendar day of the bank,
// whatever the time zone) and the amounts as decimal text, never through a
// floating-point number. The structure itself is libofx's to check.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/statement.h"

namespace vma::bank {

struct ScannedTransaction {
  int line = 0;  // of its <STMTTRN>
  BankDate posted;
  int64_t cents = 0;
};

struct ScannedStatement {
  int line = 0;  // of its <STMTRS> or <CCSTMTRS>
  std::optional<BankDate> from, to;
  std::optional<int64_t> closing;  // the ledger balance
  std::vector<ScannedTransaction> transactions;
};

struct OfxScan {
  std::vector<ScannedStatement> statements;
  std::string error;  // the first value or element the program cannot take
};

OfxScan ScanOfx(std::string_view content);

}  // namespace vma::bank
