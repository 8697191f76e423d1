// What each reader has of its own beyond the March fixtures: CSV quoting,
// headings and the order of the lines; CAMT's newer versions and files of
// several statements; OFX files of several accounts; telling the formats.
#include <gtest/gtest.h>

#include "bank/statement.h"
#include "march_register.h"

namespace bank_test {
namespace {

using namespace vma::bank;

// ASSERT can't be used in a function that returns a value, so the checks here are EXPECT, and a
// failed read hands back an empty Statement instead of indexing an empty vector.
Statement Only(const StatementRead& read) {
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.statements.size(), 1u);
  return read.statements.empty() ? Statement{} : read.statements[0];
}

// No layout is passed, so the separator and the columns have to come from the heading row, which
// here follows a byte order mark and a blank line.
TEST(CsvReader, QuotedFieldsBlankLinesAndTheHeadingsNames) {
  const Statement s = Only(ReadCsv(
      "\xEF\xBB\xBF"
      "\r\n"
      "Posting Date\tMemo\tDebit\tCredit\tCheck #\r\n"
      "\r\n"
      "03/03/2025\t\"Tab\tand \"\"quotes\"\"\"\t12.00\t\t\r\n"
      "03/04/2025\t\"two\nlines\"\t\t5.00\t\r\n"
      "03/05/2025\tCHECK 1041\t-9.00\t\t\r\n"
      "03/06/2025\tpaper\t9.00\t\t1042\r\n",
      ""));
  ASSERT_EQ(s.lines.size(), 4u);
  EXPECT_EQ(s.lines[0].text, "Tab\tand \"quotes\"");
  EXPECT_EQ(s.lines[0].cents, -1200);
  EXPECT_EQ(s.lines[1].text, "two\nlines");
  EXPECT_EQ(s.lines[1].cents, 500);
  // Physical lines are counted: the blank first line is 1, the heading 2, the next blank 3, the
  // quoted tab 4, and the quoted line break takes up 5 and 6.
  EXPECT_EQ(s.lines[2].sourceLine, 7);
  // Debits count as money out whatever their sign; the check column, when
  // there is one, is the check number, not the text.
  EXPECT_EQ(s.lines[2].cents, -900);
  EXPECT_EQ(s.lines[2].checkNumber, 0);
  EXPECT_EQ(s.lines[3].checkNumber, 1042);
}

TEST(CsvReader, NewestFirstWithABalanceColumn) {
  const char* kLayout = "DATE=1\nTEXT=2\nAMOUNT=3\nBALANCE=4\nDATEFORMAT=YYYY-MM-DD\nSKIP=1\n";
  const Statement s = Only(ReadCsv("date,text,amount,balance\n"
                                   "2025-03-31,CHECK 1041,-10.00,90.00\n"
                                   "2025-03-02,DEPOSIT,40.00,100.00\n",
                                   kLayout));
  // The newest row's balance is the closing one. The oldest row's balance already includes its own
  // amount, so 100.00 less 40.00 gives the opening 60.00.
  EXPECT_EQ(s.closing, 9000);
  EXPECT_EQ(s.opening, 6000);
  EXPECT_EQ(s.from, (BankDate{2025, 3, 2}));
  // Without a check column, the number the bank writes in the text.
  EXPECT_EQ(s.lines[0].checkNumber, 1041);
}

TEST(CamtReader, NewerVersionsBookedEntriesOnly) {
  // The first entry is booked and dated by a timestamp; the second has the status INFO and must be
  // dropped. PRCD, the previous closing balance, serves as the opening.
  const char* kDoc = R"(<?xml version="1.0"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.08"><BkToCstmrStmt><Stmt>
<Acct><Id><IBAN>DE44500105175407324931</IBAN></Id></Acct>
<Bal><Tp><CdOrPrtry><Cd>PRCD</Cd></CdOrPrtry></Tp><Amt Ccy="EUR">10.00</Amt><CdtDbtInd>DBIT</CdtDbtInd><Dt><Dt>2025-02-28</Dt></Dt></Bal>
<Ntry><Amt Ccy="EUR">7.50</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>
<BookgDt><DtTm>2025-03-03T23:30:00+01:00</DtTm></BookgDt><NtryRef>N1</NtryRef>
<NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>Stadtwerke</Nm></Pty></Cdtr></RltdPties></TxDtls></NtryDtls></Ntry>
<Ntry><Amt Ccy="EUR">1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>INFO</Cd></Sts><BookgDt><Dt>2025-03-04</Dt></BookgDt></Ntry>
</Stmt></BkToCstmrStmt></Document>)";
  const Statement s = Only(ReadCamt(kDoc));
  EXPECT_EQ(s.account, "DE44500105175407324931");
  EXPECT_EQ(s.opening, -1000);
  ASSERT_EQ(s.lines.size(), 1u);
  // The day is taken as written: moved to a zone one hour further east, 23:30 would fall on 4
  // March.
  EXPECT_EQ(s.lines[0].date, (BankDate{2025, 3, 3}));
  EXPECT_EQ(s.lines[0].cents, -750);
  // The entry has no remittance text, so the name of the party paid stands in for it.
  EXPECT_EQ(s.lines[0].text, "Stadtwerke");
  EXPECT_EQ(s.lines[0].id, "N1");
}

// A month in two pages of one account is one statement; two accounts are two.
TEST(CamtReader, StatementsOfOneAccountJoined) {
  // Builds one page with a closing balance and one credit. The entry has no Sts element, yet must
  // still count as a line.
  auto stmt = [](const char* account, const char* day, const char* closing) {
    return std::string("<Stmt><Acct><Id><Othr><Id>") + account + "</Id></Othr></Id></Acct>" +
           "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt>" + closing +
           "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2025-03-31</Dt></Dt></Bal>"
           "<Ntry><Amt>1.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2025-03-" +
           day + "</Dt></BookgDt></Ntry></Stmt>";
  };
  const std::string doc = "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>" +
                          stmt("A", "01", "1.00") + stmt("B", "02", "5.00") + stmt("A", "03", "2.00") +
                          "</BkToCstmrStmt></Document>";
  const StatementRead read = ReadCamt(doc);
  // B's page stands between the two of A, so pages are joined by account, not by being neighbours.
  ASSERT_EQ(read.statements.size(), 2u);
  EXPECT_EQ(read.statements[0].account, "A");
  EXPECT_EQ(read.statements[0].lines.size(), 2u);
  // The later page's 2.00 replaces the earlier 1.00; they are not added.
  EXPECT_EQ(read.statements[0].closing, 200);
  EXPECT_EQ(read.statements[1].account, "B");
  EXPECT_EQ(read.statements[1].lines[0].date, (BankDate{2025, 3, 2}));
}

TEST(OfxReader, AFileOfTwoAccounts) {
  std::string file = Fixture("march-sgml.ofx");
  // The closing tag is 12 characters long, so the cut ends just past it.
  const size_t from = file.find("<STMTTRNRS>"), to = file.find("</STMTTRNRS>") + 12;
  std::string savings = file.substr(from, to - from);
  savings.replace(savings.find("4471092385"), 10, "9900112233");
  file.insert(to, "\r\n" + savings);
  const StatementRead read = ReadOfx(file);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.statements.size(), 2u);
  EXPECT_EQ(read.statements[1].account, "9900112233");
  EXPECT_EQ(read.statements[1].lines.size(), 17u);
  // The copy starts on the line after the original block ends, so its source lines run ahead by
  // the block's length, 153 lines.
  EXPECT_EQ(read.statements[1].lines[0].sourceLine, read.statements[0].lines[0].sourceLine + 153);
}

TEST(Statement, FormatsToldApart) {
  // Both XML formats can open with the same declaration, so what follows it decides. Text that
  // shows neither, empty text included, counts as CSV.
  const std::pair<const char*, StatementFormat> kCases[] = {
      {"\xEF\xBB\xBF\r\nOFXHEADER:100\r\n", StatementFormat::kOfx},
      {"<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n<OFX>", StatementFormat::kOfx},
      {"<OFX>\n<SIGNONMSGSRSV1>", StatementFormat::kOfx},
      {"<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">",
       StatementFormat::kCamt},
      {"Date,Description,Amount\n", StatementFormat::kCsv},
      {"", StatementFormat::kCsv},
  };
  for (const auto& [text, format] : kCases) EXPECT_EQ(DetectFormat(text), format) << text;
  // The limit is 16777216 bytes, and one byte more is refused.
  EXPECT_EQ(ReadStatement(std::string(kStatementBytesLimit + 1, ' ')).error,
            "the file is 16777217 bytes, larger than any bank statement");
}

}  // namespace
}  // namespace bank_test
