// The fuzz targets' shared parts.
#include "fuzz_support.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/program.h"
#include "ledger/journal.h"
#include "manual/manual_viewer.h"
#include "platform/platform.h"
#include "records/real48.h"
#include "setup/setup_program.h"
#include "state/state_record.h"

namespace vma::fuzz {

namespace fs = std::filesystem;

namespace {

// Gives each fuzz input a clean working directory, runs the real programs on a script of keys, and
// reads back what they left on disk. An InScratch makes the directory named here the current one,
// LayOutCompany or ResetDirectory fills it, and the three Run functions go through RunScripted,
// which installs a scripted platform, queues the keys and resets the programs' state afterwards.
// Company files are named relative to the current directory, so an InScratch must be alive before
// any of this is called. The path stays empty until the first InScratch and is then kept for the
// process.
std::string g_scratch;

// Registered with atexit, so it uses the overloads that report through ec: an exception leaving an
// exit handler would terminate the process. It steps out of the directory before removing it.
void RemoveScratch() {
  if (g_scratch.empty()) return;
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(g_scratch, ec);
}

// A file that cannot be opened comes back as empty bytes, not as an error.
Bytes ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void PrintScreen(const std::array<uint8_t, platform::kScreenBytes>& screen) {
  for (int row = 0; row < 25; ++row) {
    std::string text;
    for (int col = 0; col < 80; ++col) {
      // A row is 160 bytes, two for each of 80 columns with the character first: row 1, column 2
      // is at 164. The second byte of the pair is not shown.
      const uint8_t ch = screen[size_t(row * 160 + col * 2)];
      text.push_back(ch >= 32 && ch < 127 ? char(ch) : ch == 0 ? ' ' : '#');
    }
    std::fprintf(stderr, "|%s|\n", text.c_str());
  }
}

// The screen as the program read its last key, and how many it read, for
// Show; with VMA_FUZZ_SHOW=keys the screen at every key.
class ShowingPlatform : public platform::ScriptedPlatform {
 public:
  platform::Key ReadKey() override {
    // Saved and counted before the base call, so a read that ends in an exception still leaves its
    // screen and its number for Show.
    last = screen();
    ++keysRead;
    const platform::Key key = ScriptedPlatform::ReadKey();
    if (every) {
      std::fprintf(stderr, "--- key %d (%d,%d) read at:\n", keysRead, key.ch, key.scan);
      PrintScreen(last);
    }
    return key;
  }
  bool every = false;
  std::array<uint8_t, platform::kScreenBytes> last{};
  int keysRead = 0;
};

void Show(ShowingPlatform& p, bool ended) {
  if (!std::getenv("VMA_FUZZ_SHOW")) return;
  std::fprintf(stderr, "--- %s after %d keys; the screen at the last:\n",
               ended ? "the program ended" : "the script ran out", p.keysRead);
  PrintScreen(p.last);
  // Show runs before the resets in RunScripted, so files the run left open are listed at the size
  // they have on disk at that moment.
  for (const auto& [name, bytes] : ReadDirectory()) std::fprintf(stderr, "  %-14s %zu\n", name.c_str(), bytes.size());
  for (int port = 0; port < 4; ++port) {
    if (!p.ports()[size_t(port)].printed.empty()) {
      std::fprintf(stderr, "  LPT%d: %zu bytes printed\n", port + 1, p.ports()[size_t(port)].printed.size());
    }
  }
}

// One run of a program on a fresh scripted machine whose clock stands on
// the sample company's day, in the scratch directory.
template <typename Program>
void RunScripted(const Script& keys, Program program) {
  ShowingPlatform p;
  const char* show = std::getenv("VMA_FUZZ_SHOW");
  p.every = show && std::string(show) == "keys";
  // A fixed clock makes runs repeatable and keeps the names of the day's files steady: 21 December
  // 2026 gives RC122126.VMA, which SampleCompany looks for.
  p.SetClock(kYear, kMonth, kDay, 10, 0, 0);
  platform::SetPlatform(&p);
  Queue(p, keys);
  bool ended = true;
  try {
    program();
  } catch (const platform::ScriptEnded&) {
    ended = false;
  }
  Show(p, ended);
  // Files a run left open (it may stop anywhere) are closed while their
  // disk is still there.
  setup::ResetSetupState();
  ResetManualState();
  ResetProgramState();
  // Comes after the resets, which still need the disk, and before p is destroyed, so the global
  // platform pointer does not outlive this run's machine.
  platform::SetPlatform(nullptr);
}

}  // namespace

InScratch::InScratch() {
  std::error_code ec;
  previous_ = fs::current_path(ec).string();
  if (g_scratch.empty()) {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "vma-fuzz.XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    g_scratch = name.data();
    // Reached only after the directory has been made, hence once per process; later InScratch
    // objects just enter the same directory.
    std::atexit(RemoveScratch);
  }
  // The throwing overload is needed: if the change failed quietly, the next ResetDirectory would
  // empty the directory the caller started in.
  fs::current_path(g_scratch);
}

InScratch::~InScratch() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

// Removes whatever the current directory holds, subfolders such as BACKUP included, without
// checking that it is the scratch one.
void ResetDirectory(const Files& files) {
  for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : files) WriteFile(name, bytes);
}

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Only plain files at the top level are returned, keyed by bare name; subfolders are passed over.
Files ReadDirectory() {
  Files files;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadHostFile(entry.path());
  }
  return files;
}

// With count 3, the bytes 02 00 01 00 A B C D give lengths 2 and 1, and so the parts AB, C and D.
// The result has count parts even for empty input.
std::vector<Bytes> SplitInput(const uint8_t* data, size_t size, int count) {
  std::vector<size_t> lengths;
  size_t at = 0;
  for (int i = 0; i + 1 < count; ++i) {
    size_t n = 0;
    // A length cut short by the end of the input counts as zero, and at then stops at size.
    if (at + 2 <= size) n = size_t(data[at]) | size_t(data[at + 1]) << 8;
    at = std::min(at + 2, size);
    lengths.push_back(n);
  }
  std::vector<Bytes> parts;
  for (int i = 0; i < count; ++i) {
    // at never passes size, so the subtraction cannot wrap. A length of 500 with 10 bytes left
    // takes those 10, and the parts after it are empty.
    const size_t n = i + 1 < count ? std::min(lengths[size_t(i)], size - at) : size - at;
    parts.emplace_back(data + at, data + at + n);
    at += n;
  }
  return parts;
}

// The inverse of SplitInput when count equals the number of parts. The last part has no length in
// front, so it alone may exceed 65535 bytes.
Bytes JoinInput(const std::vector<Bytes>& parts) {
  Bytes out;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].size() > 0xFFFF) throw std::length_error("part too long for a 16-bit length");
    // Low byte first: a part of 1800 bytes, 0x0708, is announced as 08 07.
    out.push_back(uint8_t(parts[i].size()));
    out.push_back(uint8_t(parts[i].size() >> 8));
  }
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

void Queue(platform::ScriptedPlatform& p, const Script& keys) {
  for (const std::string& key : keys) {
    // A search that starts at position 0 and runs backwards can match only there, so this tests
    // for the prefix, whose five characters are then dropped.
    if (key.rfind("Text:", 0) == 0) {
      p.Type(key.substr(5));
    } else {
      p.Press(key);
    }
  }
}

// Nothing is reset before the program starts, unlike in the two functions below, so a global the
// caller has just set, such as g_vmaBlock, is what VMA sees.
void RunVma(const Script& keys) {
  RunScripted(keys, [] { vma::RunVma(); });
}

void RunManual(const Script& keys) {
  RunScripted(keys, [] {
    ResetProgramState();
    vma::RunManual();
  });
}

void RunSetup(const Script& keys) {
  RunScripted(keys, [] {
    ResetProgramState();
    setup::RunSetup();
  });
}

namespace {

// The plain files of a folder of the source tree, by name.
Files SourceFiles(const char* folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(fs::path(VMA_SOURCE_DIR) / folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadHostFile(entry.path());
  }
  return files;
}

}  // namespace

Files BankFixtures() {
  Files files = SourceFiles("tests/bank/fixtures");
  if (files.count("march-sgml.ofx") == 0) throw std::runtime_error("no statement fixtures in " VMA_SOURCE_DIR);
  return files;
}

Files ShippedFiles() {
  Files files = SourceFiles("data");
  if (files.count("VMAMAN.TXT") == 0 || files.count("INVOICE.TEM") == 0) {
    throw std::runtime_error("no shipped files in " VMA_SOURCE_DIR "/data");
  }
  return files;
}

namespace {

// The item fields after the ID-code: description, supplier, aisle, section,
// shelf, stock, reorder level, cost, wholesale, retail (F3 saves).
Script AddItem(const std::string& id, const std::string& description, const std::string& stock,
               const std::string& retail) {
  // Of the five Enters after the description, the first leaves it and four pass over supplier,
  // aisle, section and shelf. Cost 1.00 and wholesale 2.00 are the same for every item.
  return {"i",     "Text:" + id, "Enter", "Text:" + description, "Enter", "Enter", "Enter", "Enter",
          "Enter", "Text:" + stock, "Enter", "Enter", "Text:1.00", "Enter", "Text:2.00", "Enter",
          "Text:" + retail, "F3"};
}

// A line of the invoice from the item under the inventory cursor.
Script AddLine(const std::string& quantity, const std::string& priceType, const std::string& taxed) {
  return {"I", "Ctrl-Y", "Text:" + quantity, "Enter", priceType, "Enter", taxed, "Enter"};
}

Script Join(std::initializer_list<Script> parts) {
  Script out;
  for (const Script& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

void Post(int side, bool order, int method, const char* code, const char* number, uint16_t account,
          std::initializer_list<double> amounts) {
  // The side is shared state, not an argument of the journal calls, so it is set before the entry
  // is prepared; it stays set afterwards.
  g_state.side = int16_t(side);
  JournalAmounts totals{};
  // Amounts fill the slots from 1 on; slot 0 and those not given stay zero. The payable below puts
  // 12.5 in slot 2, 1.25 in slot 6 and their sum, 13.75, in slot 7.
  int t = 1;
  for (double a : amounts) totals[size_t(t++)] = Real48::Of(a);
  PrepareDocumentEntry(method, code, number, account, totals, order);
  if (!PostJournalEntry()) throw std::runtime_error("posting failed");
}

// A size of 0 asks only that the file exists, as for LINES26.VMA.
void Expect(const Files& files, const std::string& name, size_t size) {
  auto it = files.find(name);
  if (it == files.end()) throw std::runtime_error("the sample company has no " + name);
  if (size != 0 && it->second.size() != size) {
    throw std::runtime_error("the sample company's " + name + " has " + std::to_string(it->second.size()) +
                             " bytes, not " + std::to_string(size));
  }
}

}  // namespace

Files SampleCompany() {
  Files shipped = ShippedFiles();
  shipped.erase("VMAMAN.TXT");  // manual's, not VMA's
  ResetDirectory(shipped);
  // Each part starts on a fresh main screen: the panel a run ends on is
  // where the next would start.
  RunVma({"Enter", "Left", "i", "Text:smith hardware", "F3", "i", "Text:adams supply", "F3", "i",
          "Text:baker tools", "F3", "F2", "i", "Text:zenith parts", "F3", "i", "Text:acme supply", "F3", "F2",
          "Esc", "Y"});
  // The saved state would bring back the last panel and list positions, and the next script's keys
  // count on neither.
  fs::remove("VMA.ENV");
  RunVma(Join({{"Enter", "Right"}, AddItem("bolt", "Hex bolt", "50", "4.50"), AddItem("nut", "Wing nut", "80", "1.25"),
               AddItem("cup01", "Blue cup", "2", "3.00"), {"Esc", "Y"}}));
  fs::remove("VMA.ENV");
  RunVma({"Enter", "F4", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "F2", "Text:Wholesale", "Enter",
          "Down", "F2", "Text:Retail", "Enter", "Esc", "Esc", "Y"});
  // Register entries, and a check to anyone spent on disbursement 7.
  RunVma({"Enter", "F5", "F3", "Text:100", "F3", "F4", "Text:30", "F3", "F4", "Text:12.5", "F3", "F7", "F10",
          "Text:Harbor Realty", "Enter", "Text:1 Dock Street", "Enter", "Enter", "Text:75", "Enter", "Enter",
          "Text:Rent", "Enter", "Text:7", "F3", "Esc", "Esc", "Y"});
  fs::remove("VMA.ENV");
  // An invoice of two lines logged for cash, one charged to the first
  // customer, then one composed and kept; on the payables side a payable
  // composed and kept.
  RunVma(Join({{"Enter", "Down"}, AddLine("2", "R", "Y"), {"Down"}, AddLine("3", "W", "N"),
               {"F6", "A", "Text:20", "Enter", "Text:E2", "Enter", "Enter", "Enter", "Y"}, AddLine("1", "R", "Y"),
               {"Left", "Down", "F6", "B", "Enter", "Enter", "Y", "Y", "Right"}, AddLine("1", "R", "Y"),
               {"F2", "Down"}, AddLine("6", "C", "N"), {"F2", "Esc", "Y"}}));
  {
    // A payment, a payable and a purchase order through the journal's own
    // postings, as completion and the payment window make them.
    platform::ScriptedPlatform p;
    // No keys are queued on this platform: the postings are called directly and do not go through
    // the screens.
    p.SetClock(kYear, kMonth, kDay, 11, 0, 0);
    platform::SetPlatform(&p);
    ResetProgramState();
    g_state.side = 0;
    PreparePaymentEntry(2, 1234, Real48::Of(50.00));
    if (!PostJournalEntry()) throw std::runtime_error("payment not posted");
    Post(1, false, 2, "PJ", "00000007", 1, {0, 12.5, 0, 0, 0, 1.25, 13.75});
    Post(1, true, 2, "PO", "00000003", 2, {0, 0, 40, 0, 0, 0, 40});
    ResetProgramState();
    platform::SetPlatform(nullptr);
  }
  // A customer's payment made and taken back, and a supplier's paid by
  // check, through the payment window.
  RunVma({"Enter", "Left", "P", "Text:1", "Enter", "Text:25", "F3", "R", "Enter", "Y", "F2", "P", "Text:2", "Enter",
          "Text:30", "F3", "F2", "Right", "Esc", "Y"});
  Files files = ReadDirectory();
  // Sizes are records times record length. The three customers typed above make four records of
  // 450 bytes, 1800 in all, with two key bytes for each. A script that no longer fits the screens
  // is caught here and does not pass on a poorer company.
  Expect(files, "CUSTOMER.VMA", 4 * 450);
  Expect(files, "CUSTOMER.KEY", 4 * 2);
  Expect(files, "SUPPLIER.VMA", 3 * 450);
  Expect(files, "INVENTRY.VMA", 4 * 200);
  Expect(files, "INVENTRY.KEY", 4 * 2);
  Expect(files, "GROUPS.VMA", 1700);
  Expect(files, "CHECKS.VMA", 5 * 64);
  Expect(files, "PAYEES.VMA", 176);
  Expect(files, "RC122126.VMA", 5 * 71);
  Expect(files, "TOTR26.VMA", 2520);
  Expect(files, "PY122126.VMA", 4 * 71);
  Expect(files, "SPLIT26.VMA", 3 * 160);
  Expect(files, "LINES26.VMA", 0);
  Expect(files, "TOTP26.VMA", 2520);
  Expect(files, "PO26.VMA", 71);
  Expect(files, "VMA.ENV", 15000);
  return files;
}

void LayOutCompany(const Files& over) {
  // Built at the first call and kept for the process, since it takes several program runs. That
  // call also empties the current directory.
  static const Files company = SampleCompany();
  Files files = company;
  // A given file replaces the company's file of that name or is added to it. Empty bytes leave an
  // empty file, not a missing one.
  for (const auto& [name, bytes] : over) files[name] = bytes;
  ResetDirectory(files);
}

}  // namespace vma::fuzz
