// The PDF port's speed: a wide report of many pages (131 columns in
// compressed print, 56 lines a page, as the general ledger prints) and a
// run of one-page form letters, each a document of its own, filed through
// the printer ports into a pdf: directory as VMA's print stream drives
// them. For each: the time per page, the longest single call of the job's
// end (the longest the program goes without looking at its keys and its
// clock while the PDFs are drawn) and the bytes per page.
//
//   pdf_bench [PAGES] [LETTERS]     (defaults 200 and 200)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/printer_ports.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using vma::platform::JobState;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Report(int pages) {
  std::string job = std::string("\x0f\x00", 2);
  for (int page = 0; page < pages; ++page) {
    job += "\r\nNorthfield Hardware & Garden" + std::string(95, ' ') + "01-29-27\r\n\r\n";
    job += std::string(51, ' ') + "General Ledger Report for '27\r\n\r\n" + std::string(131, '=') + "\r\n";
    for (int line = 0; line < 50; ++line) {
      char row[160];
      std::snprintf(row, sizeof row, "01-%02d-27     %08d      Charge      %05d%45sJK    %10.2f%25.2f\r\n",
                    1 + line % 28, page * 50 + line, line % 40, "", 12.5 * line, 1000.0 - line);
      job += row;
      if (line % 5 == 4) job += std::string(131, '-') + "\r\n";
    }
    job += std::string(131, '=') + "\r\n\f";
  }
  return job + "\x12";
}

std::string Letter(int account) {
  std::string letter = "Northfield Hardware & Garden\r\n214 Mill Street\r\nNorthfield, MN 55057\r\n\r\n\r\n";
  letter += "Account #  01-" + std::to_string(10000 + account).substr(1) + "\r\n\r\nDear Sir or Madam:\r\n\r\n";
  for (int line = 0; line < 20; ++line) letter += "Please compare your account in our books with your own records.\r\n";
  return letter + "\r\nSincerely,\r\n";
}

struct Result {
  double ms = 0, longestCall = 0;
  uintmax_t bytes = 0;
};

// Ends the job as the print stream does, between waits on the port.
Result End(vma::platform::PrinterPorts& ports, const fs::path& dir) {
  Result r;
  const auto start = Clock::now();
  for (;;) {
    const auto call = Clock::now();
    const JobState state = ports.EndJob(0);
    r.longestCall = std::max(r.longestCall, MsSince(call));
    if (state == JobState::Done) break;
    if (state == JobState::Failed) {
      std::fprintf(stderr, "pdf_bench: %s\n", ports.Problem(0).c_str());
      std::exit(1);
    }
    ports.Wait(0, 50);
  }
  r.ms = MsSince(start);
  for (const auto& entry : fs::directory_iterator(dir)) r.bytes += entry.file_size();
  return r;
}

void Send(vma::platform::PrinterPorts& ports, const std::string& text) {
  size_t taken = 0;
  ports.SendText(0, text, &taken);
}

void Print(const char* what, int pages, const Result& r) {
  std::printf("%-28s %5d pages  %8.1f ms  %6.2f ms a page  longest call %5.1f ms  %6.1f KB a page\n", what, pages,
              r.ms, r.ms / pages, r.longestCall, double(r.bytes) / 1024 / pages);
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
  const int letters = argc > 2 ? std::atoi(argv[2]) : 200;
  char templ[] = "/tmp/vma-pdf-bench-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  vma::platform::PrinterPorts ports;
  ports.SetPaper(vma::platform::Paper::A4);
  ports.SetTargets({"pdf:" + (dir / "report").string(), "", "", ""});
  fs::create_directory(dir / "report");
  ports.NameDocument(0, {"GeneralLedger", "2027", "General Ledger 2027", "Northfield Hardware & Garden", "2027-01-29"});
  Send(ports, Report(pages));
  Print("wide report, one file", pages, End(ports, dir / "report"));

  ports.SetTargets({"pdf:" + (dir / "letters").string(), "", "", ""});
  fs::create_directory(dir / "letters");
  for (int account = 1; account <= letters; ++account) {
    ports.NameDocument(0, {"Letter", std::to_string(account), "Letter", "Northfield Hardware & Garden", "2027-01-29"});
    Send(ports, Letter(account));
  }
  Print("letters, a file each", letters, End(ports, dir / "letters"));
  fs::remove_all(dir);
  return 0;
}
