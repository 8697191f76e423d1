// Little-endian packing helpers for every file format of the system. A
// record's Pack and Unpack read like its offset table: one call per field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {

// Moves numbers, reals and strings between memory and fixed offsets of a record, building integers
// byte by byte so that the host's own byte order does not matter. ByteWriter and ByteReader add an
// offset to a base pointer and hand over to the free functions or to the field's own type. They
// own no buffer and check no offset, so the caller must supply one that outlives them and covers
// each field.
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t GetI16(const uint8_t* p) { return int16_t(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened before its shift, since 0x80 shifted left by 24 does not fit a signed
  // int.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) { return int32_t(GetU32(p)); }
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutI16(uint8_t* p, int16_t v) { PutU16(p, uint16_t(v)); }
inline void PutU32(uint8_t* p, uint32_t v) {
  // 0x12345678 goes out as 78 56 34 12.
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, uint32_t(v)); }

// Writes fields at explicit offsets of a record buffer.
class ByteWriter {
 public:
  explicit ByteWriter(uint8_t* base) : base_(base) {}
  void U8(int offset, uint8_t v) { base_[offset] = v; }
  void U16(int offset, uint16_t v) { PutU16(base_ + offset, v); }
  void I16(int offset, int16_t v) { PutI16(base_ + offset, v); }
  void U32(int offset, uint32_t v) { PutU32(base_ + offset, v); }
  void I32(int offset, int32_t v) { PutI32(base_ + offset, v); }
  void Real(int offset, const Real48& v) { v.ToBytes(base_ + offset); }
  template <int N>
  void Str(int offset, const ShortString<N>& s) { s.Pack(base_ + offset); }
  // Copied as it stands, without byte ordering; the two ranges must not overlap.
  void Raw(int offset, const void* data, size_t n) { std::memcpy(base_ + offset, data, n); }

 private:
  uint8_t* base_;
};

// Reads fields at explicit offsets of a record buffer.
class ByteReader {
 public:
  explicit ByteReader(const uint8_t* base) : base_(base) {}
  uint8_t U8(int offset) const { return base_[offset]; }
  uint16_t U16(int offset) const { return GetU16(base_ + offset); }
  int16_t I16(int offset) const { return GetI16(base_ + offset); }
  uint32_t U32(int offset) const { return GetU32(base_ + offset); }
  int32_t I32(int offset) const { return GetI32(base_ + offset); }
  Real48 Real(int offset) const { return Real48::FromBytes(base_ + offset); }
  // N must be named at the call, as no argument gives it; the writer's Str takes it from its
  // string.
  template <int N>
  ShortString<N> Str(int offset) const {
    ShortString<N> s;
    s.Unpack(base_ + offset);
    return s;
  }
  void Raw(int offset, void* data, size_t n) const { std::memcpy(data, base_ + offset, n); }

 private:
  const uint8_t* base_;
};

}  // namespace vma
