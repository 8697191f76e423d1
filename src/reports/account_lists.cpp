// The account reports of menu letters A to F: the prompts that set up a run
// (copies, group, disbursement type, template, single letter, year-end
// reset), the walk over the key index, the aging and information layouts
// and the template prints, and the year-end reset of the accounts.
#include "reports/account_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "accounts/account_file.h"
#include "invoice/template_merge.h"
#include "ledger/groups.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "reports/reports_menu.h"
#include "settings/config_block.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

AccountListState g_accountLists;

namespace {

constexpr int kPromptRow = 13;
constexpr int kEchoRow = 14;
constexpr int kCaptionCol = 29;

constexpr const char* kFixedCaptions[kAccountReportCount] = {
    " Printing Aging Report",  "Printing Customer List ", "Printing Return Labels ",
    "Printing Mailing Labels", "Printing Rolo-Dex Cards", "Printing Form Letter(s)"};

int Side() { return g_state.side == 1 ? 1 : 0; }

// "Customer" or "Supplier".
std::string SideWord(int side) { return side == 1 ? "Supplier" : "Customer"; }

std::string FiveDigits(unsigned number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%05u", number);
  return buffer;
}

// Each letter is a document of its own for a port that files them: named
// after its template ("LETTER" makes a "Letter") and the account it is for.
void NameLetterJob(int slot) {
  std::string kind;
  for (unsigned char c : TemplateSlotName(slot)) {
    if (std::isalnum(c)) kind.push_back(char(kind.empty() ? std::toupper(c) : std::tolower(c)));
  }
  const std::string account = FiveDigits(g_accounts.record.number);
  NamePrintJob(kind, account, kind + " " + account);
}

// The centre window that holds the prompts and the caption, with the one
// key the fields know.
void DrawPromptWindow() {
  DrawCentreWindow();
  ShowOneKeyHelpBar();
}

// The inside of the centre window's rows 13 and 14.
void ClearPromptRows() {
  PutText(kPromptRow, 26, std::string(30, ' '));
  PutText(kEchoRow, 26, std::string(30, ' '));
}

void Prompt(int col, const std::string& text) {
  PutText(kPromptRow, 26, std::string(30, ' '));
  PutText(kPromptRow, col, text);
}

// Selects a key position in the account panel, so that ReadAccount and
// WriteAccount work on it.
void Select(int position) {
  g_lists.top[kAccountList] = position;
  g_lists.cursor[kAccountList] = 0;
}

// The owner's address in the record buffer, in both addresses, for the
// return labels of the non-active account.
void OwnerIntoRecord() {
  AccountRecord& a = g_accounts.record;
  a.name1.Set(g_config.ownerName1.Str());
  a.name2.Set(g_config.ownerName2.Str());
  a.street1.Set(g_config.ownerStreet.Str());
  a.city1.Set(g_config.ownerCity.Str());
  a.phone1.Set(g_config.ownerPhone.Str().substr(0, 24));
  a.street2 = a.street1;
  a.city2 = a.city1;
  a.phone2 = a.phone1;
}

std::string TypeFilterName(char type) {
  switch (type) {
    case 'A': return "Assets";
    case 'L': return "Liabilities";
    case 'E': return "Expenses";
    default: return "Complete";
  }
}

// The type column of the account summary.
std::string TypeColumnName(char type) {
  switch (type) {
    case 'A': return "Asset";
    case 'L': return "Liability";
    case 'E': return "Expense";
    default: return "";
  }
}

// The Disb. Type window of the payables A and B; false after Esc.
bool AskDisbursementType(char* type) {
  DrawWindow(10, 30, 16, 51, Normal(14), Bright(18));
  PutAttrText(10, 35, Reverse(18), " Disb. Type ");
  const char* const kChoices[4] = {"Assets", "Liabilities", "Expenses", "Complete"};
  for (int i = 0; i < 4; ++i) {
    PutText(11 + i, 36, kChoices[i]);
    FillAttr(11 + i, 36, 1, Bright(19));
  }
  PutText(15, 33, "(ENTER=Complete)");
  for (;;) {
    WaitCommandKey();
    const int key = g_tk.character;
    if (key == kEsc) return false;
    if (key == kEnter || key == 'C') {
      *type = 0;
      return true;
    }
    if (key == 'A' || key == 'L' || key == 'E') {
      *type = char(key);
      return true;
    }
    RejectKey();
  }
}

// The prompts of a run; false when it ends before anything is printed.
bool AskRunValues(AccountListRun& run, int selected) {
  const int side = Side();
  if (run.report == kReturnLabels) {
    Prompt(30, "Number of Labels");
    const int32_t copies = EnterInteger(kPromptRow, 47, 4);
    if (g_tk.exitCode == kExitEsc || copies <= 0) return false;
    run.first = 1;
    run.last = copies;
    if (selected == 0) {
      OwnerIntoRecord();
      run.slot = kSlotReturnLabels;
    } else {
      Select(selected);
      if (!ReadAccount()) return false;
      run.slot = kSlotMailingLabels;
    }
    return true;
  }

  if (!AskGroup(&run.groupFilter)) return false;
  if (side == 1 && run.report <= kInformationReport && run.groupFilter == 0) {
    if (!AskDisbursementType(&run.typeFilter)) return false;
    DrawPromptWindow();
  }

  if (run.report == kFormLetters) {
    Prompt(30, "Use Template:  ");
    EditField(kPromptRow, 44, 8);
    if (g_tk.exitCode == kExitEsc) return false;
    // A name that is no plain file name is refused (the message says so).
    if (!SetLetterTemplate(g_tk.workString)) return false;
    SetFormLetterEntry();
    if (run.groupFilter == 0) {
      Prompt(30, " Single Letter (Y/N)? ");
      AskYesNo();
      if (g_tk.exitCode == kExitEsc) return false;
      if (g_tk.resultCode == 'Y') {
        if (selected <= 0 || selected > AccountCount()) {
          RejectKey();
          return false;
        }
        run.first = run.last = selected;
      }
    }
  }

  if (run.report == kAgingReport && run.groupFilter == 0 && run.typeFilter == 0) {
    if (!AskYearEndReset(&run.yearEndReset)) return false;
  }
  return true;
}

// The run skips accounts outside the group or disbursement type chosen.
bool Skipped(const AccountListRun& run, int position) {
  const int group = GroupAt(position);
  if (run.typeFilter != 0 && GroupType(Side(), group) != run.typeFilter) return true;
  return run.groupFilter != 0 && group != run.groupFilter;
}

void AddToTotal(AccountListRun& run, AgingColumn column, double value) {
  run.totals[column] = Real48::Of(run.totals[column].ToDouble() + value);
}

int CurrentMonth() { return std::clamp(platform::P().Now().month, 1, 12); }

// One line of the aging report (131 columns) for the account in the buffer.
void PrintAgingLine(AccountListRun& run, int position) {
  const int side = Side();
  const AccountRecord& a = g_accounts.record;
  std::string line = FiveDigits(a.number) + std::string(4, ' ') + NameAt(position);
  if (position == 0) {
    line += std::string(61, ' ');
  } else if (side == 0) {
    line += ' ';
    const Real48* buckets[4] = {&a.due, &a.due30, &a.due60, &a.due90};
    for (int i = 0; i < 4; ++i) {
      line += FormatMoney(*buckets[i], 10);
      AddToTotal(run, AgingColumn(kTotalDue + i), buckets[i]->ToDouble());
    }
    line += FormatMoney(g_accounts.balance, 10);
    AddToTotal(run, kTotalBalance, g_accounts.balance);
    line += FormatMoney(a.creditLimit, 10);
  } else {
    line += std::string(13, ' ') + Fitted(a.assignedNumber.Str(), 10) + std::string(5, ' ');
    line += FormatMoney(g_accounts.balance, 10) + std::string(5, ' ');
    AddToTotal(run, kTotalBalance, g_accounts.balance);
  }
  const Real48& month = a.months[size_t(CurrentMonth() - 1)];
  line += FormatMoney(month, 11) + FormatMoney(a.year, 12);
  AddToTotal(run, kTotalMonth, month.ToDouble());
  AddToTotal(run, kTotalYear, a.year.ToDouble());
  if (side == 1) {
    const std::string type = TypeColumnName(GroupType(side, a.group));
    if (!type.empty()) line += std::string(8, ' ') + type;
  }
  PrintLine(line);
}

void PrintAgingTotals(const AccountListRun& run) {
  const int side = Side();
  std::string line = side == 1 ? "Supplier Account Summary Totals" : "Customer Information Totals    ";
  line += std::string(17, ' ');
  if (side == 0) {
    for (int c = kTotalDue; c <= kTotalBalance; ++c) line += FormatMoney(run.totals[size_t(c)], 10);
    line += FormatMoney(run.totals[kTotalMonth], 21);
  } else {
    line += std::string(27, ' ') + FormatMoney(run.totals[kTotalBalance], 10);
    line += FormatMoney(run.totals[kTotalMonth], 16);
  }
  line += FormatMoney(run.totals[kTotalYear], 12);
  PrintLine(line);
}

// The five lines of the information report for the account in the buffer.
void PrintInformationEntry() {
  const AccountRecord& a = g_accounts.record;
  PrintPadded40(a.name1.Str());
  PrintText(std::string(Side() == 1 ? "Disb. #" : "Group #") + TwoDigits(a.group));
  PrintSpaces(20);
  PrintLine("Acct #" + FiveDigits(a.number));
  PrintLine(a.name2.Str());
  PrintPadded40(a.street1.Str());
  PrintLine(a.street2.Str());
  PrintPadded40(a.city1.Str());
  PrintLine(a.city2.Str());
  PrintPadded40(a.phone1.Str());
  PrintLine(a.phone2.Str());
}

// The year-end reset of the account in the buffer: its months, year and
// interest to 0, written back. Its group totals lose what it held, so that
// the totals agree with the accounts even when the run ends early.
bool ResetAccountYear() {
  AccountRecord& a = g_accounts.record;
  const auto spent = a.Spent();
  for (Real48& month : a.months) month = Real48{};
  a.year = Real48{};
  a.interest = Real48{};
  g_accounts.postPending = false;
  if (!WriteAccount()) return false;
  AddToGroupTotals(Side(), a.group, spent, -1);
  return true;
}

// The year-end reset of every account printed, as one change: a stop or a
// crash part-way resets none of them.
bool ResetPrintedAccounts(const std::vector<int>& printedAccounts) {
  AccountSide& accounts = g_accounts.sides[size_t(Side())];
  const GroupTotals totals = accounts.groupTotals;
  Posting posting;
  bool reset = posting.Began();
  for (size_t i = 0; reset && i < printedAccounts.size(); ++i) {
    Select(printedAccounts[i]);
    reset = ReadAccount() && ResetAccountYear();
  }
  if (reset) reset = posting.Commit();
  if (!reset) accounts.groupTotals = totals;
  return reset;
}

void ClearGroupTotals(int side) {
  for (auto& group : g_accounts.sides[size_t(side)].groupTotals) group.fill(Real48{});
}

// Prints the run once its values are set.
void PrintRun(AccountListRun& run) {
  const bool listing = run.report <= kInformationReport;
  const int side = Side();

  // The group chosen stays on row 14 under the caption.
  PutText(kPromptRow, 26, std::string(30, ' '));
  ClearKeyBar();
  PutText(kPromptRow, kCaptionCol,
          run.slot == kSlotMailingLabels ? g_accountLists.captions[kMailingLabels]
                                         : g_accountLists.captions[size_t(run.report)]);
  platform::P().Present();
  StartFiling(TemplateSlotName(run.slot));

  int position = run.first;
  if (run.report == kAgingReport && side == 0) position = 0;
  g_print.currentRow = 0;
  g_print.lastRuleRow = -1;
  if (run.report == kAgingReport) SelectCompressedPrint();
  if (listing) PrintListHeading();

  const int pageLength = run.report == kAgingReport ? kAgingPageLength : kInformationPageLength;
  // The accounts whose aging lines were printed, for the year-end reset.
  std::vector<int> printedAccounts;
  bool completed = true;
  bool pageBreakDue = false;
  for (; position <= run.last; ++position) {
    if (run.report == kReturnLabels) {
      PrintTemplate(run.slot);
      if (g_tk.resultCode != 0) {
        completed = false;
        break;
      }
      PrintPageMayEnd();
      continue;
    }
    if (Skipped(run, position)) continue;
    Select(position);
    if (!ReadAccount()) {
      completed = false;
      break;
    }
    // The break waits for the next account printed, so that a filtered run
    // never ends on a page holding only its heading.
    if (pageBreakDue) {
      FormFeed();
      PrintListHeading();
      pageBreakDue = false;
    }
    ++run.count;
    g_print.currentRow = int16_t(run.count);
    if (run.report == kAgingReport) {
      PrintAgingLine(run, position);
      if (run.yearEndReset && g_print.abortFlag == 0) printedAccounts.push_back(position);
      if (run.count % 5 == 0) PrintDashRule();
    } else if (run.report == kInformationReport) {
      PrintInformationEntry();
      PrintDashRule();
    } else {
      if (run.report == kFormLetters && g_config.formLetterPause == 1) {
        ShowMessage(msg::kInsertSheet);
        if (g_tk.character == kEsc) {
          completed = false;
          break;
        }
      }
      if (run.report == kFormLetters) NameLetterJob(run.slot);
      PrintTemplate(run.slot);
      if (g_tk.resultCode != 0) {
        completed = false;
        break;
      }
      // Labels and cards, which no form feed parts, go onto sheets whole.
      if (run.report != kFormLetters) PrintPageMayEnd();
    }
    if (g_print.abortFlag != 0) {
      completed = false;
      break;
    }
    if (listing && run.count % pageLength == 0) pageBreakDue = true;
  }

  if (!listing) return;
  if (g_print.abortFlag == 0) {
    if (completed) {
      PrintDashRule();
      if (run.report == kAgingReport) PrintAgingTotals(run);
    }
    // Also after a failed read, so that the printer leaves compressed print.
    EndPrintout();
  }
  if (!run.yearEndReset) return;
  // An account's year is reset only once its line has reached the paper or
  // the file: the job is ended here, as a spooler or a queue takes it only
  // at its end, and a job given up resets nothing.
  CloseDiskFile();
  if (g_print.abortFlag != 0) return;
  if (!ResetPrintedAccounts(printedAccounts)) return;
  // Every account was reset: the side's group totals start the year at 0.
  if (completed) ClearGroupTotals(side);
}

}  // namespace

AccountListState::AccountListState() {
  for (int k = 0; k < kAccountReportCount; ++k) captions[size_t(k)] = kFixedCaptions[k];
}

void SetAccountListSide(int side) {
  const bool payables = side == 1;
  g_accountLists.captions[kAgingReport].replace(10, 12, payables ? "Acct Summary" : "Aging Report");
  g_accountLists.captions[kInformationReport].replace(9, 8, SideWord(payables ? 1 : 0));
}

void PrintAccountList(char letter) {
  if (letter >= 'a' && letter <= 'f') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'F') return;
  AccountListRun& run = g_accountLists.run;
  run = AccountListRun{};
  run.report = letter - 'A';
  run.slot = run.report;
  run.first = 1;
  run.last = AccountCount();
  SetAccountListSide(Side());

  const int savedTop = g_lists.top[kAccountList];
  const int savedCursor = g_lists.cursor[kAccountList];
  const int selected = SelectedAccountPosition();
  DrawPromptWindow();
  if (AskRunValues(run, selected)) PrintRun(run);
  g_lists.top[kAccountList] = savedTop;
  g_lists.cursor[kAccountList] = savedCursor;
}

void PrintListHeading() {
  const AccountListRun& run = g_accountLists.run;
  const int side = Side();
  const std::string word = SideWord(side);
  PrintOwnerHeading();
  if (side == 1 && run.groupFilter == 0) {
    PrintText(Fitted(TypeFilterName(run.typeFilter), 19));
  } else {
    PrintText("#" + TwoDigits(run.groupFilter) + " " + GroupName(side, run.groupFilter));
  }
  if (run.report == kInformationReport) {
    PrintSpaces(8);
    PrintText(word + " Information Report");
    PrintRuleAfterGap();
    PrintSpaces(15);
    PrintText("Address #1");
    PrintSpaces(30);
    PrintText("Address #2");
  } else {
    PrintSpaces(side == 1 ? 36 : 37);
    PrintText(word + (side == 1 ? " Account Summary" : " Aging Report"));
    PrintRuleAfterGap();
    PrintText("Acct #");
    PrintSpaces(15);
    PrintText(word + " Name");
    PrintSpaces(19);
    PrintText(side == 1 ? "       Assigned #          Owed      "
                        : "Due        30        60        90+     Total     Limit");
    PrintText("   Month/Date  Year/Date");
    if (side == 1) PrintText("         Type");
  }
  PrintRuleBelow();
}

bool AskGroup(int* group) {
  const int side = Side();
  Prompt(36, side == 1 ? "Disb. #" : "Group #");
  PutText(kEchoRow, 26, std::string(30, ' '));
  const int32_t number = EnterInteger(kPromptRow, 43, 2);
  if (g_tk.exitCode == kExitEsc) return false;
  *group = number > 0 && number < kGroupCount ? number : 0;
  if (*group > 0) PutText(kEchoRow, 31, TwoDigits(*group) + " " + GroupName(side, *group));
  return true;
}

bool AskYearEndReset(bool* reset) {
  ClearPromptRows();
  PutText(kPromptRow, 28, "Reset for new year (Y/N)?");
  AskYesNo();
  if (g_tk.exitCode == kExitEsc) return false;
  *reset = g_tk.resultCode == 'Y';
  return true;
}

void PrintPadded40(const std::string& text) {
  PrintText(text);
  PrintSpaces(40 - int(text.size()));
}

void ResetAccountListState() { g_accountLists = AccountListState{}; }

}  // namespace vma
