// Customers (side 0) and suppliers (side 1): the account files, the sorted
// key index that gives the account panel its order, the name list that the
// panel and the reports read instead of the file, the group totals, and the
// account record buffer every other part reads and writes through.
//
// Customer.VMA / Supplier.VMA: fixed 450-byte records (account_record.h).
//   Record 0 is the non-active account (the blank record); the accounts are
//   records 1 to count, without gaps.
// Customer.KEY / Supplier.KEY: count + 1 signed 16-bit little-endian record
//   numbers, one per key position: position 0 holds 0, positions 1 to count
//   the records in ascending order of their upper-cased names.
//
// Everything works on the current side (g_state.side) and on the account
// panel's selected key position (top + cursor row) unless a side or
// position is given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "accounts/account_record.h"
#include "ledger/groups.h"
#include "records/real48.h"
#include "state/list_pages.h"
#include "storage/disk.h"

namespace vma {

inline constexpr int kAccountNameLength = 38;
// Twelve months and the year.
inline constexpr int kSpentValues = 13;
// The start-up scan reads this many records at a time.
inline constexpr int kLoadChunkRecords = 41;

using GroupTotals = std::array<std::array<Real48, kSpentValues>, kGroupCount>;

// One side's file, index and counters.
struct AccountSide {
  int count = 0;
  uint16_t highestNumber = 0;
  bool indexRebuilt = false;
  // LoadAccountIndex rebuilt the index and left its key file for
  // SaveDueKeyFile to write.
  bool keyFileDue = false;
  KeyIndex keys{};
  GroupTotals groupTotals{};
  platform::DosFile file;
};

struct AccountState {
  std::array<AccountSide, 2> sides;
  // The account record buffer of the current side.
  AccountRecord record;
  // AccountBalance's result, shown by the screens and reports.
  double balance = 0;
  // An amount the next WriteAccount adds to the record's group totals for
  // the current month and the year (invoice completion, the bill run).
  bool postPending = false;
  Real48 amountToPost;
};

extern AccountState g_accounts;

std::string AccountFileName(int side);
std::string KeyFileName(int side);

AccountSide& CurrentAccounts();
int AccountCount();
// Entries the side's name list accepts before it needs another page.
int AccountCapacity();
// The account panel's selected key position.
int SelectedAccountPosition();
// The record number at a key position of the current side (-1 when none).
int RecordAt(int position);

// Closes the side's account file (ignoring an error) and opens it again.
int OpenAccountFile(int side);
// Start-up build of one side: name list, group totals, highest account
// number and key index. A key index it had to rebuild is written by
// SaveDueKeyFile, so that start-up can write all such files at once.
void LoadAccountIndex(int side);
// Writes the side's key file when LoadAccountIndex left it due; false when
// the write failed (the message was shown).
bool SaveDueKeyFile(int side);

// Reads the record at the selected key position into the buffer; false
// (error flag set, buffer unchanged) when the drive or the read failed.
bool ReadAccount();
// Rounds the four aging amounts to the cent, recomputes the year, writes the
// buffer at the selected key position and posts a pending amount; false
// (error flag set) when nothing could be written.
bool WriteAccount();
// The amount the next WriteAccount posts to the group totals.
void SetAmountToPost(const Real48& amount);
// Currently due + 30 + 60 + 90 days, into g_accounts.balance.
double AccountBalance();
// True when the record's balance is below one cent either way: the bill run
// and Delete take it for zero. The sum is tested as the buckets hold it, not
// as AccountBalance puts it on the cent, so that 0.006 (shown as 0.01) is
// zero here too.
bool BalanceBelowOneCent();

// The square root of the count, rounded: the stride of the name search.
int JumpStep(int count);
// The key position for a name: 0 or above the position (when editing, 0
// means before the first entry: PlaceKey moves it to 1), below 0 minus the
// position of an entry with the same (upper-cased) name; *notALetter is set
// (and 0 returned) when the name does not begin with A to Z.
int FindNamePosition(const std::string& name, bool editing, bool* notALetter = nullptr);
// Puts the buffer's record into the key index at position (a result of
// FindNamePosition), updates its name list entry and selects it.
void PlaceKey(int position, bool editing);
// Writes key positions 0 to count (temporary file renamed over the old).
bool SaveKeyFile();
// Sorts the key index again from the name list, behind the "Sorting" box.
void RebuildKeyIndex();
// Deleting the account at the selected position: the last record moves
// into the hole, the file is cut and the key file written, all or nothing.
bool RemoveAccount();

uint16_t AccountNumberAt(int position);
// The first key position (1 to count) of the current side whose account has
// this number; -1 when there is none.
int PositionOfAccount(uint16_t number);
// The 38-character name of the entry at a key position.
std::string NameAt(int position);
uint8_t GroupAt(int position);

// The side's totals of a group: months 1-12 and the year.
const std::array<Real48, kSpentValues>& GroupTotalsOf(int side, int group);
// Adds (sign 1) or takes away (sign -1) thirteen amounts.
void AddToGroupTotals(int side, int group, const std::array<double, kSpentValues>& spent, int sign);

// The account panel's row texts and highest position.
void RegisterAccountList();
// Redraws the account panel in the main-screen copy (bringing its top back
// into range) and shows rows 2-24 from it.
void RedrawAccountPanel();

// What saving or removing an account changes in memory, kept so that a
// posting that does not happen leaves the lists as they were.
struct AccountSnapshot {
  int count = 0;
  uint16_t highestNumber = 0;
  KeyIndex keys{};
  GroupTotals groupTotals{};
  std::vector<std::array<uint8_t, kListSlotBytes>> entries;  // entries 0 to count + 1
  int top = 0;
};
AccountSnapshot TakeAccountSnapshot();

// Selects a key position of a side for ReadAccount and WriteAccount while it
// lives (a posting on an account the panel does not show); the side, the
// account panel's selection and the record buffer are given back after.
class AccountSelection {
 public:
  AccountSelection(int side, int position);
  ~AccountSelection();
  AccountSelection(const AccountSelection&) = delete;
  AccountSelection& operator=(const AccountSelection&) = delete;

 private:
  int16_t side_;
  int top_, cursor_;
  AccountRecord record_;
};
void RestoreAccountSnapshot(const AccountSnapshot& snapshot);

void ResetAccountState();

}  // namespace vma
