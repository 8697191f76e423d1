// The panel loops of the main screen and the function keys they share.
#include <cstdint>

#include "accounts/account_file.h"
#include "accounts/account_screen.h"
#include "accounts/payment_reversal.h"
#include "accounts/payments.h"
#include "app/main_help.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "app/search.h"
#include "inventory/inventory_screen.h"
#include "invoice/complete.h"
#include "invoice/invoice_entry.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "print/print_stream.h"
#include "reports/reports_menu.h"
#include "state/list_pages.h"
#include "state/state_record.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

bool IsBookmarkKey() {
  return g_tk.character == 0 && g_tk.scanCode >= scan::kCtrlF1 && g_tk.scanCode <= scan::kAltF10;
}

void Move(int target) {
  g_lists.target = target;
  int rows = Geometry(target).rows;
  NavigateList(&g_lists.top[target], &g_lists.cursor[target], HighestPosition(target), rows);
  if (target == kInvoiceList) DrawLinkLine(0);
}

void ToggleLinkMode() {
  g_state.linkMode = int16_t(g_state.linkMode == 1 ? 0 : 1);
  DrawLinkLine(0);
}

// Reads keys and runs the function-key actions until a key arrives that the
// panel must handle.
void DispatchFunctionKeys() {
  for (;;) {
    g_tk.resultCode = 0;
    WaitCommandKey();
    if (g_main.helpShown) {
      if (g_tk.character == 0 && g_tk.scanCode == scan::kF1) continue;
      g_main.helpShown = false;
      RestoreWholeMainScreen();
      if (g_tk.character == kEsc) continue;
    }
    if (g_tk.character == 0) {
      switch (g_tk.scanCode) {
        case scan::kF1:
          ShowMainHelp();
          continue;
        case scan::kF2:
          SwitchSide();
          continue;
        case scan::kF3:
          ShowReportsMenu();
          continue;
        case scan::kF4:
          ShowGroups();
          continue;
        case scan::kF5:
          ShowCheckRegister();
          continue;
        case scan::kF6:
          LogInvoice();
          continue;
        case scan::kF9:
          ToggleLinkMode();
          continue;
        default:
          return;
      }
    }
    if (g_tk.character == kEsc) {
      QuitPrompt();
      continue;
    }
    return;
  }
}

// Left and Right change the panel; true when the key did.
bool ChangePanel(int onLeft, int onRight) {
  if (g_tk.character != 0) return false;
  if (g_tk.scanCode == scan::kLeft) {
    g_main.currentPanel = onLeft;
    return true;
  }
  if (g_tk.scanCode == scan::kRight) {
    g_main.currentPanel = onRight;
    return true;
  }
  return false;
}

// The account panel's letter keys; false when the key is not available.
bool AccountPanelCommand() {
  const bool accounts = AccountCount() > 0;
  const bool onAccount = accounts && SelectedAccountPosition() != 0;
  if (g_tk.character == 0) {
    if (g_tk.scanCode != scan::kAltS || !accounts) return false;
    RebuildKeyIndex();
    RedrawAccountPanel();
    return true;
  }
  switch (g_tk.character) {
    case 'I':
      RequestDiskFullTest();
      if (CheckCurrentDrive() && (AccountCount() < AccountCapacity() || GrowList())) {
        InsertOrEditAccount(true);
      }
      return true;
    case 'E':
      if (!onAccount) return false;
      InsertOrEditAccount(false);
      return true;
    case 'D':
      if (!onAccount) return false;
      DeleteAccount();
      return true;
    case 'Q':
      if (!accounts) return false;
      FindAccountNumber(true);
      RestoreKeyBar();
      return true;
    case 'S':
      if (!accounts) return false;
      SearchList(AccountCount());
      return true;
    case 'P':
      // The payment asks for the disk-full test itself, on its account read.
      if (!accounts) return false;
      EnterPayment();
      return true;
    case 'R':
      // A payment of the account under the highlight taken back.
      if (!onAccount) return false;
      ReversePaymentOfAccount();
      return true;
    default:
      return false;
  }
}

struct Panel {
  int onLeft, onRight;
  int list;                // the list its movement keys act on
  bool (*command)();       // its letter keys
  void (*bookmark)();      // nullptr where bookmarks do not apply
};

Panel PanelFor(int panel) {
  switch (panel) {
    case kAccountPanel:
      return {kInventoryPanel, kInvoicePanel, kAccountList, AccountPanelCommand,
              StoreOrRecallAccountBookmark};
    case kInventoryPanel:
      return {kInvoicePanel, kAccountPanel, kInventoryList, InventoryPanelCommand,
              StoreOrRecallInventoryBookmark};
    default: {
      // In link mode the invoice panel moves over the inventory.
      bool linked = g_state.linkMode == 1;
      return {kAccountPanel, kInventoryPanel, linked ? kInventoryList : kInvoiceList,
              InvoicePanelCommand, linked ? StoreOrRecallInventoryBookmark : nullptr};
    }
  }
}

// One panel's loop: it ends when Left or Right changes the panel.
void RunPanel() {
  DrawPanelMarkers();
  for (;;) {
    DispatchFunctionKeys();
    int panel = g_main.currentPanel;
    Panel p = PanelFor(panel);
    g_lists.target = panel == kInvoicePanel ? kInvoiceList : p.list;
    if (ChangePanel(p.onLeft, p.onRight)) return;
    if (g_tk.character == 0 && IsListMovementKey()) {
      Move(p.list);
    } else if (IsBookmarkKey() && p.bookmark) {
      p.bookmark();
    } else if (!p.command()) {
      RejectKey();
    }
  }
}

}  // namespace

void MainLoop() {
  int start = g_state.startPanel;
  g_main.currentPanel = start >= kAccountPanel && start <= kInvoicePanel ? start : kInvoicePanel;
  for (;;) RunPanel();
}

void QuitPrompt() {
  SaveMainScreen();
  DrawWindow(9, 27, 17, 54, Reverse(3), Reverse(3));
  PutText(13, 32, "Quit to DOS (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  if (g_tk.resultCode == 'Y') EndProgram();
  RestoreWholeMainScreen();
}

}  // namespace vma
