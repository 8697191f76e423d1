// A bank statement imported from the register (F8) into the sample company:
// the statement, BANKSTMT.VMA and BANKCSV.CFG are the input's three files.
// The file is read, its matches marked, two new lines entered, and the
// import done again. A statement or log refused leaves the register and
// the log as they were; the log is only ever appended to.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "bank/import_log.h"
#include "bank/statement.h"
#include "fuzz_support.h"

using namespace vma::fuzz;

// libofx keeps some of what it allocated for a file it refuses (every frame
// of such a leak is inside libofx.so); the leak checker is here for the
// program's own code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libofx.so\n"; }

namespace {

bool Begins(const Bytes& whole, const Bytes& part) {
  return whole.size() >= part.size() && std::equal(part.begin(), part.end(), whole.begin());
}

std::string_view View(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch here;
  const std::vector<Bytes> parts = SplitInput(data, size, 3);
  LayOutCompany({{"STMT.DAT", parts[0]}, {"BANKSTMT.VMA", parts[1]}, {"BANKCSV.CFG", parts[2]}});
  const Bytes checks = ReadDirectory().at("CHECKS.VMA");
  RunVma({"Enter", "F5", "F8", "Text:STMT.DAT", "Enter", "F3", "Y", "Enter", "Enter", "Esc", "F8", "Enter", "F3",
          "Y", "Esc", "Esc", "Esc", "Y"});
  const Files after = ReadDirectory();
  const auto log = after.find("BANKSTMT.VMA");
  if (log == after.end() || !Begins(log->second, parts[1])) std::abort();
  std::vector<vma::bank::ImportedLine> records;
  const bool refused = !vma::bank::ReadStatement(View(parts[0]), View(parts[2])).ok() ||
                       !vma::bank::ReadImportLog(parts[1], &records).empty();
  if (refused && (log->second != parts[1] || after.at("CHECKS.VMA") != checks)) std::abort();
  return 0;
}
