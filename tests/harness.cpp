// The test harness.
#include "harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/program.h"
#include "records/bytes.h"
#include "settings/config_block.h"

namespace vma::test {

// mkdtemp overwrites the X's in place, so it gets a writable copy of the pattern with its own
// closing zero. The former directory is noted before the change so the destructor can return to
// it.
TempDir::TempDir() {
  char buffer[PATH_MAX];
  previous_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
  std::string pattern = (std::filesystem::temp_directory_path() / "vmatest.XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempDir::~TempDir() {
  // The process must leave the directory before it is removed; if it cannot, the files stay. The
  // error code keeps remove_all from throwing out of a destructor.
  if (chdir(previous_.c_str()) != 0) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void TempDir::WriteText(const std::string& name, const std::string& text) const {
  std::ofstream out(File(name), std::ios::binary);
  out << text;
}

std::vector<uint8_t> TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string TempDir::ReadText(const std::string& name) const {
  auto bytes = Read(name);
  return std::string(bytes.begin(), bytes.end());
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

long TempDir::Size(const std::string& name) const {
  std::error_code ec;
  auto size = std::filesystem::file_size(File(name), ec);
  // A missing file gives -1, which tells it from an empty one with 0.
  return ec ? -1 : long(size);
}

VmaRun::VmaRun() { platform::SetPlatform(&platform_); }

VmaRun::~VmaRun() { platform::SetPlatform(nullptr); }

int VmaRun::Run() {
  try {
    return RunVma();
  } catch (const platform::ScriptEnded&) {
    // An exhausted script throws out of the program's key wait, so a test can stop it at any
    // screen.
    return -1;
  }
}

std::vector<uint8_t> KeyBytes(const std::vector<int16_t>& slots) {
  std::vector<uint8_t> out(slots.size() * 2);
  for (size_t i = 0; i < slots.size(); ++i) PutI16(&out[2 * i], slots[i]);
  return out;
}

std::vector<int16_t> KeySlots(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out;
  // A last odd byte is dropped: three bytes give one slot.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back(GetI16(&bytes[i]));
  return out;
}

BlockPatch::BlockPatch(int offset, uint8_t value) : offset_(offset), old_(g_vmaBlock[offset]) {
  g_vmaBlock[offset] = value;
}

// Patches of the same offset must end in reverse order, as nested scopes do, or the wrong value
// stays.
BlockPatch::~BlockPatch() { g_vmaBlock[offset_] = old_; }

}  // namespace vma::test
