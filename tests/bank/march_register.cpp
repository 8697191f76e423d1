// The register of the March fixtures.
#include "march_register.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bank_test {

using vma::bank::EntryKind;
using vma::bank::RegisterEntry;

namespace {

// In cents, so 8412.37. MakeMarchRegister works the carry-over out from it, whatever the rule's
// amounts come to.
constexpr int64_t kOpening = 841237;
// With three checks in five, 229 entries use up the numbers 1001 to 1138, and the hand-written
// rows go on at 1139. Another count would shift the indexes of those rows.
constexpr int kRuleEntries = 229;

// Rolls over one month end only, which is enough for the rule's days: 29 gives 01-31, 30 gives
// 02-01, and the highest one used, 53, gives 02-24.
std::string MonthDay(int dayOfYear) {  // day 0 is January 2, 2025
  int day = dayOfYear + 2, month = 1;
  if (day > 31) {
    day -= 31;
    month = 2;
  }
  char text[6];
  std::snprintf(text, sizeof text, "%02d-%02d", month, day);
  return text;
}

// Three checks, a deposit and a debit in every five entries, from January 2
// to February 25; every amount ends in 7 cents, which no March line does.
std::vector<RegisterEntry> RuleEntries() {
  std::vector<RegisterEntry> entries;
  int check = 1001;
  for (int i = 0; i < kRuleEntries; ++i) {
    RegisterEntry e;
    e.index = i;
    const int slot = i % 5;
    e.kind = slot < 3 ? EntryKind::kCheck : slot == 3 ? EntryKind::kDeposit : EntryKind::kDebit;
    if (e.kind == EntryKind::kCheck) e.checkNumber = check++;
    e.date = MonthDay(i * 54 / kRuleEntries);
    // 7919 and 9000 share no factor, so no two of these entries have the same amount. For i = 1 it
    // is (7919 + 100) * 10 + 7 = 80197.
    const int64_t cents = ((int64_t(i) * 7919) % 9000 + 100) * 10 + 7;
    e.cents = e.kind == EntryKind::kDeposit ? cents : -cents;
    // Check 1098, at index 161, is the only rule entry left open; MakeMarchRegister finds it by
    // this number.
    e.reconciled = e.checkNumber != 1098;
    e.text = e.kind == EntryKind::kCheck ? "Supplier " + std::to_string(i) : "Entry " + std::to_string(i);
    entries.push_back(e);
  }
  return entries;
}

struct Hand {
  EntryKind kind;
  int check;
  const char* date;
  int64_t cents;
  bool reconciled;
  const char* text;
};

// Amounts carry their sign here. Some rows differ only in their date, such as the deposits of
// 20000 and the two entries of check 1146, so neither amount nor check number alone picks out an
// entry. The void of 1149 cancels its check to zero.
constexpr Hand kHand[] = {
    {EntryKind::kCheck, 1139, "02-26", -5200, true, "Office Supply Co"},
    {EntryKind::kCheck, 1141, "02-27", -24510, false, "Harbor Paper"},
    {EntryKind::kDeposit, 0, "03-03", 128000, false, "Deposit"},
    {EntryKind::kCheck, 1142, "03-03", -8995, false, "Lumber Yard"},
    {EntryKind::kCheck, 1143, "03-04", -30100, false, "Tool Rental"},
    {EntryKind::kDeposit, 0, "03-06", 61240, false, "Card batch"},
    {EntryKind::kDeposit, 0, "03-07", 7500, false, "Deposit"},
    {EntryKind::kDeposit, 0, "03-08", 20000, false, "Deposit"},
    {EntryKind::kDeposit, 0, "03-12", 20000, false, "Deposit"},
    {EntryKind::kDebit, 0, "03-17", -14322, false, "Power Co"},
    {EntryKind::kDebit, 0, "03-20", -3500, false, "Transfer fee"},
    {EntryKind::kDebit, 0, "03-21", -3500, false, "Transfer fee"},
    {EntryKind::kCheck, 1145, "03-19", -42000, false, "Rent"},
    {EntryKind::kCheck, 1146, "03-20", -9900, false, "Paint Depot"},
    {EntryKind::kCheck, 1146, "03-21", -9900, false, "Paint Depot"},
    {EntryKind::kCheck, 1147, "03-27", -23000, false, "Glass Works"},
    {EntryKind::kCheck, 1148, "03-28", -1850, false, "Post office"},
    {EntryKind::kCheck, 1149, "03-28", -4000, false, "Sign shop"},
    {EntryKind::kVoid, 1149, "03-28", 4000, false, "Void"},
    {EntryKind::kDeposit, 0, "03-31", 90000, false, "Deposit"},
    {EntryKind::kDebit, 0, "     ", -2000, false, "Debit"},
};
// A row added or removed above has to go with a change to these constants.
static_assert(sizeof kHand / sizeof kHand[0] == kMarchEntries - kCheck1139);

}  // namespace

MarchRegister MakeMarchRegister() {
  MarchRegister r;
  r.entries = RuleEntries();
  int64_t ruleReconciled = 0;
  for (const RegisterEntry& e : r.entries) {
    ruleReconciled += e.reconciled ? e.cents : 0;
    if (e.checkNumber == 1098) r.oldCheck = e.index;
  }
  for (const Hand& h : kHand) {
    // The size before the push is the new entry's index, so index and position stay equal; the
    // first row here gets 229.
    r.entries.push_back(RegisterEntry{int(r.entries.size()), h.kind, h.check, h.date, h.cents, h.reconciled, h.text});
  }
  // The carry-over that makes the rule's reconciled entries come to the
  // statement's opening balance; check 1139 was marked on top of it.
  const int64_t carryOver = kOpening - ruleReconciled;
  // Comes to 841237 - 5200 = 836037. Only the first row is added, as the one hand-written entry
  // marked reconciled: it must stay first, and another one marked would have to be added here.
  r.reconciled = carryOver + ruleReconciled + kHand[0].cents;
  return r;
}

// Binary mode keeps each \r\n as it is in the file, which the edits in the bad-file table rely on.
// A missing file throws, so the test fails instead of reading empty text.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(BANK_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace bank_test
