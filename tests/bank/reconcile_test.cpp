// The matcher's rules, each on a few lines and entries: the date window and
// the register's year, check numbers, the one-to-one rule and its ties,
// voids, entries marked by hand and what the import log accounts for.
#include <gtest/gtest.h>

#include <sstream>

#include "bank/reconcile.h"

namespace bank_test {
namespace {

using namespace vma::bank;

constexpr EntryKind kDep = EntryKind::kDeposit, kDeb = EntryKind::kDebit, kChk = EntryKind::kCheck,
                    kVoid = EntryKind::kVoid;

// A statement line in short form: negative cents are money out, and check 0 means the line has no
// check number.
struct L {
  BankDate date;
  int64_t cents;
  int64_t check = 0;
};

// A register entry in short form. Its date is MM-DD without a year, so the matcher has to work the
// year out from the statement's dates.
struct E {
  EntryKind kind;
  const char* date;
  int64_t cents;
  int check = 0;
  bool reconciled = false;
};

struct Case {
  const char* name;
  std::vector<L> lines;
  std::vector<E> entries;  // indexes 0, 1, ...
  std::string expected;    // as Described
  std::vector<int> claimed = {};  // entries the import log already stands for
};

// The result in one line: "match L-E", "before L-E", "differs L-E",
// "tie [L,L]/[E,E]", "new L", "out E", "void C/V", in that order.
std::string Described(const Reconciliation& r) {
  // The lists keep the order the matcher returned them in, so the expected text pins that order
  // too.
  std::ostringstream out;
  auto list = [](const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return s;
  };
  for (const LineEntry& m : r.matches) out << "match " << m.line << "-" << m.entry << " ";
  for (const LineEntry& m : r.markedBefore) out << "before " << m.line << "-" << m.entry << " ";
  for (const LineEntry& m : r.amountDiffers) out << "differs " << m.line << "-" << m.entry << " ";
  for (const Tie& t : r.ties) out << "tie [" << list(t.lines) << "]/[" << list(t.entries) << "] ";
  for (int l : r.newLines) out << "new " << l << " ";
  for (int e : r.outstanding) out << "out " << e << " ";
  for (const auto& [c, v] : r.voided) out << "void " << c << "/" << v << " ";
  std::string s = out.str();
  // Each piece ends in a space, and the last one is dropped. An empty result must skip this,
  // because pop_back on an empty string is undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

// Runs the matcher on one case. The statement gets no account and no balances and the reconciled
// balance is 0, so the cases test the pairing alone.
Reconciliation Matched(const Case& c) {
  Statement s;
  for (const L& l : c.lines) s.lines.push_back(StatementLine{l.date, l.cents, "LINE", l.check, "", 0});
  std::vector<RegisterEntry> entries;
  for (const E& e : c.entries) {
    // The index is the entry's place in the case, which makes the numbers in the expected text
    // positions. RegisterEntry takes the check before the date and cents, unlike the rows of the
    // table.
    entries.push_back(RegisterEntry{int(entries.size()), e.kind, e.check, e.date, e.cents, e.reconciled, "entry"});
  }
  std::vector<ImportedLine> log;
  for (int entry : c.claimed) {
    // With just the entry set, the record claims an entry without accounting for a statement line:
    // in the case that uses it, the line still comes out as new.
    ImportedLine r;
    r.entry = entry;
    log.push_back(r);
  }
  return MatchStatement(s, entries, 0, log);
}

// The window includes the fifth day, and 12-30 lies 3 days from January 2. Equal numbers of lines
// and entries of one amount are paired when each line could take each entry: lines of 06-12 and
// 06-09 lie 1 to 4 days from entries of 06-11 and 06-08, so the oldest go together, 1-1 and then
// 0-0. Lines of 06-01 and 06-07 against entries of 06-04 and 06-12 include a gap of 11 days, so
// all four become a tie, although one full pairing would fit.
const Case kCases[] = {
    {"five days either side", {{{2025, 6, 10}, 500}, {{2025, 6, 10}, -700}}, {{kDep, "06-05", 500}, {kDeb, "06-15", -700}},
     "match 0-0 match 1-1"},
    {"six days is too far", {{{2025, 6, 10}, 500}}, {{kDep, "06-04", 500}}, "new 0 out 0"},
    {"the amount must be the same", {{{2025, 6, 10}, 500}}, {{kDep, "06-10", 501}}, "new 0 out 0"},
    {"a deposit never matches a debit", {{{2025, 6, 10}, 500}}, {{kDeb, "06-10", -500}}, "new 0 out 0"},
    {"December's entry, January's statement", {{{2025, 1, 2}, 500}}, {{kDep, "12-30", 500}}, "match 0-0"},
    {"January's entry, December's statement", {{{2024, 12, 30}, 500}}, {{kDep, "01-02", 500}}, "match 0-0"},
    {"the leap day in a leap year", {{{2024, 3, 2}, 500}}, {{kDep, "02-29", 500}}, "match 0-0"},
    {"the leap day in another year is no date near", {{{2025, 3, 2}, 500}}, {{kDep, "02-29", 500}}, "new 0 out 0"},
    {"a date field without a date", {{{2025, 6, 10}, 500}}, {{kDep, "6/10 ", 500}}, "new 0 out 0"},
    {"a check by number, whatever its date", {{{2025, 6, 10}, -900, 1041}}, {{kChk, "01-15", -900, 1041}}, "match 0-0"},
    {"the check number's last four digits", {{{2025, 6, 10}, -900, 101041}}, {{kChk, "06-01", -900, 1041}}, "match 0-0"},
    {"another check number", {{{2025, 6, 10}, -900, 1042}}, {{kChk, "06-10", -900, 1041}}, "new 0 out 0"},
    {"a check's number with another amount", {{{2025, 6, 10}, -900, 1041}}, {{kChk, "06-10", -990, 1041}},
     "differs 0-0"},
    {"a check line never matches a debit", {{{2025, 6, 10}, -900, 1041}}, {{kDeb, "06-10", -900}}, "new 0 out 0"},
    {"a line without a number never matches a numbered check", {{{2025, 6, 10}, -900}}, {{kChk, "06-10", -900, 1041}},
     "new 0 out 0"},
    {"a check without a number matches as a debit", {{{2025, 6, 10}, -900}}, {{kChk, "06-09", -900}}, "match 0-0"},
    {"one line, two entries", {{{2025, 6, 10}, 500}}, {{kDep, "06-09", 500}, {kDep, "06-11", 500}},
     "tie [0]/[0,1]"},
    {"two lines, one entry", {{{2025, 6, 9}, 500}, {{2025, 6, 11}, 500}}, {{kDep, "06-10", 500}}, "tie [0,1]/[0]"},
    {"two checks of one number", {{{2025, 6, 10}, -900, 1041}}, {{kChk, "06-01", -900, 1041}, {kChk, "06-02", -900, 1041}},
     "tie [0]/[0,1]"},
    {"interchangeable pairs go in date order", {{{2025, 6, 12}, 500}, {{2025, 6, 9}, 500}},
     {{kDep, "06-11", 500}, {kDep, "06-08", 500}}, "match 1-1 match 0-0"},
    {"pairs that are not interchangeable are a tie", {{{2025, 6, 1}, 500}, {{2025, 6, 7}, 500}},
     {{kDep, "06-04", 500}, {kDep, "06-12", 500}}, "tie [0,1]/[0,1]"},
    {"a void and its check cancel", {{{2025, 6, 10}, 4000}}, {{kChk, "06-01", -4000, 1050}, {kVoid, "06-02", 4000, 1050}},
     "new 0 void 0/1"},
    {"a void without its check is never outstanding", {}, {{kVoid, "06-02", 4000, 1050}}, ""},
    {"an entry marked by hand", {{{2025, 6, 10}, -900, 1041}}, {{kChk, "06-01", -900, 1041, true}}, "before 0-0"},
    {"an entry not marked comes first", {{{2025, 6, 10}, 500}}, {{kDep, "06-10", 500, 0, true}, {kDep, "06-12", 500}},
     "match 0-1"},
    {"an entry an earlier import stood for", {{{2025, 6, 10}, 500}}, {{kDep, "06-10", 500, 0, true}}, "new 0", {0}},
    {"a check marked by hand with another amount", {{{2025, 6, 10}, -900, 1041}}, {{kChk, "06-01", -990, 1041, true}},
     "differs 0-0"},
};

class MatcherRule : public testing::TestWithParam<Case> {};

TEST_P(MatcherRule, Holds) { EXPECT_EQ(Described(Matched(GetParam())), GetParam().expected); }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case for
// a failure to show the case's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Rules, MatcherRule, testing::ValuesIn(kCases));

TEST(Matcher, SetsAsideTheLinesAnEarlierImportDealtWith) {
  Statement s;
  s.account = "4471092385";
  s.lines = {{{2025, 6, 10}, 500, "DEPOSIT", 0, "A1", 1}, {{2025, 6, 11}, 600, "DEPOSIT", 0, "A2", 2}};
  // Indexes 7 and 8 differ from the places 0 and 1 in the vector, so the results below show that
  // entries are reported by index.
  const std::vector<RegisterEntry> entries = {{7, kDep, 0, "06-10", 500, false, ""}, {8, kDep, 0, "06-11", 600, false, ""}};
  const std::vector<ImportedLine> log = {RecordOf(s, LineKeys(s), 0, ImportAction::kEntered, 3, {2025, 6, 12})};
  const Reconciliation r = MatchStatement(s, entries, 1000, log);
  EXPECT_EQ(r.imported, std::vector<int>{0});
  EXPECT_EQ(r.matches, (std::vector<LineEntry>{{1, 8}}));
  EXPECT_EQ(r.outstanding, std::vector<int>{7});
  // The 1000 reconciled before plus the matched 600; the 500 of the line set aside is not added.
  EXPECT_EQ(r.reconciledAfter, 1600);
  // The statement gives no closing balance to compare with, so the difference is absent, not zero.
  EXPECT_EQ(r.difference, std::nullopt);
}

}  // namespace
}  // namespace bank_test
