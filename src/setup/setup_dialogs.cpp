// setup's dialogs: the access code and the archive path (one field each,
// stored at once), and the printer codes, the rates and the owner lines
// (fields edited in a cycle on the image, accepted together with F3).
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "settings/settings_check.h"
#include "setup/setup_editor.h"
#include "setup/setup_program.h"
#include "tui/field_editor.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::setup {

namespace {

constexpr uint8_t kEmptyPosition = 0xFA;

// Runs the fields of a multi-field dialog: Enter, Down and F2 go to the
// next field (round to the first), Up and Tab to the previous one (staying
// on the first). True when F3 accepted the dialog, false for Esc. Each edit
// stores its field into the image unless it ended with Esc.
bool FieldCycle(int count, const std::function<void(int)>& edit) {
  int field = 0;
  for (;;) {
    edit(field);
    switch (g_tk.exitCode) {
      case kExitEsc: return false;
      case kExitSave: return true;
      case kExitPrevious:
        if (field > 0) --field;
        break;
      default: field = (field + 1) % count; break;
    }
  }
}

// --- printer codes ---

struct CodeCell {
  int row, col;
};

constexpr CodeCell kCodeCells[4] = {{11, 26}, {11, 30}, {12, 26}, {12, 30}};

uint8_t& CodeByte(ConfigBlock& block, int index) {
  return index < 2 ? block.compressedOn[size_t(index)] : block.compressedOff[size_t(index - 2)];
}

void ShowCode(int index) {
  char text[8];
  std::snprintf(text, sizeof text, "%3d", CodeByte(g_setup.image, index));
  PutAttrText(kCodeCells[index].row, kCodeCells[index].col, g_setup.colours.printValues, text);
}

void EditCode(int index) {
  const CodeCell& cell = kCodeCells[index];
  for (;;) {
    SetupEditField(cell.row, cell.col, 3);
    if (g_tk.exitCode == kExitEsc) return;
    const std::string& text = g_tk.workString;
    auto number = text.empty() ? std::optional<int32_t>(0) : ParseInteger(text);
    if (number) {
      // A printer code is one byte: the low 8 bits of what was typed.
      CodeByte(g_setup.image, index) = uint8_t(uint32_t(*number) & 0xFF);
      ShowCode(index);
      return;
    }
    SetupBeep();
  }
}

// --- rates ---

Real48& Rate(ConfigBlock& block, int index) {
  switch (index) {
    case 0: return block.interest30;
    case 1: return block.interest60;
    case 2: return block.interest90;
    default: return block.salesTax;
  }
}

std::string Fixed(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", 6, decimals, value);
  return text;
}

// A rate in 6 columns with 3 decimals; fewer decimals when 3 would run into
// the "%" beside it (999.99 needs 7 columns with 3).
std::string RateText(double value) {
  for (int decimals = 3; decimals > 0; --decimals) {
    std::string text = Fixed(value, decimals);
    if (text.size() <= 6) return text;
  }
  return Fixed(value, 0);
}

void ShowRate(int index) {
  PutAttrText(15 + index, 33, g_setup.colours.ratesValues,
              RateText(Rate(g_setup.image, index).ToDouble()));
}

void EditRate(int index) {
  for (;;) {
    SetupEditField(15 + index, 33, 6);
    if (g_tk.exitCode == kExitEsc) return;
    const std::string& text = g_tk.workString;
    auto value = text.empty() ? std::optional<double>(0.0) : ParseAmount(text);
    if (value && RateTaken(*value)) {
      Rate(g_setup.image, index) = Real48::Of(*value);
      ShowRate(index);
      return;
    }
    SetupBeep();
  }
}

// --- owner lines ---

constexpr int kOwnerWidths[5] = {38, 38, 38, 38, 25};

ShortString<38>& OwnerLine(ConfigBlock& block, int index) {
  switch (index) {
    case 0: return block.ownerName1;
    case 1: return block.ownerName2;
    case 2: return block.ownerStreet;
    case 3: return block.ownerCity;
    default: return block.ownerPhone;
  }
}

// The line's text, and its unused positions as dots of their own attribute.
void ShowOwnerLine(int index) {
  const int width = kOwnerWidths[index];
  std::string text = OwnerLine(g_setup.image, index).Str().substr(0, size_t(width));
  const int row = 16 + index;
  FillRow(row, 27, width, kEmptyPosition, g_setup.colours.ownerEmpty);
  PutAttrText(row, 27, g_setup.colours.ownerFill, text);
}

void EditOwnerLine(int index) {
  SetupEditField(16 + index, 27, kOwnerWidths[index]);
  if (g_tk.exitCode == kExitEsc) return;
  OwnerLine(g_setup.image, index).Set(g_tk.workString);
  ShowOwnerLine(index);
}

}  // namespace

// The plain code shows in its field while the owner types it; it leaves the
// screen with the window.
void EditAccessCode() {
  const uint8_t attr = g_setup.colours.codeWindow;
  DrawWindow(9, 38, 13, 74, attr, attr);
  PutText(11, 40, " Security Access Code");
  PutText(11, 62, g_setup.accepted.accessCode.Str());
  ShowOneFieldBar();
  SetupEditField(11, 62, 10);
  if (g_tk.exitCode == kExitEsc) return;
  std::string code = g_tk.workString;
  code.resize(10, ' ');
  g_setup.accepted.accessCode.Set(code);
}

void EditPrintCodes() {
  const SetupColours& c = g_setup.colours;
  DrawWindow(8, 12, 14, 41, c.printFill, c.printFrame);
  PutAttrText(8, 15, c.printTitle, " Compressed Print Codes ");
  PutText(10, 19, "Compressed Mode:");
  PutText(11, 21, "On ");
  PutText(12, 21, "Off");
  for (int i = 0; i < 4; ++i) ShowCode(i);
  ShowMultiFieldBar();
  if (!FieldCycle(4, EditCode)) return;
  g_setup.accepted.compressedOn = g_setup.image.compressedOn;
  g_setup.accepted.compressedOff = g_setup.image.compressedOff;
}

void EditArchivePath() {
  const SetupColours& c = g_setup.colours;
  DrawWindow(14, 34, 18, 77, c.archiveFill, c.archiveFrame);
  PutAttrText(14, 45, c.archiveTitle, " Archive Drive & Path ");
  PutText(16, 36, g_setup.accepted.archivePath.Str());
  ShowOneFieldBar();
  g_setup.upperCase = true;
  for (;;) {
    SetupEditField(16, 36, 40);
    if (g_tk.exitCode == kExitEsc) return;
    std::string path = CleanArchivePath(g_tk.workString);
    // A path whose final backslash does not fit would name another
    // directory once cut; it is refused and edited again.
    if (int(path.size()) <= ShortString<40>::kCapacity) {
      g_setup.accepted.archivePath.Set(path);
      return;
    }
    SetupBeep();
  }
}

void EditRates() {
  const SetupColours& c = g_setup.colours;
  DrawWindow(13, 13, 20, 42, c.ratesFill, c.ratesFrame);
  PutAttrText(13, 17, c.ratesTitle, " Interest & Sales Tax ");
  static const char* const kLabels[4] = {"30 Days Late", "60 Days Late", "90 Days Late",
                                         "Sales Tax Rate"};
  for (int i = 0; i < 4; ++i) {
    PutText(15 + i, 16, kLabels[i]);
    ShowRate(i);
    PutText(15 + i, 39, "%");
  }
  ShowMultiFieldBar();
  if (!FieldCycle(4, EditRate)) return;
  for (int i = 0; i < 4; ++i) Rate(g_setup.accepted, i) = Rate(g_setup.image, i);
}

void EditOwnerLines() {
  const SetupColours& c = g_setup.colours;
  DrawWindow(14, 15, 22, 66, c.ownerFill, c.ownerFrame);
  PutAttrText(14, 29, c.ownerTitle, " Owner's Name & Address ");
  PutText(16, 17, "Name:");
  PutText(18, 17, "Address:");
  PutText(20, 17, "Phone #:");
  for (int i = 0; i < 5; ++i) ShowOwnerLine(i);
  ShowMultiFieldBar();
  if (!FieldCycle(5, EditOwnerLine)) return;
  for (int i = 0; i < 5; ++i) OwnerLine(g_setup.accepted, i) = OwnerLine(g_setup.image, i);
}

}  // namespace vma::setup
