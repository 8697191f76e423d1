// The first six reports of the reports menu, run on the accounts of the
// current side: the aging report (on the payables side the account summary)
// with its year-end reset, the customer (supplier) information report with
// both addresses, and the return labels, mailing labels, card-file cards and
// form letters printed from their templates, one per account or per copy.
//
// Every run walks the key index in name order. A and B are laid out here;
// C to F print one template per use. The group and type filters, the year-end
// answer and the column totals live for one run.
#pragma once

#include <array>
#include <string>

#include "records/real48.h"

namespace vma {

// Report letters of the menu and their index k = letter - 'A'.
inline constexpr int kAgingReport = 0;
inline constexpr int kInformationReport = 1;
inline constexpr int kReturnLabels = 2;
inline constexpr int kMailingLabels = 3;
inline constexpr int kCardFile = 4;
inline constexpr int kFormLetters = 5;
inline constexpr int kAccountReportCount = 6;

// Accounts per page: the aging report and the information report.
inline constexpr int kAgingPageLength = 40;
inline constexpr int kInformationPageLength = 9;

// Column totals of the aging report.
enum AgingColumn {
  kTotalDue,
  kTotal30,
  kTotal60,
  kTotal90,
  kTotalBalance,
  kTotalMonth,
  kTotalYear,
  kAgingColumns
};

// The values of one run.
struct AccountListRun {
  int report = 0;           // k, 0 to 5
  int slot = 0;             // template slot; also names the disk file
  int first = 1, last = 0;  // key positions, or copies for return labels
  int groupFilter = 0;      // 0 all, else a group 1-99
  char typeFilter = 0;      // payables A and B: 0 none, or 'A', 'L', 'E'
  bool yearEndReset = false;
  std::array<Real48, kAgingColumns> totals{};
  int count = 0;  // accounts printed
};

struct AccountListState {
  AccountListRun run;
  // The "Printing ..." captions by k; the first two carry the side's words.
  std::array<std::string, kAccountReportCount> captions;
  AccountListState();
};

extern AccountListState g_accountLists;

// The side's words in the aging and list captions.
void SetAccountListSide(int side);

// The whole run of menu letter A to F on the current side.
void PrintAccountList(char letter);
// The page heading of the aging report and of the information report, for
// the run in g_accountLists.run.
void PrintListHeading();
// "Group #" or "Disb. #" on row 13; false after Esc. A number above 0 is a
// group filter and is shown on row 14 with the group's name; otherwise 0.
bool AskGroup(int* group);
// "Reset for new year (Y/N)?" on row 13; false after Esc.
bool AskYearEndReset(bool* reset);
// The text filled with blanks to 40 characters.
void PrintPadded40(const std::string& text);

void ResetAccountListState();

}  // namespace vma
