#include "real_operands.h"

#include <cstring>

namespace real_operands {

long double LongDoubleOfBits(SoftReal value) {
  long double native = 0;
  const std::uint64_t significand = value.Significand();
  const std::uint16_t head = value.Head();
  std::memcpy(&native, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char *>(&native) + 8, &head, 2);
  return native;
}

// splitmix64: cheap and well spread.
std::uint64_t OperandSource::Next() {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  return mixed ^ (mixed >> 31);
}

namespace {

// Random bits, often with long runs of zeros or ones at the bottom, where
// the ties and the carries are.
std::uint64_t Pattern(OperandSource &source) {
  const std::uint64_t bits = source.Next();
  const std::uint64_t choice = source.Next();
  const int run = static_cast<int>(choice % 64);
  switch ((choice >> 8) % 4) {
  case 0:
    return bits & ~((std::uint64_t{1} << run) - 1);
  case 1:
    return bits | ((std::uint64_t{1} << run) - 1);
  default:
    return bits;
  }
}

std::uint16_t SignOf(std::uint64_t bits) {
  return static_cast<std::uint16_t>((bits & 1) << 15);
}

} // namespace

SoftReal OperandSource::Any() {
  const std::uint64_t choice = Next();
  const std::uint16_t sign = SignOf(choice >> 32);
  const std::uint64_t significand = Pattern(*this);
  switch (choice % 64) {
  case 0:
    return SoftReal::FromBits(sign, 0);
  case 1:
    return SoftReal::FromBits(sign | 0x7FFF, soft_real::IntegerBit);
  case 2: // a NaN, quiet or signalling, never the pattern of an infinity
    return SoftReal::FromBits(sign | 0x7FFF,
                              soft_real::IntegerBit | (significand >> 1) | 1);
  case 3:
  case 4:
  case 5: // subnormal, at every width
    return SoftReal::FromBits(sign, significand >> (1 + (choice >> 40) % 63));
  case 6:
  case 7: { // next to the smallest and the largest exponents
    const std::uint16_t exponent = static_cast<std::uint16_t>(
        (choice & 0x100) != 0 ? 1 + (choice >> 40) % 70
                              : 0x7FFE - (choice >> 40) % 70);
    return SoftReal::FromBits(sign | exponent,
                              significand | soft_real::IntegerBit);
  }
  case 8:
  case 9: // near one, for the square root's and the conversions' sakes
    return SoftReal::FromBits(
        static_cast<std::uint16_t>(
            sign | (soft_real::Bias - 70 + (choice >> 40) % 140)),
        significand | soft_real::IntegerBit);
  default:
    return SoftReal::FromBits(
        static_cast<std::uint16_t>(sign | (1 + (choice >> 40) % 0x7FFE)),
        significand | soft_real::IntegerBit);
  }
}

SoftReal OperandSource::Near(SoftReal other) {
  const std::uint64_t choice = Next();
  if (choice % 2 == 0 || (other.Head() & 0x7FFF) == 0x7FFF) {
    return Any();
  }
  const int field = other.Head() & 0x7FFF;
  const int offset = static_cast<int>((choice >> 8) % 141) - 70;
  const int exponent = field + offset;
  const std::uint16_t sign = SignOf(choice >> 32);
  std::uint64_t significand = Pattern(*this);
  // Often the other's own significand with a few bits changed, for
  // cancellation at every depth.
  if ((choice >> 20) % 2 == 0) {
    significand = other.Significand() ^ (Pattern(*this) >> (choice >> 40) % 64);
  }
  if (exponent < 1 || exponent > 0x7FFE) {
    return SoftReal::FromBits(sign, significand >> 1);
  }
  return SoftReal::FromBits(static_cast<std::uint16_t>(sign | exponent),
                            significand | soft_real::IntegerBit);
}

} // namespace real_operands
