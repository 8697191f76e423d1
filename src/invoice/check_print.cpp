// The amount in words and in figures, the check's job on the checks' port,
// and a register entry's check printed again.
#include "invoice/check_print.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/payments.h"
#include "devices/port_config.h"
#include "invoice/check_writer.h"
#include "invoice/template_merge.h"
#include "ledger/check_payees.h"
#include "ledger/check_register.h"
#include "platform/platform.h"
#include "print/print_stream.h"
#include "state/print_state.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "tui/format.h"
#include "tui/lists.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// Turns a check's number, amount and payee into a print job of its own. PrintCheck puts the check
// into g_merge and the job's settings into g_print, lets the CHECK template print from them, and
// resets the callback and the destination afterwards. A check printed again is first rebuilt by
// CheckOfEntry from the register entry, with the payee record or the supplier filling in what the
// entry lacks. The hooks' print function looks for the template before it calls PrintCheck.
constexpr const char* kOnes[20] = {"Zero",    "One",     "Two",       "Three",    "Four",
                                   "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                   "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                   "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr const char* kTens[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
constexpr const char* kScales[] = {"", " Thousand", " Million", " Billion"};

// 1 to 999 in words ("Two Hundred Thirty-Four").
std::string HundredsInWords(int n) {
  std::string words;
  if (n >= 100) {
    words = std::string(kOnes[n / 100]) + " Hundred";
    n %= 100;
    if (n == 0) return words;
    words += ' ';
  }
  if (n < 20) return words + kOnes[n];
  // 34 gives kTens[3] and kOnes[4] with a hyphen, 30 only the tens word; 0 to 19 have returned
  // above.
  words += kTens[n / 10];
  if (n % 10 != 0) words += std::string("-") + kOnes[n % 10];
  return words;
}

// Takes the amount apart in groups of three digits from the right and puts each group in front of
// those before it. 1,000,005 gives 5, 0 and 1; the zero group is left out, so no bare "Thousand"
// appears: "One Million Five". The four scales reach 999,999,999,999.
std::string DollarsInWords(int64_t dollars) {
  if (dollars == 0) return kOnes[0];
  std::vector<std::string> groups;
  for (int scale = 0; dollars > 0 && scale < 4; ++scale, dollars /= 1000) {
    const int part = int(dollars % 1000);
    if (part != 0) groups.insert(groups.begin(), HundredsInWords(part) + kScales[scale]);
  }
  std::string words;
  for (const std::string& group : groups) words += (words.empty() ? "" : " ") + group;
  return words;
}

std::string FourDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", number % 10000);
  return text;
}

// The register keeps a check's "MM-DD": the year is this one, or the last
// when that day is still to come.
std::string DateWithYear(const std::string& monthDay) {
  const std::string today = g_status.today;
  if (monthDay.size() != 5 || today.size() < 8) return monthDay;
  int year = (today[6] - '0') * 10 + (today[7] - '0');
  // "MM-DD" with leading zeros compares as text in calendar order. With today at 01-05-24, "12-30"
  // is later than "01-05" and becomes 12-30-23; adding 99 modulo 100 takes year 00 back to 99.
  if (monthDay > today.substr(0, 5)) year = (year + 99) % 100;
  return monthDay + "-" + TwoDigits(year);
}

// The supplier with this account number, read without moving the account
// panel; false when there is none.
bool ReadSupplier(uint16_t number, AccountRecord* supplier) {
  if (number == 0) return false;
  // The search below changes the active side, the list's top and cursor and the record in
  // g_accounts. All of these are saved here and put back on the one way out, so the panel stays
  // where it was.
  const int16_t side = g_state.side;
  const int top = g_lists.top[kAccountList], cursor = g_lists.cursor[kAccountList];
  const AccountRecord record = g_accounts.record;
  const double balance = g_accounts.balance;
  g_state.side = 1;
  bool found = false;
  for (int position = 1; position <= AccountCount() && !found; ++position) {
    if (AccountNumberAt(position) != number) continue;
    g_lists.top[kAccountList] = position;
    g_lists.cursor[kAccountList] = 0;
    found = ReadAccount();
    if (found) *supplier = g_accounts.record;
  }
  g_state.side = side;
  g_lists.top[kAccountList] = top;
  g_lists.cursor[kAccountList] = cursor;
  g_accounts.record = record;
  g_accounts.balance = balance;
  return found;
}

// The payee record a check to anyone left for this entry: the last one of
// its number, day and amount.
bool FindPayee(const CheckEntry& entry, PayeeRecord* payee) {
  std::vector<PayeeRecord> payees;
  if (ReadPayees(&payees) != platform::kIoOk) return false;
  // The register holds money paid out as a negative amount and the payee file as a positive one,
  // hence the sign. Whole cents are compared so that rounding in the doubles cannot hide a match.
  const int64_t cents = CentsOf(-entry.amount.ToDouble());
  const std::string monthDay = entry.Text().substr(5, 5);
  for (auto it = payees.rbegin(); it != payees.rend(); ++it) {
    if (it->checkNumber == entry.CheckNumber() && it->date.Str().substr(0, 5) == monthDay &&
        CentsOf(it->amount.ToDouble()) == cents) {
      *payee = *it;
      return true;
    }
  }
  return false;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CheckPrintout CheckOfEntry(const CheckEntry& entry) {
  CheckPrintout check;
  check.number = entry.CheckNumber();
  check.amount = Real48::Of(-entry.amount.ToDouble());
  check.date = DateWithYear(entry.Text().substr(5, 5));
  check.payee = Trimmed(entry.Text().substr(17, 30));
  PayeeRecord payee;
  AccountRecord supplier;
  // The entry's own date and description stand unless a better source is found. Account 0 marks a
  // check to anyone; when no payee record fits, ReadSupplier refuses number 0 and the description
  // remains.
  if (entry.account == 0 && FindPayee(entry, &payee)) {
    check.date = payee.date.Str();
    check.payee = payee.payee.Str();
    check.street = payee.street.Str();
    check.city = payee.city.Str();
    check.memo = payee.memo.Str();
  } else if (ReadSupplier(entry.account, &supplier)) {
    check.payee = supplier.name1.Str();
    check.street = supplier.street1.Str();
    check.city = supplier.city1.Str();
    check.memo = SupplierCheckMemo(supplier);
  }
  return check;
}

// A company without a CHECK template writes its checks by hand: its
// payments post as they always have.
bool CompanyPrintsChecks() {
  platform::DosFile file;
  if (platform::P().disk().OpenRead(TemplateFileName(kSlotCheck), &file) != platform::kIoOk) return false;
  file.Close();
  return true;
}

// Without a template this returns true at once and `reached` is not called, so the caller goes on
// as if the check had been printed.
bool PrintCheckWhenPrinted(const CheckPrintout& check, const std::function<void()>& reached) {
  return !CompanyPrintsChecks() || PrintCheck(check, reached);
}

}  // namespace

std::string AmountInWords(const Real48& amount) {
  const int64_t cents = CentsOf(std::abs(amount.ToDouble()));
  return DollarsInWords(cents / 100) + " and " + TwoDigits(int(cents % 100)) + "/100";
}

std::string CheckAmountFigures(const Real48& amount) {
  // "1,234.56" has 8 characters and gets 4 stars; figures of 12 or more stay as they are.
  std::string figures = FormatMoneyGrouped(amount, 0);
  if (figures.size() < 12) figures.insert(0, 12 - figures.size(), '*');
  return figures;
}

int CheckDestination() {
  const int named = platform::LoadPortConfig(&platform::P().disk()).checks;
  return named >= 0 ? named : PrintDestination();
}

bool PrintCheck(const CheckPrintout& check, const std::function<void()>& reached) {
  g_merge.check = check;
  g_print.destinationForJobs = CheckDestination();
  g_print.abortFlag = 0;
  g_print.archiveCopy = false;
  g_print.onJobReached = reached;
  // A port that files each document on its own names it after the check.
  NamePrintJob("Check", FourDigits(check.number), "Check " + FourDigits(check.number));
  StartFiling("CHK" + FourDigits(check.number));
  PrintTemplate(kSlotCheck);
  // The result code is taken before the file is closed, and the abort flag is looked at again
  // afterwards, so an abort during the close also counts as not printed.
  bool printed = g_tk.resultCode == 0 && g_print.abortFlag == 0;
  CloseDiskFile();
  if (g_print.abortFlag != 0) printed = false;
  // The callback may hold references to the caller's locals, as the one from PostCheckToAnyone
  // does, so it must not outlive this call.
  g_print.onJobReached = nullptr;
  g_print.destinationForJobs = -1;
  return printed;
}

void PrintCheckOfEntry(int position) {
  if (position < 1 || position > g_checks.count) return;
  const CheckPrintout check = CheckOfEntry(g_checks.entries[size_t(position)]);
  SaveCentreArea();
  DrawCentreWindow();
  PutText(13, 31, "Printing Check #" + FourDigits(check.number));
  platform::P().Present();
  PrintCheck(check, nullptr);
  RestoreCentreArea();
}

CheckHooks CheckPrintingHooks() {
  CheckHooks hooks;
  hooks.print = PrintCheckWhenPrinted;
  hooks.printEntry = PrintCheckOfEntry;
  hooks.writeCheck = WriteCheckToAnyone;
  return hooks;
}

}  // namespace vma
