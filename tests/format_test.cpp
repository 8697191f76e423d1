// The number-to-text routines: integers, money with and without thousands
// commas, account numbers, document file names and the column helpers.
#include "tui/format.h"

#include <gtest/gtest.h>

#include <string>

#include "records/real48.h"
#include "tui/field_editor.h"
#include "tui/toolkit_state.h"

namespace vma {
namespace {

TEST(FormatTest, MoneyRoundsTheValueAsHeldHalfAwayFromZero) {
  struct Case {
    double value;
    int width;
    const char* text;
  } cases[] = {
      {0.125, 6, "  0.13"},        // an exact half cent
      {-0.125, 6, " -0.13"},
      {0.124, 6, "  0.12"},
      {1234.5, 8, " 1234.50"},
      {-0.001, 5, " 0.00"},        // no sign on a value that shows as zero
      {0, 4, "0.00"},
      {12345.67, 4, "12345.67"},   // a narrow field never cuts digits
      {99.995, 7, " 100.00"},      // held a little above the half
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.value, c.width), c.text) << c.value;
  // 0.995 is held a little below the half, so it rounds down.
  EXPECT_EQ(FormatMoney(0.995, 5), " 0.99");
  // Cents stored as Real48 come back as typed.
  for (double cents : {123.45, 0.07, 10.10, -4.35, 99999.99})
    EXPECT_EQ(FormatMoney(Real48::Of(cents), 0), FormatMoney(cents, 0)) << cents;
  EXPECT_EQ(FormatReal(3.14159, 6, 3), " 3.142");
  EXPECT_EQ(FormatReal(-2.5, 3, 0), " -3");
}

TEST(FormatTest, MoneyGroupedPutsCommasBetweenThousands) {
  struct Case {
    double value;
    int width;
    const char* text;
  } cases[] = {
      {1234567.89, 14, "  1,234,567.89"},
      {-123.45, 14, "       -123.45"},
      {-1234.5, 14, "     -1,234.50"},
      {999.99, 8, "  999.99"},
      {1000, 8, "1,000.00"},
      {123456789012.34, 18, "123,456,789,012.34"},
      {1234567.89, 10, "1,234,567.89"},  // too narrow: widened, no digit lost
      {0.5, 6, "  0.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMoneyGrouped(c.value, c.width), c.text) << c.value;
  EXPECT_EQ(FormatMoneyGrouped(Real48::Of(1234567.89), 14), "  1,234,567.89");
}

TEST(FormatTest, IntegersAccountNumbersAndFileNames) {
  EXPECT_EQ(FormatLong(42, 5), "   42");
  EXPECT_EQ(FormatLong(-7, 3), " -7");
  EXPECT_EQ(FormatLong(123456, 3), "123456");
  EXPECT_EQ(AccountNumberText(0), "     ");
  EXPECT_EQ(AccountNumberText(42), "00042");
  EXPECT_EQ(AccountNumberText(65535), "65535");
  FormatAccountNumber(42, 7);
  EXPECT_EQ(g_tk.workString, "00042");
  EXPECT_EQ(g_editor.editorBuffer, "07");
  FormatAccountNumber(0, 12);
  EXPECT_EQ(g_tk.workString, "     ");
  EXPECT_EQ(g_editor.editorBuffer, "12");
  EXPECT_EQ(FormatDocumentFileName(1234, 0), "00001234.INV");
  EXPECT_EQ(FormatDocumentFileName(5, 1), "00000005.PAY");
  EXPECT_EQ(FormatDocumentFileName(99999999, 2), "99999999.PO");
  EXPECT_EQ(FormatDocumentFileName(123456789, 0), "23456789.INV");
}

TEST(FormatTest, ColumnHelpersOfTheWorkString) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"  12 3", "0012 3"}, {"   ", "000"}, {"", ""}, {"7  ", "7  "}};
  for (const auto& c : cases) {
    g_tk.workString = c.before;
    ZeroPadWork();
    EXPECT_EQ(g_tk.workString, c.after) << c.before;
  }
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(99), "99");
  FormatTwoDigits(5);
  EXPECT_EQ(g_editor.editorBuffer, "05");
  ResetColumnStrings();
  EXPECT_EQ(g_tk.workString, std::string(10, ' '));
  EXPECT_EQ(g_editor.editorBuffer, std::string(10, ' '));
  EXPECT_EQ(g_editor.fillString, std::string(10, ' '));
}

}  // namespace
}  // namespace vma
