// Where the settings block lies in a VMA executable file: the file offset of
// its own ELF section, found through the section headers. The build reads it
// once for setup; the backups read it from the company's VMA at run time,
// since VMA cannot know its own file offset when it is compiled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vma {

inline constexpr char kSettingsSectionName[] = ".vmacfg";

// Reads count bytes at offset of the file into out; false when they cannot
// be read whole.
using ReadAt = std::function<bool(uint64_t offset, void* out, size_t count)>;

// The file offset of the settings section of a 64-bit little-endian ELF file
// of fileSize bytes, checked to hold a whole block; empty with the reason in
// *error otherwise.
std::optional<uint64_t> FindSettingsSection(const ReadAt& read, uint64_t fileSize, std::string* error);

}  // namespace vma
