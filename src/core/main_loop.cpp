// The panel loops of the main screen and the function keys they share.
#include <cstdint>

#include "core/main_help.h"
#include "core/main_screen.h"
#include "core/program.h"
#include "core/state_record.h"
#include "inventory/inventory_screen.h"
#include "ledger/groups.h"
#include "tui/keyboard.h"
#include "tui/lists.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// Runs the main screen as three panels, each with its own key loop, around one shared key reader.
// MainLoop calls the loop of g_main.currentPanel; that loop returns only after Left or Right has
// stored another panel there, and MainLoop then enters the new one. DispatchFunctionKeys deals
// with help, the function keys common to the panels and Esc, and leaves any other key in g_tk for
// the panel to test. The run ends from QuitPrompt, through the exception that EndProgram throws.
bool IsMovementKey() {
  // Left and Right lie inside this range of scan codes but belong to ChangePanel.
  return g_tk.character == 0 && g_tk.scanCode >= scan::kHome && g_tk.scanCode <= scan::kPgDn &&
         g_tk.scanCode != scan::kLeft && g_tk.scanCode != scan::kRight && g_tk.scanCode != 0x4A &&
         g_tk.scanCode != 0x4C && g_tk.scanCode != 0x4E;
}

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
  // Any value other than 1 turns the mode on.
  g_state.linkMode = int16_t(g_state.linkMode == 1 ? 0 : 1);
  DrawLinkLine(0);
}

// Reads keys and runs the function-key actions until a key arrives that the
// panel must handle.
void DispatchFunctionKeys() {
  for (;;) {
    g_tk.resultCode = 0;
    WaitCommandKey();
    // The key that closes the help also does its usual work, with two exceptions: F1 leaves the
    // help up, and Esc only closes it, without going on to the quit prompt.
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
        case scan::kF4:
          ShowGroups();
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

void AccountPanel() {
  DrawPanelMarkers();
  for (;;) {
    DispatchFunctionKeys();
    g_lists.target = kAccountList;
    if (ChangePanel(kInventoryPanel, kInvoicePanel)) return;
    if (IsMovementKey()) {
      Move(kAccountList);
    } else if (IsBookmarkKey()) {
      StoreOrRecallAccountBookmark();
    } else {
      RejectKey();
    }
  }
}

void InventoryPanel() {
  DrawPanelMarkers();
  for (;;) {
    DispatchFunctionKeys();
    g_lists.target = kInventoryList;
    if (ChangePanel(kInvoicePanel, kAccountPanel)) return;
    if (IsMovementKey()) {
      Move(kInventoryList);
    } else if (IsBookmarkKey()) {
      StoreOrRecallInventoryBookmark();
    } else if (!InventoryPanelCommand()) {
      RejectKey();
    }
  }
}

void InvoicePanel() {
  DrawPanelMarkers();
  for (;;) {
    DispatchFunctionKeys();
    // Set again after each key, because a linked movement leaves the inventory list as the target.
    g_lists.target = kInvoiceList;
    if (ChangePanel(kAccountPanel, kInventoryPanel)) return;
    bool linked = g_state.linkMode == 1;
    if (IsMovementKey()) {
      // While linked, movement and bookmark keys work on the inventory list; unlinked, bookmark
      // keys are rejected.
      Move(linked ? kInventoryList : kInvoiceList);
    } else if (IsBookmarkKey() && linked) {
      StoreOrRecallInventoryBookmark();
    } else {
      RejectKey();
    }
  }
}

}  // namespace

void MainLoop() {
  int start = g_state.startPanel;
  // A start panel outside the known range falls back to the invoice panel.
  g_main.currentPanel = start >= kAccountPanel && start <= kInvoicePanel ? start : kInvoicePanel;
  for (;;) {
    switch (g_main.currentPanel) {
      case kAccountPanel: AccountPanel(); break;
      case kInventoryPanel: InventoryPanel(); break;
      default: InvoicePanel(); break;
    }
  }
}

void QuitPrompt() {
  SaveMainScreen();
  DrawWindow(9, 27, 17, 54, Reverse(3), Reverse(3));
  PutText(13, 32, "Quit to DOS (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  // EndProgram does not return, so the screen is restored only for an answer other than Y.
  if (g_tk.resultCode == 'Y') EndProgram();
  RestoreWholeMainScreen();
}

}  // namespace vma
