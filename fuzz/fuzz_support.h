// What the fuzz targets share: a private company directory that each input
// starts from empty, inputs that carry several files, runs of the real
// programs on the scripted backend, and the sample company the seeds and
// some targets start from, made by the program itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/scripted_backend.h"

namespace vma::fuzz {

using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;
using Script = std::vector<std::string>;

// The templates the templates target fuzzes, by its first byte.
inline constexpr const char* kTemplateFiles[] = {"RLABELS.TEM", "MLABELS.TEM", "ROLODEX.TEM", "LETTER.TEM",
                                                 "STATMENT.TEM", "INVOICE.TEM", "PAYABLE.TEM", "P-ORDER.TEM",
                                                 "CHECK.TEM"};
inline constexpr size_t kTemplateUses = sizeof kTemplateFiles / sizeof kTemplateFiles[0];

// The day every run takes as today: the sample company's journal files and
// the reports' default dates follow from it.
inline constexpr int kYear = 2026, kMonth = 12, kDay = 21;

// A private directory (in /dev/shm where it exists, made at the first use
// and removed at exit) is the current one while an InScratch lives, so that
// paths given to the fuzzer keep their meaning between inputs.
class InScratch {
 public:
  InScratch();
  ~InScratch();
  InScratch(const InScratch&) = delete;
  InScratch& operator=(const InScratch&) = delete;

 private:
  std::string previous_;
};
// Empties the current directory, then writes the files.
void ResetDirectory(const Files& files = {});
void WriteFile(const std::string& name, const Bytes& bytes);
Files ReadDirectory();

// An input holding several files: count - 1 little-endian 16-bit lengths,
// then the files one after another, the last taking what is left. Lengths
// beyond the input are cut to it.
std::vector<Bytes> SplitInput(const uint8_t* data, size_t size, int count);
Bytes JoinInput(const std::vector<Bytes>& parts);

// Keys by the scripted backend's names; "Text:abc" types the characters.
void Queue(platform::ScriptedPlatform& p, const Script& keys);

// Runs VMA in the current directory on the scripted backend until it ends or
// the script runs out. With VMA_FUZZ_SHOW set, the screen at the last key
// read and the files are printed, with VMA_FUZZ_SHOW=keys the screen at
// every key (to see how far a script gets).
void RunVma(const Script& keys);
void RunManual(const Script& keys);
void RunSetup(const Script& keys);

// The shipped templates and manual, from the source tree.
Files ShippedFiles();
// The bank statement fixtures of the tests (tests/bank/fixtures).
Files BankFixtures();

// A small company made through the program's own screens: customers,
// suppliers, items, groups, checks, invoices logged for cash and on account,
// another composed on each side, a payment, a payable and a purchase order
// posted, a customer's payment made and taken back and a supplier's paid;
// the shipped templates beside them. It replaces what the current
// directory held.
Files SampleCompany();

// Empties the scratch directory (the current one) and lays out the sample
// company in it, made at the first call, with the given files over it.
void LayOutCompany(const Files& over);

}  // namespace vma::fuzz
