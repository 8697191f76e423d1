// The settings as setup lets the owner store them, as one check: a settings
// block from elsewhere (a backup's copy) goes into VMA only when setup could
// have stored every setting it holds. setup's own dialogs take their rates
// and archive path by the same rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/config_block.h"

namespace vma {

// The settings the owner edits in setup lie at offsets 5 to 286 of the
// block; before them the version text, after them the edition line.
inline constexpr int kOwnerSettingsFirst = 5;
inline constexpr int kOwnerSettingsEnd = 287;

// A rate setup takes: a percentage from 0 whose two-decimal form fits the six
// columns of its field (999.99 at the most).
bool RateTaken(double percent);

// The archive path rules: drive prefix kept, forbidden characters removed,
// upper case, trailing backslashes dropped and one appended.
std::string CleanArchivePath(const std::string& typed);

// What setup could not have stored among the settings the owner edits (the
// access code, the flags, the rates, the archive path, the owner's lines),
// said as the owner knows them ("the sales tax rate is -17014.00%"); "" when
// setup could have stored them all. The version text and the edition line
// are the program's own, not the owner's, and are not looked at.
std::string SettingsFault(const std::array<uint8_t, kConfigBlockBytes>& block);

}  // namespace vma
