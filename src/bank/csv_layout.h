// The column layout of the bank's CSV statements, in the company's text
// file BANKCSV.CFG: one setting a line, NAME=value, names in any case,
// blank lines and lines starting with ';' or '#' ignored:
//   DATE=1            the column of the date (columns count from 1)
//   AMOUNT=4          one signed amount, or
//   DEBIT=4           money out and money in, in columns of their own,
//   CREDIT=5          instead of AMOUNT (either sign taken as its side)
//   TEXT=2,3          the description, several columns joined by a blank
//   CHECK=6           the check number
//   ID=7              the bank's transaction id
//   BALANCE=8         the balance after each line
//   DATEFORMAT=DD.MM.YYYY   of DD, MM, YYYY or YY and the marks between
//   DECIMAL=,         the decimal mark, "." or ","; the other groups thousands
//   SEPARATOR=;       the field separator: one character, or TAB
//   SKIP=1            lines before the first statement line (headings)
// A misspelt or unknown setting is refused, never ignored: it could move a
// column. Without the file, the first line of the CSV is its heading and the
// columns are found by their names there ("Date", "Description", "Amount",
// "Debit", "Credit", "Check Number", ...), dated MM/DD/YYYY or YYYY-MM-DD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vma::bank {

inline constexpr const char* kCsvLayoutName = "BANKCSV.CFG";

struct CsvLayout {
  // Columns from 1; 0 where the file has no such column.
  int date = 0, amount = 0, debit = 0, credit = 0, check = 0, id = 0, balance = 0;
  std::vector<int> text;
  std::vector<std::string> dateFormats = {"MM/DD/YYYY", "YYYY-MM-DD", "MM/DD/YY"};
  char decimal = '.';
  char separator = ',';
  int skip = 1;
  // No layout file: the columns come from the heading's names, and the
  // separator from the heading too.
  bool byHeading = true;

  // The highest column a line must have.
  int Widest() const;
};

struct CsvLayoutRead {
  CsvLayout layout;
  std::string error;  // "line N of BANKCSV.CFG: ..." when refused
};

// The layout file's text; an empty text is the default layout.
CsvLayoutRead ParseCsvLayout(std::string_view text);

// The default layout's columns from the heading's fields; an error naming
// what the heading lacks.
std::string LayoutFromHeading(const std::vector<std::string>& heading, CsvLayout* layout);

}  // namespace vma::bank
