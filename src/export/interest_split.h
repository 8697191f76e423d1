// The interest of a bill run, customer by customer. The journal keeps only
// the run's total (its "Interest" record), but the bill run also adds each
// customer's interest to the customer's amount spent in the month of the
// run, where every invoice of that month went too. So for a month of the
// accounts' year (the year of the latest receivables record: the aging
// report's reset for the new year empties the months) with one bill run,
// each customer's interest is the month's amount spent less the month's
// invoices to the customer; the split is taken only when the shares add up
// to the run's total, to the cent. Otherwise (a run of an earlier year, two
// runs in one month, an amount spent typed by hand) the run is not split.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "export/company_data.h"
#include "export/money.h"

namespace vma::exporting {

struct InterestShare {
  uint16_t customer = 0;
  Money amount;
};

// By the index of the run's record in company.journal; only the runs the
// months prove, and only the customers with a share.
std::map<size_t, std::vector<InterestShare>> SplitInterest(const CompanyData& company);

}  // namespace vma::exporting
