// The export subcommand: options, the company lock, and the text handed to
// the output (export_output.h).
#include "velmor/export_command.h"

#include <ctime>
#include <filesystem>
#include <sstream>

#include "devices/port_target.h"
#include "export/books.h"
#include "export/company_data.h"
#include "export/csv_tables.h"
#include "export/plain_journal.h"
#include "storage/company_lock.h"
#include "velmor/company_commands.h"
#include "velmor/export_output.h"

namespace vma::velmor {

namespace fs = std::filesystem;
using exporting::CompanyData;
using exporting::Date;
using exporting::DateRange;

namespace {

struct Options {
  std::string format;  // "journal" or "csv"
  DateRange range;
  exporting::CsvOptions csv;
  bool journalsOnly = false;  // the journals' records alone, as before the books
  std::string output;  // a file (journal, "-" for standard output) or a directory (csv)
};

bool ParseYear(const std::string& text, int* year) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  int y = std::stoi(text);
  if (text.size() <= 2) y += y < 70 ? 2000 : 1900;
  if (y < 1970 || y > 2069) return false;
  *year = y;
  return true;
}

// False (the complaint written) for options it does not know.
bool ParseOptions(const Invocation& call, Options* o, int* code) {
  *code = kUsage;
  if (call.args.empty() || (call.args[0] != "journal" && call.args[0] != "csv")) {
    UsageOf(call, "export");
    return false;
  }
  o->format = call.args[0];
  bool year = false, span = false;
  std::vector<std::string> rest;
  for (size_t i = 1; i < call.args.size(); ++i) {
    const std::string& a = call.args[i];
    const bool valued = a == "--year" || a == "--from" || a == "--to";
    if (valued && i + 1 >= call.args.size()) {
      Complain(call, a + " needs a value", kUsage);
      return false;
    }
    if (a == "--year") {
      int y = 0;
      if (!ParseYear(call.args[++i], &y)) {
        Complain(call, "--year " + call.args[i] + ": give the year as 2026 or 26", kUsage);
        return false;
      }
      o->range.from = Date{y, 1, 1};
      o->range.to = Date{y, 12, 31};
      year = true;
    } else if (a == "--from" || a == "--to") {
      Date d;
      if (!exporting::ParseIsoDate(call.args[++i], &d)) {
        Complain(call, a + " " + call.args[i] + ": give the date as YYYY-MM-DD", kUsage);
        return false;
      }
      (a == "--from" ? o->range.from : o->range.to) = d;
      span = true;
    } else if (a == "--raw-text" && o->format == "csv") {
      o->csv.rawText = true;
    } else if (a == "--journals-only" && o->format == "journal") {
      o->journalsOnly = true;
    } else if (a.size() > 1 && a[0] == '-') {
      Complain(call, "no option " + a + " (velmor help export)", kUsage);
      return false;
    } else {
      rest.push_back(a);
    }
  }
  if (year && span) {
    Complain(call, "give --year or --from/--to, not both", kUsage);
    return false;
  }
  if (o->range.to < o->range.from) {
    Complain(call, "the range ends before it begins", kUsage);
    return false;
  }
  // The CSV files go to a directory; only the journal can go to standard output.
  if (rest.size() > 1 || (o->format == "csv" && (rest.empty() || rest[0] == "-"))) {
    UsageOf(call, "export");
    return false;
  }
  o->output = rest.empty() ? "-" : rest[0];
  // A company's own file would be replaced by the export (or, named as the
  // directory of the CSV files, kept from being made at VMA's next start).
  if (o->output != "-" && platform::IsCompanyFileName(o->output)) {
    *code = Complain(call, o->output + " is named as one of a company's own files; give the export another name");
    return false;
  }
  return true;
}

Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// What the export leaves out or dates otherwise, on standard error.
void Notes(const Invocation& call, const CompanyData& company, const DateRange& range) {
  for (const std::string& name : company.skippedFiles) {
    call.err << "velmor: note: " << name << " is named like a journal but holds no date; left out\n";
  }
  for (const CompanyData::Redated& f : company.redatedFiles) {
    if (range.Holds(f.date)) call.err << "velmor: note: " << exporting::RedatedNote(f) << "\n";
  }
}

int ExportJournal(const Invocation& call, const Options& o, const CompanyData& company) {
  std::ostringstream text;
  if (o.journalsOnly) {
    exporting::WritePlainJournal(company, o.range, text);
  } else {
    const exporting::Books books = exporting::MakeBooks(company, o.range, Today());
    for (const std::string& note : books.notes) call.err << "velmor: note: " << note << "\n";
    exporting::WriteBooks(books, text);
  }
  if (o.output == "-") {
    call.out << text.str();
    call.out.flush();
    return call.out ? kDone : Complain(call, "cannot write the journal");
  }
  std::string why;
  return WriteExportFile(o.output, text.str(), call.err, &why) ? kDone : Complain(call, why);
}

int ExportCsv(const Invocation& call, const Options& o, const CompanyData& company) {
  const fs::path dir(o.output);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return Complain(call, "cannot make the directory " + dir.string());
  std::ostringstream accounts, items, checks, journal, bank;
  exporting::WriteAccountsCsv(company, accounts, o.csv);
  exporting::WriteItemsCsv(company, items, o.csv);
  exporting::WriteChecksCsv(company, checks, o.csv);
  exporting::WriteJournalCsv(company, o.range, journal, o.csv);
  exporting::WriteBankCsv(exporting::MakeBooks(company, o.range, Today()), bank, o.csv);
  std::string why;
  if (!WriteExportSet(dir.string(),
                      {{"accounts.csv", accounts.str()}, {"items.csv", items.str()}, {"checks.csv", checks.str()},
                       {"journal.csv", journal.str()}, {"bank.csv", bank.str()}},
                      &why)) {
    return Complain(call, why);
  }
  call.out << "Wrote accounts.csv, items.csv, checks.csv, journal.csv and bank.csv in " << dir.string() << "\n";
  return kDone;
}

}  // namespace

int RunExportCommand(const Invocation& call) {
  Options o;
  int code = kUsage;
  if (!ParseOptions(call, &o, &code)) return code;
  if (const int refused = RefuseUnlessCompany(call)) return refused;
  // Files being written by VMA are not read half-way: the export holds the
  // company's lock as VMA does, for as long as it reads.
  platform::CompanyLock lock("velmor export");
  std::string why;
  switch (lock.Acquire(".", &why)) {
    case platform::CompanyLock::Result::Taken: break;
    case platform::CompanyLock::Result::HeldElsewhere:
      return Complain(call, platform::InUseLine(lock.Holder()) + "; export when it has ended");
    case platform::CompanyLock::Result::Failed:
      // Read unlocked, the files could be half-way through a change.
      return Complain(call, "cannot take the company's lock, so nothing is exported: " + why);
  }
  CompanyData company;
  if (!exporting::LoadCompany(&company, &why)) return Complain(call, why);
  lock.Release();
  Notes(call, company, o.range);
  return o.format == "journal" ? ExportJournal(call, o, company) : ExportCsv(call, o, company);
}

}  // namespace vma::velmor
