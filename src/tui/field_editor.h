// The one field editor of the program, and the integer and amount fields
// built on it. The result is left in the work string (g_tk.workString) and
// the way the field was left in the exit code (g_tk.exitCode).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/real48.h"

namespace vma {

inline constexpr uint8_t kFieldFiller = 0xFA;  // the dots after a field's text

struct EditorState {
  std::string editorBuffer;  // the field while it is edited (160)
  std::string fillString;    // a run of one character (160)
  std::string startText;     // the field's text when editing began
  std::string restoreText;   // what Ctrl-R puts back (start text or the last Ctrl-Y)
  bool helpUp = false;       // the editing help is shown
  int helpColumn = 0;        // its base column while it is up
  int cursorColumn = 0;      // screen column of the cursor while editing
  int32_t lastInteger = 0;   // EnterInteger's result
  int16_t lastInteger16 = 0; // its low 16 bits
  Real48 lastAmount;         // EnterAmount's result
};

extern EditorState g_editor;

// Where an editor differs from VMA's own (setup has its key reader, its
// editing help window and an upper-case mode).
struct EditorStyle {
  void (*readKey)();                    // reads one key into the key results
  void (*showHelp)(int cursorColumn);   // F1
  void (*hideHelp)();                   // the next key after F1
  void (*reject)();                     // a key the editor does not know
  bool shiftTabIsPrevious = true;
  bool normaliseNumbers = true;         // "007" in a narrow field becomes "7"
  bool upperCase = false;               // letters are stored in upper case
};

// Edits the width characters at (row, col) of the draw target. Every end but
// Esc leaves the text in the work string; Esc leaves the work string as it was.
void EditField(int row, int col, int width);
void EditFieldWith(int row, int col, int width, const EditorStyle& style);
void UpcaseWork();
// Removes every comma and blank from the work string.
void StripSeparators();
// Asks until a 32-bit integer (or an empty field, 0) is typed. Esc ends and
// gives the value the field held (0 when it was empty or not a number).
int32_t EnterInteger(int row, int col, int width);
// Asks until an amount that fits the width with 2 decimals is typed;
// rounded to cents. Esc ends as for EnterInteger.
Real48 EnterAmount(int row, int col, int width);
void ShowEditingHelp();
// Takes the editing help down again, restoring what it covered.
void HideEditingHelp();

// Strict conversions: the whole text must be the number (an optional sign,
// digits, and for amounts one decimal point); no locale.
std::optional<int32_t> ParseInteger(const std::string& text);
std::optional<double> ParseAmount(const std::string& text);

void ResetEditorState();

}  // namespace vma
