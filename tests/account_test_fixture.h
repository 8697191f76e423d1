// Shared set-up of the account tests: a start-up-like program state on the
// scripted backend, and byte-level fixtures of Customer.VMA / Supplier.VMA
// and their key files built from the record's offset table (not from the
// code under test).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/account_screen.h"
#include "app/main_screen.h"
#include "app/program.h"
#include "settings/config_block.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "harness.h"
#include "ledger/groups.h"
#include "platform/scripted_backend.h"
#include "records/bytes.h"
#include "state/list_pages.h"
#include "state/print_state.h"
#include "tui/field_editor.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma::test {

using Screen = std::array<uint8_t, platform::kScreenBytes>;

// Keeps the screen and the cursor at every key read, so what a window showed
// can be read after it has closed.
class RecordingPlatform : public platform::ScriptedPlatform {
 public:
  struct Seen {
    Screen screen;
    int row, col;
  };
  platform::Key ReadKey() override {
    seen.push_back({screen(), CursorRow(), CursorCol()});
    return ScriptedPlatform::ReadKey();
  }
  void Present() override {
    presented.push_back(screen());
    ScriptedPlatform::Present();
  }
  static std::string TextOf(const Screen& s, int row, int col, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(char(s[size_t((row - 1) * 160 + (col - 1 + i) * 2)]));
    return out;
  }
  static uint8_t AttrOf(const Screen& s, int row, int col) {
    return s[size_t((row - 1) * 160 + (col - 1) * 2 + 1)];
  }
  // True when some screen at a key read showed the text at (row, col).
  bool Showed(int row, int col, const std::string& text) const {
    for (const auto& s : seen)
      if (TextOf(s.screen, row, col, int(text.size())) == text) return true;
    return false;
  }
  std::vector<Seen> seen;
  std::vector<Screen> presented;
};

struct AccountSpec {
  std::string name;
  uint16_t number = 0;
  uint8_t group = 0;
  double due = 0, due30 = 0, due60 = 0, due90 = 0;
  double creditLimit = 0;
  std::array<double, 12> months{};
  double year = 0;
};

inline void PutShort(std::vector<uint8_t>& r, int offset, int capacity, const std::string& text) {
  r[size_t(offset)] = uint8_t(std::min<size_t>(text.size(), size_t(capacity)));
  for (size_t i = 0; i < text.size() && i < size_t(capacity); ++i) r[size_t(offset) + 1 + i] = uint8_t(text[i]);
}

inline void PutReal(std::vector<uint8_t>& r, int offset, double value) {
  Real48::Of(value).ToBytes(&r[size_t(offset)]);
}

// The blank account record: zero but the two dates and ten blanks.
inline std::vector<uint8_t> BlankRecordBytes() {
  std::vector<uint8_t> r(450, 0);
  PutShort(r, 284, 8, "  -  -  ");
  PutShort(r, 293, 8, "  -  -  ");
  PutShort(r, 302, 10, "          ");
  return r;
}

inline std::vector<uint8_t> AccountBytes(const AccountSpec& a) {
  std::vector<uint8_t> r = BlankRecordBytes();
  PutShort(r, 0, 38, a.name);
  r[313] = a.group;
  PutU16(&r[314], a.number);
  PutReal(r, 330, a.creditLimit);
  PutReal(r, 336, a.due);
  PutReal(r, 342, a.due30);
  PutReal(r, 348, a.due60);
  PutReal(r, 354, a.due90);
  for (int m = 1; m <= 12; ++m) PutReal(r, 354 + 6 * m, a.months[size_t(m - 1)]);
  PutReal(r, 432, a.year);
  return r;
}

// count accounts named prefix + their number in digits (sorted as
// numbered), numbered 1 to count, with the key file listing them in order.
struct NumberedAccounts {
  std::vector<AccountSpec> accounts;
  std::vector<int16_t> key = {0};
  NumberedAccounts(const char* prefix, int count, int digits) {
    for (int r = 1; r <= count; ++r) {
      std::string number = std::to_string(r);
      number.insert(0, size_t(std::max(0, digits - int(number.size()))), '0');
      accounts.push_back({prefix + number, uint16_t(r)});
      key.push_back(int16_t(r));
    }
  }
};

// Record 0 (the blank record) followed by the accounts in file order.
inline std::vector<uint8_t> AccountFileBytes(const std::vector<AccountSpec>& accounts) {
  std::vector<uint8_t> file = BlankRecordBytes();
  for (const auto& a : accounts) {
    auto r = AccountBytes(a);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

// The name (by its length byte) of record r of an account file image.
inline std::string RecordName(const std::vector<uint8_t>& file, int r) {
  const uint8_t* p = file.data() + 450 * r;
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], 38));
}

class AccountFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<RecordingPlatform> p;

  void SetUp() override {
    p = std::make_unique<RecordingPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    SetUpScreen();
    ChooseColours(true);
    p->SetClock(2026, 3, 14, 10, 0, 0);
  }
  void TearDown() override {
    ResetAccountState();
    ResetListPages();
    ResetPrintState();
    platform::SetPlatform(nullptr);
  }

  // The side's files: the accounts in file order and a key file (none when
  // the key is empty).
  void WriteFiles(int side, const std::vector<AccountSpec>& accounts, const std::vector<int16_t>& key) {
    dir.Write(side == 1 ? "SUPPLIER.VMA" : "CUSTOMER.VMA", AccountFileBytes(accounts));
    if (!key.empty()) dir.Write(side == 1 ? "SUPPLIER.KEY" : "CUSTOMER.KEY", KeyBytes(key));
  }

  // Both sides loaded as start-up loads them, then the given side current.
  void Load(int side = 0) {
    LoadAccountIndex(0);
    LoadAccountIndex(1);
    SaveDueKeyFile(0);
    SaveDueKeyFile(1);
    g_state.side = int16_t(side);
  }

  // What start-up leaves once the main screen is up, account panel active.
  void MainScreenUp() {
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = kAccountPanel;
    g_print.lineWidth = 80;
    g_lists.target = kAccountList;
  }

  void Select(int position) {
    g_lists.top[kAccountList] = 0;
    g_lists.cursor[kAccountList] = 0;
    if (position < 9) {
      g_lists.cursor[kAccountList] = position;
    } else {
      g_lists.top[kAccountList] = position - 8;
      g_lists.cursor[kAccountList] = 8;
    }
  }

  // Keys one by one: messages and reject beeps discard keys typed ahead, so
  // each waits for the one before it to be handled.
  void Keys(std::initializer_list<std::string> names) {
    for (auto& n : names) {
      p->Wait(1);
      p->Press(n);
    }
  }
  void Type(const std::string& text) {
    for (char c : text) Keys({std::string(1, c)});
  }

  // The names in key order, positions 1 to count (38 characters cut to the
  // first 12).
  std::vector<std::string> Order() {
    std::vector<std::string> out;
    for (int pos = 1; pos <= AccountCount(); ++pos) {
      std::string name = NameAt(pos);
      out.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    return out;
  }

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
