// ShortString[N]: a length byte followed by N character bytes (code page
// 437); only the first length characters count, the rest is filler that is
// kept as it was read so that a record round-trips byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace vma {

template <int N>
class ShortString {
  static_assert(N >= 1 && N <= 255);

 public:
  static constexpr int kCapacity = N;
  static constexpr int kBytes = N + 1;

  ShortString() = default;
  ShortString(const std::string& text) { Set(text); }  // NOLINT: plain text converts

  // Cut to N characters.
  void Set(const std::string& text) {
    size_t n = text.size() < size_t(N) ? text.size() : size_t(N);
    bytes_[0] = static_cast<uint8_t>(n);
    std::memcpy(bytes_.data() + 1, text.data(), n);
  }
  std::string Str() const {
    size_t n = bytes_[0] <= N ? bytes_[0] : N;
    return std::string(reinterpret_cast<const char*>(bytes_.data() + 1), n);
  }
  int length() const { return bytes_[0] <= N ? bytes_[0] : N; }
  bool empty() const { return length() == 0; }

  void Pack(uint8_t* out) const { std::memcpy(out, bytes_.data(), kBytes); }
  void Unpack(const uint8_t* in) { std::memcpy(bytes_.data(), in, kBytes); }
  const std::array<uint8_t, N + 1>& bytes() const& { return bytes_; }
  std::array<uint8_t, N + 1> bytes() const&& { return bytes_; }

  bool operator==(const ShortString& other) const { return Str() == other.Str(); }

 private:
  std::array<uint8_t, N + 1> bytes_{};
};

}  // namespace vma
