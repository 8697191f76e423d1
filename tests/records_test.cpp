// Real48, ShortString and the cent rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/bytes.h"
#include "records/real48.h"
#include "records/shortstring.h"

namespace vma {
namespace {

std::array<uint8_t, 6> Bytes(double v) { return Real48::Of(v).bytes(); }

TEST(Real48, KnownEncodings) {
  EXPECT_EQ(Bytes(10.0), (std::array<uint8_t, 6>{0x84, 0, 0, 0, 0, 0x20}));
  EXPECT_EQ(Bytes(0.0), (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(1.0), (std::array<uint8_t, 6>{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(-1.0), (std::array<uint8_t, 6>{0x81, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(Bytes(0.5), (std::array<uint8_t, 6>{0x80, 0, 0, 0, 0, 0}));
}

TEST(Real48, RoundTripsAmounts) {
  for (double v : {0.01, 123.45, -9876543.21, 1234567.89, 999.99, 1e-3, 65535.0}) {
    double back = Real48::Of(v).ToDouble();
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-11) << v;
  }
}

TEST(Real48, RoundsToNearest) {
  // 1 + 2^-40 lies halfway below the next value: rounds to even (1.0);
  // 1 + 3*2^-41 is nearer 1 + 2^-39.
  EXPECT_EQ(Real48::Of(1.0 + std::ldexp(1.0, -41)).ToDouble(), 1.0);
  EXPECT_EQ(Real48::Of(1.0 + 3 * std::ldexp(1.0, -41)).ToDouble(), 1.0 + std::ldexp(1.0, -39));
  // A fraction that rounds up to 2^39 carries into the exponent.
  double justBelowTwo = 2.0 - std::ldexp(1.0, -45);
  EXPECT_EQ(Real48::Of(justBelowTwo).ToDouble(), 2.0);
}

TEST(Real48, RefusesValuesBeyondRange) {
  EXPECT_FALSE(Real48::FromDouble(std::ldexp(1.0, 127)).has_value());
  EXPECT_FALSE(Real48::FromDouble(-std::ldexp(1.0, 130)).has_value());
  EXPECT_FALSE(Real48::FromDouble(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(Real48::FromDouble(std::nan("")).has_value());
  EXPECT_TRUE(Real48::FromDouble(std::ldexp(1.0, 126)).has_value());
  // Too small to hold is zero, not an error.
  EXPECT_TRUE(Real48::FromDouble(std::ldexp(1.0, -140))->IsZero());
}

TEST(RoundCents, UsesTheOffsetOfFiftyOneHundredths) {
  struct Case {
    double x, expected;
  } cases[] = {
      {12344.48, 123.44}, {12344.50, 123.45}, {-12344.50, -123.45}, {12344.49, 123.45},
      {0.0, 0.0},         {-0.49, -0.01},      {75.0, 0.75},         {-12344.48, -123.44},
  };
  for (auto& c : cases) EXPECT_DOUBLE_EQ(RoundCents(c.x), c.expected) << c.x;
}

// Amounts beyond any field (from a damaged file) are told apart, and their
// cents never leave the integer's range.
TEST(RoundCents, CentsOfAmountsNoFieldHoldsStayInRange) {
  EXPECT_EQ(CentsOf(12.34), 1234);
  EXPECT_EQ(CentsOf(-0.015), -2);
  for (double wild : {1e17, -1e30, 1.7e38, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(IsMoney(wild)) << wild;
    EXPECT_EQ(CentsOf(wild), wild > 0 ? int64_t(1e14) : -int64_t(1e14)) << wild;
  }
  EXPECT_EQ(CentsOf(std::nan("")), 0);
  EXPECT_TRUE(IsMoney(9999999.99));
  EXPECT_TRUE(IsRate(999.99));
  EXPECT_TRUE(IsRate(-10));
  EXPECT_FALSE(IsRate(1e30));
  EXPECT_FALSE(IsRate(1000));
}

TEST(ShortString, PacksLengthThenCharactersAndCuts) {
  ShortString<4> s("4.12345");
  EXPECT_EQ(s.Str(), "4.12");
  uint8_t out[5];
  s.Pack(out);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(std::string(out + 1, out + 5), "4.12");
  // Filler past the length is kept as it was read.
  uint8_t in[5] = {2, 'A', 'B', 'x', 'y'};
  ShortString<4> t;
  t.Unpack(in);
  EXPECT_EQ(t.Str(), "AB");
  uint8_t again[5];
  t.Pack(again);
  EXPECT_EQ(0, std::memcmp(in, again, 5));
}

TEST(Bytes, LittleEndianFields) {
  uint8_t buffer[12] = {};
  ByteWriter w(buffer);
  w.U16(0, 0x1234);
  w.I16(2, -2);
  w.U32(4, 0xA1B2C3D4);
  EXPECT_EQ(buffer[0], 0x34);
  EXPECT_EQ(buffer[1], 0x12);
  EXPECT_EQ(buffer[2], 0xFE);
  EXPECT_EQ(buffer[3], 0xFF);
  EXPECT_EQ(buffer[4], 0xD4);
  EXPECT_EQ(buffer[7], 0xA1);
  ByteReader r(buffer);
  EXPECT_EQ(r.I16(2), -2);
  EXPECT_EQ(r.U32(4), 0xA1B2C3D4u);
}

}  // namespace
}  // namespace vma
