// Reading and writing VMA.ENV.
#include "state/state_file.h"

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "state/line_buffer.h"
#include "state/state_record.h"

namespace vma {

namespace {
constexpr char kStateFileName[] = "VMA.ENV";
}

bool ReadStateFile(bool* counters) {
  if (counters != nullptr) *counters = false;
  std::vector<uint8_t> bytes;
  int result = platform::P().disk().ReadWholeFile(kStateFileName, &bytes);
  if (result != platform::kIoOk) {
    // Missing, or unreadable: the defaults stand and are written at once;
    // a file that is there but cannot be read is never overwritten.
    if (result == platform::kIoFileNotFound) WriteStateFile();
    return false;
  }
  // The bytes present are used in order; what they do not cover keeps its
  // default. A file that does not hold both line buffers leaves the whole
  // state record at its defaults.
  size_t lines = std::min(bytes.size(), size_t(kLineBufferBytes));
  if (lines > 0) std::memcpy(g_lineBuffers.data(), bytes.data(), lines);
  if (bytes.size() >= size_t(kLineBufferBytes)) {
    int available = int(std::min(bytes.size() - kLineBufferBytes, size_t(kStateRecordBytes)));
    g_state.Unpack(bytes.data() + kLineBufferBytes, available);
    if (counters != nullptr) *counters = available >= kStateRecordBytes;
  }
  return true;
}

namespace {

std::vector<uint8_t> StateFileBytes(int newDocumentSide) {
  std::vector<uint8_t> bytes(kStateFileBytes);
  std::memcpy(bytes.data(), g_lineBuffers.data(), kLineBufferBytes);
  StateRecord state = g_state;
  if (newDocumentSide == 0 || newDocumentSide == 1) {
    const auto side = size_t(newDocumentSide);
    const InvoiceLine blank;
    for (int i = 0; i < kLinesPerSide; ++i) blank.Pack(bytes.data() + side * kSideLineBytes + i * kLineBytes);
    state.lineCount[side] = 0;
    state.invoiceTop[side] = 0;
    state.invoiceCursor[side] = 0;
  }
  state.Pack(bytes.data() + kLineBufferBytes);
  return bytes;
}

}  // namespace

void WriteStateFile(int newDocumentSide) {
  platform::P().disk().WriteWholeFile(kStateFileName, StateFileBytes(newDocumentSide));
}

void WriteStateFileNow() { platform::P().disk().WriteWholeFileNow(kStateFileName, StateFileBytes(-1)); }

}  // namespace vma
