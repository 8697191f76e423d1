// Shared set-up of the inventory tests: a start-up-like program state on the
// scripted backend, and byte-level fixtures of INVENTRY.VMA and INVENTRY.KEY
// built from the record's offset table (not from the code under test).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "app/program.h"
#include "state/status_line.h"
#include "harness.h"
#include "inventory/inventory_file.h"
#include "platform/scripted_backend.h"
#include "records/bytes.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "tui/id_code.h"
#include "tui/lists.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::test {

struct ItemSpec {
  std::string id;
  std::string description = "";
  uint16_t stock = 0;
  int16_t supplier = 0;
};

// One 200-byte record: ID-code at 160 (length 10), description at 171
// (length 28), stock at 18, supplier at 158; everything else zero.
inline std::vector<uint8_t> RecordBytes(const ItemSpec& item) {
  std::vector<uint8_t> r(200, 0);
  PutU16(&r[18], item.stock);
  PutI16(&r[158], item.supplier);
  std::string id = item.id, description = item.description;
  id.resize(10, ' ');
  description.resize(28, ' ');
  r[160] = 10;
  std::copy(id.begin(), id.end(), r.begin() + 161);
  r[171] = 28;
  std::copy(description.begin(), description.end(), r.begin() + 172);
  return r;
}

// Record 0 (zeros) followed by the items in file order.
inline std::vector<uint8_t> InventoryBytes(const std::vector<ItemSpec>& items) {
  std::vector<uint8_t> file(200, 0);
  for (const auto& item : items) {
    auto r = RecordBytes(item);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

// The ID-code of record r of an INVENTRY.VMA image.
inline std::string RecordId(const std::vector<uint8_t>& file, int r) {
  return std::string(file.begin() + 200 * r + 161, file.begin() + 200 * r + 171);
}

class InventoryFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<platform::ScriptedPlatform> p;

  void SetUp() override {
    p = std::make_unique<platform::ScriptedPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
  }
  void TearDown() override {
    ResetInventoryState();
    ResetListPages();
    platform::SetPlatform(nullptr);
  }

  void WriteFiles(const std::vector<ItemSpec>& items, const std::vector<int16_t>& key) {
    dir.Write("INVENTRY.VMA", InventoryBytes(items));
    dir.Write("INVENTRY.KEY", KeyBytes(key));
  }

  // The main screen as after start-up, with the inventory panel active.
  void MainScreenUp() {
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = kInventoryPanel;
    g_print.lineWidth = 80;
    g_lists.target = kInventoryList;
  }

  // The item texts of positions 1 to N, first 10 characters.
  std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (int pos = 1; pos <= g_inventory.itemCount; ++pos) out.push_back(ItemRowText(pos).substr(0, 10));
    return out;
  }

  static std::string Id(const std::string& code) {
    std::string out = code;
    out.resize(10, ' ');
    return out;
  }

  // Runs a command that is expected to wait for a key the script does not
  // hold; true when it did stop there.
  template <typename F>
  bool StopsWaiting(F command) {
    try {
      command();
    } catch (const platform::ScriptEnded&) {
      return true;
    }
    return false;
  }
};

}  // namespace vma::test
