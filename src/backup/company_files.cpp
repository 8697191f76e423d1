// The company's files as a backup sees them, and the settings block inside
// the company's VMA.
#include "backup/company_files.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "settings/settings_check.h"
#include "settings/settings_section.h"

namespace vma::backup {

namespace {

using platform::DosFile;

// Every data file ends in .VMA, journals and totals included.
constexpr const char* kDataPatterns[] = {"*.VMA", "VMA.ENV"};
// CompanyFiles and CompanyNameFault use both lists, but HoldsBooks searches only the one above: a
// kind moved up there would by itself make DailyBackup start backing a directory up.
constexpr const char* kOtherPatterns[] = {"*.KEY", "*.TEM", "*.STM", "LPT.CFG", "BANKCSV.CFG"};
constexpr size_t kVersionBytes = 5;  // ShortString[4]

// VMA.EXE is tried only when VMA is not found. Any other failure on VMA is returned at once, so a
// file that is there but cannot be opened is never passed over for the other one.
int OpenCompanyVma(platform::Disk& disk, bool write, DosFile* file) {
  int rc = platform::kIoFileNotFound;
  for (const char* name : {"VMA", "VMA.EXE"}) {
    rc = write ? disk.Open(name, file) : disk.OpenRead(name, file);
    if (rc != platform::kIoFileNotFound) return rc;
  }
  return rc;
}

// The block's offset in the open executable; empty when it has none.
std::optional<uint64_t> BlockOffset(DosFile& file) {
  const int64_t size = file.Size();
  if (size < 0) return std::nullopt;
  // A read that ends short counts as failed, so the section search never works on a buffer only
  // partly filled from a cut-off file.
  auto read = [&](uint64_t offset, void* out, size_t count) {
    size_t got = 0;
    return file.Seek(int64_t(offset)) == platform::kIoOk && file.Read(out, count, &got) == platform::kIoOk &&
           got == count;
  };
  std::string why;
  return FindSettingsSection(read, uint64_t(size), &why);
}

}  // namespace

std::vector<std::string> CompanyFiles(platform::Disk& disk) {
  std::vector<std::string> names;
  for (const char* pattern : kDataPatterns) {
    for (auto& n : disk.Search(pattern)) names.push_back(std::move(n));
  }
  for (const char* pattern : kOtherPatterns) {
    for (auto& n : disk.Search(pattern)) names.push_back(std::move(n));
  }
  // The sort has to come first: unique drops only neighbouring equals, such as a name found by two
  // patterns.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  // A host name that is no plain DOS name is left alone, as the program does.
  names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsCompanyFileName(n); }),
              names.end());
  return names;
}

bool IsCompanyFileName(const std::string& name) { return CompanyNameFault(name).empty(); }

std::string CompanyNameFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return "an absolute path";
  if (name.find("..") != std::string::npos) return "a path outside the company directory";
  if (name.find_first_of("/\\") != std::string::npos) return "a file in another folder";
  if (name.find_first_of("*?") != std::string::npos) return "a wildcard, not a file's name";
  if (!platform::IsPlainFileName(name) || name[0] == '.') return "no name of a company file";
  auto matches = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* pattern) { return platform::MatchDosPattern(pattern, name); });
  };
  if (matches(kDataPatterns) || matches(kOtherPatterns)) return "";
  return "none of the company's files";
}

bool IsArchiveCopyName(const std::string& name) {
  const size_t dot = name.find('.');
  // The dot at index 8 is tested first, which also proves that begin() + 8 lies within the name.
  // 00001234.INV passes, while 1234.INV stops here with its dot at 4.
  if (dot != 8 || !std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // The extension runs from the first dot to the end, so 00001234.INV.PAY is refused.
  const std::string extension = name.substr(dot);
  return extension == ".INV" || extension == ".PAY" || extension == ".PO";
}

std::string CompanyArchivePath(platform::Disk& disk) {
  SettingsBlock block;
  // A block that cannot be read gives the same answer as an archive kept in the company directory
  // itself.
  if (ReadCompanyBlock(disk, &block) != platform::kIoOk) return "";
  const std::string path = ConfigBlock::Unpack(block.data()).archivePath.Str();
  // A path setup could not have stored is no directory the program files in.
  return CleanArchivePath(path) == path ? path : "";
}

bool HoldsBooks(platform::Disk& disk) {
  for (const char* pattern : kDataPatterns) {
    if (!disk.Search(pattern).empty()) return true;
  }
  return false;
}

int ReadCompanyBlock(platform::Disk& disk, SettingsBlock* block) {
  DosFile file;
  int rc = OpenCompanyVma(disk, false, &file);
  if (rc != platform::kIoOk) return rc;
  const auto offset = BlockOffset(file);
  // MakeBackup takes this result as a company without a settings block and goes on without one;
  // any other error stops the backup.
  if (!offset) return platform::kIoFileNotFound;
  size_t got = 0;
  rc = file.Seek(int64_t(*offset));
  if (rc == platform::kIoOk) rc = file.Read(block->data(), block->size(), &got);
  // A read can succeed with fewer bytes than asked for, so a short block is turned into an error
  // here.
  if (rc == platform::kIoOk && got != block->size()) rc = platform::kIoReadError;
  const int closed = file.Close();
  // The first failure is the one reported; the result of Close counts only when all before it went
  // well.
  return rc != platform::kIoOk ? rc : closed;
}

int WriteCompanyBlock(platform::Disk& disk, const SettingsBlock& block) {
  DosFile file;
  int rc = OpenCompanyVma(disk, true, &file);
  if (rc != platform::kIoOk) return rc;
  const auto offset = BlockOffset(file);
  if (!offset) return platform::kIoFileNotFound;
  uint8_t version[kVersionBytes] = {};
  size_t got = 0;
  rc = file.Seek(int64_t(*offset));
  if (rc == platform::kIoOk) rc = file.Read(version, sizeof version, &got);
  if (rc == platform::kIoOk && got != sizeof version) rc = platform::kIoReadError;
  // The compared bytes are the block's first five, the text's length byte included. Once rc is
  // set, each later step is skipped and only Close still runs.
  if (rc == platform::kIoOk && std::memcmp(version, block.data(), kVersionBytes) != 0) rc = kBlockOtherVersion;
  // Reading the version moved the position five bytes on, so without this second seek the block
  // would land five bytes too far into the executable.
  if (rc == platform::kIoOk) rc = file.Seek(int64_t(*offset));
  if (rc == platform::kIoOk) rc = file.Write(block.data(), block.size());
  if (rc == platform::kIoOk) rc = file.Sync();
  const int closed = file.Close();
  return rc != platform::kIoOk ? rc : closed;
}

}  // namespace vma::backup
