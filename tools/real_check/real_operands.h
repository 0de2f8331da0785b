// Random operands for checking the extended real, the same on every
// processor.
#pragma once

#include <cstdint>

#include "soft_real.h"

namespace real_operands {

// The 80 bits in a long double's first ten bytes: the same value where long
// double is the x87's format.
long double LongDoubleOfBits(SoftReal value);

// Operands from a seed, spread over every exponent and every kind of value:
// zeros, subnormals, the extremes, infinities and NaNs, with the second
// often near the first so that sums cancel and round at every distance.
struct OperandSource {
  std::uint64_t state;
  std::uint64_t Next();
  SoftReal Any();
  SoftReal Near(SoftReal other);
};

} // namespace real_operands
