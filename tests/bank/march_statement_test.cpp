// The March 2025 statement in every format the program reads, each against
// the register of 250 entries: what the file says of each bank line, what
// each line becomes, the entries left outstanding, the balances, and a
// second import of the same file that finds nothing left to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "bank/import_log.h"
#include "bank/reconcile.h"
#include "bank/statement.h"
#include "march_register.h"

namespace bank_test {
namespace {

using namespace vma::bank;

struct File {
  const char* name;
  const char* layout;  // the company's CSV layout file, if any
  const char* account;
  bool balances;  // the closing balance in the file
  bool opening;   // and the opening balance
  int firstDay;   // of the period: a CSV's is its first line's
};

const File kFiles[] = {
    {"march-sgml.ofx", nullptr, "4471092385", true, false, 1},
    {"march.qfx", nullptr, "4471092385", true, false, 1},
    {"march-xml.ofx", nullptr, "4471092385", true, false, 1},
    {"march.camt053.xml", nullptr, "4471092385", true, true, 1},
    {"march-us.csv", nullptr, "", false, false, 3},
    {"march-comma.csv", "march-comma.cfg", "", true, true, 3},
};

void PrintTo(const File& f, std::ostream* os) { *os << f.name; }

enum class Becomes { kMatch, kMarkedBefore, kAmountDiffers, kTie, kNew };

struct Line {
  BankDate date;
  int64_t cents;
  const char* text;
  int64_t check;
  Becomes becomes;
  std::vector<int> entries;
};

const Line kLines[] = {
    {{2025, 3, 3}, -24510, "CHECK 1141", 1141, Becomes::kMatch, {kCheck1141}},
    {{2025, 3, 4}, 128000, "DEPOSIT", 0, Becomes::kMatch, {kDeposit0303}},
    {{2025, 3, 5}, -8995, "CHECK 1142", 1142, Becomes::kMatch, {kCheck1142}},
    {{2025, 3, 7}, -31000, "CHECK 1143", 1143, Becomes::kAmountDiffers, {kCheck1143}},
    {{2025, 3, 10}, 20000, "DEPOSIT", 0, Becomes::kTie, {kDeposit0308, kDeposit0312}},
    {{2025, 3, 11}, 61240, "CARD SETTLEMENT", 0, Becomes::kMatch, {kDeposit0306}},  // 5 days
    {{2025, 3, 14}, 7500, "DEPOSIT", 0, Becomes::kNew, {}},  // the 75.00 of 03-07 is 7 days off
    {{2025, 3, 17}, -14322, "POWER CO ACH DEBIT", 0, Becomes::kMatch, {kPowerCo}},
    {{2025, 3, 18}, -5200, "CHECK 1139", 1139, Becomes::kMarkedBefore, {kCheck1139}},
    {{2025, 3, 20}, -3500, "TRANSFER FEE", 0, Becomes::kMatch, {kFee0320}},
    {{2025, 3, 21}, -3500, "TRANSFER FEE", 0, Becomes::kMatch, {kFee0321}},
    {{2025, 3, 24}, -42000, "CHECK 11145", 11145, Becomes::kMatch, {kCheck1145}},
    {{2025, 3, 25}, 45000, "DEPOSIT", 0, Becomes::kNew, {}},
    {{2025, 3, 26}, -9900, "CHECK 1146", 1146, Becomes::kTie, {kCheck1146, kCheck1146Again}},
    {{2025, 3, 28}, 123, "INTEREST PAID", 0, Becomes::kNew, {}},
    {{2025, 3, 31}, -1200, "SERVICE CHARGE", 0, Becomes::kNew, {}},
    {{2025, 3, 31}, -6000, "CHECK 1150", 1150, Becomes::kNew, {}},
};
constexpr int kLineCount = sizeof kLines / sizeof kLines[0];
constexpr int kServiceCharge = 15, kInterest = 14;

constexpr int64_t kOpening = 841237, kClosing = 952973;
// What the lines no entry was matched to come to: the statement's closing
// balance less the register's reconciled balance once the matches are marked.
constexpr int64_t kUnmatched = -31000 + 20000 + 7500 + 45000 - 9900 + 123 - 1200 - 6000;

Statement Read(const File& f) {
  const StatementRead read = ReadStatement(Fixture(f.name), f.layout ? Fixture(f.layout) : "");
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.statements.size(), 1u);
  return read.statements.empty() ? Statement{} : read.statements.front();
}

// Each line's outcome, as the table writes it, from the matcher's result.
std::map<int, std::pair<Becomes, std::vector<int>>> Outcomes(const Reconciliation& r) {
  std::map<int, std::pair<Becomes, std::vector<int>>> out;
  for (const LineEntry& m : r.matches) out[m.line] = {Becomes::kMatch, {m.entry}};
  for (const LineEntry& m : r.markedBefore) out[m.line] = {Becomes::kMarkedBefore, {m.entry}};
  for (const LineEntry& m : r.amountDiffers) out[m.line] = {Becomes::kAmountDiffers, {m.entry}};
  for (const Tie& t : r.ties) {
    for (int l : t.lines) out[l] = {Becomes::kTie, t.entries};
  }
  for (int l : r.newLines) out[l] = {Becomes::kNew, {}};
  return out;
}

class MarchStatement : public testing::TestWithParam<File> {};

TEST_P(MarchStatement, ReadsEveryLineAsTheBankWroteIt) {
  const Statement s = Read(GetParam());
  EXPECT_EQ(s.account, GetParam().account);
  ASSERT_EQ(s.lines.size(), size_t(kLineCount));  // CAMT's pending entry is no line
  for (int i = 0; i < kLineCount; ++i) {
    SCOPED_TRACE(kLines[i].text);
    EXPECT_EQ(s.lines[size_t(i)].date, kLines[i].date);
    EXPECT_EQ(s.lines[size_t(i)].cents, kLines[i].cents);
    EXPECT_EQ(s.lines[size_t(i)].text, kLines[i].text);
    EXPECT_EQ(s.lines[size_t(i)].checkNumber, kLines[i].check);
  }
  EXPECT_EQ(s.from, (BankDate{2025, 3, GetParam().firstDay}));
  EXPECT_EQ(s.to, (BankDate{2025, 3, 31}));
  EXPECT_EQ(s.closing, GetParam().balances ? std::optional<int64_t>(kClosing) : std::nullopt);
  EXPECT_EQ(s.opening, GetParam().opening ? std::optional<int64_t>(kOpening) : std::nullopt);
}

TEST_P(MarchStatement, MatchesTheRegister) {
  const Statement s = Read(GetParam());
  const MarchRegister reg = MakeMarchRegister();
  const Reconciliation r = MatchStatement(s, reg.entries, reg.reconciled, {});
  const auto outcomes = Outcomes(r);
  ASSERT_EQ(outcomes.size(), size_t(kLineCount));
  for (int i = 0; i < kLineCount; ++i) {
    SCOPED_TRACE(std::string(kLines[i].text) + " of " + std::to_string(kLines[i].date.day));
    EXPECT_EQ(int(outcomes.at(i).first), int(kLines[i].becomes));
    EXPECT_EQ(outcomes.at(i).second, kLines[i].entries);
  }
  EXPECT_EQ(r.outstanding, (std::vector<int>{reg.oldCheck, kDeposit0307, kCheck1147, kCheck1148, kDeposit0331, kUndated}));
  EXPECT_EQ(r.voided, (std::vector<std::pair<int, int>>{{kCheck1149, kVoid1149}}));
  EXPECT_EQ(r.reconciledBefore, kOpening - 5200);
  EXPECT_EQ(r.newLinesTotal, 7500 + 45000 + 123 - 1200 - 6000);
  if (GetParam().balances) {
    EXPECT_EQ(r.closing, kClosing);
    EXPECT_EQ(r.difference, kUnmatched);
  } else {
    EXPECT_EQ(r.difference, std::nullopt);
  }
}

// The user confirms: the matches are marked, the line of the check marked
// by hand is noted, the service charge and the interest are entered. The
// same file imported again then marks and offers nothing it did before.
TEST_P(MarchStatement, ASecondImportFindsNothingLeftToDo) {
  const Statement s = Read(GetParam());
  MarchRegister reg = MakeMarchRegister();
  const Reconciliation first = MatchStatement(s, reg.entries, reg.reconciled, {});
  const std::vector<LineKey> keys = LineKeys(s);
  const BankDate today{2025, 4, 2};
  std::vector<ImportedLine> log;
  for (const LineEntry& m : first.matches) {
    log.push_back(RecordOf(s, keys, m.line, ImportAction::kMarked, m.entry, today));
    reg.entries[size_t(m.entry)].reconciled = true;
  }
  for (const LineEntry& m : first.markedBefore) {
    log.push_back(RecordOf(s, keys, m.line, ImportAction::kMarkedBefore, m.entry, today));
  }
  for (int line : {kInterest, kServiceCharge}) {
    const int index = int(reg.entries.size());
    const StatementLine& l = s.lines[size_t(line)];
    reg.entries.push_back({index, l.cents > 0 ? EntryKind::kDeposit : EntryKind::kDebit, 0, "03-31", l.cents, true, l.text});
    log.push_back(RecordOf(s, keys, line, ImportAction::kEntered, index, today));
  }
  std::vector<ImportedLine> kept;
  ASSERT_EQ(ReadImportLog(PackImportLog(log), &kept), "");
  const int64_t reconciled = first.reconciledAfter + s.lines[kInterest].cents + s.lines[kServiceCharge].cents;

  const Reconciliation again = MatchStatement(s, reg.entries, reconciled, kept);
  EXPECT_TRUE(again.matches.empty());
  EXPECT_TRUE(again.markedBefore.empty());
  EXPECT_EQ(again.imported.size(), first.matches.size() + first.markedBefore.size() + 2);
  EXPECT_EQ(again.newLines, (std::vector<int>{6, 12, 16}));
  EXPECT_EQ(again.ties, first.ties);
  EXPECT_EQ(again.amountDiffers, first.amountDiffers);
  EXPECT_EQ(again.outstanding, first.outstanding);
  EXPECT_EQ(again.reconciledAfter, reconciled);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MarchStatement, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<File>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace bank_test
