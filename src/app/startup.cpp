// Start-up: screen and colours, the banner, the tables kept in memory, the
// saved work state, then the main screen and its loop.
#include <cstring>
#include <string>

#include "accounts/account_file.h"
#include "accounts/account_screen.h"
#include "accounts/payment_reversal.h"
#include "accounts/payments.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "app/search.h"
#include "backup/daily_backup.h"
#include "inventory/inventory_file.h"
#include "invoice/check_print.h"
#include "invoice/check_writer.h"
#include "invoice/complete.h"
#include "invoice/invoice_entry.h"
#include "invoice/template_merge.h"
#include "ledger/check_printout.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "reconcile/reconcile_keys.h"
#include "reports/account_lists.h"
#include "reports/bills.h"
#include "reports/inventory_reports.h"
#include "reports/journal_reports.h"
#include "reports/ledger_reports.h"
#include "reports/reports_menu.h"
#include "settings/config_block.h"
#include "state/line_buffer.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "state/status_windows.h"
#include "storage/company_lock.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/id_code.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

constexpr long kHundredthsPerDay = 8640000;

// The start found a log: the run before did not end normally, and VMA.ENV
// may lag behind what it posted.
bool g_lastRunCut = false;

long HundredthsOfDay() {
  auto t = platform::P().Now();
  return ((t.hour * 60L + t.minute) * 60L + t.second) * 100L + t.hundredths;
}

// A void in the check register takes back what its check paid, when asked:
// a check to anyone's spending on its category, or the supplier's payment
// that wrote the check.
bool g_voidOfCheckToAnyone = false;

bool AskToReverseAtVoid(CheckEntry* voidEntry) {
  g_voidOfCheckToAnyone = VoidsCheckToAnyone(*voidEntry);
  if (g_voidOfCheckToAnyone) return AskToTakeBackCheckToAnyone(*voidEntry);
  return PaymentVoidHooks().askToReverse(voidEntry);
}

bool ReverseAtVoid(const CheckEntry& voidEntry) {
  return g_voidOfCheckToAnyone ? TakeBackCheckToAnyone(voidEntry) : PaymentVoidHooks().reverse(voidEntry);
}

void ShowBanner() {
  if (g_main.screenUp) {
    RestoreWholeMainScreen();
    return;
  }
  g_tk.exitCode = kExitNoEscMarker;
  DrawWindow(9, 20, 18, 61, Reverse(6), Reverse(6));
  PutText(11, 24, "Velmor Accounting    Version");
  PutText(11, 54, g_config.version.Str());
  PutText(13, 30, g_config.editionLine.Str());
  PutText(15, 23, "Receivables, Payables and Inventory");
  PutText(16, 24, "Press any key to begin the day");
  const std::string notice = backup::BackupNotice();
  if (!notice.empty()) PutAttrText(17, 21 + (40 - int(notice.size())) / 2, Reverse(3), notice);
}

// The banner stays up to 2 seconds, or until a key is pressed; the key is
// left for the main screen to discard. A notice about the day's backup keeps
// it up until the key.
void WaitAtBanner(long startTime, bool untilKey) {
  auto& p = platform::P();
  p.Present();
  for (;;) {
    if (p.KeyWaiting()) return;
    if (untilKey) {
      p.WaitForKeyOrTick();
      continue;
    }
    long now = HundredthsOfDay();
    if (now < startTime) startTime -= kHundredthsPerDay;  // midnight passed
    if (now - startTime >= 200) return;
    p.Sleep(20);
  }
}

// A list whose index had to be rebuilt at load time starts at its top.
void ResetRebuiltListPositions() {
  if (g_inventory.indexRebuilt) {
    for (int s : {0, 1}) g_state.inventoryTop[s] = g_state.inventoryCursor[s] = 0;
  }
  for (int s : {0, 1}) {
    if (g_accounts.sides[s].indexRebuilt) g_state.accountTop[s] = g_state.accountCursor[s] = 0;
  }
}

// The end of a run (EndProgram): the work state saved, the disk settled.
void SaveAtEnd() {
  auto& p = platform::P();
  // A document logged whose new-document question was never answered is
  // not offered again: its side is written as "Y" would have left it. One
  // whose change is still held was not posted, and keeps its panel.
  const int newDocumentSide = p.disk().InChange() ? -1 : g_completion.awaitingNewDocument;
  // A job cut off by the end (a signal mid-report) is not printed.
  DropPrintJob();
  // A posting under way when the end came (a signal while a bill printed,
  // say) is dropped: it changes no file.
  p.disk().Abandon();
  RestoreDosScreen();
  p.SetCursorPos(g_scr.leaveRow, 1);
  SetCursor(true);
  if (g_print.lineWidth != 0) {
    SaveViewState();
    g_state.startPanel = int16_t(g_main.currentPanel);
    WriteStateFile(newDocumentSide);
  }
  p.disk().Finish();
}

void InstallHooks() {
  g_hooks.refreshStatus = RefreshStatus;
  g_hooks.drawStatusLine = DrawStatusLine;
  g_hooks.stepPrintDestination = StepPrintDestination;
  g_inventoryMoved = [] { DrawLinkLine(0); };
  g_hooks.afterWholeMainScreen = [] {
    g_lists.target = g_main.currentPanel;
    g_print.lineWidth = 80;
  };
  g_hooks.hotKey = StatusHotKey;
  g_hooks.endRequested = [] { EndProgram(); };
}

}  // namespace

void ResetProgramState() {
  ResetToolkitState();
  ResetKeyboardState();
  ResetScreenState();
  ResetListState();
  ResetStatusState();
  ResetMainState();
  ResetPrintState();
  ResetListPages();
  ResetEditorState();
  ResetMessageState();
  ResetGroupsState();
  ResetInventoryState();
  ResetAccountState();
  ResetAccountScreenState();
  ResetInvoiceState();
  ResetJournalState();
  ResetSearchState();
  ResetTemplateState();
  ResetCheckRegisterState();
  ResetPaymentState();
  ResetReportsMenuState();
  ResetAccountListState();
  ResetBillState();
  ResetInventoryReportState();
  ResetJournalReportState();
  ResetLedgerReportState();
  ResetCompletionState();
  ResetIdCodeState();
  g_state = StateRecord{};
  g_lineBuffers.fill(0);
  LoadConfigBlock();
  SetEndOfRun(SaveAtEnd);
  SetSearchHook(SearchList);
  SetCheckVoidHooks({AskToReverseAtVoid, ReverseAtVoid});
  SetCheckHooks(CheckPrintingHooks());
  reconcile::InstallRegisterKeys();
}

namespace {

// The key files that the loads rebuilt, written as one change: one sync of
// the change's log now, the files' own syncs while the program next waits
// for a key, instead of two syncs for each file during start-up.
void SaveRebuiltKeyFiles() {
  if (!g_inventory.keyFileDue && !g_accounts.sides[0].keyFileDue && !g_accounts.sides[1].keyFileDue) return;
  Posting posting;
  if (!posting.Began()) return;
  SaveDueInventoryKey();
  SaveDueKeyFile(0);
  SaveDueKeyFile(1);
  posting.Commit();
}

}  // namespace

void StartUp() {
  // After the company lock and the recovery of the files, before anything
  // is loaded or changed.
  backup::TakeDailyBackup();
  // Print jobs given up in an earlier run are cancelled once their queue answers.
  platform::P().PrinterTakeBackLeftJobs();
  InstallHooks();
  SetUpScreen();
  ChooseColours(g_config.monitorType == 1);
  long startTime = HundredthsOfDay();
  SetCursor(false);
  FillCells(VisibleScreen(), 2000, ' ', 0x07);
  UpdateToday();
  ShowBanner();
  if (backup::CutRestoreStopsStart()) {
    // Nothing is loaded or written over files that are half one day's and
    // half another's.
    WaitAtBanner(startTime, true);
    RestoreDosScreen();
    SetCursor(true);
    g_vmaConsoleLine = backup::CutRestoreLine();
    throw ProgramExit{kExitCutRestore};
  }
  LoadCheckRegister();
  LoadInventory();
  RegisterInvoiceList();
  LoadAccountIndex(0);
  LoadAccountIndex(1);
  AddPayeeCategoriesToGroupTotals();
  SaveRebuiltKeyFiles();
  for (int side : {1, 0}) {
    ClearLineBuffer(side);
    LoadGroups(side);
  }
  g_state.side = 0;
  bool counters = false;
  if (ReadStateFile(&counters)) ResetRebuiltListPositions();
  ReconcileDocumentCounters(g_lastRunCut || !counters);
  // The register recomputes its carry-over from its own file.
  g_state.checkCarryOver = g_checks.carryOver;
  if (g_state.side != 0 && g_state.side != 1) g_state.side = 0;
  LoadLetterTemplateSlot();
  SetFormLetterEntry();
  CheckArchivePath();
  WaitAtBanner(startTime, !backup::BackupNotice().empty());
  DrawMainScreen();
  g_main.screenUp = true;
  MainLoop();
}

bool RecoverCompanyFiles() {
  auto& disk = platform::P().disk();
  const platform::Recovery r = disk.Recover(g_config.archivePath.Str());
  if (r.io == platform::kIoOk) {
    g_lastRunCut = r.lastRunCut;
    // The log of this run, there until its normal end: a run cut short is
    // told by it at the next start. (One that cannot be made now is tried
    // again at the first change, which then reports it.)
    disk.StartRun();
    return true;
  }
  g_vmaConsoleLine = !r.problem.empty()
                         ? r.problem
                         : "The last change to the files here could not be finished (disk error " +
                               std::to_string(r.io) + "); nothing was loaded, and it is tried again at the next start";
  return false;
}

std::string g_vmaConsoleLine;

int RunVma() {
  g_vmaConsoleLine.clear();
  ResetProgramState();
  // One program at a time in a company directory, before anything changes.
  platform::CompanyLock lock("VMA");
  std::string why;
  switch (lock.Acquire(".", &why)) {
    case platform::CompanyLock::Result::Taken: break;
    case platform::CompanyLock::Result::HeldElsewhere:
      g_vmaConsoleLine = platform::InUseLine(lock.Holder());
      return kExitCompanyInUse;
    case platform::CompanyLock::Result::Failed:
      // Never a reason to run unlocked beside another program.
      g_vmaConsoleLine = "VMA cannot lock this directory, so it does not start: " + why;
      return kExitCompanyInUse;
  }
  if (!RecoverCompanyFiles()) return kExitNotRecovered;
  try {
    StartUp();
  } catch (const ProgramExit& exit) {
    platform::P().Present();
    return exit.code;
  }
  return 0;
}

}  // namespace vma
