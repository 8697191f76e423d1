// Writes the fuzz targets' seed corpora: valid files of the sample company
// that the program makes through its own screens and postings, the shipped
// templates and manual, a settings block as setup saves it, and the bank
// statement fixtures of the tests.
// Use: make_seeds DIRECTORY (one folder per target is made in it).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backup/backup_store.h"
#include "backup/restore_mark.h"
#include "bank/import_log.h"
#include "bank/statement.h"
#include "block_offset.h"
#include "reconcile/receipts_deposit.h"
#include "settings/config_block.h"
#include "storage/disk_change.h"
#include "fuzz_support.h"
#include "devices/left_jobs.h"

using namespace vma;
using namespace vma::fuzz;
namespace fs = std::filesystem;

namespace {

// Builds starting inputs for the fuzz targets and writes each to a folder named after its target.
// main makes the sample company, keeps its files in memory and hands them to Seed, with JoinInput
// where one input carries several files and Tagged where a leading byte selects a mode. The copies
// in memory matter because EditedBlock and BackupLists refill the scratch directory. Helpers throw
// on failure, and main prints the message and returns 1. This path must be absolute, as the
// scratch directory is the current one while seeds are written.
fs::path g_out;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = g_out / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Also catches a file that could not be opened, since the stream is then already in a failed
  // state.
  if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The tag becomes the input's first byte, ahead of any lengths JoinInput wrote; the manual target,
// for one, takes data[0] as its choice and the rest as the file.
Bytes Tagged(uint8_t tag, const Bytes& bytes) {
  Bytes out{tag};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// The shipped block after setup has changed the owner's lines, the rates
// and the access code.
Bytes EditedBlock() {
  // A file just long enough for setup to find the block at kVmaBlockOffset: filler before it and
  // 64 bytes after it.
  Bytes vma(size_t(kVmaBlockOffset) + kConfigBlockBytes + 64, 0x90);
  std::copy(g_vmaBlock.begin(), g_vmaBlock.end(), vma.begin() + kVmaBlockOffset);
  ResetDirectory({{"VMA", vma}});
  RunSetup({"O", "Ctrl-Y", "Text:Seed Hardware Ltd", "Enter", "Ctrl-Y", "Text:Second line", "F3", "I", "Ctrl-Y",
            "Text:1.5", "Enter", "Ctrl-Y", "Text:2", "Enter", "Ctrl-Y", "Text:3", "Enter", "Ctrl-Y", "Text:7.25",
            "F3", "S", "Text:abc123", "Enter", "M", "Q"});
  const Bytes written = ReadDirectory().at("VMA");
  // If the keys stopped matching setup's dialogs, the seed would only repeat the shipped block, so
  // an unchanged file is an error.
  if (written == vma) throw std::runtime_error("setup changed nothing in the block");
  return Bytes(written.begin() + kVmaBlockOffset, written.begin() + kVmaBlockOffset + kConfigBlockBytes);
}

// A log of two changes of the sample company, as a run cut short leaves
// it: a customer written in place and the day's journal appended to, then
// a whole file rewritten, an archive copy made and a file removed.
Bytes IntentLog(const Files& c) {
  platform::DiskChange first, second;
  const Bytes& customers = c.at("CUSTOMER.VMA");
  // Offset 450 is the start of the second customer record, written with the bytes it already has.
  first.Write(first.Touch("CUSTOMER.VMA", "CUSTOMER.VMA"), 450, customers.data() + 450, 450);
  const Bytes& journal = c.at("RC122126.VMA");
  platform::FileChange& day = first.Touch("RC122126.VMA", "RC122126.VMA");
  // Writing at the journal's present size appends. The added bytes are its own first 71, one
  // record, or fewer if the journal is shorter.
  first.Write(day, int64_t(journal.size()), journal.data(), std::min<size_t>(journal.size(), 71));
  platform::FileChange& totals = second.Touch("TOTR26.VMA", "TOTR26.VMA");
  second.Replace(totals);
  second.Write(totals, 0, c.at("TOTR26.VMA").data(), c.at("TOTR26.VMA").size());
  const Bytes copy = Text("INVOICE 00000099\r\n");
  second.Write(second.Touch("00000099.INV", "00000099.INV"), 0, copy.data(), copy.size());
  second.Remove(second.Touch("GROUPS.VMA", "GROUPS.VMA"));
  // The two records are numbered 1 and 2 and stand one after the other in the log.
  Bytes log = first.Record(1);
  const Bytes next = second.Record(2);
  log.insert(log.end(), next.begin(), next.end());
  return log;
}

// A backup of the sample company as VMA makes it: its list of contents, a
// restore's mark naming it, and the setting of the days kept.
Bytes BackupLists() {
  LayOutCompany({});
  platform::Disk disk;
  platform::DateTime today;
  today.year = kYear, today.month = kMonth, today.day = kDay, today.hour = 9;
  const std::string day = backup::DayName(today);
  if (!backup::MakeBackup(disk, today, day, "start of the day").made) throw std::runtime_error("no backup made");
  backup::RestoreMark mark;
  mark.backup = day;
  // No backup of this name is made here; the mark is only turned into text.
  mark.undo = day + ".1";
  mark.undoMade = backup::StampOf(today);
  mark.portsKept = true;
  const std::string text = backup::FormatMark(mark);
  std::ifstream in("BACKUP/" + day + "/BACKUP.LST", std::ios::binary);
  const Bytes list((std::istreambuf_iterator<char>(in)), {});
  // A missing list reads as empty too, so this one test covers both cases.
  if (list.empty()) throw std::runtime_error("no list of contents");
  return JoinInput({list, Bytes(text.begin(), text.end()), Text("# kept\nKEEP=14\n")});
}

// The March statement in each format, and a log that has imported it all.
void BankSeeds() {
  const Files f = BankFixtures();
  for (const char* name : {"march-sgml.ofx", "march.qfx", "march-xml.ofx"}) Seed("bank_ofx", name, f.at(name));
  Seed("bank_camt", "march", f.at("march.camt053.xml"));
  Seed("bank_csv", "heading-names", JoinInput({{}, f.at("march-us.csv")}));
  Seed("bank_csv", "layout-file", JoinInput({f.at("march-comma.cfg"), f.at("march-comma.csv")}));
  const Bytes& ofx = f.at("march-sgml.ofx");
  const bank::StatementRead read = bank::ReadOfx(std::string_view(reinterpret_cast<const char*>(ofx.data()), ofx.size()));
  if (!read.ok()) throw std::runtime_error("the OFX fixture is refused: " + read.error);
  const bank::Statement& s = read.statements.at(0);
  const std::vector<bank::LineKey> keys = bank::LineKeys(s);
  std::vector<bank::ImportedLine> log;
  for (int l = 0; l < int(s.lines.size()); ++l) {
    log.push_back(bank::RecordOf(s, keys, l, bank::ImportAction(1 + l % 3), l, {2025, 4, 2}));
  }
  Seed("bank_log", "march", bank::PackImportLog(log));
  Seed("statement_import", "ofx-with-log", JoinInput({ofx, bank::PackImportLog(log), {}}));
  // The layout comes last here, after the statement and the log, while bank_csv takes it first;
  // the order has to match the target's SplitInput.
  Seed("statement_import", "csv-layout", JoinInput({f.at("march-comma.csv"), {}, f.at("march-comma.cfg")}));
}

// A deposit of a card's batch made before, and a day of the sample
// company's receipts as the day before today's.
void DepositSeeds(const Files& company) {
  reconcile::DepositRecord made{reconcile::DepositSet::kVisa, {kYear, kMonth, 1}, {kYear, kMonth, 10}, 3000, 0,
                                {kYear, kMonth, 11}};
  // Pack is given only a pointer, so the buffer must already have the full record length.
  Bytes record(reconcile::kDepositRecordBytes);
  made.Pack(record.data());
  Seed("deposits", "visa-before", JoinInput({record, company.at("RC122126.VMA")}));
  Seed("deposits", "none-before", JoinInput({{}, company.at("RC122126.VMA")}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    // Wrong usage returns 2, a failure while making seeds 1.
    std::fprintf(stderr, "use: make_seeds DIRECTORY\n");
    return 2;
  }
  try {
    // Resolved before InScratch changes the current directory; a relative argument would otherwise
    // end up inside the scratch directory and be removed at exit.
    g_out = fs::absolute(argv[1]);
    InScratch here;
    const Files shipped = ShippedFiles();
    const Files c = SampleCompany();

    const Bytes& env = c.at("VMA.ENV");
    Seed("state_file", "company", env);
    // Cuts off the last 456 of 15000 bytes. SampleCompany has already checked that length, so the
    // end iterator stays inside the file.
    Seed("state_file", "lines-only", Bytes(env.begin(), env.begin() + 14544));
    Seed("state_file", "empty", {});

    Seed("accounts", "customers", Tagged(0, JoinInput({c.at("CUSTOMER.KEY"), c.at("CUSTOMER.VMA")})));
    Seed("accounts", "suppliers", Tagged(1, JoinInput({c.at("SUPPLIER.KEY"), c.at("SUPPLIER.VMA")})));
    // The empty key file is still announced: the input begins with the tag 0 and two zero length
    // bytes, and the records follow.
    Seed("accounts", "customers-no-key", Tagged(0, JoinInput({{}, c.at("CUSTOMER.VMA")})));

    Seed("inventory", "items", JoinInput({c.at("INVENTRY.KEY"), c.at("INVENTRY.VMA")}));
    Seed("inventory", "items-no-key", JoinInput({{}, c.at("INVENTRY.VMA")}));

    Seed("check_register", "checks", c.at("CHECKS.VMA"));
    DepositSeeds(c);
    Seed("payees", "check-to-anyone", c.at("PAYEES.VMA"));
    Seed("payees", "empty", {});

    Seed("groups", "groups", Tagged(0, c.at("GROUPS.VMA")));
    Seed("groups", "disbursements", Tagged(1, c.at("GROUPS.VMA")));

    Seed("journals", "receivables", Tagged(0, JoinInput({c.at("RC122126.VMA"), c.at("TOTR26.VMA"), c.at("PO26.VMA")})));
    Seed("journals", "payables", Tagged(1, JoinInput({c.at("PY122126.VMA"), c.at("TOTP26.VMA"), c.at("PO26.VMA")})));

    Seed("reversals", "records", JoinInput({c.at("SPLIT26.VMA"), c.at("LINES26.VMA")}));
    // Not an empty input but two zero bytes: a zero length for the first part and nothing for the
    // last.
    Seed("reversals", "no-records", JoinInput({{}, {}}));

    for (size_t i = 0; i < kTemplateUses; ++i) {
      // The tag is the template's index, which the target takes modulo kTemplateUses, so each text
      // is merged by the keys meant for it.
      Seed("templates", kTemplateFiles[i], Tagged(uint8_t(i), shipped.at(kTemplateFiles[i])));
    }

    Seed("lpt_config", "devices", Text("LPT1=/dev/usb/lp0\r\nLPT2=|lp -d office\r\nCOM1=/dev/ttyUSB0\r\n"));
    // Gathers a byte order mark, a lower-case name, blanks round a value, an empty value, a note
    // and a port number above the four printer ports.
    Seed("lpt_config", "mixed", Text("\xEF\xBB\xBF lpt3 = printed.txt \nLPT4=\n# a note\nLPT9=x\n"));
    // PDF targets with no directory, with one that climbs through .., with an absolute one and
    // with control and non-ASCII bytes, the cases CheckPdf tests names and directories for, then
    // PAPER given several times.
    Seed("lpt_config", "pdf", Text("LPT1=pdf:\r\nLPT2= PDF: ../out/../..//x \nLPT3=pdf:/no/such/dir\nLPT4=Pdf:\x01\xFE\xFF\t\n"
                                   "PAPER=letter\npaper = B5 \nPAPER=\nPAPER=A4\n"));

    Seed("manual", "screen", Tagged(0, shipped.at("VMAMAN.TXT")));
    Seed("manual", "printer", Tagged(1, shipped.at("VMAMAN.TXT")));

    Seed("intent_log", "change", Tagged(1, IntentLog(c)));
    Seed("intent_log", "torn", Tagged(0, [&] {
           Bytes log = IntentLog(c);
           // Losing three bytes damages only the second record; the first is still whole.
           log.resize(log.size() - 3);
           return log;
         }()));

    Seed("backup_lists", "backup", BackupLists());
    // Parts are known by position alone, so a file the company lacks must become an empty part;
    // leaving it out would shift those after it.
    const auto file = [&](const char* name) { return c.count(name) != 0 ? c.at(name) : Bytes{}; };
    const Bytes company = JoinInput({file("CUSTOMER.VMA"), file("SUPPLIER.VMA"), file("GROUPS.VMA"),
                                     file("DISBURSE.VMA"), file("INVENTRY.VMA"), file("CHECKS.VMA"),
                                     file("RC122126.VMA"), file("PY122126.VMA"), file("PO26.VMA"), file("PAYEES.VMA"),
                                     [] {
                                       // The register's first line as a deposit of the day's cash and checks.
                                       const reconcile::DepositRecord made{reconcile::DepositSet::kCashAndChecks,
                                                                           {kYear, kMonth, 21}, {kYear, kMonth, 21},
                                                                           10000, 0, {kYear, kMonth, 22}};
                                       Bytes record(reconcile::kDepositRecordBytes);
                                       made.Pack(record.data());
                                       return record;
                                     }()});
    Seed("export", "company", Tagged(0, company));
    Seed("export", "missing-day-raw", Tagged(3, company));

    Seed("cups_jobs", "two-jobs",
         platform::PackLeftJobs({{17, "urn:uuid:0f3c6a2e-0000-4000-8000-000000000017", "office"}, {4, "", "Front_Desk"}}));
    Seed("cups_jobs", "empty", {});

    Seed("settings_block", "shipped", Bytes(g_vmaBlock.begin(), g_vmaBlock.end()));
    // Empties the scratch directory, which does no harm to what follows: BankSeeds reads its
    // fixtures from the source tree.
    Seed("settings_block", "edited", EditedBlock());

    BankSeeds();
  } catch (const std::exception& e) {
    // Seeds written before the failure stay in DIRECTORY.
    std::fprintf(stderr, "make_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
