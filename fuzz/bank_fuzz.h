// What the bank statement targets share: a statement read from fuzzed bytes
// is checked (refused whole, or every line a real date and a money amount),
// then matched against a small register and imported twice, and the
// matcher's and the import log's promises are checked on the result.
#pragma once

#include <string_view>

#include "bank/import_log.h"
#include "bank/statement.h"

namespace vma::fuzz {

// Aborts when the read or the matching of its statements breaks a promise.
void CheckStatementRead(const bank::StatementRead& read);
// Aborts when the statement matched against the small register, with the
// import log's records, places a line other than once or an entry twice.
void CheckMatching(const bank::Statement& statement, const std::vector<bank::ImportedLine>& log);

}  // namespace vma::fuzz
