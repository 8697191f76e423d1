// The main screen: its layout, the side-dependent texts, the panel
// markers, the link line and the view state of the current side.
#pragma once

namespace vma {

inline constexpr int kAccountPanel = 1;
inline constexpr int kInventoryPanel = 2;
inline constexpr int kInvoicePanel = 3;

struct MainState {
  int currentPanel = kInvoicePanel;
  bool screenUp = false;
  bool helpShown = false;
  bool codeUnscrambled = false;
};

extern MainState g_main;

void DrawMainScreen();
void RelabelForSide();
void SwitchSide();
void DrawPanelMarkers();
// Redraws the link line; delayMs pauses after each vertical piece.
void DrawLinkLine(int delayMs);
void LoadViewState();
void SaveViewState();
// Draws the current side's three panels with their highlights.
void DrawPanels();

void ResetMainState();

}  // namespace vma
