// The statement's window of the check register (F8): the file asked for,
// read and matched, the result listed with the balances; F3 marks the
// matches, Enter enters the bank line under the cursor.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ledger/check_register.h"
#include "reconcile/reconcile_keys.h"
#include "reconcile/statement_import.h"
#include "reconcile/window_parts.h"
#include "tui/format.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::reconcile {

namespace {

constexpr int kTop = 2, kBottom = 23;
// The list takes screen rows 7 to 19, between the heading on row 6 and the balances on row 21.
// Those two rows are fixed in Draw, so a longer list needs them moved too.
constexpr int kListRow = 7, kListRows = 13;
constexpr const char* kKeyLine = "F3=Mark Matched  Enter=Enter Bank Line  Esc=Close";

// The file asked for last, offered again.
std::string& LastFile() {
  // Lives as long as the program and is handed out by reference, so AskForFile can store into it
  // and ResetStatementWindow can clear it.
  static std::string name;
  return name;
}

std::string PeriodText(const bank::Statement& s) {
  auto date = [](const bank::BankDate& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
    return std::string(text);
  };
  std::string text;
  // The period is shown only when both of its ends are known; the account stands alone otherwise.
  if (s.from && s.to) text = date(*s.from) + " to " + date(*s.to);
  if (!s.account.empty()) text += (text.empty() ? "" : "  ") + std::string("Account ") + RegisterText(s.account);
  return text;
}

std::vector<std::string> Texts(const std::vector<ResultRow>& rows) {
  std::vector<std::string> texts;
  for (const ResultRow& r : rows) texts.push_back(r.text);
  return texts;
}

void DrawKeyLine() {
  BlankBars();
  PutText(25, 1, kKeyLine);
}

void Draw(const StatementImport& import, const std::vector<ResultRow>& rows, const RowList& list) {
  // The frame is drawn first and the texts are put over it.
  DrawWindow(kTop, 1, kBottom, 80, Normal(11), Bright(12));
  PutAttrText(kTop, 32, Reverse(12), " Bank Statement ");
  PutText(3, 3, Fitted(import.fileName, 76));
  PutText(4, 3, PeriodText(import.statement));
  PutAttrText(5, 3, Bright(11), Fitted(Summary(import), kResultWidth));
  PutAttrText(kListRow - 1, 3, Reverse(13), Fitted(kResultHeading, kResultWidth));
  list.Draw(Texts(rows));
  PutAttrText(21, 3, Reverse(14), " " + BalanceLine(import) + " ");
  DrawKeyLine();
}

bool AskForFile(StatementImport* import) {
  // The name is kept outside the loop, so after a refusal the user finds the typed path in the
  // field and can correct it.
  std::string name = LastFile();
  for (;;) {
    // An empty name closes the window just as Esc does, and the name remembered from before stays.
    if (!AskText("Import a bank statement: OFX, QFX, CAMT.053 or CSV", "File:", 58, &name) || name.empty()) {
      return false;
    }
    // Stored before the file is read, so even a refused name is offered when the window is next
    // opened.
    LastFile() = name;
    const std::string why = ReadStatementFile(name, import);
    if (why.empty()) return true;
    // Nothing was written: the file is refused whole.
    ShowProblem("Not imported: " + why);
  }
}

void MarkAll(StatementImport* import) {
  // Entries marked by hand count as work too, because MarkMatches writes log records for them. The
  // question below names only the marks that are new.
  const size_t n = import->result.matches.size() + import->result.markedBefore.size();
  if (n == 0) {
    RejectKey();
    return;
  }
  const size_t marks = import->result.matches.size();
  if (!AskInBox("Mark " + std::to_string(marks) + (marks == 1 ? " entry" : " entries") + " reconciled")) return;
  MarkMatches(import);
}

void EnterLine(StatementImport* import, const ResultRow& row) {
  // The kind has to decide here, not the line index: rows for ties and for lines imported before
  // carry a line as well, and entering those could post them twice.
  if (row.kind != RowKind::kNewLine) {
    RejectKey();
    return;
  }
  EnterBankLine(import, row.line);
}

}  // namespace

void ResetStatementWindow() { LastFile().clear(); }

void ShowStatementImport() {
  StatementImport import;
  if (!AskForFile(&import)) return;
  RowList list{kListRow, kListRows, 3, kResultWidth};
  for (;;) {
    // Built again on every pass, since marking and entering match the statement anew and change
    // the rows.
    const std::vector<ResultRow> rows = ResultRows(import);
    // The list may have become shorter. Fit brings the cursor back onto a row before it is used as
    // an index below.
    list.Fit(int(rows.size()));
    Draw(import, rows, list);
    WaitCommandKey();
    if (g_tk.character == kEsc) return;
    if (g_tk.character == kEnter) {
      // With no rows the cursor is still 0, so the check is needed before indexing.
      if (!rows.empty()) EnterLine(&import, rows[size_t(list.cursor)]);
      continue;
    }
    // Function and cursor keys come with character 0 and are told apart by scan code. Any other
    // character is turned away here, before scan codes are looked at.
    if (g_tk.character != 0) {
      RejectKey();
      continue;
    }
    if (g_tk.scanCode == scan::kF3) {
      MarkAll(&import);
    } else if (!list.Move(g_tk.scanCode, int(rows.size()))) {
      RejectKey();
    }
  }
}

}  // namespace vma::reconcile
