// The reports menu of F3: eighteen reports in three overlapping boxes, each
// started by its letter. The menu stays up until Esc and comes back after
// every report. A Clerk may print the lists, labels, cards, letters and the
// two simple inventory lists (B to H); the others need the Manager.
//
// Each entry dispatches to its report's function, one for each side where
// the sides differ.
#pragma once

#include <array>
#include <string>

#include "records/shortstring.h"

namespace vma {

inline constexpr int kReportEntries = 18;
inline constexpr int kMenuLabelLength = 16;

struct ReportsMenuState {
  // The labels as the menu shows them: A and B and the third column carry
  // the side's words, F the letter template name.
  std::array<ShortString<kMenuLabelLength>, kReportEntries> labels;
  // Makes the report started next work on purchase orders; the menu sets it
  // for M and N on the payables side and clears it before every report.
  bool purchaseOrder = false;
  ReportsMenuState();
};

extern ReportsMenuState g_reportsMenu;

// F3 on the main screen: draws the menu and runs it until Esc.
void ShowReportsMenu();
// The side's words in the labels of A, B and M to R, and in the captions
// the account lists show while printing.
void SetReportsMenuSide(int side);
// The letter template name (template slot 5) into the F label.
void SetFormLetterEntry();
// The label of a menu letter ("" for a letter that is no entry).
std::string ReportsMenuLabel(char letter);
// True when the entry has its report on that side.
bool ReportAvailable(char letter, int side);

void ResetReportsMenuState();

}  // namespace vma
