// What a backup holds of a company directory: its data files (accounts and
// items with their key files, check register, groups and disbursements,
// every journal and totals file), the state file VMA.ENV, the templates,
// the statement copies kept beside them, LPT.CFG, and the 310-byte settings
// block of the company's VMA (not the executable itself).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/config_block.h"
#include "storage/disk.h"

namespace vma::backup {

using SettingsBlock = std::array<uint8_t, kConfigBlockBytes>;

// The company's files that a backup copies, upper case, sorted.
std::vector<std::string> CompanyFiles(platform::Disk& disk);
// The largest file a backup copies or puts back, the largest a company
// file can be (the disk layer's bound, which the intent log holds to too).
// A file beyond it (a sparse file of gigabytes named like a company file)
// is no company file, and is never read whole.
inline constexpr int64_t kMostCompanyFileBytes = platform::kLargestCompanyFile;

// True for a name CompanyFiles can give: a plain name of the company
// directory (no folder, no other drive, no wildcard) of one of the kinds a
// backup holds. A list of contents naming anything else (VMA itself, a file
// in a folder) is no list of ours.
bool IsCompanyFileName(const std::string& name);
// Why a name is none of the company's files ("a path outside the company
// directory", "a wildcard name", ...); "" for a company file's name.
std::string CompanyNameFault(const std::string& name);
// An archive copy of a document: eight digits and .INV, .PAY or .PO.
bool IsArchiveCopyName(const std::string& name);
// The archive directory the company's VMA files its documents in (its
// settings block's archive path; "" for the company directory itself).
std::string CompanyArchivePath(platform::Disk& disk);
// True once the directory holds books: a data file or the state file. A new
// directory with nothing but templates has nothing worth a backup.
bool HoldsBooks(platform::Disk& disk);

// The settings block of the company's VMA (or VMA.EXE). kIoFileNotFound when
// there is no such executable or it carries no settings section.
int ReadCompanyBlock(platform::Disk& disk, SettingsBlock* block);
// Writes the block back into the company's VMA at its offset, as setup
// does, and syncs it. kIoFileNotFound as above; kBlockOtherVersion when the
// executable's block carries another version text than this one (nothing
// is written then).
inline constexpr int kBlockOtherVersion = -2;
// A block whose settings setup could not have stored (core/settings_check.h).
inline constexpr int kBlockRefused = -4;
int WriteCompanyBlock(platform::Disk& disk, const SettingsBlock& block);

}  // namespace vma::backup
