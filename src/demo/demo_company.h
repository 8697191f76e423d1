// The demo company built in the current directory: a year of a hardware
// and garden store's work typed into VMA, day by day, on the scripted
// backend, up to the day given. The directory must hold the company's VMA
// and the shipped templates, and no company data yet.
#pragma once

#include <ostream>
#include <string>

#include "demo/session.h"

namespace vma::demo {

// True when the current directory holds no accounts, items, journals or
// checks yet (empty files left by a first start count as none).
bool HoldsNoCompany(std::string* found);

// The months of work up to the day end (a year makes the demo); throws
// std::runtime_error when a session went wrong. Progress goes to log, one
// line a month.
// stopped is asked between sessions: true ends the build with an error.
void BuildDemoCompany(const Day& end, int months, std::ostream& log, bool (*stopped)());

// Prints the general ledger of a year and of one of its quarters, the
// yearly receipts report, the profit/loss statement, the receivables aging
// report, the supplier summary and the check register to Disk, as VMA does
// on that day, and leaves them as LEDGER-Y.TXT, LEDGER-Q.TXT,
// RECEIPTS-Y.TXT, PROFLOSS.TXT, AGING.TXT, SUMMARY.TXT and CHECKS.TXT in the
// directory outDir.
void PrintCheckReports(const Day& day, int quarter, const std::string& outDir);

}  // namespace vma::demo
