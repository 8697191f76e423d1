// The amounts and dates of the banks' files: the forms taken, and the near
// misses refused rather than read as another value.
#include <gtest/gtest.h>

#include "bank/statement_values.h"

namespace bank_test {
namespace {

using namespace vma::bank;

TEST(StatementValues, Amounts) {
  // With both flags set, usCsv and euCsv take thousands separators, which plain refuses; the
  // decimal mark decides which character groups.
  const AmountForm plain{}, comma{','}, usCsv{'.', true, true}, euCsv{',', true, true};
  struct Case {
    const char* text;
    AmountForm form;
    // Empty means the text is refused, which differs from an amount of zero.
    std::optional<int64_t> cents;
  };
  // A third decimal passes when it is zero: 12.500 is 1250 cents, but 12.505 is refused, not
  // rounded. Groups must have three digits, so 1.234 is 1234.00 in euCsv while 12,34.00 is refused
  // in usCsv. Parentheses already mean minus, so a sign inside them is refused.
  const Case kCases[] = {
      {"-125.00", plain, -12500},   {"+5", plain, 500},          {".5", plain, 50},
      {"12.500", plain, 1250},      {"12.505", plain, {}},       {"12.", plain, {}},
      {"1,234.56", plain, {}},      {"1,5", comma, 150},         {"-", plain, {}},
      {"", plain, {}},              {"9999999999.99", plain, 999999999999}, {"10000000000", plain, {}},
      {"1,234.56", usCsv, 123456},  {"1234.56", usCsv, 123456},  {"1,2345.00", usCsv, {}},
      {"12,34.00", usCsv, {}},      {"(5.00)", usCsv, -500},     {"5.00-", usCsv, -500},
      {"-$5.00", usCsv, -500},      {"$-5.00", usCsv, -500},     {"(-5.00)", usCsv, {}},
      {"$5.00", plain, {}},         {"1.234,56", euCsv, 123456}, {"1.234", euCsv, 123400},
      {"1,234.56", euCsv, {}},      {" 7,00 ", euCsv, 700},      {"7 00", euCsv, {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseCents(c.text, c.form), c.cents) << c.text;
}

TEST(StatementValues, Dates) {
  struct Case {
    const char* text;
    const char* layout;
    std::optional<BankDate> date;
  };
  // The year needs as many digits as the layout has, while 3/5 may drop its leading zeros.
  // Two-digit years can fall in either century: 25 is 2025, 85 is 1985.
  const Case kCases[] = {
      {"03/05/2025", "MM/DD/YYYY", BankDate{2025, 3, 5}},
      {"3/5/2025", "MM/DD/YYYY", BankDate{2025, 3, 5}},
      {"03/05/25", "MM/DD/YYYY", {}},
      {"03/05/25", "MM/DD/YY", BankDate{2025, 3, 5}},
      {"03/05/85", "MM/DD/YY", BankDate{1985, 3, 5}},
      {"03-05-2025", "MM/DD/YYYY", {}},
      {"29.02.2024", "DD.MM.YYYY", BankDate{2024, 2, 29}},
      {"29.02.2025", "DD.MM.YYYY", {}},
      {"31.04.2025", "DD.MM.YYYY", {}},
      {"2025-03-05", "YYYY-MM-DD", BankDate{2025, 3, 5}},
      {"2025-03-05x", "YYYY-MM-DD", {}},
      {"1979-12-31", "YYYY-MM-DD", {}},
      {"20250305", "YYYYMMDD", BankDate{2025, 3, 5}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseDateAs(c.text, c.layout), c.date) << c.text << " as " << c.layout;
  // The time and zone are ignored: 23:00 at -5 is already 1 April in UTC, but the day stays 31
  // March.
  EXPECT_EQ(ParseCompactDate("20250331230000[-5:EST]"), (BankDate{2025, 3, 31}));
  EXPECT_EQ(ParseCompactDate("2025033"), std::nullopt);
  EXPECT_EQ(ParseIsoDate("2025-03-31T23:59:59+01:00"), (BankDate{2025, 3, 31}));
  EXPECT_EQ(ParseIsoDate("2025-03-31 23:59"), std::nullopt);
  // A layout needs a year, must not repeat a part and must leave nothing over.
  EXPECT_FALSE(IsDateLayout("MM/DD"));
  EXPECT_FALSE(IsDateLayout("DD.MM.YYYY.DD"));
  EXPECT_FALSE(IsDateLayout("MM/DD/YYYYx"));
}

TEST(StatementValues, CheckNumbersInTheBanksText) {
  // 0 stands for no number. CHECKING is not the word CHECK, a number without that word doesn't
  // count, and 10x1 is not cut short to 10.
  const std::pair<const char*, int64_t> kCases[] = {
      {"CHECK 1041", 1041},    {"Chk #1041 paper", 1041}, {"Cheque No. 77", 77}, {"CHECK#12", 12},
      {"CHECKING TRANSFER", 0}, {"CHECK", 0},              {"DEPOSIT 1041", 0},  {"CHECK 10x1", 0},
  };
  for (const auto& [text, number] : kCases) EXPECT_EQ(CheckNumberInText(text), number) << text;
}

}  // namespace
}  // namespace bank_test
