// The main screen's help: the list keys on the left, the panel's letter
// keys on the right (the account and invoice panels also name R, which
// takes a payment or a document back, a row lower), over the half of the
// lower screen that the active panel does not use when it is the account
// panel.
#include "app/main_help.h"

#include <string>

#include "app/main_screen.h"
#include "state/state_record.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

constexpr const char* kListKeys[7] = {" \x1b\x1a  Goto",   "Home 1st  Ln",  "End  Last Ln",
                                      "\x18    Prev Ln", "\x19    Next Ln", "PgUp Prev Pg",
                                      "PgDn Next Pg"};

// The first entry is the active panel's own action.
constexpr const char* kPanelKeys[7] = {"",          "Quick Search", "Search File", "   Modify",
                                       "Insert Entry", "Edit   Entry", "Delete Entry"};

// The account panel takes a payment back, the invoice panel a document.
bool PanelReverses() { return g_main.currentPanel == kAccountPanel || g_main.currentPanel == kInvoicePanel; }

std::string PanelAction() {
  switch (g_main.currentPanel) {
    case kAccountPanel: return "Payment";
    case kInventoryPanel: return "Adjust Stock";
    default: return g_state.side == 1 ? "New Payable" : "New Invoice";
  }
}

}  // namespace

void ShowMainHelp() {
  SaveMainScreen();
  std::string right[7];
  for (int i = 0; i < 7; ++i) right[i] = kPanelKeys[i];
  right[0] = PanelAction();
  g_main.helpShown = true;

  // From the account panel the help covers the inventory side.
  int a = g_main.currentPanel == kAccountPanel ? 6 : 46;
  g_tk.exitCode = kExitNoEscMarker;
  DrawWindow(14, a, 22, a + 15, Normal(9), Bright(5));
  const bool reverses = PanelReverses();
  DrawWindow(15, a + 14, reverses ? 24 : 23, a + 29, Normal(9), Bright(5));
  // Where the two frames cross.
  PutText(15, a + 15, "\xc1");
  PutText(22, a + 14, "\xb4");
  PutAttrText(15, a + 17, Reverse(10), " File Help ");
  for (int r = 15; r <= 21; ++r) {
    PutText(r, a + 2, kListKeys[r - 15]);
    FillAttr(r, a + 2, 4, Bright(9));
    PutText(r + 1, a + 16, right[r - 15]);
    FillAttr(r + 1, a + 16, 1, Bright(9));
  }
  if (reverses) {
    PutText(23, a + 16, "Reverse");
    FillAttr(23, a + 16, 1, Bright(9));
  }
  FillAttr(15, a + 2, 4, Blinking(2));
  FillAttr(19, a + 16, 12, Reverse(9));
}

}  // namespace vma
