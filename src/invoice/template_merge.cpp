// The template slots, the reading of a template file line by line and the
// merge of its markers into the printed lines, and the copies of a
// document that a long invoice needs.
#include "invoice/template_merge.h"

#include <algorithm>
#include <cstdio>

#include "invoice/invoice_entry.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "storage/disk.h"
#include "tui/format.h"
#include "tui/messages.h"
#include "tui/toolkit_state.h"

namespace vma {

TemplateMergeState g_merge;

namespace {

using platform::kIoOk;

constexpr const char* kFixedSlotNames[kTemplateSlotCount] = {
    "        ", "        ", "RLABELS", "MLABELS", "ROLODEX", "LETTER", "Invoice", "Payable", "P-Order", "STATMENT", "CHECK"};

constexpr char kEndOfFile = 0x1A;  // Ctrl-Z: the end of a DOS text file

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

// A typed name gets ".TEM" from the program, so it must be one DOS base
// name: no path, no drive, no extension, no wildcard, no blank.
bool IsTemplateBaseName(const std::string& name) {
  if (!platform::IsPlainFileName(name + ".TEM")) return false;
  return name.find_first_of(" .*?") == std::string::npos;
}

// Reads a template through an 8,192-byte buffer, one line at a time.
class TemplateReader {
 public:
  explicit TemplateReader(platform::DosFile& file) : file_(file) {}

  // The next line, cut to 139 characters. False at the end of the file and
  // after a read the user gave up (failure() then tells the I/O result).
  bool NextLine(std::string* line) {
    line->clear();
    bool started = false;
    for (;;) {
      if (at_ == got_ && !Fill()) return started && failure_ == 0;
      const char c = char(buffer_[at_++]);
      if (c == kEndOfFile) {
        ended_ = true;
        at_ = got_;
        return started;
      }
      if (c == '\n') return true;
      if (c == '\r') {
        // CR LF is one line end.
        if (at_ == got_) Fill();
        if (at_ < got_ && buffer_[at_] == '\n') ++at_;
        return true;
      }
      started = true;
      if (line->size() < size_t(kTemplateLineLength)) line->push_back(c);
    }
  }

  int failure() const { return failure_; }

 private:
  bool Fill() {
    if (ended_) return false;
    for (;;) {
      size_t got = 0;
      // Seeking first lets a retry read the same bytes again.
      int rc = file_.Seek(offset_);
      if (rc == kIoOk) rc = file_.Read(buffer_.data(), buffer_.size(), &got);
      if (rc == kIoOk) {
        if (got == 0) {
          ended_ = true;
          return false;
        }
        offset_ += int64_t(got);
        got_ = got;
        at_ = 0;
        return true;
      }
      ShowMessage(msg::kDiskError);
      if (g_tk.resultCode != 'Y') {
        failure_ = rc;
        ended_ = true;
        return false;
      }
    }
  }

  platform::DosFile& file_;
  std::array<uint8_t, kDiskBufferBytes> buffer_{};
  size_t got_ = 0;
  size_t at_ = 0;
  int64_t offset_ = 0;
  bool ended_ = false;
  int failure_ = 0;
};

enum class LineKind { kPlain, kItem, kClosing };

// True when one of the line's markers is a statement line's.
bool StatementLineMarkerIn(const std::string& line) {
  for (size_t s = line.find('<'); s != std::string::npos; s = line.find('<', s + 1)) {
    const size_t e = line.find('>', s);
    if (e == std::string::npos) return false;
    const std::string name = UpperAscii(line.substr(s + 1, e - s - 1));
    for (const char* marker : {"LDATE", "LNUM", "LKIND", "LAMT"}) {
      if (name == marker) return true;
    }
  }
  return false;
}

int StatementLineCount() { return g_merge.statement ? int(g_merge.statement().lines.size()) : 0; }

void Abandon() { ++g_print.abortFlag; }

}  // namespace

TemplateMergeState::TemplateMergeState() {
  for (int i = 0; i < kTemplateSlotCount; ++i) slots[size_t(i)].Set(kFixedSlotNames[i]);
}

void ResetTemplateState() { g_merge = TemplateMergeState{}; }

void SetSideTemplateSlots(int side) {
  const bool payables = side == 1;
  g_merge.slots[kSlotAgingReport].Set(payables ? "Summary" : "Aging");
  g_merge.slots[kSlotAccountList].Set(payables ? "Supplier" : "Customer");
}

std::string LetterTemplateName() {
  const auto& field = g_state.letterTemplate;
  const size_t length = field[0] < kTemplateNameLength ? field[0] : kTemplateNameLength;
  return std::string(reinterpret_cast<const char*>(field.data() + 1), length);
}

void LoadLetterTemplateSlot() { g_merge.slots[kSlotLetter].Set(LetterTemplateName()); }

bool SetLetterTemplate(const std::string& typed) {
  const std::string name = UpperAscii(Trimmed(typed)).substr(0, kTemplateNameLength);
  if (name.empty()) return true;
  if (!IsTemplateBaseName(name)) {
    SetMessageTemplateName(name + ".TEM");
    ShowMessage(msg::kTemplateNotFound);
    return false;
  }
  auto& field = g_state.letterTemplate;
  field[0] = uint8_t(name.size());
  for (size_t i = 0; i < name.size(); ++i) field[i + 1] = uint8_t(name[i]);
  g_merge.slots[kSlotLetter].Set(name);
  return true;
}

std::string FormLetterLabel() {
  std::string name = g_merge.slots[kSlotLetter].Str();
  name.resize(kTemplateNameLength, ' ');
  return "F=Form " + name;
}

std::string TemplateSlotName(int slot) {
  if (slot < 0 || slot >= kTemplateSlotCount) return "";
  return g_merge.slots[size_t(slot)].Str();
}

std::string TemplateFileName(int slot) {
  std::string name = TemplateSlotName(slot);
  name.erase(name.find_last_not_of(' ') + 1);
  // A slot with no name names no file.
  if (name.empty()) return "";
  return UpperAscii(name) + ".TEM";
}

int DocumentSlot(int side, bool purchaseOrder) {
  return kSlotInvoice + (side == 1 ? 1 : 0) + (purchaseOrder ? 1 : 0);
}

std::string DocumentNumberText(uint32_t number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08u", unsigned(number % 100000000u));
  return buffer;
}

bool MergeMarker(std::string& templateLine, std::string& outputLine) {
  const size_t s = templateLine.find('<');
  if (s == std::string::npos) return true;
  const size_t e = templateLine.find('>');
  if (e == std::string::npos || e < s) {
    ShowMessage(msg::kInvalidTemplate);
    Abandon();
    return false;
  }
  // Blanked, so that the next search finds the next marker.
  templateLine[s] = ' ';
  templateLine[e] = ' ';
  std::string value = MarkerValue(UpperAscii(templateLine.substr(s + 1, e - s - 1)));
  const size_t width = e - s + 1;
  if (value.size() < width) value.resize(width, ' ');
  for (size_t i = 0; i < value.size(); ++i) {
    const size_t col = s + i;
    if (col >= size_t(kTemplateLineLength)) break;
    // A long value never covers the next marker.
    if (i > 0 && col < outputLine.size() && outputLine[col] == '<') break;
    if (col >= outputLine.size()) outputLine.resize(col + 1, ' ');
    outputLine[col] = value[i];
  }
  outputLine.erase(outputLine.find_last_not_of(' ') + 1);
  return true;
}

bool ReadTemplateLines(int slot, std::vector<std::string>* lines) {
  lines->clear();
  const std::string fileName = TemplateFileName(slot);
  platform::DosFile file;
  if (!platform::IsPlainFileName(fileName) || platform::P().disk().OpenRead(fileName, &file) != kIoOk) return false;
  TemplateReader reader(file);
  std::string line;
  while (reader.NextLine(&line)) {
    if (!line.empty() && line[0] == '*') break;
    lines->push_back(line);
  }
  file.Close();
  return reader.failure() == 0;
}

bool MergeTemplateLine(std::string templateLine, std::string* output) {
  *output = templateLine;
  while (templateLine.find('<') != std::string::npos) {
    if (!MergeMarker(templateLine, *output)) return false;
  }
  return true;
}

int MergeLineCount() {
  if (g_merge.lines) return std::min<int>(int(g_merge.lines->size()), kLinesPerSide);
  return LineCount();
}

InvoiceLine MergeLine(int index) {
  if (index < 0 || index >= MergeLineCount()) return InvoiceLine{};
  if (g_merge.lines) return (*g_merge.lines)[size_t(index)];
  return GetLine(g_state.side == 1 ? 1 : 0, index);
}

Real48 MergeTotal(int slot) {
  const auto& totals = g_merge.totals ? *g_merge.totals : g_invoice.totals;
  return totals[size_t(std::clamp(slot, 0, 7))];
}

void PrintTemplate(int slot) {
  const std::string fileName = TemplateFileName(slot);
  platform::DosFile file;
  // A name from the state file or the keyboard never leaves the directory.
  const int opened = platform::IsPlainFileName(fileName) ? platform::P().disk().OpenRead(fileName, &file)
                                                        : platform::kIoInvalidName;
  if (opened != kIoOk) {
    SetMessageTemplateName(fileName);
    ShowMessage(msg::kTemplateNotFound);
    Abandon();
    g_tk.resultCode = opened;
    return;
  }
  const bool document = slot >= kSlotInvoice && slot <= kSlotStatement;
  TemplateReader reader(file);
  std::string line;
  while (reader.NextLine(&line)) {
    if (!line.empty() && line[0] == '*') break;
    LineKind kind = LineKind::kPlain;
    if (document && !line.empty()) {
      if (line.back() == '/') kind = LineKind::kItem;
      if (line.back() == '\\') kind = LineKind::kClosing;
      if (kind != LineKind::kPlain) line.pop_back();
    }
    const int copies = StatementLineMarkerIn(line) ? StatementLineCount() : 1;
    bool invalid = false;
    for (int copy = 0; copy < copies && !invalid && g_print.abortFlag == 0; ++copy) {
      g_merge.statementLine = copy;
      std::string output;
      // Nothing more is printed, this line included.
      invalid = !MergeTemplateLine(line, &output);
      if (invalid) break;
      if (document) {
        const bool linesLeft = g_merge.lineCursor < MergeLineCount();
        if ((kind == LineKind::kItem && !linesLeft) || (kind == LineKind::kClosing && linesLeft)) output.clear();
      }
      g_merge.lineCursor = g_merge.nextLine;
      PrintLine(output);
    }
    if (invalid || g_print.abortFlag != 0) break;
  }
  file.Close();
  if (reader.failure() != 0 && g_print.abortFlag == 0) Abandon();
  // The stream's own answers (a pause answered Y) are no failure.
  if (g_print.abortFlag == 0) {
    g_tk.resultCode = 0;
  } else {
    g_tk.resultCode = reader.failure() != 0 ? reader.failure() : 1;
  }
}

bool PrintDocumentCopies(int slot) {
  g_merge.lineCursor = 0;
  g_merge.nextLine = 0;
  for (;;) {
    const int before = g_merge.nextLine;
    PrintTemplate(slot);
    if (g_print.abortFlag != 0) return false;
    // A copy that takes no line would repeat for ever.
    if (g_merge.nextLine == before) {
      ShowMessage(msg::kInvalidTemplate);
      Abandon();
      g_tk.resultCode = 1;
      return false;
    }
    if (g_merge.nextLine >= MergeLineCount()) return true;
  }
}

}  // namespace vma
