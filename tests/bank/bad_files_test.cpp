// Statement files with one fault each, made from the March fixtures: each is
// refused whole, with a message that names the line or the element, and
// gives no statement at all.
#include <gtest/gtest.h>

#include "bank/statement.h"
#include "march_register.h"

namespace bank_test {
namespace {

using namespace vma::bank;

// One row of the table: a file, one edit, and the whole message expected back. A non-null layout
// moves the edit from the statement file to the layout; the test only checks it for null, so the
// name written there loads nothing.
struct Fault {
  const char* file;
  const char* layout;  // the CSV layout file the fault is made in, if any
  // The first place counts from the top of the file, so this text must be long enough to hit the
  // element meant; the line number in the message follows from it.
  const char* from;    // replaced at its first place; empty: the whole file
  const char* to;
  const char* message;
};

// Works on its own copy of the text. If the text to replace is not found, the check fails and
// prints it, so a changed fixture cannot let a row pass on an unedited file. It is EXPECT because
// a fatal ASSERT needs a function returning void; the test therefore runs on, and without the
// second look at npos, replace would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return to;
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A line added near the top of a fixture shifts the line numbers in its messages. Line breaks in a
// row have to match the file's: \r\n in the OFX rows, \n in the layout rows. Where a parser
// library refuses the file, part of the message is its own wording and can change with the
// library. In the last row DECIMAL is still the comma once SEPARATOR is gone, so the clash shows
// that the separator falls back to a comma.
const Fault kFaults[] = {
    // OFX 1.x: the program's own reading of values and elements...
    {"march-sgml.ofx", nullptr, "<TRNAMT>-89.95", "<TRNAMT>-89.9x", "line 57: <TRNAMT> \"-89.9x\" is not an amount"},
    {"march-sgml.ofx", nullptr, "<TRNAMT>1280.00\r\n", "", "line 47: <STMTTRN> without <TRNAMT>"},
    {"march-sgml.ofx", nullptr, "<DTPOSTED>20250304", "<DTPOSTED>20250230",
     "line 49: <DTPOSTED> \"20250230\" is not a date (YYYYMMDD)"},
    {"march-sgml.ofx", nullptr, "<STMTRS>", "<INVSTMTRS>", "an investment statement (<INVSTMTRS>), not a bank account's"},
    {"march-sgml.ofx", nullptr, "", "OFXHEADER:100\r\n\r\n<OFX>\r\n<SIGNONMSGSRSV1>\r\n</SIGNONMSGSRSV1>\r\n</OFX>\r\n",
     "no bank statement (<STMTRS> or <CCSTMTRS>) in the file"},
    {"march-sgml.ofx", nullptr, "", "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n", "no <OFX> element: this is not an OFX file"},
    // ...and libofx's, against the OFX document type.
    {"march-sgml.ofx", nullptr, "<NAME>DEPOSIT\r\n", "<NAME>DEPOSIT\r\n<XNAME>X\r\n",
     "the OFX parser refused the file: element \"XNAME\" undefined"},
    {"march-sgml.ofx", nullptr, "</STMTTRN>\r\n<STMTTRN>", "<STMTTRN>",
     "the OFX parser refused the file: document type does not allow element \"STMTTRN\" here"},
    {"march-sgml.ofx", nullptr, "<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n<STMTRS>",
     "<CODE>2000\r\n<SEVERITY>ERROR\r\n<MESSAGE>Statement not available\r\n</STATUS>\r\n<STMTRS>",
     "the bank's file reports an error in <STMTTRNRS>: Statement not available"},
    // OFX 2.x.
    {"march-xml.ofx", nullptr, "<TRNAMT>-310.00</TRNAMT>", "<TRNAMT>-310.00.0</TRNAMT>",
     "line 51: <TRNAMT> \"-310.00.0\" is not an amount"},
    {"march-xml.ofx", nullptr, "        </BANKTRANLIST>", "",
     "the OFX parser refused the file: document type does not allow element \"LEDGERBAL\" here"},
    // CAMT.053: libxml2's well-formedness, then the program's own reading.
    {"march.camt053.xml", nullptr, "      </Ntry>", "",
     "line 270: Opening and ending tag mismatch: Ntry line 32 and Stmt"},
    {"march.camt053.xml", nullptr, "245.10</Amt>", "245.1O</Amt>", "line 33: <Amt> \"245.1O\" is not an amount"},
    {"march.camt053.xml", nullptr, "<CdtDbtInd>DBIT", "<CdtDbtInd>DEBT",
     "line 34: <CdtDbtInd> \"DEBT\" is neither CRDT nor DBIT"},
    {"march.camt053.xml", nullptr, "<BookgDt><Dt>2025-03-04", "<BookgDt><Dt>2025-02-30",
     "line 51: <Dt> \"2025-02-30\" is not a date (YYYY-MM-DD)"},
    {"march.camt053.xml", nullptr, "camt.053.001.02", "camt.052.001.02",
     "line 2: <Document> of \"urn:iso:std:iso:20022:tech:xsd:camt.052.001.02\" is not a CAMT.053 statement's "
     "<Document>"},
    {"march.camt053.xml", nullptr, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Document [<!ENTITY a \"aaaa\">]>",
     "line 2: a document type declaration, which no CAMT.053 statement has"},
    // CSV in the default layout.
    {"march-us.csv", nullptr, "03/05/2025", "03/35/2025",
     "line 4, column 1: \"03/35/2025\" is not a date (MM/DD/YYYY or YYYY-MM-DD)"},
    {"march-us.csv", nullptr, "-89.95", "-89.95.1", "line 4, column 3: \"-89.95.1\" is not an amount"},
    {"march-us.csv", nullptr, "\"1,280.00\"", "\"1,280.00", "line 3: a quoted field that never ends"},
    {"march-us.csv", nullptr, "03/05/2025,CHECK 1142,-89.95,1142", "03/05/2025,CHECK 1142",
     "line 4: the layout reads column 4, the line has 2"},
    {"march-us.csv", nullptr, "Amount", "Sum",
     "line 1: the heading names no \"Amount\" column, nor \"Debit\" and \"Credit\"; the file BANKCSV.CFG can say "
     "where the columns are"},
    {"march-us.csv", nullptr, "", "", "no statement lines in the file"},
    // CSV in the company's layout, with the decimal comma.
    {"march-comma.csv", nullptr, "8.167,27", "8,167.27", "line 5, column 8: \"8,167.27\" is not an amount"},
    {"march-comma.csv", nullptr, ";245,10;", ";;", "line 5: no amount, neither in the debit nor in the credit column"},
    {"march-comma.csv", "march-comma.cfg", "DEBIT=6", "DEBET=6", "line 10 of BANKCSV.CFG: unknown setting \"DEBET\""},
    {"march-comma.csv", "march-comma.cfg", "DECIMAL=,", "DECIMAL=;", "line 13 of BANKCSV.CFG: DECIMAL is \".\" or \",\""},
    {"march-comma.csv", "march-comma.cfg", "DATE=1\n", "", "BANKCSV.CFG: no DATE column"},
    {"march-comma.csv", "march-comma.cfg", "SEPARATOR=;\n", "", "BANKCSV.CFG: SEPARATOR and DECIMAL are the same character"},
};

class BadFile : public testing::TestWithParam<Fault> {};

// An error must come with no statements, so that lines read before the fault cannot pass for a
// complete statement.
TEST_P(BadFile, IsRefusedWithItsMessageAndNothingElse) {
  const Fault& f = GetParam();
  const bool inLayout = f.layout != nullptr;
  // Picked by the statement file's name, not by the row's layout field, so a layout fault for
  // another statement file would need a change here too.
  const std::string layout = f.file == std::string("march-comma.csv") ? Fixture("march-comma.cfg") : "";
  // The edit goes into either the statement or the layout, and the other is passed on as it
  // stands, so the message can be traced to that one fault.
  const std::string content = inLayout ? Fixture(f.file) : Replaced(Fixture(f.file), f.from, f.to);
  const StatementRead read = ReadStatement(content, inLayout ? Replaced(layout, f.from, f.to) : layout);
  EXPECT_EQ(read.error, f.message);
  EXPECT_TRUE(read.statements.empty());
}

// googletest finds this through the namespace of Fault, so the two have to stay together. Without
// it a failing row would be printed as the raw bytes of its pointers.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.file << ": " << f.message; }

// Tests are numbered by row, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Faults, BadFile, testing::ValuesIn(kFaults));

}  // namespace
}  // namespace bank_test
