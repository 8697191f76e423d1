// Printing to a real CUPS queue: the aging report, the yearly general ledger
// (on A4 and on US Letter) and an F6 invoice printed to "cups:" ports of a
// cupsd started for the test, whose queues print PDF into files. For each:
// the document the queue kept is UTF-8 text with every line of the same
// printout as Disk has it, in order, and no printer control bytes; the job
// options read back with ipptool fit the widest line and the longest page on
// the queue's page; the PDF's pages are not blank and number as the form
// feeds say, no blank sheet among them. Mailing labels on both papers: six
// lines an inch, whole labels on every sheet. And the queue's failures: a
// queue that does not exist and a stopped printer give the printer error, Y
// after cupsenable prints the job once, N posts nothing; cupsd killed while
// it holds an invoice's job gives the printer error within 30 seconds, and
// the job given up with N is cancelled once cupsd is back (in the same run,
// or at the next start), never printed, and its number never offered again.
//
// tests/cups/test_cups.sh starts the cupsd and runs this program with
// CUPS_SERVER, VMA_CUPS_QUEUE (the A4 queue, the default), VMA_CUPS_LETTER
// (the Letter queue), VMA_CUPS_HOLD (an A4 queue that holds every job),
// VMA_CUPS_SPOOL (the request directory, jobs kept), VMA_CUPS_PDF (the
// directory of the queues' output files QUEUE.pdf), VMA_CUPS_OUT (where the
// PDFs and pictures of pages are kept), VMA_CUPSD_START (starts cupsd again)
// and VMA_CUPSD_PIDFILE (the pid of the cupsd running).
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "account_test_fixture.h"
#include "inventory/inventory_file.h"
#include "inventory_test_fixture.h"
#include "invoice/complete.h"
#include "invoice/invoice_entry.h"
#include "state/line_buffer.h"
#include "invoice_test_fixture.h"
#include "devices/left_jobs.h"
#include "devices/text_job.h"
#include "ledger/journal.h"
#include "print/print_stream.h"
#include "printout_reading.h"
#include "records/bytes.h"
#include "reports/account_lists.h"
#include "reports/ledger_reports.h"

namespace vma::test {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

size_t Characters(const std::string& utf8) {
  return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

// The queue of the test's cupsd.
class Cups {
 public:
  Cups()
      : queue(Env("VMA_CUPS_QUEUE")),
        letter(Env("VMA_CUPS_LETTER")),
        hold(Env("VMA_CUPS_HOLD")),
        spool(Env("VMA_CUPS_SPOOL")),
        pdfDir(Env("VMA_CUPS_PDF")),
        out(Env("VMA_CUPS_OUT")),
        server(Env("CUPS_SERVER")),
        start(Env("VMA_CUPSD_START")),
        pidFile(Env("VMA_CUPSD_PIDFILE")) {}
  bool Ready() const {
    return !queue.empty() && !letter.empty() && !hold.empty() && !spool.empty() && !pdfDir.empty() && !out.empty() &&
           !server.empty() && !start.empty() && !pidFile.empty();
  }
  std::string Uri(const std::string& name) const { return "ipp://" + server + "/printers/" + name; }
  std::string Uri() const { return Uri(queue); }
  std::string Pdf(const std::string& name) const { return pdfDir + "/" + name + ".pdf"; }

  // The newest job of a queue, 0 when none.
  int LastJob() const { return LastJob(queue); }
  int LastJob(const std::string& name) const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int last = 0;
    for (int i = 0; i < count; ++i) last = std::max(last, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return last;
  }
  // A job's state at its queue, 0 when the queue does not know it.
  int StateOf(const std::string& name, int job) const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i) state = jobs[i].id == job ? int(jobs[i].state) : state;
    cupsFreeJobs(count, jobs);
    return state;
  }
  int CompletedJobs() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    int completed = 0;
    for (int i = 0; i < count; ++i) completed += jobs[i].state == IPP_JSTATE_COMPLETED;
    cupsFreeJobs(count, jobs);
    return completed;
  }
  std::string Document(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "/d%05d-001", job);
    return ReadFile(spool + name);
  }
  // Attributes of a job as ipptool reads them back.
  std::map<std::string, std::string> JobOptions(int job) const {
    const std::string test = out + "/get-job.test";
    std::ofstream(test) << "{\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
                           " ATTR charset attributes-charset utf-8\n"
                           " ATTR naturalLanguage attributes-natural-language en\n"
                           " ATTR uri printer-uri $uri\n ATTR integer job-id $job\n"
                           " ATTR keyword requested-attributes all\n STATUS successful-ok\n"
                           " DISPLAY cpi\n DISPLAY lpi\n DISPLAY orientation-requested\n DISPLAY media\n}\n";
    const auto rows = Split(Shell("ipptool -c -d job=" + std::to_string(job) + " '" + Uri() + "' '" + test + "'"), '\n');
    std::map<std::string, std::string> options;
    if (rows.size() < 2) return options;
    const auto names = Split(rows[0], ','), values = Split(rows[1], ',');
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) options[names[i]] = values[i];
    return options;
  }
  // A queue's default page with its margins, in points, from ipptool.
  platform::PageArea Page(const std::string& name) const {
    const std::string test = out + "/get-printer.test";
    std::ofstream(test) << "{\n OPERATION Get-Printer-Attributes\n GROUP operation-attributes-tag\n"
                           " ATTR charset attributes-charset utf-8\n"
                           " ATTR naturalLanguage attributes-natural-language en\n"
                           " ATTR uri printer-uri $uri\n ATTR keyword requested-attributes media-col-default\n"
                           " STATUS successful-ok\n DISPLAY media-col-default\n}\n";
    const std::string said = Shell("ipptool -t '" + Uri(name) + "' '" + test + "'");
    auto value = [&](const std::string& name) {
      std::smatch m;
      return std::regex_search(said, m, std::regex(name + "=([0-9]+)")) ? std::stod(m[1]) * 72 / 2540 : -1.0;
    };
    return {value("x-dimension"),        value("y-dimension"),       value("media-left-margin"),
            value("media-right-margin"), value("media-top-margin"), value("media-bottom-margin")};
  }
  void Disable() const { Shell("cupsdisable -h " + server + " " + queue + " 2>&1"); }
  void Enable() const { Shell("cupsenable -h " + server + " " + queue + " 2>&1"); }

  // cupsd killed as a crash would end it, and started again.
  void Kill() const {
    const pid_t pid = std::stoi(ReadFile(pidFile));
    kill(pid, SIGKILL);
    for (int i = 0; i < 500 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  bool Start() const {
    Shell("'" + start + "'");
    for (int i = 0; i < 150; ++i) {
      if (Shell("lpstat -r 2>&1").find("is running") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  bool Answers() const { return Shell("lpstat -r 2>&1").find("is running") != std::string::npos; }

  const std::string queue, letter, hold, spool, pdfDir, out, server, start, pidFile;
};

// Records the screen at each key read (not at each presentation: the waits
// on the queue present many) and runs a hook there, to mend the queue while
// a message waits for its answer.
class HookedPlatform : public RecordingPlatform {
 public:
  platform::Key ReadKey() override {
    if (onKey) onKey(screen());
    return RecordingPlatform::ReadKey();
  }
  void Present() override { ScriptedPlatform::Present(); }
  std::function<void(const Screen&)> onKey;
};

bool Asks(const Screen& s, int message) { return RecordingPlatform::TextOf(s, 13, 18, kMessageWidth) == MessageText(message); }

class CupsQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cups.Ready()) GTEST_SKIP() << "run by tests/cups/test_cups.sh, which starts the cupsd";
    p = std::make_unique<HookedPlatform>();
    platform::SetPlatform(p.get());
    ResetProgramState();
    LoadConfigBlock();  // archiving on, compressed print 0F 00 / 12 00
    SetUpScreen();
    ChooseColours(true);
    p->SetClock(2026, 3, 14, 10, 0, 0);
    UpdateToday();
    g_config.ownerName1.Set("Caf\x82 Lumi\x8are");  // code page 437 letters
    g_status.accessLevel = kManager;
    Company();
    MainScreen();
  }
  void TearDown() override {
    ResetProgramState();
    platform::SetPlatform(nullptr);
  }

  // 45 customers (the aging report's 40 lines a page make two pages), one
  // with a name in code page 437; two items; the shipped invoice template;
  // 50 sales in the journals of '26 (two pages of the ledger).
  void Company() {
    NumberedAccounts customers("CUSTOMER ", 45, 2);
    for (size_t i = 0; i < customers.accounts.size(); ++i) {
      AccountSpec& a = customers.accounts[i];
      a.due = 10.0 * double(i);
      a.due30 = 1.5 * double(i % 7);
      a.creditLimit = 5000;
    }
    customers.accounts[4].name = "M\x9aLLER & S\x99HNE";
    dir.Write("CUSTOMER.VMA", AccountFileBytes(customers.accounts));
    dir.Write("CUSTOMER.KEY", KeyBytes(customers.key));
    dir.Write("SUPPLIER.VMA", AccountFileBytes({{"ACME SUPPLY", 7, 2, 10}}));
    dir.Write("SUPPLIER.KEY", KeyBytes({0, 1}));
    dir.Write("INVENTRY.VMA", InventoryBytes({{"CUP01", "Blue cup", 50}, {"PLATE", "Plate", 10}}));
    dir.Write("INVENTRY.KEY", KeyBytes({0, 1, 2}));
    dir.WriteText("INVOICE.TEM", ReadFile(std::string(VMA_SOURCE_DIR) + "/data/INVOICE.TEM"));
    for (int day = 1; day <= 25; ++day) {
      std::vector<uint8_t> file;
      for (int sale = 0; sale < 2; ++sale) {
        JournalRecord r;
        r.transaction.Set("0000" + std::to_string(1000 + 2 * day + sale));
        r.salesCode.Set("S1  ");
        r.method = 1;
        r.accountNumber = uint16_t(day);
        r.amounts[kAmountTotal] = Real48::Of(day + sale / 4.0);
        uint8_t bytes[kJournalRecordBytes];
        r.Pack(bytes);
        file.insert(file.end(), bytes, bytes + kJournalRecordBytes);
      }
      char name[16];
      std::snprintf(name, sizeof name, "RC%02d%02d26.VMA", 1 + day % 12, day);
      dir.Write(name, file);
    }
    LoadInventory();
    LoadAccountIndex(0);
    LoadAccountIndex(1);
    RegisterInvoiceList();
    for (int side : {1, 0}) ClearLineBuffer(side);
  }
  void MainScreen() {
    g_state.side = 0;
    g_state.accountCursor[0] = 1;
    DrawMainScreen();
    g_main.screenUp = true;
    g_main.currentPanel = kInvoicePanel;
    g_print.lineWidth = 80;
    g_lists.target = kInvoiceList;
  }
  void SaleLines() {
    PutLine(0, 0, MakeLine("CUP01", 2, 3.00, 'R', true));
    PutLine(0, 1, MakeLine("PLATE", 2, 2.00, 'W', false));
    g_state.lineCount[0] = 2;
  }
  // Keys one by one, each typed once the program waits for a key: a wait on
  // the queue uses up the pause before it, a key wait passes it at once.
  void Keys(std::initializer_list<std::string> names) {
    for (auto& n : names) {
      p->Wait(300000);
      p->Press(n);
    }
  }
  // A line of a message's detail, centred in the box.
  bool ShowedDetail(int row, const std::string& text) const {
    return p->Showed(row, 16 + (50 - int(text.size())) / 2, text);
  }
  void ToQueue(const std::string& target) {
    p->UseHostPort(0, target);
    g_state.printDestination = 0;
  }

  void AgingReport() {
    g_print.abortFlag = 0;
    Keys({"Enter", "N"});  // all groups, no year-end reset
    PrintAccountList('A');
    CloseDiskFile();
  }
  void YearlyLedger() {
    g_print.abortFlag = 0;
    Keys({"Ctrl-Y"});
    for (const char* k : {"2", "6", "Enter", "0", "Enter", "0", "Enter"}) Keys({k});  // '26, the whole year, from 0
    PrintGeneralLedger();
  }
  // A charge of the sale to the first customer under the number offered,
  // with the answers to what follows.
  bool Invoice(std::initializer_list<std::string> answers) {
    SaleLines();
    Keys({"B", "Enter", "Enter"});
    for (const auto& a : answers) Keys({a});
    try {
      LogInvoice();
    } catch (const platform::ScriptEnded&) {
      return false;
    }
    return true;
  }

  // The checks of one document printed to a queue (the default one when
  // none is named) as job `job`, against the same printout on Disk; its PDF
  // is kept as out/name.pdf.
  void CheckJob(const std::string& name, int job, const std::string& disk, std::string queue = "") {
    SCOPED_TRACE(name);
    if (queue.empty()) queue = cups.queue;
    ASSERT_GT(job, 0);
    const std::string received = cups.Document(job);
    ASSERT_FALSE(received.empty()) << "no document kept for job " << job;
    // UTF-8 text, no printer control bytes.
    EXPECT_EQ(Shell("iconv -f UTF-8 -t UTF-8 '" + cups.spool + "/d" + std::string(5 - std::to_string(job).size(), '0') +
                    std::to_string(job) + "-001' >/dev/null 2>&1 && echo valid"),
              "valid\n");
    for (char c : received) EXPECT_FALSE(uint8_t(c) < 0x20 && c != '\n' && c != '\f') << "control byte " << int(c);
    // Every line of the Disk printout, in order.
    const std::string expected = Readable(disk);
    std::vector<std::string> lines;
    for (const std::string& page : Split(received, '\f')) {
      for (const std::string& line : Split(page, '\n')) lines.push_back(RightTrimmed(line));
    }
    size_t at = 0;
    for (const std::string& page : Split(expected, '\f')) {
      for (const std::string& raw : Split(page, '\n')) {
        const std::string line = RightTrimmed(raw);
        if (line.empty()) continue;
        while (at < lines.size() && lines[at] != line) ++at;
        ASSERT_LT(at, lines.size()) << "missing or out of order: " << line;
        ++at;
      }
    }
    // The options fit the widest line and the longest page on the page.
    size_t widest = 0;
    int longestPage = 0;
    for (const std::string& page : Split(received, '\f')) {
      const auto pageLines = Split(page, '\n');
      longestPage = std::max(longestPage, int(pageLines.size()) - (pageLines.back().empty() ? 1 : 0));
      for (const std::string& line : pageLines) widest = std::max(widest, Characters(line));
    }
    const auto options = cups.JobOptions(job);
    ASSERT_TRUE(options.count("cpi") && options.count("lpi")) << Shell("ipptool -h 2>&1 | head -1");
    platform::TextLayout layout;
    layout.cpi = std::stod(options.at("cpi"));
    layout.lpi = std::stod(options.at("lpi"));
    layout.landscape = options.count("orientation-requested") && options.at("orientation-requested") == "landscape";
    const platform::PageArea page = cups.Page(queue);
    ASSERT_GT(page.width, 0);
    const double across = layout.landscape ? page.length - page.top - page.bottom : page.width - page.left - page.right;
    const double down = layout.landscape ? page.width - page.left - page.right : page.length - page.top - page.bottom;
    EXPECT_LE(double(widest), std::floor(across / 72 * layout.cpi))
        << "cpi " << layout.cpi << (layout.landscape ? " landscape" : " portrait");
    // A line to spare: a filter starts a new sheet once a page is full.
    EXPECT_LT(double(longestPage), std::floor(down / 72 * layout.lpi)) << "lpi " << layout.lpi;
    // The PDF: as many pages as the form feeds say, none blank.
    const std::string pdf = cups.out + "/" + name + ".pdf";
    fs::copy_file(cups.Pdf(queue), pdf, fs::copy_options::overwrite_existing);
    const int pages = PdfPageCount(pdf);
    ASSERT_GT(pages, 0) << Shell("pdfinfo '" + pdf + "' 2>&1");
    EXPECT_EQ(pages, PagesOf(expected));
    for (int n = 1; n <= pages; ++n) EXPECT_FALSE(PdfPageIsBlank(pdf, n)) << "page " << n << " is blank";
  }

  Cups cups;
  TempDir dir;
  std::unique_ptr<HookedPlatform> p;
};

TEST_F(CupsQueueTest, TheAgingReportTheYearlyLedgerAndAnInvoicePrintAsTextThatFitsThePage) {
  // The same printouts filed to Disk first.
  g_state.printDestination = kPrintToDisk;
  AgingReport();
  YearlyLedger();
  const std::string aging = dir.ReadText("AGING.TXT"), ledger = dir.ReadText("LEDGER26.TXT");
  ASSERT_FALSE(aging.empty());
  ASSERT_FALSE(ledger.empty());
  ASSERT_EQ(PagesOf(Readable(aging)), 2);
  ASSERT_EQ(PagesOf(Readable(ledger)), 2);

  ToQueue("cups:" + cups.queue);
  AgingReport();
  EXPECT_EQ(g_print.abortFlag, 0);
  CheckJob("aging", cups.LastJob(), aging);
  // The picture of the aging report's first page.
  Shell("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + cups.out + "/aging.pdf' '" + cups.out + "/aging-page-1'");
  EXPECT_TRUE(fs::exists(cups.out + "/aging-page-1.png"));

  YearlyLedger();
  EXPECT_EQ(g_print.abortFlag, 0);
  CheckJob("ledger", cups.LastJob(), ledger);
  // On US Letter the same pages, no blank sheet after a full one.
  ToQueue("cups:" + cups.letter);
  YearlyLedger();
  EXPECT_EQ(g_print.abortFlag, 0);
  CheckJob("ledger-letter", cups.LastJob(cups.letter), ledger, cups.letter);
  Shell("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + cups.out + "/ledger-letter.pdf' '" + cups.out +
        "/ledger-letter-page-1'");

  // The invoice, to the default queue: posted, its archive copy the printout.
  ToQueue("cups:");
  ASSERT_TRUE(Invoice({"N"}));  // no new invoice
  EXPECT_EQ(g_state.documentCounters[0], 1u);
  CheckJob("invoice", cups.LastJob(), dir.ReadText("00000001.INV"));
}

TEST_F(CupsQueueTest, AMissingQueueAndAStoppedPrinterGiveThePrinterErrorAndPostOnlyWhatPrinted) {
  const int before = cups.CompletedJobs();
  // No such queue: N, nothing posted.
  ToQueue("cups:no-such-queue");
  ASSERT_TRUE(Invoice({"N"}));
  EXPECT_TRUE(p->Showed(13, 18, MessageText(msg::kPrinterError)));
  EXPECT_TRUE(ShowedDetail(12, "LPT1: no CUPS queue named no-such-queue"));
  EXPECT_EQ(g_state.documentCounters[0], 0u);
  EXPECT_EQ(LineCount(0), 2);

  // The printer stopped: N posts nothing; Y after cupsenable prints it once.
  ToQueue("cups:" + cups.queue);
  cups.Disable();
  ASSERT_TRUE(Invoice({"N"}));
  EXPECT_TRUE(ShowedDetail(12, "LPT1: CUPS queue " + cups.queue + " is stopped"));
  EXPECT_EQ(g_state.documentCounters[0], 0u);
  EXPECT_EQ(cups.CompletedJobs(), before);

  p->onKey = [&](const Screen& s) {
    if (Asks(s, msg::kPrinterError)) cups.Enable();
  };
  ASSERT_TRUE(Invoice({"Y", "N"}));  // try again, no new invoice
  p->onKey = nullptr;
  EXPECT_EQ(g_state.documentCounters[0], 1u);
  EXPECT_EQ(cups.CompletedJobs(), before + 1);
  const std::string received = cups.Document(cups.LastJob());
  EXPECT_NE(received.find("Invoice #"), std::string::npos) << received;
}

// 45 mailing labels of 6 lines (no form feed among them) on A4 and on
// Letter: six lines an inch, whole labels on every sheet, as many as fit.
TEST_F(CupsQueueTest, MailingLabelsGoOnSheetsAtSixLinesAnInchNoLabelCut) {
  dir.WriteText("MLABELS.TEM", "LABEL <NAME1>\r\n<ACT#>   END\r\n\r\n\r\n\r\n\r\n");
  struct Case {
    std::string queue;
    int perSheet;  // 62 lines a sheet on A4, 58 on Letter
  } cases[] = {{cups.queue, 10}, {cups.letter, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    ToQueue("cups:" + c.queue);
    g_print.abortFlag = 0;
    Keys({"Enter"});  // all groups
    PrintAccountList('D');
    CloseDiskFile();
    ASSERT_EQ(g_print.abortFlag, 0);
    const int job = cups.LastJob(c.queue);
    const auto options = cups.JobOptions(job);
    EXPECT_EQ(options.count("lpi") ? options.at("lpi") : "", "6");
    const auto sheets = Split(cups.Document(job), '\f');
    ASSERT_EQ(int(sheets.size()), (45 + c.perSheet - 1) / c.perSheet);
    int labels = 0;
    for (const std::string& sheet : sheets) {
      auto lines = Split(sheet, '\n');
      if (lines.back().empty()) lines.pop_back();
      // Each sheet starts with a label and holds whole ones: its NAME and
      // END lines together.
      for (size_t i = 0; i < lines.size(); i += 6) {
        EXPECT_EQ(lines[i].substr(0, 6), "LABEL ") << i;
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1].substr(lines[i + 1].size() - 3), "END");
        ++labels;
      }
      EXPECT_LE(int(lines.size()), c.perSheet * 6);
    }
    EXPECT_EQ(labels, 45);
    const std::string pdf = cups.out + "/labels-" + c.queue + ".pdf";
    fs::copy_file(cups.Pdf(c.queue), pdf, fs::copy_options::overwrite_existing);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Pages:           " + std::to_string(sheets.size()) + "\n"),
              std::string::npos);
    Shell("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + cups.out + "/labels-" + c.queue + "-page-1'");
  }
}

// Waits for a condition, up to a deadline.
bool Eventually(const std::function<bool()>& condition, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// cupsd killed while it holds the invoice's job: the printer error comes,
// with what went wrong, and N gives the job up. cupsd is started again: the
// job is cancelled, not printed, and the invoice's number is used.
TEST_F(CupsQueueTest, CupsdKilledWhileItHoldsAnInvoicesJobThenStartedAgain) {
  ToQueue("cups:" + cups.hold);
  const int before = cups.LastJob(cups.hold);
  // cupsd goes once the job waits there.
  int job = 0;
  std::thread killer([&] {
    if (Eventually([&] {
          job = cups.LastJob(cups.hold);
          return job > before && cups.StateOf(cups.hold, job) == IPP_JSTATE_HELD;
        })) {
      cups.Kill();
    }
  });
  const auto start = std::chrono::steady_clock::now();
  double silentFor = 0;
  p->onKey = [&](const Screen& s) {
    if (Asks(s, msg::kPrinterError) && silentFor == 0)
      silentFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  ASSERT_TRUE(Invoice({"N"}));  // give the job up
  killer.join();
  p->onKey = nullptr;
  ASSERT_GT(job, before);
  ASSERT_FALSE(cups.Answers());
  std::printf("the printer error came %.1f s after the invoice was printed\n", silentFor);
  EXPECT_TRUE(ShowedDetail(12, "LPT1: CUPS gave no answer for 30 seconds"));
  EXPECT_TRUE(ShowedDetail(14, "queue " + cups.hold + ": Service Unavailable"));
  // Not posted; its number is used all the same, VMA.ENV says so.
  EXPECT_EQ(LineCount(0), 2);
  EXPECT_FALSE(dir.Exists("00000001.INV"));
  EXPECT_EQ(g_state.documentCounters[0], 1u);
  const auto env = dir.Read("VMA.ENV");
  ASSERT_EQ(env.size(), 15000u);
  EXPECT_EQ(GetU32(&env[14544 + 444]), 1u);
  // The job waits to be cancelled, in the file too.
  std::vector<platform::LeftJob> left = platform::UnpackLeftJobs(dir.Read(platform::kLeftJobsName));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, uint32_t(job));
  EXPECT_EQ(left[0].queue, cups.hold);
  EXPECT_EQ(left[0].uuid.substr(0, 9), "urn:uuid:");

  ASSERT_TRUE(cups.Start());
  EXPECT_TRUE(Eventually([&] { return p->HostPorts().LeftJobs().empty(); }));
  EXPECT_FALSE(dir.Exists(platform::kLeftJobsName));
  EXPECT_EQ(cups.StateOf(cups.hold, job), IPP_JSTATE_CANCELED);
  // Released now, it prints nothing.
  Shell("lp -i " + cups.hold + "-" + std::to_string(job) + " -H resume 2>&1");
  EXPECT_EQ(cups.StateOf(cups.hold, job), IPP_JSTATE_CANCELED);
  EXPECT_FALSE(fs::exists(cups.Pdf(cups.hold)));
}

// A job given up while cupsd was down, left by a run that ended before
// cupsd came back: the next start cancels it once cupsd answers.
TEST_F(CupsQueueTest, AJobLeftByAnEarlierRunIsCancelledAtTheNextStart) {
  ASSERT_TRUE(cups.Answers());
  const std::string file = dir.File("held.txt");
  std::ofstream(file) << "an invoice given up\n";
  Shell("lp -d " + cups.hold + " '" + file + "' 2>&1");
  const int job = cups.LastJob(cups.hold);
  ASSERT_EQ(cups.StateOf(cups.hold, job), IPP_JSTATE_HELD);
  const std::string uuid = Shell("ipptool -c -d job=" + std::to_string(job) + " '" + cups.Uri(cups.hold) +
                                 "' /dev/stdin <<'EOF' | tail -1\n{\n OPERATION Get-Job-Attributes\n"
                                 " GROUP operation-attributes-tag\n ATTR charset attributes-charset utf-8\n"
                                 " ATTR naturalLanguage attributes-natural-language en\n ATTR uri printer-uri $uri\n"
                                 " ATTR integer job-id $job\n STATUS successful-ok\n DISPLAY job-uuid\n}\nEOF");
  ASSERT_EQ(uuid.substr(0, 9), "urn:uuid:") << uuid;
  // Another job of the same id and another uuid (cupsd's ids start again
  // when its spool is lost) is no job of ours.
  const std::vector<platform::LeftJob> left = {{uint32_t(job), uuid.substr(0, uuid.find('\n')), cups.hold},
                                               {uint32_t(job), "urn:uuid:00000000-0000-0000-0000-000000000000",
                                                cups.hold}};
  dir.Write(platform::kLeftJobsName, platform::PackLeftJobs(left));
  cups.Kill();

  // The next start, with cupsd down.
  platform::PrinterPorts ports(&p->disk());
  ports.TakeBackLeftJobs();
  ASSERT_EQ(ports.LeftJobs().size(), 2u);
  ASSERT_TRUE(cups.Start());
  EXPECT_TRUE(Eventually([&] { return ports.LeftJobs().empty(); }));
  EXPECT_FALSE(dir.Exists(platform::kLeftJobsName));
  EXPECT_EQ(cups.StateOf(cups.hold, job), IPP_JSTATE_CANCELED);
}

}  // namespace
}  // namespace vma::test
