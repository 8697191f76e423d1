// Every kind of printout of the demo company printed by the real program to
// a PDF port (LPT1=pdf:PDF in LPT.CFG) and to Disk: the files and their
// names; each PDF read back by pdftotext -layout line for line as the Disk
// printout (or the document's archive copy) has it; as many pages as form
// feeds; no page blank; labels and cards whole on their pages; A4 and
// Letter; and a document whose PDF cannot be written is not posted.
//
// demogen builds the demo company once (two months of work); each test
// prints in a copy of it. The PDFs and pictures of some pages are kept in
// pdf-output/ of the build.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "demo/catalog.h"
#include "demo/session.h"
#include "invoice/complete.h"
#include "print/print_stream.h"
#include "printout_reading.h"
#include "settings/config_block.h"
#include "state/line_buffer.h"
#include "state/state_record.h"

namespace vma::test {
namespace {

namespace fs = std::filesystem;
using demo::Day;
using demo::Session;
using Keys = std::function<void(Session&)>;
using Text = std::vector<std::vector<std::string>>;  // pages of lines

constexpr Day kDay{2027, 1, 29};
constexpr int kPdfPort = 0;
constexpr char kDate[] = "2027-01-29";
constexpr char kCompany[] = "Northfield Hardware & Garden";
// Before a key that answers what follows a print job: the waits on the
// port use it up, so that the key is not taken as one pressed while it
// printed.
constexpr int kJobPause = 60000;

fs::path g_demo;  // the company demogen built

std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  for (std::string& line : lines) line = RightTrimmed(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // A reader sees no blank line above the first that holds text.
  lines.erase(lines.begin(), std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); }));
  return lines;
}

// A reader shows at most this many blank lines in a row (pdftotext).
constexpr int kMostBlankLines = 4;

// Longer runs of blank lines as the reader shows them.
std::vector<std::string> CappedBlanks(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  int blanks = 0;
  for (const std::string& line : lines) {
    blanks = line.empty() ? blanks + 1 : 0;
    if (blanks <= kMostBlankLines) out.push_back(line);
  }
  return out;
}

// Pages of lines without the blank lines around their text, and without
// the empty pages at the end.
Text Pages(const std::string& text) {
  Text pages;
  for (const std::string& page : Split(text, '\f')) pages.push_back(CappedBlanks(Trimmed(Split(page, '\n'))));
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// Every line moved left by the indent they all have.
void Unindent(Text* text) {
  size_t least = std::string::npos;
  for (const auto& page : *text) {
    for (const std::string& line : page) {
      if (!line.empty()) least = std::min(least, line.find_first_not_of(' '));
    }
  }
  for (auto& page : *text) {
    for (std::string& line : page) line.erase(0, std::min(least, line.size()));
  }
}

// Runs of blanks as one, for a reader that guesses the columns.
std::string Words(const std::string& line) {
  return std::regex_replace(line, std::regex(" +"), " ");
}

// The width of one character cell: the longest word of the first page,
// all of it letters and digits, over its length.
double PitchOf(const std::string& pdf) {
  const std::string boxes = Shell("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
  const std::regex word("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([A-Za-z0-9]+)</word>");
  double pitch = 0;
  size_t longest = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[3];
    if (text.size() <= longest) continue;
    longest = text.size();
    pitch = (std::stod((*it)[2]) - std::stod((*it)[1])) / double(text.size());
  }
  return pitch;
}

// The PDF read back: "pdftotext -layout", told the pitch its text was set in.
Text PdfText(const std::string& pdf) {
  return Pages(Shell("pdftotext -layout -fixed " + std::to_string(PitchOf(pdf)) + " '" + pdf + "' -"));
}

// The key that opens a window of the main screen (the reports menu F3,
// the check register F5...), the keys that print from it ("=text" a field
// typed afresh), a pause for the job, and Esc that closes it.
Keys Window(const std::string& key, std::vector<std::string> keys, int side = 0) {
  return [key, keys, side](Session& s) {
    s.Side(side);
    s.Key(key);
    for (const std::string& k : keys) {
      if (k.size() > 1 && k[0] == '=') {
        s.Field(k.substr(1));
      } else {
        s.Key(k);
      }
    }
    s.Pause(kJobPause);
    s.Key("Esc");
  };
}

Keys Menu(std::vector<std::string> keys, int side = 0) { return Window("F3", std::move(keys), side); }

// Two lines (by their ID-codes, the link to the inventory off) added to
// the document in progress on the side, logged with F6 for the account by
// the method; then the answers, by default Y to a new document.
Keys Document(int side, int account, const std::string& method, std::vector<std::string> answers = {"Y"}) {
  return [=](Session& s) {
    s.Side(side);
    s.GoTo(kAccountPanel);
    s.Key("Q");
    s.Field(std::to_string(account));
    s.GoTo(kInvoicePanel);
    s.Key("F9");
    for (size_t item : {size_t(0), size_t(3)}) {
      s.Key("I");
      s.Field(demo::Items()[item].id);
      s.Field("2");
      s.Field(side == 0 ? "R" : "C");
      s.Key(side == 0 ? "Y" : "N");
      s.Key("Enter");
    }
    s.Key("F6");
    s.Key(method);
    s.Field("");      // no sales code
    s.Key("Enter");   // the number offered
    s.Pause(kJobPause);
    for (const std::string& a : answers) s.Key(a);
    s.Key("F9");  // the link as the demo keeps it
  };
}

class PdfPrintoutsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char templ[] = "/tmp/vma-pdf-demo-XXXXXX";
    g_demo = mkdtemp(templ);
    for (const auto& entry : fs::directory_iterator(fs::path(VMA_SOURCE_DIR) / "data")) {
      fs::copy_file(entry.path(), g_demo / entry.path().filename());
    }
    fs::copy_file(VMA_BINARY, g_demo / "VMA");
    const std::string log = Shell(std::string(DEMOGEN_BINARY) + " build '" + g_demo.string() +
                                  "' --end 2027-01-29 --months 2 2>&1");
    ASSERT_TRUE(fs::exists(g_demo / "CUSTOMER.VMA")) << log;
  }
  static void TearDownTestSuite() { fs::remove_all(g_demo); }

  void SetUp() override {
    char templ[] = "/tmp/vma-pdf-XXXXXX";
    dir_ = mkdtemp(templ);
    fs::copy(g_demo, dir_, fs::copy_options::recursive);
    before_ = fs::current_path();
    fs::current_path(dir_);
    std::string problem;
    ASSERT_TRUE(demo::UseCompanySettings(&problem)) << problem;
    archive_ = ConfigBlock::Unpack(g_vmaBlock.data()).archivePath.Str();
    std::replace(archive_.begin(), archive_.end(), '\\', '/');
    fs::create_directory("PDF");
    Paper("A4");
    out_ = fs::path(PDF_OUTPUT_DIR);
    fs::create_directories(out_);
  }
  void TearDown() override {
    fs::current_path(before_);
    fs::remove_all(dir_);
  }

  static void Paper(const std::string& paper) { WriteText("LPT.CFG", "LPT1=pdf:PDF\nPAPER=" + paper + "\n"); }

  // One session of keys, printing to `destination` (LPT1 is the PDF
  // directory, 4 Disk).
  static void Run(int destination, const Keys& keys, const std::string& what) {
    Session s(kDay, 17);
    s.UseHostPorts();
    s.PrintTo(destination);
    keys(s);
    s.Run(what);
  }
  static std::set<std::string> Listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.empty() ? "." : dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Printed to Disk: what the one file it made in the archive path holds.
  std::string ToDisk(const Keys& keys, const std::string& what) {
    // An earlier printout of the same name is made again.
    for (const std::string& name : Listing(archive_)) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".TXT") fs::remove(archive_ + name);
    }
    const std::set<std::string> before = Listing(archive_);
    Run(kPrintToDisk, keys, what + " to Disk");
    std::vector<std::string> made;
    for (const std::string& name : Listing(archive_)) {
      if (!before.count(name)) made.push_back(name);
    }
    if (made.size() != 1) {
      ADD_FAILURE() << what << ": " << made.size() << " files made on Disk";
      return "";
    }
    return ReadFile(archive_ + made[0]);
  }
  // Printed to the PDF port: the files it made, in order of their names.
  std::vector<std::string> ToPdf(const Keys& keys, const std::string& what) {
    const std::set<std::string> before = Listing("PDF");
    Run(kPdfPort, keys, what + " to the PDF port");
    std::vector<std::string> made;
    for (const std::string& name : Listing("PDF")) {
      if (!before.count(name)) made.push_back(name);
    }
    return made;
  }

  // The PDFs, in order, read back as the Disk printout has it: the same
  // lines on the same pages; as many pages as the text has; none blank; the
  // company as the author. A reader that guesses the columns (plain
  // pdftotext -layout) finds the same words on each line.
  void ExpectSameText(const std::vector<std::string>& pdfs, const std::string& disk) {
    Text read, guessed;
    for (const std::string& name : pdfs) {
      SCOPED_TRACE(name);
      const std::string pdf = "PDF/" + name;
      fs::copy_file(pdf, out_ / name, fs::copy_options::overwrite_existing);
      const Text pages = PdfText(pdf);
      EXPECT_EQ(PdfPageCount(pdf), int(pages.size()));
      for (int n = 1; n <= PdfPageCount(pdf); ++n) EXPECT_FALSE(PdfPageIsBlank(pdf, n)) << "page " << n;
      EXPECT_EQ(PdfInfoOf(pdf, "Author"), kCompany);
      read.insert(read.end(), pages.begin(), pages.end());
      const Text plain = Pages(Shell("pdftotext -layout '" + pdf + "' -"));
      guessed.insert(guessed.end(), plain.begin(), plain.end());
    }
    Text expected = Pages(Readable(disk));
    ASSERT_EQ(read.size(), expected.size());
    Unindent(&read);
    Unindent(&expected);
    for (size_t p = 0; p < expected.size(); ++p) {
      EXPECT_EQ(read[p], expected[p]) << "page " << p + 1;
      ASSERT_EQ(guessed[p].size(), expected[p].size()) << "page " << p + 1;
      for (size_t l = 0; l < expected[p].size(); ++l) {
        EXPECT_EQ(Words(guessed[p][l]), Words(expected[p][l])) << "page " << p + 1 << " line " << l + 1;
      }
    }
  }

  fs::path dir_, before_, out_;
  std::string archive_;
};

struct Printout {
  std::string what;
  Keys keys;
  std::string pdf;  // the file's name, less "-DATE.pdf"
};

// Reports and lists of both sides: one file each, named after the report
// (and its year or account), its text that of the Disk printout.
TEST_F(PdfPrintoutsTest, EachReportIsOneFileWithTheTextOfItsDiskPrintout) {
  const Printout reports[] = {
      {"aging report", Menu({"A", "Enter", "N"}), "AgingReport"},
      {"customer list", Menu({"B", "Enter"}), "CustomerList"},
      {"inventory list", Menu({"G", "=0"}), "InventoryList"},
      {"reorder list", Menu({"H", "=0"}), "ReorderList"},
      {"sales history", Menu({"I", "=0", "N"}), "SalesHistory"},
      {"pricing list", Menu({"J", "=0"}), "PricingList"},
      {"general ledger", Menu({"K", "=27", "=0", "Enter"}), "GeneralLedger-2027"},
      {"profit/loss", Menu({"L"}), "ProfitLoss"},
      {"account receipts", Menu({"O", "=4"}), "AcctReceipts-00004"},
      {"daily receipts", Menu({"P", "=01-15-27"}), "DailyReceipts-01-15-27"},
      {"quarterly receipts", Menu({"Q", "=27", "=1"}), "QtrlyReceipts-2027-Q1"},
      {"account summary", Menu({"A", "Enter", "Enter", "N"}, 1), "AcctSummary"},
      {"yearly purchase orders", Menu({"M", "=27"}, 1), "YrlyPOrders-2027"},
      {"supplier list", Menu({"B", "Enter", "Enter"}, 1), "SupplierList"},
      {"account payables", Menu({"O", "=2"}, 1), "AcctPayables-00002"},
      {"daily payables", Menu({"P", "=01-04-27"}, 1), "DailyPayables-01-04-27"},
      {"quarterly payables", Menu({"Q", "=27", "=1"}, 1), "QtrlyPayables-2027-Q1"},
      {"check register", Window("F5", {"F6", "=0", "=0"}), "CheckRegister"},
      {"group listing", Window("F4", {"F6"}), "GroupListing"},
  };
  for (const Printout& r : reports) {
    SCOPED_TRACE(r.what);
    const std::string disk = ToDisk(r.keys, r.what);
    ASSERT_FALSE(disk.empty());
    const std::vector<std::string> pdfs = ToPdf(r.keys, r.what);
    ASSERT_EQ(pdfs, std::vector<std::string>{r.pdf + "-" + kDate + ".pdf"});
    ExpectSameText(pdfs, disk);
  }
}

// The number in a document's file name ("Invoice-1042-2027-01-29.pdf").
int NumberIn(const std::string& file) {
  std::smatch m;
  return std::regex_search(file, m, std::regex("^[A-Za-z]+-([0-9]+)-")) ? std::stoi(m[1]) : -1;
}

std::string ArchiveName(int number, const std::string& extension) {
  std::string digits = std::to_string(number);
  return std::string(8 - std::min<size_t>(8, digits.size()), '0') + digits + extension;
}

// An invoice, a payable and a purchase order: a file each under its kind
// and number, titled so, holding what its archive copy holds. The invoice
// printed again from its copy gets a second name.
TEST_F(PdfPrintoutsTest, EachDocumentIsOneFileNamedByItsKindAndNumber) {
  const struct {
    Printout printout;
    const char* title;
    const char* extension;
  } documents[] = {
      {{"invoice", Document(0, 4, "B"), "Invoice"}, "Invoice", ".INV"},
      {{"payable", Document(1, 2, "A"), "Payable"}, "Payable", ".PAY"},
      {{"purchase order", Document(1, 2, "P"), "PurchaseOrder"}, "Purchase Order", ".PO"},
  };
  std::string invoice;
  for (const auto& d : documents) {
    SCOPED_TRACE(d.printout.what);
    const std::vector<std::string> pdfs = ToPdf(d.printout.keys, d.printout.what);
    ASSERT_EQ(pdfs.size(), 1u);
    const int number = NumberIn(pdfs[0]);
    EXPECT_EQ(pdfs[0], d.printout.pdf + "-" + std::to_string(number) + "-" + kDate + ".pdf");
    EXPECT_EQ(PdfInfoOf("PDF/" + pdfs[0], "Title"), std::string(d.title) + " " + std::to_string(number));
    ExpectSameText(pdfs, ReadFile(archive_ + ArchiveName(number, d.extension)));
    if (invoice.empty()) invoice = pdfs[0];
  }
  const int number = NumberIn(invoice);
  const std::vector<std::string> again = ToPdf(Menu({"R", "=" + std::to_string(number)}), "the invoice again");
  ASSERT_EQ(again, std::vector<std::string>{"Invoice-" + std::to_string(number) + "-" + kDate + "-2.pdf"});
  ExpectSameText(again, ReadFile(archive_ + ArchiveName(number, ".INV")));
  EXPECT_EQ(ReadFile("PDF/" + again[0]).size(), ReadFile("PDF/" + invoice).size());
}

// A check to anyone written from the register (F10), then printed again
// from its entry (Shift-F6): a file each, named and titled after the
// check, holding what the same check printed to Disk holds on its one page.
TEST_F(PdfPrintoutsTest, ACheckIsOneFileNamedByItsNumber) {
  const Keys write = Window("F5", {"F10", "=Riverside Properties LLC", "=410 Division St S",
                                   "=Northfield, MN 55057", "=1850", "Enter", "=Store rent, February", "F3"});
  const std::vector<std::string> written = ToPdf(write, "a check to anyone");
  ASSERT_EQ(written.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(written[0], m, std::regex(std::string("Check-([0-9]{4})-") + kDate + "\\.pdf")))
      << written[0];
  const std::string number = m[1];
  EXPECT_EQ(PdfInfoOf("PDF/" + written[0], "Title"), "Check " + number);
  EXPECT_EQ(PdfPageCount("PDF/" + written[0]), 1);

  const Keys again = Window("F5", {"Shift-F6"});
  const std::string disk = ToDisk(again, "the check again");
  ASSERT_FALSE(disk.empty());
  EXPECT_NE(disk.find("Riverside Properties LLC"), std::string::npos);
  EXPECT_NE(disk.find("One Thousand Eight Hundred Fifty and 00/100"), std::string::npos);
  EXPECT_EQ(PagesOf(Readable(disk)), 1);
  ExpectSameText(written, disk);
  const std::vector<std::string> reprinted = ToPdf(again, "the check again");
  ASSERT_EQ(reprinted, std::vector<std::string>{"Check-" + number + "-" + kDate + "-2.pdf"});
  ExpectSameText(reprinted, disk);
  Shell("pdftoppm -png -r 80 -f 1 -l 1 -singlefile 'PDF/" + written[0] + "' '" + (out_ / "check-page").string() + "'");
}

// The lines a template prints for one use: those before its "*" line.
size_t TemplateLines(const std::string& file) {
  size_t count = 0;
  for (const std::string& line : Split(ReadFile(file), '\n')) {
    if (!line.empty() && line[0] == '*') break;
    ++count;
  }
  return count;
}

// A run of one template per account with no form feed among them (labels,
// cards, letters): the Disk printout cut into its uses.
std::vector<std::vector<std::string>> Uses(const std::string& disk, size_t lines) {
  std::vector<std::string> all = Split(Readable(disk), '\n');
  std::vector<std::vector<std::string>> uses;
  for (size_t at = 0; at + lines <= all.size(); at += lines) {
    uses.emplace_back(all.begin() + long(at), all.begin() + long(at + lines));
  }
  return uses;
}

// Each monthly bill a file of its own, named by its account, holding its
// statement copy; each form letter a file of its own, named by its account,
// holding that letter of the run printed to Disk.
TEST_F(PdfPrintoutsTest, EachBillAndEachLetterIsAFileOfItsAccount) {
  const std::vector<std::string> bills = ToPdf(Menu({"M", "N", "Enter"}), "monthly bills");
  ASSERT_GE(bills.size(), 3u);
  for (const std::string& bill : bills) {
    SCOPED_TRACE(bill);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(bill, m, std::regex(std::string("Statement-([0-9]{5})-") + kDate + "\\.pdf")));
    EXPECT_EQ(PdfInfoOf("PDF/" + bill, "Title"), "Statement " + m[1].str());
    ExpectSameText({bill}, ReadFile(archive_ + m[1].str() + ".STM"));
  }

  const Keys letters = Menu({"F", "Enter", "Enter", "N"});
  const std::string disk = ToDisk(letters, "form letters");
  const std::vector<std::string> pdfs = ToPdf(letters, "form letters");
  const auto uses = Uses(disk, TemplateLines("LETTER.TEM"));
  ASSERT_GE(uses.size(), 3u);
  EXPECT_EQ(pdfs.size(), uses.size());
  for (const auto& letter : uses) {
    std::string text;
    for (const std::string& line : letter) text += line + "\n";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Account # +[0-9]+-([0-9]{5})"))) << text;
    const std::string pdf = "Letter-" + m[1].str() + "-" + kDate + ".pdf";
    SCOPED_TRACE(pdf);
    ASSERT_TRUE(fs::exists("PDF/" + pdf));
    ExpectSameText({pdf}, text);
  }
}

// Mailing labels, return labels and cards: one file for the run, every
// sheet holding whole labels or cards, on A4 and on Letter.
TEST_F(PdfPrintoutsTest, LabelsAndCardsAreWholeOnEverySheet) {
  const struct {
    Printout printout;
    const char* templateFile;
  } runs[] = {
      {{"mailing labels", Menu({"D", "Enter"}), "MailingLabels"}, "MLABELS.TEM"},
      {{"return labels",
        [](Session& s) {
          s.GoTo(kAccountPanel);
          s.Key("Home");  // the non-active row: the owner's own labels
          Menu({"C", "=25"})(s);
        },
        "ReturnLabels"},
       "RLABELS.TEM"},
      {{"cards", Menu({"E", "Enter"}), "RoloDexCards"}, "ROLODEX.TEM"},
  };
  for (const char* paper : {"A4", "Letter"}) {
    Paper(paper);
    for (const auto& r : runs) {
      SCOPED_TRACE(std::string(paper) + " " + r.printout.what);
      const std::string disk = ToDisk(r.printout.keys, r.printout.what);
      const auto uses = Uses(disk, TemplateLines(r.templateFile));
      const std::vector<std::string> pdfs = ToPdf(r.printout.keys, r.printout.what);
      ASSERT_EQ(pdfs.size(), 1u);
      EXPECT_EQ(pdfs[0].rfind(r.printout.pdf + "-" + kDate, 0), 0u) << pdfs[0];
      const std::string pdf = "PDF/" + pdfs[0];
      fs::copy_file(pdf, out_ / ("on-" + std::string(paper) + "-" + pdfs[0]), fs::copy_options::overwrite_existing);
      Text sheets = PdfText(pdf);
      Unindent(&sheets);
      ASSERT_GT(sheets.size(), 1u) << "the run fills more than one sheet";
      size_t next = 0;
      for (size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        EXPECT_FALSE(PdfPageIsBlank(pdf, int(sheet) + 1));
        // Some whole uses from the next one on make up the sheet.
        Text held(1);
        size_t count = 0;
        auto reads = [&] {
          Text page = {CappedBlanks(Trimmed(held[0]))};
          Unindent(&page);
          return page[0];
        };
        while (next + count < uses.size() && reads() != sheets[sheet]) {
          held[0].insert(held[0].end(), uses[next + count].begin(), uses[next + count].end());
          ++count;
        }
        ASSERT_EQ(reads(), sheets[sheet]) << "sheet " << sheet + 1;
        next += count;
      }
      EXPECT_EQ(next, uses.size());
    }
  }
}

// The same report and document on Letter: Letter's sheet, the same text,
// a 131-column report still whole across the page. Pictures of a page of
// each are kept.
TEST_F(PdfPrintoutsTest, OnLetterTheSameTextFitsTheSheet) {
  for (const char* paper : {"Letter", "A4"}) {
    SCOPED_TRACE(paper);
    Paper(paper);
    const Keys ledger = Menu({"K", "=27", "=0", "Enter"});
    const std::string disk = ToDisk(ledger, "general ledger");
    const std::vector<std::string> reports = ToPdf(ledger, "general ledger");
    ASSERT_EQ(reports.size(), 1u);
    const std::vector<std::string> invoices = ToPdf(Document(0, 4, "B"), "invoice");
    ASSERT_EQ(invoices.size(), 1u);
    const std::string sheet = std::string(paper) == "A4" ? "595.28 x 841.89 pts (A4)" : "612 x 792 pts (letter)";
    for (const std::string& pdf : {reports[0], invoices[0]}) EXPECT_EQ(PdfInfoOf("PDF/" + pdf, "Page size"), sheet);
    ExpectSameText(reports, disk);
    ExpectSameText(invoices, ReadFile(archive_ + ArchiveName(NumberIn(invoices[0]), ".INV")));
    // The ledger is a wide report, and its widest line reaches no further
    // than the margin.
    size_t columns = 0;
    for (const std::string& line : Split(Readable(disk), '\n')) columns = std::max(columns, RightTrimmed(line).size());
    EXPECT_GE(columns, 131u);
    const std::string boxes = Shell("pdftotext -bbox 'PDF/" + reports[0] + "' -");
    double right = 0;
    const std::regex xMax("xMax=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), xMax); it != std::sregex_iterator(); ++it) {
      right = std::max(right, std::stod((*it)[1]));
    }
    EXPECT_LE(right, (std::string(paper) == "A4" ? 595.28 : 612) - 18 + 0.5);
    for (const auto& [pdf, picture] : {std::pair{reports[0], "report-page"}, std::pair{invoices[0], "invoice-page"}}) {
      Shell("pdftoppm -png -r 80 -f 1 -l 1 -singlefile 'PDF/" + pdf + "' '" + (out_ / (std::string(picture) + "-" + paper)).string() + "'");
    }
  }
}

// A document whose PDF cannot be made (its directory is missing) gives the
// printer error: N leaves it unposted, its number unused and no file.
// Once the directory is there it is posted under that number.
TEST_F(PdfPrintoutsTest, ADocumentThatCouldNotBeFiledIsNotPosted) {
  WriteText("LPT.CFG", "LPT1=pdf:INVOICES\n");
  auto invoices = [&] {
    std::vector<int> numbers;
    for (const std::string& name : Listing(archive_)) {
      if (name.size() == 12 && name.substr(8) == ".INV") numbers.push_back(std::stoi(name.substr(0, 8)));
    }
    return numbers;
  };
  const std::vector<int> before = invoices();
  ASSERT_FALSE(before.empty());
  Run(kPdfPort, Document(0, 4, "B", {"N"}), "an invoice to a missing directory");  // N to the printer error
  EXPECT_EQ(invoices(), before);
  EXPECT_FALSE(fs::exists("INVOICES"));
  fs::create_directory("INVOICES");
  Run(kPdfPort, Document(0, 4, "B"), "the invoice again");
  const int number = *std::max_element(before.begin(), before.end()) + 1;
  EXPECT_EQ(Listing("INVOICES"), std::set<std::string>{"Invoice-" + std::to_string(number) + "-" + kDate + ".pdf"});
  EXPECT_EQ(invoices().size(), before.size() + 1);
}

}  // namespace
}  // namespace vma::test
