// Test harness: runs the real VMA on the scripted backend in a temporary
// company directory, and reads back its screen and files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scripted_backend.h"

namespace vma::test {

// A temporary directory made the current one for the test's lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void WriteText(const std::string& name, const std::string& text) const;
  std::vector<uint8_t> Read(const std::string& name) const;
  std::string ReadText(const std::string& name) const;
  bool Exists(const std::string& name) const;
  long Size(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

// One run of the program: keys are scripted before Run().
class VmaRun {
 public:
  VmaRun();
  ~VmaRun();
  platform::ScriptedPlatform& p() { return platform_; }
  // Runs VMA until it ends (returns its exit code) or the script runs out
  // (returns -1).
  int Run();
  // Skip the banner: a key ends its wait and is discarded.
  void PassBanner() { platform_.Press("Enter"); }

  std::string Row(int row) const { return platform_.Row(row); }
  std::string Text(int row, int col, int count) const { return platform_.Text(row, col, count); }
  uint8_t Attr(int row, int col) const { return platform_.Attr(row, col); }
  uint8_t Char(int row, int col) const { return platform_.Char(row, col); }

 private:
  platform::ScriptedPlatform platform_;
};

// A key file image from its 16-bit slots, and back (whole slots only).
std::vector<uint8_t> KeyBytes(const std::vector<int16_t>& slots);
std::vector<int16_t> KeySlots(const std::vector<uint8_t>& bytes);

// Changes one byte of the settings block for the rest of the test.
class BlockPatch {
 public:
  BlockPatch(int offset, uint8_t value);
  ~BlockPatch();

 private:
  int offset_;
  uint8_t old_;
};

}  // namespace vma::test
