// The check-to-anyone window with its form, and the one posting that prints
// the check and stores it in the register, the payee file, VMA.ENV and,
// with a category, the payables journal and the group totals.
#include "invoice/check_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "accounts/account_file.h"
#include "accounts/payments.h"
#include "invoice/check_print.h"
#include "ledger/check_register.h"
#include "ledger/groups.h"
#include "ledger/journal.h"
#include "platform/platform.h"
#include "state/state_file.h"
#include "state/state_record.h"
#include "state/status_line.h"
#include "storage/posting.h"
#include "tui/field_editor.h"
#include "tui/format.h"
#include "tui/help_bars.h"
#include "tui/keyboard.h"
#include "tui/messages.h"
#include "tui/screen.h"
#include "tui/toolkit_state.h"

namespace vma {

namespace {

// Lets the user fill in a PayeeRecord and carries it into the books as one posting.
// WriteCheckToAnyone loops between EditDraft and PostCheckToAnyone until a check is posted or Esc
// ends it. PostCheckToAnyone prints before it stores, and the check number counts as used from the
// moment paper may have been reached. The later functions work from the stored payee records and
// payables journals: they add the spending to the group totals and take it back when a check is
// voided. AskToTakeBackCheckToAnyone must come before TakeBackCheckToAnyone, as the two share
// g_takingBack.
constexpr int kTop = 7, kLeft = 8, kBottom = 16, kRight = 73;
constexpr int kLabelCol = 10, kFieldCol = 23;
constexpr int kPayeeRow = 9, kStreetRow = 10, kCityRow = 11, kAmountRow = 12, kMemoRow = 13,
              kCategoryRow = 14;
constexpr int kAmountWidth = 10;
constexpr int kCheckLabelCol = 40, kCheckCol = 48, kCheckWidth = 4;
constexpr int kCategoryWidth = 2, kCategoryNameCol = 27;

enum class Field { kPayee, kStreet, kCity, kAmount, kCheck, kMemo, kCategory };
// The order in which the cursor visits the fields. EditDraft goes by position here: 0 must stay
// the payee and 3 the amount.
constexpr std::array<Field, 7> kFields = {Field::kPayee,  Field::kStreet, Field::kCity,    Field::kAmount,
                                          Field::kCheck, Field::kMemo,   Field::kCategory};

std::string Trimmed(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string FourDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", number % 10000);
  return text;
}

void ShowTextField(int row, const std::string& text, int width) {
  FillRow(row, kFieldCol, width, kFieldFiller, Bright(11));
  PutText(row, kFieldCol, text.substr(0, size_t(width)));
}

void ShowCategory(uint8_t category) {
  FillRow(kCategoryRow, kFieldCol, kCategoryWidth, kFieldFiller, Bright(11));
  PutText(kCategoryRow, kCategoryNameCol, std::string(15, ' '));
  if (category == kNoCategory) return;
  PutText(kCategoryRow, kFieldCol, TwoDigits(category));
  PutText(kCategoryRow, kCategoryNameCol, GroupName(1, category));
}

void DrawForm(const PayeeRecord& d) {
  DrawWindow(kTop, kLeft, kBottom, kRight, Bright(11), Bright(11));
  PutAttrText(kTop, 32, Reverse(12), " Check to Anyone ");
  PutAttrText(kPayeeRow, kLabelCol, Normal(10), "Pay to");
  PutAttrText(kStreetRow, kLabelCol, Normal(10), "Street");
  PutAttrText(kCityRow, kLabelCol, Normal(10), "City");
  PutAttrText(kAmountRow, kLabelCol, Normal(10), "Amount $");
  PutAttrText(kAmountRow, kCheckLabelCol, Normal(10), "Check #");
  PutAttrText(kMemoRow, kLabelCol, Normal(10), "Memo");
  PutAttrText(kCategoryRow, kLabelCol, Normal(10), "Category #");
  ShowTextField(kPayeeRow, d.payee.Str(), kPayeeTextLength);
  ShowTextField(kStreetRow, d.street.Str(), kPayeeTextLength);
  ShowTextField(kCityRow, d.city.Str(), kPayeeTextLength);
  ShowTextField(kAmountRow, d.amount.IsZero() ? "" : FormatMoney(d.amount, kAmountWidth), kAmountWidth);
  PutText(kAmountRow, kCheckCol, FourDigits(d.checkNumber));
  ShowTextField(kMemoRow, d.memo.Str(), kPayeeTextLength);
  ShowCategory(d.category);
}

// An integer field asked until its value lies in range (or Esc).
int32_t EnterIntegerIn(int row, int col, int width, int32_t low, int32_t high) {
  for (;;) {
    const int32_t value = EnterInteger(row, col, width);
    // After Esc the value is returned unchecked, so the caller must look at the exit code before
    // using it.
    if (g_tk.exitCode == kExitEsc || (value >= low && value <= high)) return value;
    RejectKey();
  }
}

// The category: blank for none, else a disbursement 0-99.
void EditCategory(PayeeRecord& d) {
  for (;;) {
    EditField(kCategoryRow, kFieldCol, kCategoryWidth);
    if (g_tk.exitCode == kExitEsc) return;
    // Blank and 0 differ here: a blank field means no category, while 0 is a category like the
    // others up to kGroupCount - 1.
    const std::string typed = Trimmed(g_tk.workString.substr(0, kCategoryWidth));
    const auto number = ParseInteger(typed);
    if (typed.empty() || (number && *number >= 0 && *number < kGroupCount)) {
      d.category = typed.empty() ? kNoCategory : uint8_t(*number);
      ShowCategory(d.category);
      return;
    }
    RejectKey();
  }
}

// Edits one field; the exit code tells how it was left.
void EditOne(Field field, PayeeRecord& d) {
  auto text = [](ShortString<kPayeeTextLength>& place, int row) {
    EditField(row, kFieldCol, kPayeeTextLength);
    if (g_tk.exitCode != kExitEsc) place.Set(Trimmed(g_tk.workString.substr(0, kPayeeTextLength)));
  };
  switch (field) {
    case Field::kPayee: return text(d.payee, kPayeeRow);
    case Field::kStreet: return text(d.street, kStreetRow);
    case Field::kCity: return text(d.city, kCityRow);
    case Field::kMemo: return text(d.memo, kMemoRow);
    case Field::kCategory: return EditCategory(d);
    case Field::kCheck: {
      const int32_t number = EnterIntegerIn(kAmountRow, kCheckCol, kCheckWidth, 0, kHighestCheckNumber);
      if (g_tk.exitCode != kExitEsc) d.checkNumber = uint16_t(number);
      PutText(kAmountRow, kCheckCol, FourDigits(d.checkNumber));
      return;
    }
    case Field::kAmount: {
      for (;;) {
        const Real48 amount = EnterAmount(kAmountRow, kFieldCol, kAmountWidth);
        if (g_tk.exitCode == kExitEsc) return;
        // A check pays money out: nothing, or less, is no check.
        if (amount.ToDouble() > 0 || (amount.IsZero() && g_tk.exitCode != kExitSave)) {
          // A zero amount may be left by an exit other than save, so the user can pass through the
          // empty field and fill it in later; a negative one is refused and asked again.
          d.amount = amount;
          ShowTextField(kAmountRow, amount.IsZero() ? "" : FormatMoney(amount, kAmountWidth), kAmountWidth);
          return;
        }
        RejectKey();
      }
    }
  }
}

// The form until F3 with a payee and an amount (true) or Esc (false).
bool EditDraft(PayeeRecord& d) {
  size_t index = 0;
  ShowFormHelpBar();
  for (;;) {
    EditOne(kFields[index], d);
    const int exit = g_tk.exitCode;
    if (exit == kExitEsc) return false;
    if (exit == kExitSave) {
      if (!Trimmed(d.payee.Str()).empty() && d.amount.ToDouble() > 0) return true;
      RejectKey();
      // The cursor goes to the first thing missing: the payee at index 0, or else the amount at
      // index 3 of kFields.
      index = Trimmed(d.payee.Str()).empty() ? 0 : 3;
      continue;
    }
    if (exit == kExitF2) {
      index = 0;
    } else if (exit == kExitPrevious) {
      index = index == 0 ? 0 : index - 1;
    } else {
      index = (index + 1) % kFields.size();
    }
  }
}

CheckPrintout PrintoutOf(const PayeeRecord& d) {
  CheckPrintout check;
  check.number = d.checkNumber;
  check.date = d.date.Str();
  check.payee = d.payee.Str();
  check.street = d.street.Str();
  check.city = d.city.Str();
  check.amount = d.amount;
  check.memo = d.memo.Str();
  return check;
}

// The payables journal's two entries on the non-active supplier: the
// charge that puts the amount in its category, and the check that pays it.
// Taken back, the same two with the amount negative, each marked as a
// reversal of the check, and the amount comes off the category today, as
// the reversals count in today's journal.
bool PostCategoryEntries(const PayeeRecord& d, bool takenBack) {
  // Both entries belong to the suppliers' side, so it is made the active one for them. The old
  // side is restored before the result is looked at, so a failed entry does not leave the side
  // changed.
  const int16_t side = g_state.side;
  g_state.side = 1;
  JournalAmounts amounts{};
  // A check of 50.00 posts its charge and payment with 50.00; taking it back posts both with
  // -50.00. d.amount itself stays positive, as the group totals get their sign separately.
  amounts[kAmountTotal] = takenBack ? Real48::Of(-d.amount.ToDouble()) : d.amount;
  const auto markReversal = [&] {
    if (!takenBack) return;
    g_journal.record.reverses = kReversesCheckToAnyone;
    g_journal.record.reversed = d.checkNumber;
  };
  PrepareDocumentEntry(pay_method::kCharge, "", CheckTransactionText(d.checkNumber), 0, amounts, false);
  g_journal.record.SetCheckNumber(FourDigits(d.checkNumber));
  markReversal();
  bool stored = PostJournalEntry();
  if (stored) {
    // The payment is prepared in the same g_journal.record as the charge, so the reversal's mark
    // is set again after this call.
    PreparePaymentEntry(0, d.checkNumber, amounts[kAmountTotal]);
    if (takenBack) g_journal.record.transaction.Set(kPaymentReversalText);
    markReversal();
    stored = PostJournalEntry();
  }
  g_state.side = side;
  if (!stored) return false;
  std::array<double, kSpentValues> spent{};
  const int month = std::clamp(platform::P().Now().month, 1, 12);
  // The amount goes into the month's slot and also into the last one, whatever the month: in
  // March, spent[2] and spent[kSpentValues - 1].
  spent[size_t(month - 1)] = spent[kSpentValues - 1] = d.amount.ToDouble();
  AddToGroupTotals(1, d.category, spent, takenBack ? -1 : 1);
  return true;
}

void ShowWriting(int number) {
  SaveCentreArea();
  DrawCentreWindow();
  PutText(13, 31, "Printing Check #" + FourDigits(number));
  platform::P().Present();
}

}  // namespace

std::string CheckTransactionText(int checkNumber) { return "Chk " + FourDigits(checkNumber); }

bool PostCheckToAnyone(const PayeeRecord& payee) {
  // Declared before the posting, whose end may still read it.
  bool numberUsed = false;
  const int number = payee.checkNumber;
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_checks);
  posting.Keep(g_state.checkCarryOver);
  posting.Keep(g_accounts.sides[1].groupTotals);
  // The old next number is copied now, before anything changes it, while numberUsed is read only
  // when the posting is undone. A check that never reached paper gives its number back; one that
  // may have reached it keeps the number used.
  posting.PutBackWith([&numberUsed, next = g_state.nextCheck] {
    if (!numberUsed) g_state.nextCheck = next;
  });
  const auto reached = [&numberUsed, number] {
    // The flag keeps the number from being put back, and the state file is written at once instead
    // of at the end: the paper may carry this number even if a later step fails.
    numberUsed = true;
    g_state.nextCheck = int16_t(CheckNumberAfter(number));
    WriteStateFileNow();
  };
  ShowWriting(number);
  const bool printed = GetCheckHooks().print(PrintoutOf(payee), reached);
  RestoreCentreArea();
  // Evaluated left to right: nothing is stored for a check that did not print, and no payee record
  // is written when the register entry failed.
  if (!printed || !AppendCheck(number, 0, payee.payee.Str(), payee.amount) || !AppendPayee(payee)) return false;
  if (payee.HasCategory() && !PostCategoryEntries(payee, false)) return false;
  // The next number goes with the check: a run cut short after it never
  // offers this number again.
  g_state.nextCheck = int16_t(CheckNumberAfter(number));
  WriteStateFile();
  return posting.Commit();
}

bool WriteCheckToAnyone() {
  PayeeRecord draft;
  draft.checkNumber = uint16_t(ProposedCheckNumber());
  draft.date.Set(g_status.today.substr(0, 8));
  UpdateToday();
  DrawForm(draft);
  bool posted = false;
  while (!posted && EditDraft(draft)) {
    draft.date.Set(g_status.today.substr(0, 8));
    posted = PostCheckToAnyone(draft);
    if (!posted) {
      // The form again, as typed, with the number that is free now.
      draft.checkNumber = uint16_t(ProposedCheckNumber());
      DrawForm(draft);
    }
  }
  return posted;
}

// Adds to the totals as they stand, so the caller must start from totals without these checks; a
// second call would count them twice. A check written in March and voided in May leaves a plus in
// March, a minus in May and nothing in the last slot.
void AddPayeeCategoriesToGroupTotals() {
  std::vector<PayeeRecord> payees;
  if (ReadPayees(&payees) != platform::kIoOk) return;
  const int thisYear = platform::P().Now().year;
  const std::string year = TwoDigits(thisYear % 100);
  std::vector<CheckTakenBack> takenBack = ChecksToAnyoneTakenBack(thisYear);
  for (const PayeeRecord& p : payees) {
    const std::string date = p.date.Str();
    if (!p.HasCategory() || date.size() != 8 || date.substr(6, 2) != year) continue;
    const auto month = ParseInteger(date.substr(0, 2));
    const double amount = p.amount.ToDouble();
    if (!month || *month < 1 || *month > 12 || !IsMoney(amount)) continue;
    std::array<double, kSpentValues> spent{};
    spent[size_t(*month - 1)] = spent[kSpentValues - 1] = amount;
    AddToGroupTotals(1, p.category, spent, 1);
    // A void that took it back took it off the category in its own month.
    const auto back = std::find_if(takenBack.begin(), takenBack.end(), [&](const CheckTakenBack& t) {
      return t.checkNumber == p.checkNumber && t.cents == CentsOf(amount);
    });
    if (back == takenBack.end()) continue;
    spent = {};
    // The day holds the month in its third and fourth digits from the right: a day ending in 0315
    // gives 3, which is slot 2.
    spent[size_t(std::clamp(int(back->day / 100 % 100), 1, 12) - 1)] = amount;
    spent[kSpentValues - 1] = amount;
    AddToGroupTotals(1, p.category, spent, -1);
    // Each reversal is used once, so another check with the same number and amount is not taken
    // off by it as well.
    takenBack.erase(back);
  }
}

// Walks the payables journals of the year. A reversal posts a charge and a payment; only the
// charge is counted, or each void would appear twice. Its amount is stored negative, so the sign
// is turned to give positive cents that compare with a payee record.
std::vector<CheckTakenBack> ChecksToAnyoneTakenBack(int year) {
  std::vector<CheckTakenBack> out;
  std::vector<JournalRecord> records;
  for (const std::string& name : platform::P().disk().Search("PY*.VMA")) {
    uint32_t day = 0;
    if (!JournalFileDay(name, 1, &day) || YearOf(day) != year) continue;
    if (ReadJournal(name.substr(0, 8), &records) != platform::kIoOk) continue;
    for (const JournalRecord& r : records) {
      if (r.reverses != kReversesCheckToAnyone || r.method != pay_method::kCharge || r.accountNumber != 0) continue;
      out.push_back({day, int(r.reversed % 10000), -CentsOf(r.amounts[kAmountTotal].ToDouble())});
    }
  }
  // The searches in this list start from the front, so this order makes them match the earliest
  // reversal first.
  std::sort(out.begin(), out.end(), [](const CheckTakenBack& a, const CheckTakenBack& b) { return a.day < b.day; });
  return out;
}

namespace {

// The payee record of this year's check to anyone that a void cancels, and
// whether its spending was taken back already.
struct VoidedCheck {
  PayeeRecord payee;
  bool takenBack = false;
};

// A void carries the check's amount as a positive figure and account 0. The matching payee records
// are all gone through and the last one wins: with two equal checks and one reversal, the first
// uses up the reversal and the second is returned as not taken back.
bool FindVoidedCheck(const CheckEntry& voidEntry, VoidedCheck* found) {
  const int check = voidEntry.CheckNumber();
  const int64_t cents = CentsOf(voidEntry.amount.ToDouble());
  if (check == 0 || cents <= 0 || voidEntry.account != 0) return false;
  std::vector<PayeeRecord> payees;
  if (ReadPayees(&payees) != platform::kIoOk) return false;
  const int thisYear = platform::P().Now().year;
  const std::string year = TwoDigits(thisYear % 100);
  // Each reversal takes back one check of its number and amount, the
  // earliest first.
  std::vector<CheckTakenBack> takenBack = ChecksToAnyoneTakenBack(thisYear);
  bool any = false;
  for (const PayeeRecord& p : payees) {
    const std::string date = p.date.Str();
    if (p.checkNumber != check || CentsOf(p.amount.ToDouble()) != cents || date.size() != 8 ||
        date.substr(6, 2) != year)
      continue;
    const auto back = std::find_if(takenBack.begin(), takenBack.end(), [&](const CheckTakenBack& t) {
      return t.checkNumber == check && t.cents == cents;
    });
    // A check without a category had no spending to take back, so it must not use up a reversal
    // that belongs to another check.
    const bool taken = p.HasCategory() && back != takenBack.end();
    if (taken) takenBack.erase(back);
    *found = {p, taken};
    any = true;
  }
  return any;
}

PayeeRecord g_takingBack;

}  // namespace

bool VoidsCheckToAnyone(const CheckEntry& voidEntry) {
  VoidedCheck found;
  return FindVoidedCheck(voidEntry, &found);
}

bool AskToTakeBackCheckToAnyone(const CheckEntry& voidEntry) {
  VoidedCheck found;
  // Nothing is asked when no check matches, when it had no category or when its spending is
  // already off. The caller gets the same false as for an answer other than Y.
  if (!FindVoidedCheck(voidEntry, &found) || !found.payee.HasCategory() || found.takenBack) return false;
  DrawPromptBox(Reverse(3));
  PutText(11, 29, "Void of Check #" + FourDigits(found.payee.checkNumber) + " to");
  PutText(12, 29, Fitted(found.payee.payee.Str(), 24));
  PutText(13, 29, "Category " + TwoDigits(found.payee.category));
  PutText(14, 29, "Reverse Spending (Y/N)?");
  g_tk.dialogMode = true;
  AskYesNo();
  if (g_tk.resultCode != 'Y') return false;
  g_takingBack = found.payee;
  return true;
}

// Call it only after AskToTakeBackCheckToAnyone returned true: the entry passed in is not used,
// and the payee record comes from g_takingBack. Both journal entries and the group totals stand in
// one posting.
bool TakeBackCheckToAnyone(const CheckEntry&) {
  Posting posting;
  if (!posting.Began()) return false;
  posting.Keep(g_accounts.sides[1].groupTotals);
  if (!PostCategoryEntries(g_takingBack, true)) return false;
  return posting.Commit();
}

}  // namespace vma
