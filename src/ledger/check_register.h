// The check register: the owner's bank book of checks, deposits, debits and
// voids with the running balance after each and the marks of the lines the
// bank statement has confirmed. Every line ever entered stays in the file;
// the most recent 199 are kept in memory behind a carry-over line that
// stands for everything older.
//
// CHECKS.VMA: no header, 64-byte records in the order entered; the file is
// never shortened. Integers little-endian.
//   OFFSET SIZE DESCRIPTION
//        0   49 display line, ShortString[48], length always 48:
//               1-4 check number (4 digits, blank when none), 5 blank,
//               6-10 date, free text ("MM-DD" as the program writes
//               today's date, but any text or blanks), 11 blank, 12-16
//               account number
//               (5 digits, blank when none), 17 blank, 18-47 description,
//               48 reconciled mark "*" or blank
//       49    2 account number, unsigned 16 (0 when none)
//       51    6 amount, Real48: negative for checks and debits, positive
//               for deposits and voids
//       57    6 balance after this entry, Real48
//       63    1 sign, signed 8: -1 (255) checks and debits, 1 deposits and
//               voids, 0 in the blank template and the carry-over line
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr int kCheckRecordBytes = 64;
inline constexpr int kCheckLineLength = 48;
// Entries 1 to n kept after each save; n is one more for a moment before it.
inline constexpr int kCheckEntriesKept = 199;
// Entry 0 the carry-over line, 1 to 200 the entries, 201 the blank template.
inline constexpr int kCheckTableEntries = 202;
inline constexpr int kCheckTemplate = 201;
inline constexpr int kCheckWindowRows = 9;

inline constexpr const char* kCheckFileName = "CHECKS.VMA";
// The column header on screen and on paper (78 characters).
inline constexpr const char* kCheckHeader =
    "Chk#  Date Acct#   Description of Transaction  *  Payments  Deposits  Balance ";

struct CheckEntry {
  ShortString<48> line;
  uint16_t account = 0;
  Real48 amount;
  Real48 balance;
  int8_t sign = 0;

  // The blank template: a display line of 48 blanks, everything else 0.
  static CheckEntry Blank();
  // The display line as 48 characters, zero bytes shown as blanks.
  std::string Text() const;
  // Stores the text as the display line, cut or padded to 48.
  void SetText(const std::string& text);
  // Characters 1 to 4 read as a number; blank (or not a number) is 0.
  int CheckNumber() const;
  bool Reconciled() const;
  void Pack(uint8_t* bytes) const;
  void Unpack(const uint8_t* bytes);
};

struct CheckRegisterState {
  std::array<CheckEntry, kCheckTableEntries> entries;
  int count = 0;            // n: entries 1 to n are the last n records
  int64_t firstRecord = 0;  // the record number in the file of entry 1
  // The window's top entry and cursor row (0-8); the current entry is
  // top + cursor.
  int top = 0;
  int cursor = 0;
  Real48 reconciled;  // carry-over + the amounts of the marked entries
  Real48 carryOver;   // the balance before entry 1
  // The file exists but could not be read at start-up: it is never
  // written, so the entries it holds are not overwritten.
  bool unreadable = false;
};

extern CheckRegisterState g_checks;

// Start-up: the last 199 records of CHECKS.VMA, the carry-over balance and
// the window at the last entry. A missing file is an empty register.
void LoadCheckRegister();
// After every change: recomputes the balances after the current entry,
// writes entries 1 to n over their records (creating the file when it is
// missing), as one change of the disk joined to the caller's posting when
// one is under way, and drops the oldest entry from memory when n is above
// 199. False when the drive or the write failed (the message was shown);
// the memory then keeps the change, see AppendCheck for a call that undoes
// it.
bool SaveCheckRegister();
// The supplier payment's check: appended as entry n + 1 (check number's
// last 4 digits, today's date, the account, the first 30 characters of the
// description, minus the amount paid, balance from entry n), then saved.
// False when it could not be written; the register is then as it was.
bool AppendCheck(int checkNumber, uint16_t account, const std::string& description,
                 const Real48& paid);
// A check taken back: a void appended as entry n + 1 with the check's
// number, today's date, the account, the description and the amount of the
// check, saved as AppendCheck saves.
bool AppendVoid(int checkNumber, uint16_t account, const std::string& description, const Real48& paid);
// True when CHECKS.VMA holds a void of the supplier check (its number, the
// account, the amount paid) after the check itself; a void that names no
// account counts too.
bool CheckIsVoided(int checkNumber, uint16_t account, const Real48& paid);

// A void of a check that a supplier's payment wrote may take that payment
// back too, in the same change of the disk. The accounts, above this
// layer, hand in how (payment_reversal.h).
struct CheckVoidHooks {
  // Asked when a new void is saved: true when it voids such a check and the
  // user wants the payment taken back too. May fill in the void's account.
  bool (*askToReverse)(CheckEntry* voidEntry) = nullptr;
  // Takes that payment back, within the posting that saves the void; the
  // void is the register's own entry. False when it could not.
  bool (*reverse)(const CheckEntry& voidEntry) = nullptr;
};
void SetCheckVoidHooks(const CheckVoidHooks& hooks);

// An entry appended as entry n + 1, its balance from entry n, and saved,
// in the caller's posting (which keeps g_checks). *record: its record
// number in CHECKS.VMA. False when the memory is full (the message shown)
// or the save failed.
bool AppendEntry(CheckEntry entry, int64_t* record);

// The Check Register window (F5 of the main screen). Checks the access
// level itself: a Clerk gets "Manager Access Required".
void ShowCheckRegister();
// A key of the window beyond its own (F1 to F7, F10, Shift-F6), handed in
// by a part of the program above the register (the bank statement's
// import, say): its scan code, its label on the reconciled balance's row
// ("F8=Stmt", short: the row holds four), its line in the window's help
// ("F8   Import statement"), and what it does. The window is drawn again
// after it.
struct RegisterKey {
  int scanCode = 0;
  std::string label;
  std::string help;
  std::function<void()> run;
};
// Adds a key, or replaces the one of the same scan code.
void SetRegisterKey(RegisterKey key);
const std::vector<RegisterKey>& RegisterKeys();

// F6 of the window: the whole file, from a beginning check number, or for
// one supplier, to the printer or to CHECKS.TXT.
void PrintCheckRegister();

// The 78 characters of a row: display line, payment, deposit, balance.
std::string CheckEntryRow(const CheckEntry& entry);
// The row text of list target 5 for a position 0 to n.
std::string CheckRowText(int position);
// Registers the rows of list target 5.
void RegisterCheckList();
// Balance and reconciled balance put back on the cent.
Real48 CheckCents(double value);
// Carry-over + the amounts of the marked entries 1 to n.
void ComputeReconciledBalance();

void ResetCheckRegisterState();

}  // namespace vma
