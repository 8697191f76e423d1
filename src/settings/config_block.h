// The configuration block: 310 packed bytes inside the VMA executable,
// edited only by setup. VMA unpacks its own copy at start-up.
//
// OFFSET SIZE DESCRIPTION
//      0    5 version text, ShortString[4]
//      5   11 access code, ShortString[10], stored scrambled
//     16    1 monitor type (0 monochrome, 1 colour)
//     17    1 error beeper
//     18    1 keyboard beeper
//     19    1 low stock warning
//     20    1 disk archiving
//     21    1 form letter pause
//     22    1 zero balance bills
//     23    2 compressed print on (two printer code bytes)
//     25    2 compressed print off
//     27    6 interest rate 30 days late, Real48 percent
//     33    6 interest rate 60 days late
//     39    6 interest rate 90 days late
//     45    6 sales tax rate
//     51   41 archive drive and path, ShortString[40]
//     92   39 owner name 1, ShortString[38]
//    131   39 owner name 2
//    170   39 owner street
//    209   39 owner city
//    248   39 owner phone (at most 25 used)
//    287   23 edition line, ShortString[22]
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

inline constexpr int kConfigBlockBytes = 310;
inline constexpr int kOwnerName1Offset = 92;
inline constexpr char kVersionText[] = "4.12";

struct ConfigBlock {
  ShortString<4> version;
  ShortString<10> accessCode;  // plain once unscrambled
  uint8_t monitorType = 1;
  uint8_t errorBeeper = 1;
  uint8_t keyboardBeeper = 1;
  uint8_t lowStockWarning = 1;
  uint8_t diskArchiving = 1;
  uint8_t formLetterPause = 0;
  uint8_t zeroBalanceBills = 0;
  std::array<uint8_t, 2> compressedOn{15, 0};
  std::array<uint8_t, 2> compressedOff{18, 0};
  Real48 interest30, interest60, interest90, salesTax;
  ShortString<40> archivePath;
  ShortString<38> ownerName1, ownerName2, ownerStreet, ownerCity, ownerPhone;
  ShortString<22> editionLine;

  static ConfigBlock Unpack(const uint8_t* bytes);
  void Pack(uint8_t* bytes) const;
};

// The block as linked into the executable (its own section, so that setup
// finds it at a fixed file offset).
extern std::array<uint8_t, kConfigBlockBytes> g_vmaBlock;

// The program's working copy.
extern ConfigBlock g_config;

// Unpacks g_vmaBlock into g_config (access code still scrambled).
void LoadConfigBlock();
// Turns the stored access code into the plain one in memory; once a run.
void UnscrambleAccessCode(ConfigBlock& block);
// The inverse, for writing a block back: uses owner name 1 as it will be stored.
void ScrambleAccessCode(ConfigBlock& block);

}  // namespace vma
